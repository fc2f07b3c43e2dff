#pragma once
// URL-encoded forms and query values. Every byte outside the unreserved set
// (letters, digits, "-", ".", "_", "~") is percent-encoded, so "+" in a Base64
// value reaches the server as "+", not as a blank.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class FormBody {
public:
    FormBody() = default;
    FormBody(std::initializer_list<QPair<QString, QString>> fields);

    // Keeps insertion order; a repeated key is sent twice.
    FormBody& add(const QString& key, const QString& value);
    // A field whose value is the standard Base64 of bytes (a file): the body
    // holds the same bytes as add(key, Base64 text) would give, written
    // straight from the file's bytes without a text copy of many megabytes.
    FormBody& addBase64(const QString& key, const QByteArray& bytes);
    // The fields as text, a Base64 field as its Base64.
    QList<QPair<QString, QString>> fields() const;
    QString value(const QString& key) const;

    // key=value pairs joined by "&", both sides percent-encoded as UTF-8.
    QByteArray encoded() const;
    // Encodes the body now (a large one in a worker thread); encoded() then
    // hands out these bytes until a field is added.
    FormBody& encodeNow();

    static QByteArray contentType() { return QByteArrayLiteral("application/x-www-form-urlencoded"); }

private:
    struct Field {
        QString key;
        QString text;
        std::optional<QByteArray> base64Of;  // set: the value is the Base64 of these bytes
        QString valueText() const;
    };
    QByteArray encode() const;

    QList<Field> m_fields;
    std::optional<QByteArray> m_encoded;
};

// A value to insert into a query string.
QString percentEncode(const QString& value);
// Decodes a form body or query string into its pairs ("+" read as a blank).
QList<QPair<QString, QString>> decodeForm(QByteArrayView body);
