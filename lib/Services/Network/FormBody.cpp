/*
 * Builds URL-encoded form bodies and takes such text apart again. Fields gather in insertion
 * order, and encode() turns them into one buffer in two passes: the first adds up the exact
 * encoded size, the second writes in place. The size helpers and the write helpers must therefore
 * agree byte for byte, so a change to what gets escaped belongs in both. A body made ahead by
 * encodeNow() is held until a field is added, and encoded() otherwise builds a new one on each
 * call.
 */
#include "Services/Network/FormBody.h"

#include <QUrl>

FormBody::FormBody(std::initializer_list<QPair<QString, QString>> fields)
{
    for (const auto& [key, value] : fields)
        m_fields.append(Field{key, value, std::nullopt});
}

FormBody& FormBody::add(const QString& key, const QString& value)
{
    m_fields.append(Field{key, value, std::nullopt});
    // A body encoded earlier lacks the new field, so it is dropped here; otherwise encoded() would
    // go on handing it out.
    m_encoded.reset();
    return *this;
}

FormBody& FormBody::addBase64(const QString& key, const QByteArray& bytes)
{
    m_fields.append(Field{key, QString(), bytes});
    m_encoded.reset();
    return *this;
}

QString FormBody::Field::valueText() const
{
    return base64Of ? QString::fromLatin1(base64Of->toBase64()) : text;
}

QList<QPair<QString, QString>> FormBody::fields() const
{
    QList<QPair<QString, QString>> pairs;
    pairs.reserve(m_fields.size());
    for (const Field& field : m_fields)
        pairs.append({field.key, field.valueText()});
    return pairs;
}

FormBody& FormBody::encodeNow()
{
    m_encoded = encode();
    return *this;
}

// The first field wins when a key repeats. An absent key gives an empty string, just as a field
// with an empty value does.
QString FormBody::value(const QString& key) const
{
    for (const Field& field : m_fields) {
        if (field.key == key)
            return field.valueText();
    }
    return {};
}

namespace {

// Bytes of a multi-byte UTF-8 character match none of these ranges, whether char is signed or not,
// so they are escaped one by one.
bool unreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

qsizetype encodedSize(QByteArrayView utf8)
{
    qsizetype size = utf8.size();
    for (const char c : utf8) {
        // An escaped byte grows from one to three, hence two more: "a b" counts 3 + 2 = 5, for
        // "a%20b".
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
            // Where char is signed, a byte from 0x80 up is negative and would index before kHex;
            // as unsigned, 0xD8 gives "%D8".
            const auto byte = static_cast<unsigned char>(c);
            *out++ = '%';
            *out++ = kHex[byte >> 4];
            *out++ = kHex[byte & 0xF];
        }
    }
    return out;
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Whether a Base64 digit is "+" or "/" (62 or 63), which are percent-encoded:
// its five high bits are all set.
constexpr int escapedDigit(quint32 group, int shift)
{
    // Shifting one bit further drops the digit's lowest bit, so 62 (111110) and 63 (111111) both
    // leave 11111.
    return ((group >> (shift + 1)) & 0x1F) == 0x1F ? 1 : 0;
}

// The size of the Base64 of bytes once percent-encoded: "+", "/" and the
// padding "=" take three bytes each.
qsizetype base64EncodedSize(QByteArrayView bytes)
{
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype escaped = 0;
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const quint32 group = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | in[i + 2];
        escaped += escapedDigit(group, 18) + escapedDigit(group, 12) + escapedDigit(group, 6) + escapedDigit(group, 0);
    }
    // A single byte left over makes two digits and two "=", which are the 2 added. For 0xFF the
    // Base64 is "/w==": three escaped characters, so 4 + 2 * 3 = 10 bytes, "%2Fw%3D%3D".
    if (n - i == 1) {
        const quint32 group = quint32(in[i]) << 16;
        escaped += escapedDigit(group, 18) + escapedDigit(group, 12) + 2;
    } else if (n - i == 2) {
        const quint32 group = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8;
        escaped += escapedDigit(group, 18) + escapedDigit(group, 12) + escapedDigit(group, 6) + 1;
    }
    return (n + 2) / 3 * 4 + 2 * escaped;
}

inline char* writeDigit(char* out, quint32 digit)
{
    if (digit < 62) {
        *out++ = kBase64Alphabet[digit];
    } else {
        *out++ = '%';
        *out++ = '2';
        *out++ = digit == 62 ? 'B' : 'F';
    }
    return out;
}

inline char* writePadding(char* out)
{
    *out++ = '%';
    *out++ = '3';
    *out++ = 'D';
    return out;
}

// Writes the standard Base64 of bytes, percent-encoded, at out in one pass;
// returns the end.
char* writeBase64Encoded(char* out, QByteArrayView bytes)
{
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const quint32 group = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | in[i + 2];
        // The group holds 24 bits, so this shift leaves just six and needs no mask; the later
        // digits do.
        out = writeDigit(out, group >> 18);
        out = writeDigit(out, (group >> 12) & 0x3F);
        out = writeDigit(out, (group >> 6) & 0x3F);
        out = writeDigit(out, group & 0x3F);
    }
    if (n - i == 1) {
        const quint32 group = quint32(in[i]) << 16;
        out = writeDigit(out, group >> 18);
        out = writeDigit(out, (group >> 12) & 0x3F);
        out = writePadding(writePadding(out));
    } else if (n - i == 2) {
        const quint32 group = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8;
        out = writeDigit(out, group >> 18);
        out = writeDigit(out, (group >> 12) & 0x3F);
        out = writeDigit(out, (group >> 6) & 0x3F);
        out = writePadding(out);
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
    // megabytes, and each extra copy of it costs as much as the encoding
    // itself. A file goes from its bytes to Base64 and percent-encoding in
    // one pass.
    QList<QByteArray> parts;  // the keys and text values as UTF-8; empty for a file
    parts.reserve(m_fields.size() * 2);
    // Each field has a "=" and each but the first a "&" before it: two fields need 3 separators.
    // An empty form is set apart, as the formula would give -1.
    qsizetype size = m_fields.isEmpty() ? 0 : m_fields.size() * 2 - 1;
    for (const Field& field : m_fields) {
        parts.append(field.key.toUtf8());
        size += encodedSize(parts.constLast());
        if (field.base64Of) {
            // The empty entry keeps keys at even and values at odd positions, which the write loop
            // relies on to find field i / 2.
            parts.append(QByteArray());
            size += base64EncodedSize(*field.base64Of);
        } else {
            parts.append(field.text.toUtf8());
            size += encodedSize(parts.constLast());
        }
    }
    QByteArray body(size, Qt::Uninitialized);
    char* out = body.data();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            *out++ = i % 2 ? '=' : '&';
        const Field& field = m_fields.at(i / 2);
        if (i % 2 && field.base64Of)
            out = writeBase64Encoded(out, *field.base64Of);
        else
            out = writeEncoded(out, parts.at(i));
        // Frees each converted text once written, so the copies do not all last until the end.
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
    // Splitting an empty body would still give one empty part, and so a pair with an empty key.
    if (body.isEmpty())
        return pairs;
    const QList<QByteArray> parts = body.toByteArray().split('&');
    for (QByteArray part : parts) {
        // Done before percent-decoding, so a "+" sent as "%2B" survives: "a+b%2Bc" becomes "a
        // b+c".
        part.replace('+', ' ');
        // Only the first "=" separates, so "k=a=b" has the value "a=b"; a part without one is a
        // key with an empty value.
        const qsizetype eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}
