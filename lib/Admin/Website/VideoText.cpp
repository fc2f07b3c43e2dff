/*
 * Turns the raw size and hashtags of a video row into what the screens show. The overloads taking
 * Json only fetch the field's text and pass it on, so both ways in share one parser.
 */
#include "Admin/Website/VideoText.h"

#include <QStringView>

#include <algorithm>
#include <cmath>

namespace video_text {

const char* const kUnits[] = {"B", "KB", "MB", "GB"};
constexpr int kLastUnit = 3;

} // namespace video_text

QString _formatBytes(const QString& size)
{
    using namespace video_text;
    bool whole = false;
    const qlonglong bytes = size.toLongLong(&whole);
    if (!whole || bytes < 1)
        return {};
    const auto value = double(bytes);
    // For 1536 bytes the quotient is about 1.06, so unit 1 and "1.5 KB"; the clamp keeps 1024^4
    // bytes at index 3, shown as "1024.0 GB".
    const int unit = std::clamp(int(std::floor(std::log(value) / std::log(1024.0))), 0, kLastUnit);
    return QString::number(value / std::pow(1024.0, unit), 'f', 1) + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

QString _formatBytes(const Json* size)
{
    return size ? _formatBytes(json::textOf(*size)) : QString();
}

QStringList _hashtags(const QString& hashtag)
{
    if (hashtag.isEmpty() || hashtag == QLatin1String("null"))
        return {};
    QStringList tags;
    for (QStringView part : QStringView(hashtag).split(QLatin1Char(','))) {
        const QStringView tag = part.trimmed();
        if (!tag.isEmpty())
            tags.append(tag.toString());
    }
    return tags;
}

QStringList _hashtags(const Json& row)
{
    return _hashtags(json::field(row, "hashtag", QString()));
}
