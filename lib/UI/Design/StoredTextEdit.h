#pragma once
// The multi-line field of an edit form. It shows a stored text and gives it
// back exactly as stored, byte for byte, until the user edits it: a plain
// text editor reads "\r\n" as one line end, a no-break space as a blank and
// a line separator as a line end, so its own text is no copy of the record.
//
// A stored text longer than kShownLimit characters is shown up to that point
// only, as laying out a text of millions of characters would hold the window
// for seconds; the rest is kept and sent after the shown part, edited or not.

#include "Services/Data/AsRead.h"

#include <QPlainTextEdit>
#include <QString>

#include <optional>

class StoredTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    // Enough for any text a person writes in such a field; laid out in a few
    // milliseconds.
    static constexpr qsizetype kShownLimit = 5000;
    // The tip of a field showing part of its text.
    static QString partShownText();

    explicit StoredTextEdit(QWidget* parent = nullptr);

    // Shows stored (none: the record lacked the field, shown empty) as the
    // form's start; shown, when given, in its place (a stored placeholder
    // such as the text "null" shown as an empty field).
    void setStoredText(const std::optional<QString>& stored, const std::optional<QString>& shown = std::nullopt);
    // Replaces the whole text, stored part and hidden part alike, as a user
    // typing it would (a translation, a picked template).
    void replaceText(const QString& text);

    // What to send: the stored text while the user left the field as shown,
    // the edited text (and the part not shown) once changed; none when the
    // record lacked the field and the field is still empty.
    std::optional<QString> sendBack() const;
    // sendBack() or an empty text: what the field holds for the form's checks.
    QString value() const;
    // Whether the user changed the text since it was set (always, for a
    // field never given a stored text).
    bool isEdited() const;
    // Whether only the start of the stored text is shown.
    bool isPartShown() const { return !m_hidden.isEmpty(); }

private:
    as_read::Field m_read;
    bool m_hasRead = false;
    // Set by replaceText: the text is the user's, whatever it reads.
    bool m_replaced = false;
    // The stored text past what is shown.
    QString m_hidden;
};
