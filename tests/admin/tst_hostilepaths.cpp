// Names from the server put into picture and file addresses: whatever a
// name holds, the request the local server receives asks for one file in
// the folder the address names, never one above it or a second value.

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
#include "Services/Network/Network.h"
#include "TestMain.h"
#include "Widget/CachedNetworkImage.h"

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
    };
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

    void nameStaysOneFileInItsFolder_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("name");
        const QList<hostilepaths_test::Place> all = hostilepaths_test::places();
        const QList<QPair<const char*, QString>> names{
            {"dots alone", QStringLiteral("..")},
            {"the folder above", QStringLiteral("../a")},
            {"a second key", QStringLiteral("1&x=2")},
            {"a blank", QStringLiteral("1 2")},
            {"a hash", QStringLiteral("1#2")},
            {"Arabic-Indic digits", QStringLiteral("١٢")},
            {"a question mark", QStringLiteral("a?b=1")},
        };
        for (int i = 0; i < all.size(); ++i) {
            for (const auto& [label, name] : names)
                QTest::addRow("%s, %s", all.at(i).name, label) << i << name;
        }
    }

    void nameStaysOneFileInItsFolder()
    {
        QFETCH(int, place);
        QFETCH(QString, name);
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        hostilepaths_test::host = m_world->window.get();
        const hostilepaths_test::Place where = hostilepaths_test::places().at(place);
        const QString address = where.address(name, *m_world);
        QVERIFY2(!address.isEmpty(), where.name);

        SchoolServer& server = m_world->server();
        server.clearRequests();
        bool answered = false;
        net::get(address, m_world->window.get(), [&answered](const net::Reply&) { answered = true; });
        QTRY_VERIFY(answered);

        // Every file asked for (a page may load its own copy of the picture
        // too): one file in the folder, no further folder, no query or
        // fragment cut from it, and the name as the server gave it; a name of
        // dots alone goes under its encoded form, since as dots it names a
        // folder.
        const QString folder = QUrl(m_world->school().url(where.folder)).path();
        const QString api = QUrl(m_world->school().url(QStringLiteral("API/"))).path();
        const bool dotsOnly = name.count(u'.') == name.size();
        const QString expected = dotsOnly ? QString(name).replace(u'.', QStringLiteral("%2E")) : name;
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
            QCOMPARE(QUrl::fromPercentEncoding(file.toLatin1()), expected);
        }
        QVERIFY(files >= 1);
    }
};

VELMORA_TEST_MAIN(tst_hostilepaths)
#include "tst_hostilepaths.moc"
