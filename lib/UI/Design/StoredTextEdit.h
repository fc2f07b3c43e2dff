#pragma once
// The multi-line field of an edit form. It shows a stored text and gives it
// back exactly as stored, byte for byte, except where the user typed: a
// plain text editor reads "\r\n" as one line end, and its plain text turns a
// no-break space into a blank and a line separator into a line end, so its
// own text is no copy of the record. An edit is spliced into the stored text
// instead: only the span the user changed is replaced.
//
// A stored text longer than kShownLimit characters is shown one part of at
// most that length at a time, cut where a reader sees a break (a letter
// keeps its marks, a "\r\n" stays whole), with a bar under the text to move
// to the part before or after: laying out a text of millions of characters
// at once would hold the window for seconds. Every part can be edited.

#include "Services/Data/AsRead.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <optional>

class AppButton;
class QLabel;

namespace stored_text_edit {

// text cut into parts of at most limit characters each, at a line break
// opportunity near the limit where there is one, else at a character
// boundary a reader sees; the parts joined are text.
QStringList partsOf(const QString& text, qsizetype limit);

// What a plain text editor holds for text: every line end ("\r\n", "\n",
// "\r" and the paragraph and frame marks) is one paragraph separator.
QString editorTextOf(const QString& text);

// shown, whose editor text was editorShown, after the editor's text became
// editorNow: the changed span spliced into shown, every character outside it
// kept as it was; a new line end is written as lineEnd.
QString spliced(const QString& shown, const QString& editorShown, const QString& editorNow, const QString& lineEnd);

} // namespace stored_text_edit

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

    // What to send: the stored text while the field holds what it showed,
    // the whole text with the user's changes spliced in once it differs;
    // none when the record lacked the field and the field is still empty.
    std::optional<QString> sendBack() const;
    // sendBack() or an empty text: what the field holds for the form's checks.
    QString value() const;
    // Whether the text differs from the one set (always, for a field never
    // given a stored text). Typing and erasing back to it is no change.
    bool isEdited() const;
    // Whether the field would send exactly what it read: the stored text, or
    // nothing at all for a field never given one that is still empty.
    bool holdsStoredText() const;
    // Whether the text is longer than one part, so only a part is shown.
    bool isPartShown() const { return m_parts.size() > 1; }
    // The part shown (1 for the first) and how many there are.
    int partNumber() const { return m_index + 1; }
    int partCount() const { return int(qMax<qsizetype>(1, m_parts.size())); }
    // The height of the bar of parts under the text; 0 while it is hidden.
    int partBarHeight() const;
    // Moves to the part after (before) the one shown, keeping what the user
    // changed in it; false when there is none.
    bool showNextPart();
    bool showPreviousPart();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The shown part as it stands: the characters it was shown with, the
    // user's changes spliced in.
    QString partText() const;
    bool partChanged() const;
    // Every part as it stands, joined.
    QString wholeText() const;
    // Keeps the shown part's changes in its place among the parts; a part
    // grown far past the limit is cut again. Returns the number of parts it
    // now takes.
    qsizetype keepPart();
    // Puts part index in the editor. A move between parts (quiet) is no
    // edit: the page's unsaved state stays as it was.
    void showPart(qsizetype index, bool quiet);
    void setParts(const QString& text);
    void refreshPartBar();

    as_read::Field m_read;
    bool m_hasRead = false;
    // Set by replaceText: the text is the user's, whatever it reads.
    bool m_replaced = false;
    // The whole text as shown first, and its parts as they stand.
    QString m_shownText;
    QStringList m_parts;
    qsizetype m_index = 0;
    // The shown part as it was put in the editor, and the editor's text of it.
    QString m_partShown;
    QString m_partEditorText;
    // The line end a new line is written with: the text's own.
    QString m_lineEnd = QStringLiteral("\n");
    // A part other than the one shown was changed by the user.
    bool m_otherPartEdited = false;
    QWidget* m_partBar = nullptr;
    QLabel* m_partLabel = nullptr;
    AppButton* m_previous = nullptr;
    AppButton* m_next = nullptr;
};
