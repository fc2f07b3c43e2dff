#pragma once
// The bottom sheets of the student list: a panel rising from the foot of the
// root app over a dimmed page, rounded on top, with a short handle bar and
// the content below it. A tap on the dimmed page or Escape closes it, except
// while it is locked (a request of its own runs). Opening never blocks:
// open() returns at once and closed() tells when the sheet went.
//
// StudentDetails shows one student's details, read-only, in such a sheet.

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QVariantAnimation;

class StudentSheet : public QWidget {
    Q_OBJECT
public:
    // Panel: the theme's surface; Translucent: black at 40 % opacity, for
    // white content.
    enum class Look { Panel, Translucent };

    static constexpr int kMaxWidth = 640;
    static constexpr int kEnterMs = 250;

    // The sheet covers the root app around context (or context's window).
    StudentSheet(QWidget* context, Look look);

    Look look() const { return m_look; }
    QWidget* panel() const { return m_panel; }
    // The panel's column, under the handle bar.
    QVBoxLayout* content() const { return m_content; }

    void open();
    // Closes the sheet unless it is locked; it deletes itself afterwards.
    void dismiss();
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }
    bool isOpen() const { return m_open; }
    // The panel's colour as painted.
    QColor panelColour() const;

    // The open sheets over the root app around context, oldest first.
    static QList<StudentSheet*> openSheets(const QWidget* context);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPanel();

    QPointer<QWidget> m_host;
    Look m_look;
    QWidget* m_panel = nullptr;
    QVBoxLayout* m_content = nullptr;
    QVariantAnimation* m_enter = nullptr;
    qreal m_shown = 0;  // 0: below the foot, 1: fully up
    bool m_open = false;
    bool m_locked = false;
};

// The details sheet of one student: name, class, birth year, gender, user
// name and the date added as received, then the photo; all texts. The sheet
// is returned open; its closed() tells when it went.
StudentSheet* StudentDetails(QWidget* context, const QString& name, const QString& dateAdded,
                             const QString& className, const QString& birthYear, const QString& gender,
                             const QString& userName, const QString& photoUrl);
