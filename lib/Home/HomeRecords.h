#pragma once
// The rules of the home pages' records (news, events, photos, videos,
// notifications, explore announcements) and the pure geometry of the home
// pieces, kept apart from the widgets so each rule is tested on its own.
// Records stay JSON maps; every value is read through the checked accessors,
// and a null or missing value never fails: it reads as an empty text, a count
// of "0" or no time.

#include "Services/Network/Json.h"

#include <QColor>
#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>

class PageController;

namespace home {

// ---- Values of a record -------------------------------------------------

// The text of row[key] for display: "" when the key is missing or null.
QString displayText(const Json& row, std::string_view key);
// The start of displayText(row, key): at least maxChars characters of it
// (all of a shorter text). What a card cuts its text from, so a text of
// megabytes is never converted whole for the few lines shown.
QString displayPrefix(const Json& row, std::string_view key, qsizetype maxChars);
// The text form the details pages take: "null" for a null or missing value.
QString textForm(const Json& row, std::string_view key);
// A count for display: "0" when missing or null, else its text as sent.
QString countText(const Json& row, std::string_view key);
// A server date-time ("2025-12-10 09:30:00" or with "T"), read as local time.
std::optional<QDateTime> parseDate(const QString& text);
// The relative time of row[key] in the interface language; "" when the
// value is missing or no date.
QString relativeTime(const Json& row, std::string_view key);

// ---- Addresses --------------------------------------------------------

// News picture: "uploads/News/" + "image1", or "uploads/Events/0.jpg" when
// "image1" is missing, null or empty.
QString newsImageUrl(const Json& row);
// Poster of the events list and its details: "uploads/Events/Posters/" +
// "Poster" for any present value (an empty text included); the default
// "/uploads/Events/0.jpg" (double slash after the base) for null or missing.
QString eventPosterUrl(const Json& row);
// Poster of the explore events grid: "uploads/Events/Posters/" + "Poster";
// empty (no picture, the broken-picture box) when "Poster" is null or missing.
QString exploreEventPosterUrl(const Json& row);
// One photo of an event's album and the album's base address.
QString eventPhotosBase(const QString& eventId);
QString eventPhotoUrl(const QString& eventId, const Json& photoRow);
// A slide: "uploads/Slider/" + "img".
QString sliderBase();
QString sliderImageUrl(const Json& row);
// The event's page on the school's web site.
QString eventWebUrl(const QString& eventId);

// ---- Notifications ----------------------------------------------------

// Seen only when "view_state" is exactly the text "True".
bool notificationSeen(const Json& row);
// The colours of the flip card at a position of the row (position mod 6):
// dark first, light second.
std::pair<QColor, QColor> notificationColours(int position);

// ---- Event details ----------------------------------------------------

// A view count with thousands separators ("#,##0"); a count that is not a
// whole number is shown as sent.
QString viewsText(const QString& count);
// The text "Share" hands on, line by line: the web address, the title, a
// rule, the English text, a rule, the Arabic text, a rule, and the line
// naming the school's official site with the school's full Arabic name.
QString eventShareText(const QString& eventId, const QString& title, const QString& descriptionEn,
                       const QString& descriptionAr);

// ---- Explore announcements ----------------------------------------------

enum class AdsKind { Homework, All, Class, Student };
struct AdsBlock {
    AdsKind kind;
    QString key;          // "homework", "all", "class", "student"
    QString screenType;   // the announcements screen's type ("All", "Class", "Student"; "" for homework)
    QColor accent;
    bool alwaysRightToLeft = false;
    std::optional<Json> row;  // the announcement; none for a null or missing one
};
// True for a null answer, an empty map or an empty list (no blocks at all).
bool adsAnswerEmpty(const Json& answer);
// The blocks in their order: homework when present, all always, class and
// student when present. Empty when adsAnswerEmpty.
QList<AdsBlock> adsBlocks(const Json& answer);
// Upper case of the Latin letters only (Arabic and digits kept).
QString latinUpper(const QString& text);
// The first chip: "file_type" in capitals.
QString adsTypeChip(const Json& row);
// The second chip: "فيديو" for "youtube", "حجم غير معروف" for a size of "0",
// else the size in bytes by convertSizeFile; a size that is no whole number
// is shown as sent.
QString adsSizeChip(const Json& row);
// Whether the row has an attachment line ("file_type" other than "text").
bool adsHasAttachment(const Json& row);
// A title's direction: right to left when forced or when it holds Arabic.
Qt::LayoutDirection adsTitleDirection(const QString& title, bool alwaysRightToLeft);
// Plain server text as rich text: everything escaped, then web and e-mail
// addresses made links ("mailto:" for e-mail, "https://" added to a bare
// "www."). Line breaks kept.
QString linkifyPlainText(const QString& text, const QColor& linkColour);
// The same for the shown start of a longer text, ending in an ellipsis
// where it was cut: an address the cut runs into stays text, never a link
// to the part of it that shows.
QString linkifyShownText(const QString& shown, const QColor& linkColour);

// ---- Explore news carousel ------------------------------------------------

struct CarouselCard {
    qreal left = 0;     // from the left edge, in both languages
    qreal inset = 0;    // above and below
    qreal opacity = 1;
};
// Card i of the carousel at page p: width is the carousel's available width,
// height its height (the window's width). d = i - p; base = width - 0.75 h;
// left = max(0, base (1 + k d / 2)) + 20 with k = 9 for d > 0 else 1;
// inset = 30 max(0, -d) + 20; opacity = 1 - 0.18 max(0, d) held in [0.4, 1].
CarouselCard carouselCard(int index, qreal page, qreal width, qreal height);
// The carousel's start page.
inline constexpr int kCarouselStartPage = 10;
// The controller's page, or the start page when it has none (no controller,
// no view attached yet, or no size reported).
qreal safePage(const PageController* controller);

// ---- Explore events grid ----------------------------------------------

inline constexpr int kGridColumns = 3;
inline constexpr int kGridMaxCells = 6;
// Cells of the grid for a number of events (at most six).
int gridCells(int events);
// Rows of the grid for a number of cells.
int gridRows(int cells);

// ---- Home tab marker --------------------------------------------------

struct PillMarker {
    QRectF pill;   // filled at 12 % of the colour, corners of 20
    QLineF line;   // the full colour, 2.5 wide, round ends
};
// The marker for the selected tab's content rectangle.
PillMarker pillMarker(const QRectF& content);

} // namespace home
