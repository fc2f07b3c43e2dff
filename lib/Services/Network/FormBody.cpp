#include "Services/Network/FormBody.h"

#include <QUrl>

FormBody::FormBody(std::initializer_list<QPair<QString, QString>> fields)
    : m_fields(fields)
{
}

FormBody& FormBody::add(const QString& key, const QString& value)
{
    m_fields.append({key, value});
    m_encoded.reset();
    return *this;
}

FormBody& FormBody::encodeNow()
{
    m_encoded = encode();
    return *this;
}

QString FormBody::value(const QString& key) const
{
    for (const auto& field : m_fields) {
        if (field.first == key)
            return field.second;
    }
    return {};
}

namespace {

bool unreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

qsizetype encodedSize(QByteArrayView utf8)
{
    qsizetype size = utf8.size();
    for (const char c : utf8) {
        if (!unreserved(c))
            size += 2;
    }
    return size;
}

// Writes utf8 percent-encoded (upper-case digits, as QByteArray's own
// encoding) at out; returns the end.
char* writeEncoded(char* out, QByteArrayView utf8)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : utf8) {
        if (unreserved(c)) {
            *out++ = c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            *out++ = '%';
            *out++ = kHex[byte >> 4];
            *out++ = kHex[byte & 0xF];
        }
    }
    return out;
}

} // namespace

QByteArray FormBody::encoded() const
{
    return m_encoded ? *m_encoded : encode();
}

QByteArray FormBody::encode() const
{
    // Sized once and written in place: a form may carry a file of many
    // megabytes as Base64, and each extra copy of it costs as much as the
    // encoding itself.
    QList<QByteArray> parts;
    parts.reserve(m_fields.size() * 2);
    qsizetype size = m_fields.isEmpty() ? 0 : m_fields.size() * 2 - 1;
    for (const auto& field : m_fields) {
        for (const QString* text : {&field.first, &field.second}) {
            parts.append(text->toUtf8());
            size += encodedSize(parts.constLast());
        }
    }
    QByteArray body(size, Qt::Uninitialized);
    char* out = body.data();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            *out++ = i % 2 ? '=' : '&';
        out = writeEncoded(out, parts.at(i));
        parts[i] = QByteArray();
    }
    Q_ASSERT(out == body.constData() + body.size());
    return body;
}

QString percentEncode(const QString& value)
{
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

QList<QPair<QString, QString>> decodeForm(QByteArrayView body)
{
    QList<QPair<QString, QString>> pairs;
    if (body.isEmpty())
        return pairs;
    const QList<QByteArray> parts = body.toByteArray().split('&');
    for (QByteArray part : parts) {
        part.replace('+', ' ');
        const qsizetype eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}
