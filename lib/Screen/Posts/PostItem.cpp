/*
 * Turns one JSON row of a post into what the screens show or send: names, stamps, picture
 * addresses, hashtags, like state, link markup and the grid's measures. Single values come through
 * presentText as text or nothing, so each function decides for itself what a missing one means. No
 * state is kept here, but the like and ownership checks also read the signed-in session, so their
 * answer for the same row can change at sign-in or sign-out.
 */
#include "Screen/Posts/PostItem.h"

#include "Services/AppServices.h"
#include "Services/Network/AddressParts.h"
#include "Services/Text/LinkFinder.h"
#include "UI/Theme/BidiText.h"

#include <QUrl>

#include <algorithm>

// Helpers of this file only; named so they stay apart from other files of
// the same unity batch.
namespace postitem_detail {

// The text of row[key], or nullopt when it is missing, null, a list or a map.
std::optional<QString> presentText(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    if (value == nullptr)
        return std::nullopt;
    return json::scalarText(*value);
}

// A text split at separator, blank pieces left out (a stray separator never
// yields an empty file name or tag).
QStringList listOf(const Json& row, std::string_view key, const QString& separator)
{
    const std::optional<QString> text = presentText(row, key);
    if (!text || text->isEmpty() || *text == QLatin1String("null"))
        return {};
    QStringList parts;
    for (const QString& part : text->split(separator)) {
        // Trimming only decides whether a piece is dropped; a kept piece retains its own blanks.
        // Split at ",", the text "a,,b" gives "a" and "b", while "a, b" gives "a" and " b".
        if (!part.trimmed().isEmpty())
            parts.append(part);
    }
    return parts;
}

QString author(const Json& row)
{
    return presentText(row, "user").value_or(QStringLiteral("null"));
}

// Escaping comes first, or the break tags put in afterwards would be escaped too. "\r\n" is
// replaced before the single characters, since otherwise one such line end would become two
// breaks.
QString escaped(QStringView text)
{
    QString html = text.toString().toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>"));
    html.replace(u'\r', QStringLiteral("<br>"));
    return html;
}

// The address as shown: without its http or https scheme.
QString shownAddress(QStringView address)
{
    for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")}) {
        if (address.startsWith(scheme, Qt::CaseInsensitive))
            return address.mid(scheme.size()).toString();
    }
    return address.toString();
}

} // namespace postitem_detail

namespace post {

using namespace postitem_detail;

QStringList images(const Json& row)
{
    return listOf(row, "img", QStringLiteral(","));
}

QStringList hashtags(const Json& row)
{
    const Json* value = json::member(row, "hashtag");
    // A value that is no string goes through its scalar text: a number becomes a single tag, a
    // list or a map gives none.
    if (!value || !value->is_string())
        return listOf(row, "hashtag", QStringLiteral(", ")).mid(0, kShownHashtags);
    const QString text = json::fieldPrefix(row, "hashtag", kHashtagsRead, QString());
    if (text.isEmpty() || text == QLatin1String("null"))
        return {};
    QStringList tags;
    for (const QString& part : text.split(QStringLiteral(", "))) {
        if (!part.trimmed().isEmpty())
            tags.append(part);
    }
    // The field was cut inside its last tag read (a lone tag shows cut).
    if (text.size() > kHashtagsRead && tags.size() > 1)
        tags.removeLast();
    tags = tags.mid(0, kShownHashtags);
    for (QString& tag : tags) {
        // The ellipsis comes on top of the limit, so a tag of 250 units is shown as 201.
        if (tag.size() > kHashtagLimit)
            tag = tag.left(kHashtagLimit) + QChar(0x2026);
    }
    return tags;
}

bool isLiked(const Json& row)
{
    if (!session().loginState)
        return false;
    const Json* like = json::member(row, "like");
    // Only presence counts, not the value: 0 or false is a like too.
    return like != nullptr && !like->is_null();
}

int likeCount(const Json& row)
{
    bool ok = false;
    // Text that is no whole number, or does not fit an int, leaves ok false: " 12 " gives 12,
    // "12.5" and an empty text give 0.
    const int count = presentText(row, "total_likes").value_or(QString()).trimmed().toInt(&ok);
    return ok ? count : 0;
}

QString likeCounterText(int count)
{
    return count == 0 ? QStringLiteral("أعجاب") : QString::number(count);
}

bool isSchoolAccount(const Json& row)
{
    return presentText(row, "user") == QStringLiteral("0");
}

QString nameLine(const Json& row)
{
    const QString fullName = presentText(row, "fullname").value_or(QString());
    const std::optional<QString> userName = presentText(row, "username");
    // For the full name "A", the user name "b" gives "A/ @b" and a missing one "A"; the school
    // account without a user name gives "A/ @null".
    if (!isSchoolAccount(row) && (!userName || *userName == QLatin1String("null")))
        return fullName;
    return fullName + QStringLiteral("/ @") + userName.value_or(QStringLiteral("null"));
}

std::optional<QString> editStamp(const Json& row)
{
    // Any text, an empty one included, is an edit time as sent.
    const std::optional<QString> stamp = presentText(row, "post_dateupdate");
    if (!stamp)
        return std::nullopt;
    return *stamp + QStringLiteral(" : اخر تعديل ");
}

std::optional<QString> shownEditStamp(const Json& row)
{
    const std::optional<QString> stamp = presentText(row, "post_dateupdate");
    if (!stamp)
        return std::nullopt;
    return bidi::isolateLtr(*stamp) + QStringLiteral(" : اخر تعديل ");
}

QString avatarUrl(const Json& row)
{
    const std::optional<QString> image = presentText(row, "image1");
    // The text "null" names no picture either: no request for it.
    if (!image || image->isEmpty() || *image == QLatin1String("null"))
        return appSettings().apiBaseUrl + QStringLiteral("userprofile/img_avatar1.png");
    return net::fileAddress(appSettings().apiBaseUrl + QStringLiteral("uploads/Student/"), *image);
}

QString imageBase(const Json& row)
{
    return net::folderAddress(appSettings().apiBaseUrl + QStringLiteral("uploads/post/"), author(row));
}

QString imageUrl(const Json& row, const QString& fileName)
{
    return net::fileAddress(imageBase(row), fileName);
}

bool isOwnPost(const Json& row)
{
    const SessionValues& values = session();
    // A signed-out session owns no post, even if it still holds a login id.
    return values.loginState && presentText(row, "user") == values.userLoginId;
}

QString likeValueForDetails(const Json& row)
{
    if (!session().loginState)
        return QStringLiteral("null");
    return presentText(row, "like").value_or(QStringLiteral("null"));
}

bool isShortText(const QString& text)
{
    return text.size() < kShortTextLimit;
}

QString linkifyShortText(const QString& text, const QColor& linkColour)
{
    const QString style = QStringLiteral("color:%1; text-decoration: underline;").arg(linkColour.name());
    QString html;
    qsizetype done = 0;
    // done marks the end of the text already written, so the links must come in text order without
    // overlap. A link at 4 with length 10 writes units 0 to 3 escaped, then the anchor, and sets
    // done to 14; the rest after the last link is added behind the loop.
    for (const linkfinder::FoundLink& link : linkfinder::findLinks(text)) {
        const QString shown = link.email ? link.address : shownAddress(link.address);
        html += escaped(QStringView(text).mid(done, link.start - done));
        // All three values go into one arg call, which fills the places in a single pass; chained
        // calls would take a "%20" inside an address for a place marker.
        html += QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>").arg(link.href.toHtmlEscaped(), style, shown.toHtmlEscaped());
        done = link.start + link.length;
    }
    html += escaped(QStringView(text).mid(done));
    return html;
}

Grid gridFor(int pictures)
{
    Grid grid;
    if (pictures <= 0)
        return grid;
    // Two pictures give 2 columns, height 140 and 2 tiles; eight give 3 columns, height 300, 6
    // tiles and a "+2".
    grid.columns = std::min(pictures, 3);
    grid.areaHeight = pictures <= 3 ? 140 : 300;
    grid.tiles = std::min(pictures, 6);
    grid.more = std::max(0, pictures - 6);
    return grid;
}

} // namespace post
