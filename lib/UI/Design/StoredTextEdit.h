#pragma once
// The multi-line field of an edit form. It shows a stored text and gives it
// back exactly as stored, byte for byte, until the user edits it: a plain
// text editor reads "\r\n" as one line end, a no-break space as a blank and
// a line separator as a line end, so its own text is no copy of the record.
//
// A stored text longer than kShownLimit characters is shown one part of that
// length at a time, with a bar under the text to move to the part before or
// after: laying out a text of millions of characters at once would hold the
// window for seconds. Every part can be edited; a part the user left as it
// was shown is sent back as stored, and an edited text is sent whole.

#include "Services/Data/AsRead.h"

#include <QPlainTextEdit>
#include <QString>

#include <optional>

class AppButton;
class QLabel;

class StoredTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    // The length of a part: enough for any text a person writes in such a
    // field, and laid out in a few milliseconds.
    static constexpr qsizetype kShownLimit = 5000;
    // The tip of a field showing one part of its text.
    static QString partShownText();

    explicit StoredTextEdit(QWidget* parent = nullptr);

    // Shows stored (none: the record lacked the field, shown empty) as the
    // form's start; shown, when given, in its place (a stored placeholder
    // such as the text "null" shown as an empty field).
    void setStoredText(const std::optional<QString>& stored, const std::optional<QString>& shown = std::nullopt);
    // Replaces the whole text, every part alike, as a user typing it would
    // (a translation, a picked template).
    void replaceText(const QString& text);

    // What to send: the stored text while the user left every part as shown,
    // the whole text with the user's changes once one was changed; none when
    // the record lacked the field and the field is still empty.
    std::optional<QString> sendBack() const;
    // sendBack() or an empty text: what the field holds for the form's checks.
    QString value() const;
    // Whether the user changed the text since it was set (always, for a
    // field never given a stored text).
    bool isEdited() const;
    // Whether the text is longer than one part, so only a part is shown.
    bool isPartShown() const { return !m_before.isEmpty() || !m_after.isEmpty(); }
    // The part shown (1 for the first) and how many there are.
    int partNumber() const;
    int partCount() const;
    // Moves to the part after (before) the one shown, keeping what the user
    // changed in it; false when there is none.
    bool showNextPart();
    bool showPreviousPart();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The shown part as it stands: the stored characters while the user left
    // it as shown, the editor's text once changed.
    QString partText() const;
    bool partChanged() const;
    // Puts part in the editor between before and after. A move between parts
    // (quiet) is no edit: the page's unsaved state stays as it was.
    void showPart(const QString& before, const QString& part, const QString& after, bool quiet);
    void refreshPartBar();

    as_read::Field m_read;
    bool m_hasRead = false;
    // Set by replaceText: the text is the user's, whatever it reads.
    bool m_replaced = false;
    // The text before and after the shown part.
    QString m_before;
    QString m_after;
    // The shown part as it was put in the editor, and as the editor made it.
    QString m_partRead;
    QString m_partShown;
    // A part other than the one shown was changed by the user.
    bool m_otherPartEdited = false;
    QWidget* m_partBar = nullptr;
    QLabel* m_partLabel = nullptr;
    AppButton* m_previous = nullptr;
    AppButton* m_next = nullptr;
};
