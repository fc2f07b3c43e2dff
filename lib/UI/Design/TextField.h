#pragma once
// A text field: an outlined box holding a leading icon, the line edit and an
// optional trailing action (the password eye), with an error line under it
// that is shown only while there is an error.

#include "Services/Data/AsRead.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QToolButton;
struct ThemeData;

class TextField : public QWidget {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    void setPlaceholderText(const QString& text);
    // Shows a stored value (none: the record lacked it, shown empty) as an
    // edit form's start. A line field drops line ends and keeps at most
    // 32767 characters, so its text is no copy of the record: sendBack()
    // gives the stored value back exactly until the user changes the text.
    //
    // A stored text longer than kShownLimit characters is shown cut, its
    // start and an ellipsis, until the user reaches for the field (focus, a
    // press, a key): laying out tens of thousands of characters in a line
    // holds the window for tens of milliseconds a field. The field then holds
    // its whole text; text() gives the whole text all along, and the swap is
    // no change of the user's.
    void setStoredText(const std::optional<QString>& stored);
    // The same for a stored value the form shows otherwise (a fee of zero
    // shown empty): sendBack() gives stored while the text stays shown.
    void setStoredText(const std::optional<QString>& stored, const QString& shown);
    static constexpr qsizetype kShownLimit = 1000;
    // Whether the line edit shows the cut form of the stored text.
    bool isCutShown() const;
    std::optional<QString> sendBack() const;
    // What an edit sends for a text the user may retype: the stored value,
    // byte for byte, while the text is as read (empty when the record lacked
    // it); the text without its edge blanks once the user changed it.
    QString sendBackTrimmed() const;
    // Whether the text differs from what setStoredText showed (always true
    // for a field never given a stored text).
    bool isEdited() const;

    // An interface icon at the start of the box.
    void setLeadingIcon(const QString& iconName);
    // A password field: the text is hidden and an eye at the end of the box
    // shows or hides it (a crossed-out eye in red while hidden, an open eye in
    // teal while shown).
    void setPasswordToggle(bool enabled);
    bool isTextHidden() const;
    void setTextHidden(bool hidden);
    QToolButton* trailingButton() const { return m_trailing; }
    QLabel* leadingIcon() const { return m_leading; }

    void setErrorText(const QString& text);
    QString errorText() const;
    QLabel* errorLabel() const { return m_error; }

signals:
    void textHiddenChanged(bool hidden);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshIcons();
    // Puts the whole text in place of the cut form.
    void showWhole();

    QWidget* m_box = nullptr;
    QLabel* m_leading = nullptr;
    QString m_leadingName;
    QLineEdit* m_edit = nullptr;
    std::optional<as_read::Field> m_read;
    // While a cut form is shown: the text the field holds, and the cut form
    // as the line edit holds it.
    std::optional<QString> m_whole;
    QString m_cutForm;
    QToolButton* m_trailing = nullptr;
    QLabel* m_error = nullptr;
};

// The same box for the boxes the pages build around other editors.
namespace design {

// A text field's box over area: base inside the theme's small radius,
// outlined in the error colour, else in the focus colour (both 2 pixels
// wide), else in the plain outline.
void paintFieldBox(QPainter& painter, const QRectF& area, const ThemeData& theme, const QColor& base, bool error,
                   bool focused);
// While edit is empty, hint where its first line starts, in direction; the
// editor's own hint keeps to the left. Painted on edit's parent, through the
// editor's clear base.
void paintEditHint(QPainter& painter, const QPlainTextEdit* edit, const QString& hint,
                   Qt::LayoutDirection direction);

// Gives an editor the direction of its text's first letter (English reads
// from the left in an Arabic form, Arabic from the right in an English one)
// and, while the text has no letter, the direction around it. An editor
// whose direction its page fixed (a web address) keeps it.
void followTextDirection(QWidget* edit, const QString& text);
// The same at each change of a line edit's or a plain text edit's text.
void keepFollowingTextDirection(QLineEdit* edit);
void keepFollowingTextDirection(QPlainTextEdit* edit);

} // namespace design
