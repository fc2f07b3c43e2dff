/*
 * Turns the text fields of a video row, and links to hosted videos, into tag lists, file
 * addresses, yes or no answers and video ids. No function changes shared state, and text that
 * cannot be used gives an empty result or a fallback instead of an error. hostedVideoId returns
 * only what isVideoId accepts, and hostedEmbedUrl applies the same test again to the id it is
 * given.
 */
#include "Services/Video/ShortVideoRules.h"

#include "Services/AppServices.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace shortvideo {

QStringList hashtags(const QString& hashtagText, qsizetype most)
{
    const QStringView text = QStringView(hashtagText).trimmed();
    if (text.isEmpty() || text == QLatin1String("null"))
        return {};
    QStringList tags;
    // The separator is the comma together with its space, so "a, , b" gives a and b, while "a,b"
    // stays one tag. A negative most means no limit.
    for (const QStringView tag : text.tokenize(u", ")) {
        if (most >= 0 && tags.size() >= most)
            break;
        if (!tag.trimmed().isEmpty())
            tags << tag.trimmed().toString();
    }
    return tags;
}

QString avatarUrl(const QString& image)
{
    const QString file = image.trimmed();
    if (file.isEmpty() || file == QLatin1String("null"))
        return net::apiAddress(QStringLiteral("userprofile/img_avatar1.png"));
    return net::fileAddress(net::apiAddress(QStringLiteral("uploads/Student/")), file);
}

QString videoUrl(const QString& file)
{
    return net::fileAddress(net::apiAddress(QStringLiteral("Video/")), file);
}

bool isOn(const QString& status)
{
    // Only the exact text 1 is on; an empty text, 0 or null reads as off, and tapRequest then
    // answers Add for a signed-in student.
    return status == QLatin1String("1");
}

bool isLongDescription(const QString& description)
{
    // The length counts UTF-16 units, and a text exactly at the limit is already long.
    return description.size() >= kLongDescription;
}

TapRequest tapRequest(bool studentSignedIn, const QString& rowStatus)
{
    if (!studentSignedIn)
        return TapRequest::AskToSignIn;
    return isOn(rowStatus) ? TapRequest::Remove : TapRequest::Add;
}

namespace {

bool isVideoId(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return pattern.match(text).hasMatch();
}

QString checked(const QString& candidate)
{
    return isVideoId(candidate) ? candidate : QString();
}

} // namespace

QString hostedVideoId(const QString& link)
{
    const QString text = link.trimmed();
    if (isVideoId(text))
        return text;
    // Without a scheme QUrl would take the host for part of the path.
    QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("https://") + text, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    QString host = url.host().toLower();
    for (const char* prefix : {"www.", "m.", "music."}) {
        if (host.startsWith(QLatin1String(prefix)))
            host = host.mid(int(qstrlen(prefix)));
    }
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (host == QLatin1String("youtu.be"))
        return segments.isEmpty() ? QString() : checked(segments.first());
    if (host != QLatin1String("youtube.com") && host != QLatin1String("youtube-nocookie.com"))
        return {};
    // A v in the query decides alone: when it is no id, the path is not tried.
    const QString fromQuery = QUrlQuery(url).queryItemValue(QStringLiteral("v"));
    if (!fromQuery.isEmpty())
        return checked(fromQuery);
    if (segments.size() >= 2) {
        static const QStringList kinds{QStringLiteral("embed"), QStringLiteral("shorts"), QStringLiteral("v"),
                                       QStringLiteral("live"), QStringLiteral("e")};
        if (kinds.contains(segments.first()))
            return checked(segments.at(1));
    }
    return {};
}

QString hostedEmbedUrl(const QString& videoId)
{
    // Anything that is not an id leaves just the base address.
    return appSettings().videoEmbedBase + (isVideoId(videoId) ? videoId : QString());
}

} // namespace shortvideo
