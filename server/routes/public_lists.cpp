// The public lists: news, events and their photos, photo galleries, videos,
// the explore page (ticker, announcements, latest news and events), slider,
// calendar, books and top students. The season "code" is accepted whatever
// it is: every season answers the sample content.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>

using namespace routes;

namespace {

// The explore route takes no paging from the request, so this one limit holds for both its news
// and its events.
constexpr int kExploreRows = 10;

Json firstRows(const Json& list, int count)
{
    return SampleData::page(list, 0, count);
}

// Collects the distinct gallery names for the photo page's gallery list. Anything but an array of
// photos answers an empty list.
Json galleries(const Json& photos)
{
    // Each gallery once, in the order of first appearance; photos without a
    // gallery give one null entry.
    Json names = Json::array();
    if (!photos.is_array())
        return names;
    for (const Json& photo : photos) {
        // A photo that lacks the key reads as null here, so it shares one entry with photos whose
        // gallery is stored as null.
        const Json name = photo.value("gallery", Json());
        bool seen = false;
        // Searching the entries gathered so far, instead of using a sorted set, is what keeps
        // their order: galleries B, A, B come out as B, A.
        for (const Json& entry : names)
            seen = seen || entry["gallery"] == name;
        if (!seen)
            names.push_back({{"gallery", name}});
    }
    return names;
}

Json photosOf(const Json& photos, const RecordedRequest& request)
{
    // Without the "gallery" key the request wants all photos, and a document that is not an array
    // is handed on as it is.
    if (!request.hasQuery(QStringLiteral("gallery")) || !photos.is_array())
        return photos;
    // "null" selects the photos that have no gallery.
    const QString wanted = request.queryValue(QStringLiteral("gallery"));
    Json selected = Json::array();
    for (const Json& photo : photos) {
        const Json name = photo.value("gallery", Json());
        if (sameText(textOf(name), wanted))
            selected.push_back(photo);
    }
    return selected;
}

Json videosFor(const Json& videos, const RecordedRequest& request)
{
    // Only a signed-in student's list says what that student liked.
    if (request.queryValue(QStringLiteral("isLogin")) == QLatin1String("true") || !videos.is_array())
        return videos;
    // The keys are erased from a copy. The argument refers to the stored document, and a later
    // request with "isLogin=true" still needs both keys.
    Json rows = videos;
    for (Json& row : rows) {
        row.erase("user_like_status");
        row.erase("user_dislike_status");
    }
    return rows;
}

// A book matches when the search text, without outer blanks and whatever its case, occurs in one
// of the four keys below. A blank search answers all books.
Json booksMatching(const Json& books, const QString& search)
{
    const QString needle = search.trimmed();
    if (needle.isEmpty() || !books.is_array())
        return books;
    Json rows = Json::array();
    for (const Json& book : books) {
        for (const char* key : {"title", "author", "publisher", "genre"}) {
            if (field(book, key).contains(needle, Qt::CaseInsensitive)) {
                rows.push_back(book);
                // One matching key is enough. Without this break a book matching by both title and
                // author would be listed twice.
                break;
            }
        }
    }
    return rows;
}

} // namespace

// The handlers hold a reference to the server's data, so a change made during the run shows in the
// next answer. The data has to live as long as the routes.
void registerPublicListRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    server.route(QStringLiteral("API/News_show.php"), [&data](const RecordedRequest& request) {
        return json(page(data.value("news"), request));
    });

    server.route(QStringLiteral("API/Events_show.php"), [&data](const RecordedRequest& request) {
        return json(page(data.value("events"), request));
    });

    server.route(QStringLiteral("API/Events_Photos.php"), [&data](const RecordedRequest& request) {
        const Json& byEvent = data.value("event_photos");
        const std::string event = toStd(request.queryValue(QStringLiteral("x")));
        // The const operator[] must not be asked for a key that is absent, so the id is looked up
        // first. An unknown event answers an empty list.
        if (byEvent.is_object() && byEvent.contains(event))
            return json(byEvent[event]);
        return json(Json::array());
    });

    server.route(QStringLiteral("API/Views_insert"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString id = request.formValue(QStringLiteral("id"));
        // Only events get their views counted. Any other type, and an event id that matches no
        // row, is still answered without an error.
        if (request.formValue(QStringLiteral("type")) == QLatin1String("event")) {
            // The stored row itself is changed. The total is kept as text: "41" is read as a
            // number, raised and written back as "42".
            for (Json& event : data.value("events")) {
                if (field(event, "id") == id)
                    event["view_total"] = toStd(QString::number(intValue(field(event, "view_total")) + 1));
            }
        }
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Photos_show.php"), [&data](const RecordedRequest& request) {
        const Json& photos = data.value("photos");
        if (request.queryValue(QStringLiteral("GET_gallery")) == QLatin1String("true"))
            return json(galleries(photos));
        // The gallery is selected before paging, so the pages are cut from the selected photos and
        // not from the whole list.
        return json(page(photosOf(photos, request), request));
    });

    server.route(QStringLiteral("API/Videos_show.php"), [&data](const RecordedRequest& request) {
        return json(page(videosFor(data.value("videos"), request), request));
    });

    server.route(QStringLiteral("API/Explore/news_panel.php"), [&data](const RecordedRequest&) {
        return json(data.value("news_panel"));
    });

    server.route(QStringLiteral("API/Ads/Ads_Expore.php"), [&data](const RecordedRequest& request) {
        const Json& byAudience = data.value("ads_explore");
        const char* audience = "guest";
        // "login" is tested before "admin", so a request that sets both gets the student's
        // announcements. With neither it stays a guest's.
        if (request.queryValue(QStringLiteral("login")) == QLatin1String("true"))
            audience = "student";
        else if (request.queryValue(QStringLiteral("admin")) == QLatin1String("true"))
            audience = "admin";
        if (byAudience.is_object() && byAudience.contains(audience))
            return json(byAudience[audience]);
        // An audience without stored announcements still gets the four keys, each of them null.
        return json(Json{{"homework", nullptr}, {"all", nullptr}, {"class", nullptr}, {"student", nullptr}});
    });

    server.route(QStringLiteral("API/Explore.php"), [&data](const RecordedRequest& request) {
        const QString kind = request.queryValue(QStringLiteral("x"));
        if (kind == QLatin1String("news"))
            return json(firstRows(data.value("news"), kExploreRows));
        if (kind == QLatin1String("event"))
            return json(firstRows(data.value("events"), kExploreRows));
        return json(Json::array());
    });

    server.route(QStringLiteral("API/Slider.php"), [&data](const RecordedRequest&) {
        return json(data.value("slider"));
    });

    server.route(QStringLiteral("API/Calender.php"), [&data](const RecordedRequest&) {
        // The sample school year is set around December 2025. Its events are
        // answered moved by whole months (day and time kept, a day past the
        // month's end clamped to its last day) so that they fall around the
        // current month; rows added or changed during the run are answered
        // as they are.
        const QDate referenceMonth(2025, 12, 1);
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        const QDate today = QDate::currentDate();
        // Counts whole months from December 2025: January 2026 gives 12 + 1 - 12 = 1, November
        // 2025 gives 0 + 11 - 12 = -1.
        const int months = (today.year() - referenceMonth.year()) * 12 + today.month() - referenceMonth.month();
        // This is a copy, so the stored rows keep their dates. Moving the stored rows would add
        // the months again with each request.
        Json rows = data.value("calendar");
        if (!rows.is_array() || months == 0)
            return json(rows);
        // The rows as the sample file has them tell the sample's events apart.
        Json sample = Json::array();
        QFile file(QDir(data.directory()).filePath(QStringLiteral("calendar.json")));
        if (file.open(QIODevice::ReadOnly)) {
            // With exceptions turned off, text that does not parse gives a discarded value, which
            // is no array. The sample then stays empty and no row is moved.
            sample = Json::parse(file.readAll().toStdString(), nullptr, false);
            if (!sample.is_array())
                sample = Json::array();
        }
        for (Json& row : rows) {
            // The whole row is compared, so a change to any key during the run is enough to keep
            // the row's dates as they are.
            if (std::find(sample.begin(), sample.end(), row) == sample.end())
                continue;
            for (const char* key : {"start", "end"}) {
                const QDateTime at = QDateTime::fromString(field(row, key), format);
                if (at.isValid())
                    row[key] = toStd(QDateTime(at.date().addMonths(months), at.time()).toString(format));
            }
        }
        return json(rows);
    });

    server.route(QStringLiteral("API/library_show.php"), [&data](const RecordedRequest& request) {
        return json(page(booksMatching(data.value("books"), request.queryValue(QStringLiteral("s"))), request));
    });

    server.route(QStringLiteral("API/Student_Top.php"), [&data](const RecordedRequest&) {
        return json(data.value("top_students"));
    });
}
