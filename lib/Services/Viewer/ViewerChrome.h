#pragma once
// The pieces the viewers' screens share: their app bar, the black progress
// box, icon buttons, and leaving a screen.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Languages;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class ProgressRing;
class ViewerAppBar;

namespace viewers {

// A flat button showing an interface icon (assets/icons/<icon>.svg).
QToolButton* iconButton(const QString& icon, const QColor& color, int size, const QString& toolTip,
                        const QString& objectName, QWidget* parent = nullptr);

// The style sheet of a text button on a viewer's bar in color: a faint
// wash of the same colour under the mouse, while pressed and once it holds
// the focus (after a click), never the style's own light highlight that the
// light text of a dark bar cannot be read on.
QString barButtonStyle(const QColor& color);

// Leaves the screen page: pops it from its navigator when it is the top
// page there, or closes its window when it stands alone.
void leavePage(QWidget* page);

// The page of a viewer whose file could not be fetched: text, centred and
// wrapped, over a "Try again" button that runs onRetry (while context lives).
QWidget* failurePage(const Languages& texts, const QString& text, QObject* context, std::function<void()> onRetry);

// The photo viewers' app bar (translucent white, black 15 pt title, leaving
// page) and their round green "حفظ" button.
ViewerAppBar* photoAppBar(const QString& title, int height, QWidget* page);
QPushButton* photoSaveButton(QWidget* parent);

// The "Downloading" box of the PDF and file viewers: a black box with a
// spinning indicator and, 20 pixels below, a white 17 pt text.
class ProgressBox : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBox(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    QLabel* label() const { return m_label; }

private:
    ProgressRing* m_spinner;
    QLabel* m_label;
};

} // namespace viewers

// The app bar of a viewer: a back arrow that leaves the page, the title at
// the start of the line, and actions at the end. Until a colour is set by
// hand it takes the app bar colours of the theme it is shown in.
class ViewerAppBar : public QWidget {
    Q_OBJECT
public:
    ViewerAppBar(const QString& title, int height, QWidget* page, QWidget* parent = nullptr);

    void setBackground(const QColor& color);
    void setForeground(const QColor& color);
    void setTitlePointSize(int points);
    void addAction(QWidget* action);

    QLabel* titleLabel() const { return m_title; }
    QToolButton* backButton() const { return m_back; }
    QColor foreground() const { return m_foreground; }
    // True when the back arrow points right (a right-to-left page).
    bool backPointsRight() const;

    QSize sizeHint() const override;

signals:
    // Before the page is left through the back arrow.
    void backPressed();
    // The text and icon colour changed (the theme's, on a theme change).
    void foregroundChanged(const QColor& color);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString backIcon() const;
    void applyForeground(const QColor& color);
    void alignTitle();

    QWidget* m_page;
    bool m_ownBackground = false;
    bool m_ownForeground = false;
    QPointer<QObject> m_scope;
    int m_height;
    QColor m_background;
    QColor m_foreground;
    QToolButton* m_back;
    QLabel* m_title;
    QHBoxLayout* m_actions;
};
