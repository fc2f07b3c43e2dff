#include "UI/Design/StoredTextEdit.h"

namespace stored_text_edit {

// Where to end the shown part: at most the limit, never between the two
// halves of a character or of a "\r\n".
qsizetype shownLength(const QString& text)
{
    qsizetype length = qMin(text.size(), StoredTextEdit::kShownLimit);
    if (length == text.size())
        return length;
    while (length > 0 && (text.at(length - 1).isHighSurrogate() || text.at(length - 1) == QLatin1Char('\r')))
        --length;
    return length;
}

} // namespace stored_text_edit

QString StoredTextEdit::partShownText()
{
    return QStringLiteral("النص طويل: يظهر أوله فقط، ويبقى باقيه كما هو محفوظ");
}

StoredTextEdit::StoredTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void StoredTextEdit::setStoredText(const std::optional<QString>& stored, const std::optional<QString>& shown)
{
    const QString text = shown ? *shown : stored.value_or(QString());
    const qsizetype length = stored_text_edit::shownLength(text);
    m_hidden = text.mid(length);
    setPlainText(length == text.size() ? text : text.left(length));
    // Compared with what the editor itself makes of the text, not with the
    // stored bytes it does not keep.
    m_read = as_read::Field(stored, toPlainText());
    m_hasRead = true;
    m_replaced = false;
    setToolTip(isPartShown() ? partShownText() : QString());
    setAccessibleDescription(toolTip());
}

void StoredTextEdit::replaceText(const QString& text)
{
    m_hidden.clear();
    m_replaced = true;
    setToolTip(QString());
    setAccessibleDescription(QString());
    setPlainText(text);
}

bool StoredTextEdit::isEdited() const
{
    return !m_hasRead || m_replaced || m_read.changed(toPlainText());
}

std::optional<QString> StoredTextEdit::sendBack() const
{
    if (!isEdited())
        return m_read.stored();
    return toPlainText() + m_hidden;
}

QString StoredTextEdit::value() const
{
    return sendBack().value_or(QString());
}
