/*
 * Turns typed marks into numbers and back into text, and picks the colours the exam screens share.
 * parseDegree relies on normalizeDigits running first, since its pattern accepts ASCII digits and
 * a point alone. fmt goes the other way and leaves what it does not write as a whole number to
 * ExamApi::realText.
 */
#include "Admin/Exam/ExamText.h"

#include "Admin/Exam/ExamApi.h"

#include <QRegularExpression>

#include <cmath>

namespace exam_text {

QString normalizeDigits(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            out += QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            out += QChar(u'0' + (u - 0x06F0));
        else if (u == u',' || u == 0x066B)
            out += QLatin1Char('.');
        else
            out += c;
    }
    return out;
}

std::optional<double> parseDegree(const QString& text)
{
    const QString normal = normalizeDigits(text.trimmed());
    if (normal.isEmpty())
        return std::nullopt;
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (!number.match(normal).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = normal.toDouble(&ok);
    // "1e999" fits the pattern yet overflows a double, so it gives none.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString fmt(double value)
{
    // The bound keeps llround well inside qint64; negative zero comes out as "0".
    if (std::isfinite(value) && value == std::round(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(std::llround(value)));
    return ExamApi::realText(value);
}

QColor typeColor(const QString& type)
{
    if (type.contains(QStringLiteral("شهري")))
        return QColor(0x1E, 0x88, 0xE5);
    if (type.contains(QStringLiteral("نصف")))
        return QColor(0xF5, 0x7C, 0x00);
    if (type.contains(QStringLiteral("نهائي")))
        return QColor(0x8E, 0x24, 0xAA);
    if (type.contains(QStringLiteral("يومي")))
        return QColor(0x00, 0x89, 0x7B);
    return QColor(0x54, 0x6E, 0x7A);
}

QColor lineColour()
{
    QColor grey(0x9E, 0x9E, 0x9E);
    grey.setAlphaF(0.25f);
    return grey;
}

} // namespace exam_text
