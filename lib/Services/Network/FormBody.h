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
    const QList<QPair<QString, QString>>& fields() const { return m_fields; }
    QString value(const QString& key) const;

    // key=value pairs joined by "&", both sides percent-encoded as UTF-8.
    QByteArray encoded() const;
    // Encodes the body now (a large one in a worker thread); encoded() then
    // hands out these bytes until a field is added.
    FormBody& encodeNow();

    static QByteArray contentType() { return QByteArrayLiteral("application/x-www-form-urlencoded"); }

private:
    QByteArray encode() const;

    QList<QPair<QString, QString>> m_fields;
    std::optional<QByteArray> m_encoded;
};

// A value to insert into a query string.
QString percentEncode(const QString& value);
// Decodes a form body or query string into its pairs ("+" read as a blank).
QList<QPair<QString, QString>> decodeForm(QByteArrayView body);
