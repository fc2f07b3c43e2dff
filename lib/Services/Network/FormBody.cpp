#include "Services/Network/FormBody.h"

#include <QUrl>

FormBody::FormBody(std::initializer_list<QPair<QString, QString>> fields)
    : m_fields(fields)
{
}

FormBody& FormBody::add(const QString& key, const QString& value)
{
    m_fields.append({key, value});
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

QByteArray FormBody::encoded() const
{
    QByteArray body;
    for (const auto& field : m_fields) {
        if (!body.isEmpty())
            body += '&';
        body += field.first.toUtf8().toPercentEncoding();
        body += '=';
        body += field.second.toUtf8().toPercentEncoding();
    }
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
