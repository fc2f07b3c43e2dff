/*
 * Turns the JSON rows of the home pages into display texts, picture and page addresses,
 * announcement blocks, colours and layout numbers. The functions keep no state between calls: what
 * they return follows from their arguments and from appSettings(), read at the moment of the call.
 * Display values mostly pass through presentText, which tells a missing, null or structured value
 * from a real one, and each caller then picks its own fallback. Addresses are built by appending
 * to base(), and rich text is escaped piece by piece before markup is put around it.
 */
#include "Home/HomeRecords.h"

#include "Providers/ScrollController.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Data/convertSizefile.h"
#include "Services/Network/AddressParts.h"
#include "Services/Text/LinkFinder.h"
#include "Services/TimeDate/convertToAgo.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

// Helpers of this file only; named so they stay apart from other files of
// the same unity batch.
namespace homerecords_detail {

// The value of row[key] as a text, or nullopt when it is missing, null, or a
// list or map (no field of a record is one).
std::optional<QString> presentText(const Json& row, std::string_view key)
{
    // An empty text counts as present here, so value_or() in a caller does not replace it; a
    // caller for which empty means missing has to test for that itself.
    const Json* value = json::member(row, key);
    if (value == nullptr || value->is_null() || value->is_structured())
        return std::nullopt;
    return json::field(row, key, QString());
}

// Digits only, optionally after one minus sign.
bool isWholeNumber(const QString& text, bool allowMinus)
{
    static const QRegularExpression signedPattern(QStringLiteral("^-?[0-9]+$"));
    static const QRegularExpression unsignedPattern(QStringLiteral("^[0-9]+$"));
    return (allowMinus ? signedPattern : unsignedPattern).match(text).hasMatch();
}

// A comma goes in wherever the number of digits still to come is a multiple of three, so "1234567"
// gets one before index 1 (6 left) and index 4 (3 left): "1,234,567". The test i > 0 keeps "123"
// from starting with a comma. Expects bare digits: a minus sign would be counted as one.
QString groupThousands(const QString& digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(digits.at(i));
    }
    return grouped;
}

QString escapedWithBreaks(QStringView text)
{
    // Escaping comes first, or the <br> tags added below would be escaped too. "\r\n" is replaced
    // before the single characters, otherwise one Windows line end would give two breaks.
    QString escaped = text.toString().toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(u'\n', QStringLiteral("<br>"));
    escaped.replace(u'\r', QStringLiteral("<br>"));
    return escaped;
}

// Read anew on each call, so a changed setting takes effect at once. Callers append "uploads/..."
// directly, so the setting has to end in a slash.
QString base()
{
    return appSettings().apiBaseUrl;
}

} // namespace homerecords_detail

namespace home {

using namespace homerecords_detail;

// ---- Values of a record -------------------------------------------------

QString displayText(const Json& row, std::string_view key)
{
    return presentText(row, key).value_or(QString());
}

QString displayPrefix(const Json& row, std::string_view key, qsizetype maxChars)
{
    // The same test as in presentText, repeated because presentText would convert the whole value
    // before it could be cut.
    const Json* value = json::member(row, key);
    if (value == nullptr || value->is_null() || value->is_structured())
        return {};
    return json::fieldPrefix(row, key, maxChars, QString());
}

// Does not go through presentText, so a null is not turned into an empty text as it is in
// displayText.
QString textForm(const Json& row, std::string_view key)
{
    return json::field(row, key);
}

QString countText(const Json& row, std::string_view key)
{
    return presentText(row, key).value_or(QStringLiteral("0"));
}

std::optional<QDateTime> parseDate(const QString& text)
{
    QString iso = text.trimmed();
    // Index 10 is the character right after "2025-12-10"; a space there becomes the "T" of the ISO
    // form. The size test comes first because at(10) on a bare date would read past its end.
    if (iso.size() > 10 && iso.at(10) == u' ')
        iso[10] = u'T';
    QDateTime date = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    // A time without an offset is already local; one with an offset is
    // brought into local time.
    if (date.timeSpec() != Qt::LocalTime)
        date = date.toLocalTime();
    return date;
}

QString relativeTime(const Json& row, std::string_view key)
{
    // Empty in two cases: no value at all, or a text parseDate cannot read.
    const std::optional<QString> text = presentText(row, key);
    if (!text)
        return {};
    const std::optional<QDateTime> date = parseDate(*text);
    return date ? convertToAgo(*date) : QString();
}

// ---- Addresses --------------------------------------------------------

QString newsImageUrl(const Json& row)
{
    const QString image = displayText(row, "image1");
    if (image.isEmpty())
        return base() + QStringLiteral("uploads/Events/0.jpg");
    return net::fileAddress(base() + QStringLiteral("uploads/News/"), image);
}

namespace {

// The poster's file name; an empty or "null" name names no file, and asking
// for it would ask for the posters folder itself.
std::optional<QString> eventPosterFileName(const Json& row)
{
    std::optional<QString> poster = presentText(row, "Poster");
    if (poster && (poster->trimmed().isEmpty() || poster->trimmed() == QLatin1String("null")))
        return std::nullopt;
    // Handed on as sent; trimming served only the test above, so " null " names no file, but a
    // real name keeps its spaces.
    return poster;
}

} // namespace

QString eventPosterUrl(const Json& row)
{
    const std::optional<QString> poster = eventPosterFileName(row);
    if (!poster)
        return base() + QStringLiteral("/uploads/Events/0.jpg");
    return net::fileAddress(base() + QStringLiteral("uploads/Events/Posters/"), *poster);
}

QString exploreEventPosterUrl(const Json& row)
{
    const std::optional<QString> poster = eventPosterFileName(row);
    if (!poster)
        return {};
    return net::fileAddress(base() + QStringLiteral("uploads/Events/Posters/"), *poster);
}

// The id is a folder name under the events folder, and eventPhotoUrl builds on this result, so an
// album and its photos share one base.
QString eventPhotosBase(const QString& eventId)
{
    return net::folderAddress(base() + QStringLiteral("uploads/Events/"), eventId);
}

QString eventPhotoUrl(const QString& eventId, const Json& photoRow)
{
    return net::fileAddress(eventPhotosBase(eventId), displayText(photoRow, "image1"));
}

QString sliderBase()
{
    return base() + QStringLiteral("uploads/Slider/");
}

QString sliderImageUrl(const Json& row)
{
    return net::fileAddress(sliderBase(), displayText(row, "img"));
}

QString eventWebUrl(const QString& eventId)
{
    // The id is encoded as a query value, so a character such as "&" in it cannot start another
    // parameter.
    return base() + QStringLiteral("events-details?id=") + net::queryValue(eventId);
}

// ---- Notifications ----------------------------------------------------

bool notificationSeen(const Json& row)
{
    // The type is tested as well as the text: a JSON true, or the text "true" in small letters,
    // leaves the notification unseen.
    const Json* value = json::member(row, "view_state");
    return value != nullptr && value->is_string() && json::scalarText(*value) == QLatin1String("True");
}

std::pair<QColor, QColor> notificationColours(int position)
{
    static const std::pair<QRgb, QRgb> pairs[] = {
        {0x1A0533, 0x6C0FA3}, {0x0D1F4C, 0x1565C0}, {0x1A0A00, 0xBF360C},
        {0x003322, 0x00695C}, {0x1C0020, 0x880E4F}, {0x0A1628, 0x0D47A1},
    };
    constexpr int count = int(std::size(pairs));
    // In C++ the remainder of a negative number is negative, so count is added and the remainder
    // taken again: position -1 gives -1, then 5, the last pair; position 7 gives 1. The index thus
    // stays within the table.
    const int slot = ((position % count) + count) % count;
    return {QColor::fromRgb(pairs[slot].first), QColor::fromRgb(pairs[slot].second)};
}

// ---- Event details ----------------------------------------------------

QString viewsText(const QString& count)
{
    // Works on the text and never converts it to a number, so a count of any length is grouped
    // without overflow. "-0012345" loses its sign and leading zeros, becomes "12,345" and gets the
    // sign back; "-000" becomes "0" without one.
    if (!isWholeNumber(count, true))
        return count;
    const bool negative = count.startsWith(u'-');
    QString digits = negative ? count.mid(1) : count;
    const qsizetype firstSignificant = digits.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    digits = firstSignificant < 0 ? QStringLiteral("0") : digits.mid(firstSignificant);
    QString grouped = groupThousands(digits);
    if (negative && digits != QLatin1String("0"))
        grouped.prepend(u'-');
    return grouped;
}

QString eventShareText(const QString& eventId, const QString& title, const QString& descriptionEn,
                       const QString& descriptionAr)
{
    const QString rule(16, u'-');
    // Empty descriptions still take their line, so the rules stay in place whatever the event
    // holds.
    return QStringList{eventWebUrl(eventId),
                       title,
                       rule,
                       descriptionEn,
                       rule,
                       descriptionAr,
                       rule,
                       QStringLiteral("الموقع الرسمي للمدرسة") + u' ' + appSettings().schoolFullNameAr}
        .join(u'\n');
}

// ---- Explore announcements ----------------------------------------------

bool adsAnswerEmpty(const Json& answer)
{
    // Only a map can hold blocks; any other answer reads as none.
    return !answer.is_object() || answer.empty();
}

QList<AdsBlock> adsBlocks(const Json& answer)
{
    QList<AdsBlock> blocks;
    if (adsAnswerEmpty(answer))
        return blocks;
    // Returns a copy of the row, so the blocks do not depend on the answer staying alive.
    const auto rowOf = [&answer](std::string_view key) -> std::optional<Json> {
        const Json* value = json::member(answer, key);
        if (value == nullptr || !json::isRow(*value))
            return std::nullopt;
        return *value;
    };
    struct Kind {
        AdsKind kind;
        const char* key;
        const char* screenType;
        QRgb accent;
        bool alwaysRightToLeft;
        bool always;
    };
    // The order of this table is the order of the blocks on the page.
    static constexpr Kind kinds[] = {
        {AdsKind::Homework, "homework", "", 0xE8825A, false, false},
        {AdsKind::All, "all", "All", 0x4A90B8, false, true},
        {AdsKind::Class, "class", "Class", 0x6AB187, true, false},
        {AdsKind::Student, "student", "Student", 0xB07CC6, true, false},
    };
    for (const Kind& kind : kinds) {
        // With only a "class" row in the answer, homework is skipped, All is added with no row,
        // Class is added with its row and student is skipped. Whoever draws a block must therefore
        // check its row before reading it.
        std::optional<Json> row = rowOf(kind.key);
        if (!row && !kind.always)
            continue;
        blocks.append(AdsBlock{kind.kind, QString::fromLatin1(kind.key), QString::fromLatin1(kind.screenType),
                               QColor::fromRgb(kind.accent), kind.alwaysRightToLeft, std::move(row)});
    }
    return blocks;
}

QString latinUpper(const QString& text)
{
    QString upper = text;
    // Changes one character at a time, so the length stays the same; digits belong to no Latin
    // script and pass through: "mp4" gives "MP4".
    for (QChar& c : upper) {
        if (c.script() == QChar::Script_Latin)
            c = c.toUpper();
    }
    return upper;
}

QString adsTypeChip(const Json& row)
{
    return latinUpper(displayText(row, "file_type"));
}

QString adsSizeChip(const Json& row)
{
    // Tested before the size, so a video shows this word whatever size was sent with it.
    if (displayText(row, "file_type") == QLatin1String("youtube"))
        return QStringLiteral("فيديو");
    // A missing or null size is as unknown as "0".
    const QString size = countText(row, "size");
    if (size == QLatin1String("0"))
        return QStringLiteral("حجم غير معروف");
    if (!isWholeNumber(size, false))
        return size;
    bool ok = false;
    // A run of digits too long for 64 bits passes the pattern but fails here, and is then shown as
    // sent.
    const qint64 bytes = size.toLongLong(&ok);
    return ok ? convertSizeFile(bytes) : size;
}

bool adsHasAttachment(const Json& row)
{
    // A missing or null type reads as empty and counts as no attachment; "youtube" does count as
    // one.
    const QString type = displayText(row, "file_type");
    return !type.isEmpty() && type != QLatin1String("text");
}

Qt::LayoutDirection adsTitleDirection(const QString& title, bool alwaysRightToLeft)
{
    return alwaysRightToLeft || isArabic(title) ? Qt::RightToLeft : Qt::LeftToRight;
}

namespace {

// Copies the text between links escaped and wraps each link, with done marking how far the source
// has been used. A link must end before wholeUpTo; the first that does not ends the loop, and the
// rest goes out as plain text. This relies on findLinks returning links in text order without
// overlap.
QString linkified(const QString& text, const QColor& linkColour, qsizetype wholeUpTo)
{
    const QString style = QStringLiteral("color:%1; text-decoration: underline;").arg(linkColour.name());
    QString html;
    qsizetype done = 0;
    for (const linkfinder::FoundLink& link : linkfinder::findLinks(text)) {
        if (link.start + link.length >= wholeUpTo)
            break;
        html += escapedWithBreaks(QStringView(text).mid(done, link.start - done));
        // One arg() call fills all three places in a single pass. Chained calls would take a "%2"
        // inside an address for a placeholder.
        html += QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>")
                    .arg(link.href.toHtmlEscaped(), style, link.address.toHtmlEscaped());
        done = link.start + link.length;
    }
    html += escapedWithBreaks(QStringView(text).mid(done));
    return html;
}

} // namespace

QString linkifyPlainText(const QString& text, const QColor& linkColour)
{
    // One past the end, so a link that closes the text, ending at size(), still passes the strict
    // limit.
    return linkified(text, linkColour, text.size() + 1);
}

QString linkifyShownText(const QString& shown, const QColor& linkColour)
{
    // An address reaching the ellipsis may go on past the cut.
    const bool cut = shown.endsWith(QChar(0x2026));
    // For a cut text the limit is the index of the ellipsis. In 14 characters that index is 13, so
    // an address from 4 to 13 touches it and stays text, while one ending at 12 becomes a link.
    return linkified(shown, linkColour, cut ? shown.size() - 1 : shown.size() + 1);
}

// ---- Explore news carousel ------------------------------------------------

CarouselCard carouselCard(int index, qreal page, qreal width, qreal height)
{
    // For width and height 400, base is 100. The current card (d = 0) has left 120; the next (d =
    // 1) 100 * 5.5 + 20 = 570 with opacity 0.82; the one before (d = -1) 70 with inset 50. From d
    // = -2 on, left stays at 20.
    const qreal d = qreal(index) - page;
    const qreal base = width - 0.75 * height;
    const qreal k = d > 0 ? 9.0 : 1.0;
    CarouselCard card;
    card.left = std::max<qreal>(0.0, base * (1.0 + k * d / 2.0)) + 20.0;
    card.inset = 30.0 * std::max<qreal>(0.0, -d) + 20.0;
    card.opacity = std::clamp<qreal>(1.0 - 0.18 * std::max<qreal>(0.0, d), 0.4, 1.0);
    return card;
}

qreal safePage(const PageController* controller)
{
    // The size is checked before page() is asked, since a page is a scroll offset divided by the
    // viewport's size; the finite test below catches what still comes out as no number.
    if (controller == nullptr || controller->viewportDimension() <= 0)
        return kCarouselStartPage;
    const qreal page = controller->page();
    return std::isfinite(page) ? page : qreal(kCarouselStartPage);
}

// ---- Explore events grid ----------------------------------------------

int gridCells(int events)
{
    return std::clamp(events, 0, kGridMaxCells);
}

int gridRows(int cells)
{
    // Rounds up: 3 cells give 1 row, 4 give (4 + 2) / 3 = 2.
    return cells <= 0 ? 0 : (cells + kGridColumns - 1) / kGridColumns;
}

// ---- Home tab marker --------------------------------------------------

PillMarker pillMarker(const QRectF& content)
{
    const qreal x = content.x();
    const qreal y = content.y();
    const qreal w = content.width();
    const qreal h = content.height();
    PillMarker marker;
    // A content of 100 by 60 at the origin gives a pill from y 8, 44 high, and a line from x 25 to
    // 75 at y 59. Below a height of 16 the pill is flat instead of negative.
    marker.pill = QRectF(x, y + 8.0, w, std::max<qreal>(0.0, h - 16.0));
    marker.line = QLineF(x + 0.25 * w, y + h - 1.0, x + 0.75 * w, y + h - 1.0);
    return marker;
}

} // namespace home
