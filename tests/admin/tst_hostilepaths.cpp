// Names from the server put into picture and file addresses: whatever a
// name holds, the request the local server receives asks for one file in
// the folder the address names, never one above it or a second value; a
// name that is empty or a path is not asked for at all. Every such address
// is built by net::fileAddress, which the sources are searched for.

#include "../home/HomeTestSupport.h"

#include "Admin/AdminAvatar.h"
#include "Admin/Ads_Views.h"
#include "Admin/GradeForms.h"
#include "Admin/ModerationComments.h"
#include "Admin/StudentItem.h"
#include "Admin/Website/EditVideo.h"
#include "Admin/Website/Event_Edit.h"
#include "Admin/Website/Event_Manage.h"
#include "Admin/Website/Photos_Manage.h"
#include "Home/Photos.h"
#include "Model/PushRequest.h"
#include "Screen/Comments/Comments_reply.h"
#include "Screen/Social/Hashtag.h"
#include "Forms/AccountActions.h"
#include "Home/HomeRecords.h"
#include "Screen/Posts/PostItem.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "Services/Viewer/GalleryRules.h"
#include "SourceLines.h"
#include "TestMain.h"
#include "library/AdsItem.h"
#include "Widget/CachedNetworkImage.h"

#include <QRegularExpression>
#include <QUrl>

#include <functional>
#include <memory>

namespace hostilepaths_test {

Json rowWith(const char* key, const QString& value)
{
    Json row = Json::object();
    row[key] = value.toStdString();
    return row;
}

// One place that builds an address from a name: the folder it must stay in,
// and the address it builds for a name.
struct Place {
    const char* name;
    QString folder;
    std::function<QString(const QString&, hometest::World&)> address;
};

// The window the forms below are built in.
QWidget* host = nullptr;

QString pictureOf(QWidget* widget, const char* objectName)
{
    std::unique_ptr<QWidget> owner(widget);
    auto* picture = widget->findChild<CachedNetworkImage*>(QString::fromLatin1(objectName));
    return picture ? picture->url() : QString();
}

// The picture of the one photo the gallery holds, as the page shows it.
QString photoCellOf(hometest::World& world, QWidget* page, const char* objectName, const QString& name)
{
    Json photo = Json::object();
    photo["id"] = "1";
    photo["image"] = name.toStdString();
    photo["gallery"] = nullptr;
    world.server().data().value("photos") = Json::array({photo});
    world.show(page);
    CachedNetworkImage* picture = nullptr;
    // An empty address (no cell shown in time) fails the caller's check.
    if (!QTest::qWaitFor(
            [&] { return (picture = page->findChild<CachedNetworkImage*>(QString::fromLatin1(objectName))); }, 5000))
        return {};
    return picture->url();
}

QList<Place> places()
{
    return {
        {"student list photo", QStringLiteral("uploads/Student/"),
         [](const QString& v, hometest::World&) { return studentitem::photoUrl(rowWith("image1", v)); }},
        {"administration avatar", QStringLiteral("uploads/staff/"),
         [](const QString& v, hometest::World&) { return AdminAvatar::urlFor(v, QStringLiteral("uploads/staff/")); }},
        {"moderated comment avatar", QStringLiteral("uploads/Student/"),
         [](const QString& v, hometest::World&) { return moderation_entry::avatarUrl(rowWith("image1", v)); }},
        {"reply avatar", QStringLiteral("uploads/Student/"),
         [](const QString& v, hometest::World&) { return replies_screen::avatarUrl(rowWith("image1", v)); }},
        {"announcement viewer avatar", QStringLiteral("uploads/Student/"),
         [](const QString& v, hometest::World&) { return Ads_Views::avatarUrl(rowWith("image1", v)); }},
        {"hashtag video poster", QStringLiteral("uploads/VideoPoster/"),
         [](const QString& v, hometest::World&) { return Hashtag::videoPosterUrl(rowWith("poster", v)); }},
        {"event administration poster", QStringLiteral("uploads/Events/Posters/"),
         [](const QString& v, hometest::World&) { return Event_Manage::posterUrl(rowWith("Poster", v)); }},
        {"event form poster", QStringLiteral("uploads/Events/Posters/"),
         [](const QString& v, hometest::World&) {
             return pictureOf(new Event_Edit(QStringLiteral("1"), QStringLiteral("t"), QString(), QString(), v, host),
                              "eventCurrentPoster");
         }},
        {"video form poster", QStringLiteral("uploads/VideoPoster/"),
         [](const QString& v, hometest::World&) {
             return pictureOf(new EditVideo(QStringLiteral("1"), QStringLiteral("d"), QString(), v, host),
                              "editVideoPosterPicture");
         }},
        // The page's second slash after the base address reaches the server
        // as one.
        {"photo page cell", QStringLiteral("Photos/"),
         [](const QString& v, hometest::World& world) {
             return photoCellOf(world, new Photos, "photoCellPicture", v);
         }},
        {"photo administration cell", QStringLiteral("Photos/"),
         [](const QString& v, hometest::World& world) {
             return photoCellOf(world, new Photos_Manage, "photoAdminPicture", v);
         }},
        {"degree file", QStringLiteral("uploads/degree_pdf/"),
         [](const QString& v, hometest::World&) { return gradeforms::pdfUrl(gradeforms::Family::Degree, v); }},
        {"report file", QStringLiteral("uploads/report_pdf/"),
         [](const QString& v, hometest::World&) { return gradeforms::pdfUrl(gradeforms::Family::Report, v); }},
        {"activity push picture", QStringLiteral("uploads/activities_student/"),
         [](const QString& v, hometest::World&) { return PushRequest::activityAdded(v, QStringLiteral("t")).data; }},
        {"news push picture", QStringLiteral("uploads/News/"),
         [](const QString& v, hometest::World&) {
             return PushRequest::newsAdded(v, QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b")).data;
         }},
        {"event push poster", QStringLiteral("uploads/Events/Posters/"),
         [](const QString& v, hometest::World&) {
             return PushRequest::eventAdded(v, QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b")).data;
         }},
        // A post's pictures, as every opener of its gallery hands them.
        {"post gallery picture", QStringLiteral("uploads/post/7/"),
         [](const QString& v, hometest::World&) {
             return gallery::photoUrl(Json::array({v.toStdString()}), 0, QString::fromLatin1(gallery::kKindPost),
                                      QStringLiteral("img"), post::imageBase(rowWith("user", QStringLiteral("7"))));
         }},
        {"post card picture", QStringLiteral("uploads/post/7/"),
         [](const QString& v, hometest::World&) { return post::imageUrl(rowWith("user", QStringLiteral("7")), v); }},
        {"announcement file", QStringLiteral("uploads/ads/"),
         [](const QString& v, hometest::World&) {
             Json row = rowWith("files", v);
             row["file_type"] = "pdf";
             return adsitem::openTarget(row).address;
         }},
        {"news picture", QStringLiteral("uploads/News/"),
         [](const QString& v, hometest::World&) { return home::newsImageUrl(rowWith("image1", v)); }},
        {"event photo", QStringLiteral("uploads/Events/3/"),
         [](const QString& v, hometest::World&) {
             return home::eventPhotoUrl(QStringLiteral("3"), rowWith("image1", v));
         }},
        {"slider picture", QStringLiteral("uploads/Slider/"),
         [](const QString& v, hometest::World&) { return home::sliderImageUrl(rowWith("img", v)); }},
        {"account avatar", QStringLiteral("uploads/Student/"),
         [](const QString& v, hometest::World&) { return account::studentAvatarUrl(v); }},
    };
}

// Names that stay one file name, and names that are empty or paths.
QList<QPair<const char*, QString>> keptNames()
{
    return {
        {"a second key", QStringLiteral("1&x=2")},
        {"a blank", QStringLiteral("1 2")},
        {"a hash", QStringLiteral("a#b")},
        {"Arabic-Indic digits", QStringLiteral("١٢")},
        {"a question mark", QStringLiteral("a?b")},
        {"encoded dots", QStringLiteral("%2e%2e")},
    };
}

QList<QPair<const char*, QString>> refusedNames()
{
    return {
        {"empty", QString()},
        {"blank", QStringLiteral("  ")},
        {"dots alone", QStringLiteral("..")},
        {"one dot", QStringLiteral(".")},
        {"the folder above", QStringLiteral("../x")},
        {"encoded dots and a slash", QStringLiteral("%2e%2e/")},
        {"a folder", QStringLiteral("a/b")},
        {"a backslash", QStringLiteral("..\\x")},
    };
}

// The lines of lib/ matching pattern, "file:line: text".
QStringList sourceLines(const QRegularExpression& pattern)
{
    QStringList found;
    for (const sourcelines::Line& line : sourcelines::matching(pattern))
        found << line.where();
    return found;
}

} // namespace hostilepaths_test

class tst_hostilepaths : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

private slots:
    void cleanup()
    {
        hostilepaths_test::host = nullptr;
        m_world.reset();
    }

    // Every place over every name: a name that is a file name is asked for
    // as one file in the place's folder; an empty name (which would ask for
    // the folder itself) or a path (another file) gets no address in the
    // folder at all (the place shows its default picture or none).
    void nameInAnAddress_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asked");
        const QList<hostilepaths_test::Place> all = hostilepaths_test::places();
        for (int i = 0; i < all.size(); ++i) {
            for (const auto& [label, name] : hostilepaths_test::keptNames())
                QTest::addRow("%s, %s", all.at(i).name, label) << i << name << true;
            for (const auto& [label, name] : hostilepaths_test::refusedNames())
                QTest::addRow("%s, %s", all.at(i).name, label) << i << name << false;
        }
    }

    void nameInAnAddress()
    {
        QFETCH(int, place);
        QFETCH(QString, name);
        QFETCH(bool, asked);
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        hostilepaths_test::host = m_world->window.get();
        const hostilepaths_test::Place where = hostilepaths_test::places().at(place);
        const QString address = where.address(name, *m_world);
        const QString folder = QUrl(m_world->school().url(where.folder)).path();
        if (!asked) {
            QVERIFY2(address.isEmpty() || !QUrl(address).path().startsWith(folder), qPrintable(address));
            return;
        }
        QVERIFY2(!address.isEmpty(), where.name);

        SchoolServer& server = m_world->server();
        server.clearRequests();
        bool answered = false;
        net::get(address, m_world->window.get(), [&answered](const net::Reply&) { answered = true; });
        QTRY_VERIFY(answered);

        // Every file asked for (a page may load its own copy of the picture
        // too): one file in the folder, no further folder, no query or
        // fragment cut from it, and the name as the server gave it.
        const QString api = QUrl(m_world->school().url(QStringLiteral("API/"))).path();
        int files = 0;
        for (const RecordedRequest& request : server.requests()) {
            const QString received = request.rawPath;
            if (received.startsWith(api))
                continue;
            ++files;
            QVERIFY2(received.startsWith(folder), qPrintable(received));
            const QString file = received.mid(folder.size());
            QVERIFY2(!file.contains(u'/'), qPrintable(received));
            QVERIFY2(request.rawQuery.isEmpty(), request.rawQuery.constData());
            QCOMPARE(QUrl::fromPercentEncoding(file.toLatin1()), name);
        }
        QVERIFY(files >= 1);
    }

    // The builder itself over the same names, without a place around it.
    void builderRefusesEmptyAndPathNames()
    {
        const QString folder = QStringLiteral("https://school.example/uploads/a/");
        for (const auto& [label, name] : hostilepaths_test::refusedNames()) {
            QVERIFY2(net::fileAddress(folder, name).isEmpty(), label);
            QVERIFY2(net::folderAddress(folder, name).isEmpty(), label);
        }
        for (const auto& [label, name] : hostilepaths_test::keptNames()) {
            const QUrl url(net::fileAddress(folder, name));
            QVERIFY2(url.isValid(), label);
            QVERIFY2(!url.hasQuery() && !url.hasFragment(), label);
            QCOMPARE(url.path(QUrl::FullyEncoded).section(u'/', 0, -2) + u'/', QUrl(folder).path());
            QCOMPARE(QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).section(u'/', -1).toLatin1()), name);
            QCOMPARE(net::folderAddress(folder, name), net::fileAddress(folder, name) + u'/');
        }
        // A folder refused before refuses what would go in it.
        QCOMPARE(net::fileAddress(QString(), QStringLiteral("a.jpg")), QString());
    }

    // The places above are the builder's callers; no other code puts a
    // name into an address: the sources encode a path segment only inside
    // the builder, and add no variable to an upload or picture folder.
    void namesEnterAddressesOnlyThroughTheBuilder()
    {
        const QStringList segments =
            hostilepaths_test::sourceLines(QRegularExpression(QStringLiteral(R"(\bpathSegment\s*\()")));
        QStringList outside;
        for (const QString& line : segments) {
            if (!line.startsWith(QLatin1String("Services/Network/AddressParts.h:")))
                outside << line;
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n')));
        // "uploads/…/" or "Photos/" followed by + and a value that is not text.
        const QStringList joined = hostilepaths_test::sourceLines(QRegularExpression(
            QStringLiteral("\"(uploads/[^\"]*|Photos/|Video/)\"\\)?\\s*\\+\\s*(?!QStringLiteral|QLatin1|u?\")[A-Za-z_]")));
        QVERIFY2(joined.isEmpty(), qPrintable(joined.join(u'\n')));
        // The builder has callers all over the sources.
        QVERIFY(hostilepaths_test::sourceLines(QRegularExpression(QStringLiteral(R"(net::(file|folder)Address\()")))
                    .size()
                >= 30);
    }
};

VELMORA_TEST_MAIN(tst_hostilepaths)
#include "tst_hostilepaths.moc"
