#pragma once
// Pieces the forms (the administration, contact and new-post forms) build
// from: the multi-line text field with its leading icon, the saving row shown
// in place of a form's button while a request runs, and the grid of chosen
// pictures.

#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class LottieWidget;
class QLabel;
class QPlainTextEdit;

namespace form_pieces {

// A plain text editor drawn as a text field: the field's box, a leading icon
// at the top and the hint while the text is empty. It takes edit over.
class EditBox : public QWidget {
    Q_OBJECT
public:
    EditBox(QPlainTextEdit* edit, const QString& hint, const QString& iconName, int iconSide, QWidget* parent);

    QPlainTextEdit* edit() const { return m_edit; }
    QLabel* icon() const { return m_icon; }

    // The box grows to as many lines as the text takes at the editor's
    // width (at least leastLines), up to the room the page gives it: a
    // share of the height of the page's scrolling area, never under
    // kRoomLines lines; a longer text scrolls in the box. A long stored text
    // shown one part at a time takes all that room, so each of its parts
    // reads the same.
    void growWithText(int leastLines = 1);
    static constexpr int kRoomLines = 8;
    // The box in the error colours.
    void setError(bool error);
    // The hint's direction; the box's own layout direction unless set.
    void setHintDirection(Qt::LayoutDirection direction) { m_hintDirection = direction; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitToText();
    // The lines of text the page gives the box room for.
    int roomLines();
    void refreshIcon();

    QPlainTextEdit* m_edit = nullptr;
    QLabel* m_icon = nullptr;
    QString m_hint;
    QString m_iconName;
    int m_iconSide = 0;
    bool m_grows = false;
    int m_leastLines = 1;
    // The scrolling area (or window) whose height gives the box its room.
    QPointer<QWidget> m_page;
    bool m_error = false;
    std::optional<Qt::LayoutDirection> m_hintDirection;
    // What the box's height was last fitted to.
    struct Fit {
        int revision = 0;
        int width = 0;
        int room = 0;
        bool parts = false;
        QString font;
        bool operator==(const Fit&) const = default;
    };
    std::optional<Fit> m_fit;
};

// image laid over white where it has transparency, as JPEG would otherwise
// turn its transparent parts black.
QImage onWhite(const QImage& image);

// The saving row: the loading dots (or indicator in their place) and
// "جاري الحفظ...." centred in a row.
struct SavingRow {
    QWidget* view = nullptr;
    LottieWidget* dots = nullptr; // none when an indicator was given
    QLabel* text = nullptr;
};
SavingRow savingRow(QWidget* parent, const QString& objectName, QWidget* indicator = nullptr);

// Chosen pictures in a scrolling grid of three equal columns, each cropped to
// fill its cell; optionally with a clear button over each picture.
class PictureGrid : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    // Plain cells are square-cornered and grey where a picture cannot be
    // read; rounded ones show a broken-picture icon instead.
    enum class Cells { Plain, Rounded };

    PictureGrid(const QString& gridName, const QString& tileName, Cells cells, QWidget* parent);

    // The widget holding the cells (its layout is the grid).
    QWidget* grid() const { return m_grid; }
    // Every picture gets a clear button named clearName, which asks for its
    // removal through removeRequested.
    void setRemovable(const QString& clearName) { m_clearName = clearName; }
    // Shows paths in their order, replacing the cells shown before.
    void setPictures(const QStringList& paths);

signals:
    void removeRequested(int index);

private:
    QWidget* m_grid = nullptr;
    QString m_tileName;
    QString m_clearName;
    Cells m_cells;
};

} // namespace form_pieces
