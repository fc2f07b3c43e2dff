/*
 * Turns a byte count into text by choosing the unit first: 1536 falls between the two limits and
 * gives "1.50 KB".
 */
#include "Services/Data/convertSizefile.h"

QString convertSizeFile(qint64 bytes)
{
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = 1024 * 1024;
    if (bytes < kilo)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes >= mega)
        return QString::number(double(bytes) / double(mega), 'f', 2) + QStringLiteral(" MB");
    return QString::number(double(bytes) / double(kilo), 'f', 2) + QStringLiteral(" KB");
}
