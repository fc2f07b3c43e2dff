// The staff files: the list with its class and staff filters, who may edit
// and delete a row, the attachment line, opening an attachment by its kind,
// the deletion and its outcomes; and the upload totals per staff member.

#include "AdminTestSupport.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/AdsStaff_Manage.h"
#include "Admin/DashboardStaff.h"
#include "Admin/StudentDetails.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Data/convertSizefile.h"
#include "Services/Network/Network.h"
#include "Services/Pdf/FileViewerPro.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "TestMain.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StateView.h"
#include "UI/Design/AppButton.h"
#include "UI/ScreenRegistry.h"
#include "Widget/LottieWidget.h"
#include "library/AdsPlayer.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

namespace tst_stafffiles {

// The upper bound in milliseconds for waits that depend on a server answer. A wait ends as soon as
// its condition holds, so the large value costs time only when a test is about to fail.
constexpr int kTimeoutMs = 60000;
const QString kListPath = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Show.php");
// Faults are set and recorded requests are looked up under this exact string, which has no ".php"
// ending, unlike the two paths beside it.
const QString kDeletePath = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Delete");
const QString kTotalPath = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Total.php");

// Builds one server row in the shape the list reads. "ads_data" holds the uploader's id, and the
// other texts are derived from the ids so that a test can predict them: row 501 is titled "Title
// 501". Uploader 3 gets a picture and the others an empty "image1". The class "null" stays in
// "class" as text but gives an empty "class_title".
Json row(const std::string& id, const std::string& uploader, const std::string& type, const std::optional<std::string>& files,
         const std::string& size = "0", const std::string& cls = "3")
{
    Json value = {{"ads_id", id},
                  {"ads_title", "Title " + id},
                  {"ads_desc", "Text of " + id},
                  {"ads_date", "2025-12-10 09:00:00"},
                  {"ads_data", uploader},
                  {"file_type", type},
                  {"size", size},
                  {"name", "Uploader " + uploader},
                  {"image1", uploader == "3" ? "staff-3.jpg" : ""},
                  {"class", cls},
                  {"class_title", cls == "null" ? "" : "Class " + cls}};
    // A null optional leaves the "files" key out, which is a different case from an empty string:
    // row 506 has no key at all, while row 504 has the key with nothing in it.
    if (files)
        value["files"] = *files;
    return value;
}

// Six rows whose mix of uploaders, classes and kinds the counts in the tests rest on. Class 3
// holds 501, 503 and 506; uploader 3 holds 501, 505 and 506; both together leave 501 and 506.
// Adding or changing a row shifts the expected card counts and the default of openList().
Json sampleRows()
{
    Json rows = Json::array();
    rows.push_back(row("501", "3", "pdf", std::string("plan.pdf"), "0", "3"));
    rows.push_back(row("502", "2", "img", std::string("a.jpg,b.jpg"), "2048", "5"));
    rows.push_back(row("503", "1", "youtube", std::string("https://www.youtube.com/watch?v=aqz-KE-bpKQ"), "0", "3"));
    rows.push_back(row("504", "7", "text", std::string(""), "0", "null"));
    rows.push_back(row("505", "3", "file", std::string("letter.docx"), "1150", "8"));
    rows.push_back(row("506", "3", "pdf", std::nullopt, "0", "3"));
    return rows;
}

// Returns the plain texts of the named labels in the order asked. A label the card does not have
// is skipped without a gap, so the length of the result also shows which labels exist: the text
// row 504 gives two pieces where the other kinds give four.
QStringList texts(QWidget* card, const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names) {
        if (auto* label = card->findChild<QLabel*>(name))
            shown.append(admintest::plain(label->text()));
    }
    return shown;
}

QVariantMap& lastArguments()
{
    static QVariantMap arguments;
    return arguments;
}

// What a stand-in screen registered under name was opened with.
void registerStandIn(const QString& name)
{
    // The name is captured by value because the factory runs later, when a screen is opened, and
    // the reference passed in may be gone by then.
    screens::registerScreen(name, [name](const QVariantMap& arguments) -> QWidget* {
        lastArguments() = arguments;
        auto* page = new QWidget;
        // The tests recognise the opened page by this name, for example "EditAdsStaffStandIn" for
        // the screen "EditAdsStaff".
        page->setObjectName(name + QStringLiteral("StandIn"));
        return page;
    });
}

// Counts the uploads of one staff member straight from the server's data, so the totals tests need
// no fixed numbers. A row without "ads_data" reads as an empty id and matches no real staff id.
int staffFileCount(SchoolServer& server, const QString& staffId)
{
    int count = 0;
    for (const Json& file : server.data().value("staff_files")) {
        if (QString::fromStdString(file.value("ads_data", std::string())) == staffId)
            ++count;
    }
    return count;
}

// The raw queries of the list requests, in order.
QStringList queriesTo(const SchoolServer& server)
{
    return hometest::queriesTo(server, kListPath);
}

} // namespace tst_stafffiles

// Each test builds its own World, which holds the server and the navigator, then pushes a real
// screen over it and drives the screen through its buttons or public methods. Results are checked
// on both sides: the cards, sheets and messages of the page, and the requests and data of the
// server. Server data has to be in place before the page is pushed, because the page loads from
// it. The names ending in _data supply the rows for the test of the same name, which Qt Test runs
// once for each row.
class TestStaffFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Dereferences m_world, so it may be called only after makeWorld() has created one.
    SchoolServer& server() { return m_world->server(); }

    // Replaces the current World by a fresh one for the given role and returns false when it is
    // not ready, leaving the server's data alone. With sampleRows the whole list of staff files is
    // overwritten by the six known rows; the totals tests pass false and work on the server's own
    // files.
    bool makeWorld(const QString& role, bool sampleRows = true)
    {
        // Tall enough for every card of the sample rows at once.
        m_world = std::make_unique<hometest::World>(role, QStringLiteral("ar"), QSize(1000, 2000));
        if (!m_world->ready)
            return false;
        if (sampleRows)
            server().data().value("staff_files") = tst_stafffiles::sampleRows();
        return true;
    }

    static QList<QWidget*> fileCards(QWidget* page)
    {
        return admintest::cards(page, QStringLiteral("staffFileCard"), admintest::Seen::InPage);
    }

    // Returns null when no card carries the id, and the deletion tests use that to show that a row
    // is gone. Callers that go on to use the card check it first or know that the row is there.
    static QWidget* cardOf(QWidget* page, const QString& id)
    {
        return admintest::cardOf(page, QStringLiteral("staffFileCard"), "adsId", id, admintest::Seen::InPage);
    }

    // Opens the list over the sample rows and returns once the expected number of cards is there.
    // It returns null if the World is not ready or the count is not reached in time, so callers
    // verify the pointer before using it.
    AdsStaff_Manage* openList(const QString& role, int rows = 6)
    {
        if (!makeWorld(role))
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new AdsStaff_Manage);
        // The wait keeps the event loop running, which the page needs to receive the answer and
        // build its cards. It counts cards exactly, so a list that ends with more or fewer rows
        // runs into the timeout.
        if (!QTest::qWaitFor([page, rows] { return fileCards(page).size() == rows; }, tst_stafffiles::kTimeoutMs))
            return nullptr;
        return page;
    }

    QWidget* topPage()
    {
        // The transition is completed first, so that the page asked for is the one that was just
        // pushed or returned to.
        m_world->navigator->finishTransition();
        return m_world->navigator->topPage();
    }

    // A button without an opacity effect, or with an opacity other than one half, counts as not
    // dimmed. The effect is read apart from the enabled state, so gating() can check that the two
    // agree.
    static bool dimmed(QWidget* button)
    {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
        return effect && qFuzzyCompare(effect->opacity(), 0.5);
    }

    // Deletes a row the way a user does, through the button on its card and the confirmation
    // sheet. True means that the deletion has finished, not that it succeeded; callers check the
    // message and the rows for that. Without a sheet it returns false and sends nothing.
    bool deleted(AdsStaff_Manage* page, const QString& id)
    {
        QWidget* card = cardOf(page, id);
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("staffFileDeleteButton"));
        if (!sheet)
            return false;
        // The spy has to exist before the click, or a signal emitted during the click would be
        // missed.
        QSignalSpy finished(page, &AdsStaff_Manage::deleteFinished);
        sheet->confirmButton()->click();
        // The count covers a signal that came during the click itself. wait() looks only for a
        // further emission, so on its own it would run into the timeout in that case.
        return finished.count() > 0 || finished.wait(tst_stafffiles::kTimeoutMs);
    }

private slots:
    void init()
    {
        // The map is static and keeps its content between tests, so it is emptied here. Otherwise
        // the arguments of an earlier data row could satisfy a later check.
        tst_stafffiles::lastArguments().clear();
        tst_stafffiles::registerStandIn(QStringLiteral("EditAdsStaff"));
        tst_stafffiles::registerStandIn(QStringLiteral("AdsStaffAdd"));
    }

    void cleanup()
    {
        // The World goes first, so its pages are destroyed while the screens they may open are
        // still registered.
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("EditAdsStaff"));
        screens::unregisterScreen(QStringLiteral("AdsStaffAdd"));
    }

    // Editing needs the row to be the user's own in all three roles, while deletion also needs the
    // role "staff". The administrator's own row 502 can therefore be edited but not deleted, and
    // the owner's row 503 behaves the same way.
    void gating_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        // Rows 501 and 505 are the teacher's (3), 502 the administrator's (2),
        // 503 the owner's (1), 504 another teacher's.
        QTest::newRow("teacher, own") << QStringLiteral("staff") << QStringLiteral("501") << true << true;
        QTest::newRow("teacher, another's") << QStringLiteral("staff") << QStringLiteral("504") << false << false;
        QTest::newRow("teacher, the admin's") << QStringLiteral("staff") << QStringLiteral("502") << false << false;
        QTest::newRow("admin, own") << QStringLiteral("admin") << QStringLiteral("502") << true << false;
        QTest::newRow("admin, another's") << QStringLiteral("admin") << QStringLiteral("501") << false << false;
        QTest::newRow("owner, own") << QStringLiteral("owner") << QStringLiteral("503") << true << false;
        QTest::newRow("owner, another's") << QStringLiteral("owner") << QStringLiteral("504") << false << false;
    }

    // Checks the rule twice for each case: on the card's buttons, and again by calling the page's
    // methods directly, since those can be reached without an enabled button.
    void gating()
    {
        QFETCH(QString, role);
        QFETCH(QString, rowId);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        AdsStaff_Manage* page = openList(role);
        QVERIFY(page);
        QWidget* card = cardOf(page, rowId);
        QVERIFY(card);
        auto* editButton = card->findChild<QToolButton*>(QStringLiteral("staffFileEditButton"));
        auto* deleteButton = card->findChild<QToolButton*>(QStringLiteral("staffFileDeleteButton"));
        QVERIFY(editButton && deleteButton);
        QCOMPARE(editButton->isEnabled(), edit);
        // A button is dimmed exactly when it is disabled, so the expected values here and for
        // deletion are the negated permissions.
        QCOMPARE(dimmed(editButton), !edit);
        QCOMPARE(deleteButton->isEnabled(), remove);
        QCOMPARE(dimmed(deleteButton), !remove);

        // A refused action opens nothing even when asked for directly.
        const Json& data = admintest::rowOfCard(card);
        // The depth is taken before the call, so the test sees only what edit() adds: one page for
        // "teacher, own", none for "teacher, another's".
        const int depth = m_world->navigator->depth();
        page->edit(data);
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), depth + (edit ? 1 : 0));
        if (edit) {
            QCOMPARE(topPage()->objectName(), QStringLiteral("EditAdsStaffStandIn"));
            // The form receives the values of the row itself. For row 501 these are the id "501",
            // "Title 501" and "Text of 501".
            QCOMPARE(tst_stafffiles::lastArguments().value(QStringLiteral("id")).toString(), rowId);
            QCOMPARE(tst_stafffiles::lastArguments().value(QStringLiteral("title")).toString(),
                     QStringLiteral("Title ") + rowId);
            QCOMPARE(tst_stafffiles::lastArguments().value(QStringLiteral("description")).toString(),
                     QStringLiteral("Text of ") + rowId);
        }
        // Only the refused case is called here, since an allowed call opens the confirmation
        // sheet; the deletion tests go through that path.
        if (!remove) {
            page->ClassDelete(data);
            QVERIFY(AdminSheet::openSheets(page).isEmpty());
        }
    }

    // The pieces stand in the order dash, size, slash, type. Rows 501 and 503 both have the size
    // "0", yet the pdf reports an unknown size and the video link reports a video, so the kind
    // decides before the size does. The text row has neither dash nor size.
    void attachmentLine_data()
    {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<bool>("openable");
        QTest::newRow("pdf of unknown size") << QStringLiteral("501")
                                             << QStringList{QStringLiteral(" - "), QStringLiteral("حجم الملف غير معروف"),
                                                            QStringLiteral("/"), QStringLiteral("pdf")}
                                             << true;
        // The expected size comes from convertSizeFile() itself, so this case checks that the card
        // shows the converted value without fixing how 2048 is written.
        QTest::newRow("pictures with a size") << QStringLiteral("502")
                                              << QStringList{QStringLiteral(" - "), convertSizeFile(2048),
                                                             QStringLiteral("/"), QStringLiteral("img")}
                                              << true;
        QTest::newRow("video link") << QStringLiteral("503")
                                    << QStringList{QStringLiteral(" - "), QStringLiteral("ملف فيديو"), QStringLiteral("/"),
                                                   QStringLiteral("youtube")}
                                    << true;
        QTest::newRow("text") << QStringLiteral("504") << QStringList{QStringLiteral("/"), QStringLiteral("text")} << false;
    }

    void attachmentLine()
    {
        QFETCH(QString, rowId);
        QFETCH(QStringList, pieces);
        QFETCH(bool, openable);
        AdsStaff_Manage* page = openList(QStringLiteral("admin"));
        QVERIFY(page);
        QWidget* card = cardOf(page, rowId);
        QVERIFY(card);
        QCOMPARE(tst_stafffiles::texts(card, {QStringLiteral("staffFileDash"), QStringLiteral("staffFileSize"),
                                              QStringLiteral("staffFileSlash"), QStringLiteral("staffFileType")}),
                 pieces);
        // For a text row the open button must not exist at all; a hidden or disabled one would
        // fail this check.
        QCOMPARE(card->findChild<QToolButton*>(QStringLiteral("staffFileOpenButton")) != nullptr, openable);
        // The people line names the uploader and the class.
        const QStringList people = tst_stafffiles::texts(
            card, {QStringLiteral("staffFileTeacher"), QStringLiteral("staffFilePeopleSlash"), QStringLiteral("staffFileClass")});
        // All three labels are expected in each case, even for row 504, whose class title is
        // empty. There the last label still starts with its fixed prefix.
        QCOMPARE(people.size(), 3);
        QVERIFY(people[0].startsWith(QStringLiteral("الاستاذ: ")));
        QVERIFY(people[0].contains(QStringLiteral("Uploader ")));
        QCOMPARE(people[1], QStringLiteral("/"));
        QVERIFY(people[2].startsWith(QStringLiteral("الصف : ")));
        QVERIFY(admintest::plain(card->findChild<QLabel*>(QStringLiteral("staffFileTitle"))->text())
                    .startsWith(QStringLiteral("Title")));
    }

    // A picture name leads to the staff upload folder. An empty name and a missing key are
    // separate inputs that both have to end at the default picture.
    void avatars()
    {
        AdsStaff_Manage* page = openList(QStringLiteral("admin"));
        QVERIFY(page);
        auto* own = cardOf(page, QStringLiteral("501"))->findChild<AdminAvatar*>(QStringLiteral("staffFileAvatar"));
        auto* none = cardOf(page, QStringLiteral("502"))->findChild<AdminAvatar*>(QStringLiteral("staffFileAvatar"));
        QVERIFY(own && none);
        QCOMPARE(own->url(), net::apiAddress(QStringLiteral("uploads/staff/staff-3.jpg")));
        QCOMPARE(none->url(), net::apiAddress(QStringLiteral("userprofile/img_avatar2.png")));
        // The sample rows have no case without "image1", so the key is removed from a copy of row
        // 501 and the path function is called directly, without a card.
        Json missing = tst_stafffiles::sampleRows()[0];
        missing.erase("image1");
        QCOMPARE(adsstaff::avatarPath(missing), QStringLiteral("userprofile/img_avatar2.png"));
    }

    // Opens one attachment of each kind from the same list. After each viewer the test pops back
    // and completes the transition, so that the next press again starts from the list and
    // topPage() cannot return the previous viewer.
    void opensByKind()
    {
        AdsStaff_Manage* page = openList(QStringLiteral("admin"));
        QVERIFY(page);
        const QString base = net::apiAddress(QStringLiteral("uploads/ads_staff/"));

        // Two pictures: the gallery starts on the first and holds both.
        press(cardOf(page, QStringLiteral("502")), QStringLiteral("staffFileOpenButton"));
        auto* gallery = qobject_cast<GalleryPhotosWidget*>(topPage());
        QVERIFY(gallery);
        // The single string "a.jpg,b.jpg" is split at the comma, and each part becomes a full
        // address under the staff files' folder, in the stored order.
        QCOMPARE(gallery->urls(), (QStringList{base + QStringLiteral("a.jpg"), base + QStringLiteral("b.jpg")}));
        QCOMPARE(gallery->currentIndex(), 0);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        press(cardOf(page, QStringLiteral("501")), QStringLiteral("staffFileOpenButton"));
        auto* pdf = qobject_cast<PDFviewerPro*>(topPage());
        QVERIFY(pdf);
        QCOMPARE(pdf->url(), base + QStringLiteral("plan.pdf"));
        QCOMPARE(pdf->title(), QStringLiteral("Title 501"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // The file viewer fetches the file from the staff files' folder.
        press(cardOf(page, QStringLiteral("505")), QStringLiteral("staffFileOpenButton"));
        QVERIFY(qobject_cast<FileViewerPro*>(topPage()));
        // The request goes out after the viewer has opened, so the test waits for it and does not
        // look just once.
        QTRY_VERIFY_WITH_TIMEOUT(!server().requestsTo(QStringLiteral("uploads/ads_staff/letter.docx")).isEmpty(),
                                 tst_stafffiles::kTimeoutMs);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        press(cardOf(page, QStringLiteral("503")), QStringLiteral("staffFileOpenButton"));
        auto* player = qobject_cast<AdsPlayer*>(topPage());
        QVERIFY(player);
        // A video link is passed on exactly as stored. The folder address that is put before the
        // file names must not be added here.
        QCOMPARE(player->link(), QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ"));
        QCOMPARE(player->title(), QStringLiteral("Title 503"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // A row without "files" opens nothing.
        const int depth = m_world->navigator->depth();
        // Row 506 is a pdf, so its card does have an open button, which press() verifies. The
        // depth taken beforehand shows that pressing it pushes no viewer.
        press(cardOf(page, QStringLiteral("506")), QStringLiteral("staffFileOpenButton"));
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), depth);
    }

    // The sheet is filled from the pressed row, here 501, and exactly one may be open. The list of
    // headings is compared as a whole, which fixes their number and order too.
    void detailsSheet()
    {
        AdsStaff_Manage* page = openList(QStringLiteral("staff"));
        QVERIFY(page);
        press(cardOf(page, QStringLiteral("501")), QStringLiteral("staffFileViewButton"));
        const QList<StudentSheet*> sheets = StudentSheet::openSheets(page);
        QCOMPARE(sheets.size(), 1);
        QStringList heads;
        for (QLabel* head : sheets.first()->findChildren<QLabel*>(QStringLiteral("adsDetailsHead")))
            heads.append(admintest::plain(head->text()));
        QCOMPARE(heads, (QStringList{QStringLiteral("العنوان : Title 501"),
                                     QStringLiteral("تاريخ الاضافة : 2025-12-10 09:00:00")}));
        QCOMPARE(sheets.first()->findChild<QLabel*>(QStringLiteral("adsDetailsDescription"))->text(),
                 QStringLiteral("Text of 501"));
    }

    // Follows the two filters through one session: each is chosen in turn, both are kept over a
    // new screen, and both are cleared. The order matters, since the second choice narrows the
    // first and the later screen must find what the earlier one left.
    void filters()
    {
        AdsStaff_Manage* page = openList(QStringLiteral("admin"));
        QVERIFY(page);
        QVERIFY(admintest::plain(page->frame()->title()).endsWith(QStringLiteral("أدارة الملفات : 6")));
        // The index -1 means that nothing is chosen, so the first list is loaded unfiltered.
        QCOMPARE(page->classSelector()->currentIndex(), -1);
        // The staff drop-down follows the staff list once it is in.
        QTRY_VERIFY(!page->staffLoadingRing()->isVisibleTo(page));
        QVERIFY(page->staffSelector()->isVisibleTo(page));
        QCOMPARE(page->staffSelector()->count(), int(server().data().value("admin_staff").size()));

        // A class chosen in its drop-down reloads with it.
        DropDown* classes = page->classSelector();
        const int classIndex = classes->findData(QStringLiteral("3"));
        QVERIFY(classIndex >= 0);
        classes->setCurrentIndex(classIndex);
        // In Qt's combo boxes activated() follows a user's pick and not a change of index from
        // code, so the test emits it itself to take the part of the user.
        emit classes->activated(classIndex);
        // Of the six rows 501, 503 and 506 are of class 3.
        QTRY_COMPARE(fileCards(page).size(), 3);
        QVERIFY(tst_stafffiles::queriesTo(server()).last().startsWith(QStringLiteral("class=3&_page=0")));

        DropDown* staff = page->staffSelector();
        const int staffIndex = staff->findData(QStringLiteral("3"));
        QVERIFY(staffIndex >= 0);
        staff->setCurrentIndex(staffIndex);
        emit staff->activated(staffIndex);
        // Uploader 3 has three rows, but 505 is of class 8, so with the class filter still on only
        // 501 and 506 remain.
        QTRY_COMPARE(fileCards(page).size(), 2);
        // The whole query is compared, which fixes the order of its parts and shows that the class
        // chosen before is still sent.
        QCOMPARE(tst_stafffiles::queriesTo(server()).last(), QStringLiteral("staffID=3&class=3&_page=0&_limit=20"));

        // Both filters stay in the provider and show again in a new screen.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        auto* again = admintest::pushOver(*m_world, new AdsStaff_Manage);
        // The class is expected at once, while the staff member below is waited for, because the
        // entries of that drop-down come from a list that arrives later.
        QCOMPARE(again->classSelector()->currentData().toString(), QStringLiteral("3"));
        QTRY_COMPARE(again->staffSelector()->currentData().toString(), QStringLiteral("3"));
        QTRY_COMPARE(fileCards(again).size(), 2);
        QCOMPARE(tst_stafffiles::queriesTo(server()).last(), QStringLiteral("staffID=3&class=3&_page=0&_limit=20"));

        // The clear button drops both and reloads.
        const int asked = tst_stafffiles::queriesTo(server()).size();
        hometest::tap(again->clearButton());
        QTRY_COMPARE(fileCards(again).size(), 6);
        // The cards alone do not show that the server was asked, as a first page can come from the
        // cache. The number of requests must therefore grow as well, and the last query is read
        // only after that.
        QTRY_VERIFY(tst_stafffiles::queriesTo(server()).size() > asked);
        const QString last = tst_stafffiles::queriesTo(server()).last();
        QVERIFY(!last.contains(QStringLiteral("class=")));
        QVERIFY(!last.contains(QStringLiteral("staffID=")));
        QCOMPARE(again->classSelector()->currentIndex(), -1);
        QCOMPARE(again->staffSelector()->currentIndex(), -1);
        // No list request carries the season code.
        for (const QString& query : tst_stafffiles::queriesTo(server()))
            QVERIFY2(!query.contains(QStringLiteral("code")), qPrintable(query));
    }

    // Checks that a long list keeps its order and pairs each name with the right id, although one
    // entry is dropped and one name is cut. The id is the row's index plus one, so "Staff 1999"
    // has the id 2000.
    void aLongStaffListFillsThePickerInOrder()
    {
        QVERIFY(makeWorld(QStringLiteral("admin")));
        // Enough staff that their names are made off the window's thread: one
        // without an id (left out) and one whose name runs to pages.
        constexpr int kStaff = 2500;
        // Nine characters repeated 2000 times make a name of 18000 characters.
        const QString longName = QStringLiteral("اسم طويل ").repeated(2000);
        Json staff = Json::array();
        for (int i = 0; i < kStaff; ++i) {
            Json row{{"name", json::toStd(i == 7 ? longName : QStringLiteral("Staff %1").arg(i))}};
            // The row with index 3 gets a name but no id. A choice is sent by id, so an entry
            // without one could not be used as a filter.
            if (i != 3)
                row["id"] = std::to_string(i + 1);
            staff.push_back(std::move(row));
        }
        server().data().value("admin_staff") = staff;
        auto* page = admintest::pushOver(*m_world, new AdsStaff_Manage);
        DropDown* picker = page->staffSelector();
        // Of the 2500 rows one is left out, so the picker is complete at 2499 entries. Waiting for
        // that count comes before the comparison of single entries.
        QTRY_COMPARE_WITH_TIMEOUT(picker->count(), kStaff - 1, tst_stafffiles::kTimeoutMs);
        QVERIFY(page->staffSelector()->isVisibleTo(page));
        for (int item = 0; item < picker->count(); ++item) {
            // Turns a picker position into the row it came from. Positions 0 to 2 match; from
            // there on the dropped row shifts everything by one, so position 3 is row 4 with the
            // id 5.
            const int row = item < 3 ? item : item + 1;
            QCOMPARE(picker->itemData(item).toString(), QString::number(row + 1));
            if (row != 7)
                QCOMPARE(picker->itemText(item), QStringLiteral("Staff %1").arg(row));
        }
        // The long name is cut to what a line holds, from its start.
        const QString shown = picker->itemText(6);
        QVERIFY(shown.size() < longName.size());
        // The last character is left out of the comparison, since a cut text may end in an
        // ellipsis that is not part of the name. The rest must be the beginning of the full name.
        QVERIFY(longName.startsWith(shown.left(shown.size() - 1)));

        // A staff member chosen shows again in a new screen once the names are in.
        const int chosen = picker->findData(QStringLiteral("2000"));
        QVERIFY(chosen >= 0);
        picker->setCurrentIndex(chosen);
        emit picker->activated(chosen);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        auto* again = admintest::pushOver(*m_world, new AdsStaff_Manage);
        QTRY_COMPARE_WITH_TIMEOUT(again->staffSelector()->currentData().toString(), QStringLiteral("2000"),
                                  tst_stafffiles::kTimeoutMs);
        // The name is checked besides the id, so that a pairing shifted by the dropped row would
        // show.
        QCOMPARE(again->staffSelector()->currentText(), QStringLiteral("Staff 1999"));
    }

    void addButtonOpensTheUploadForm()
    {
        AdsStaff_Manage* page = openList(QStringLiteral("staff"));
        QVERIFY(page);
        // Taken once the list has loaded, so the first request is already included in the count.
        const int asked = server().requestsTo(tst_stafffiles::kListPath).size();
        hometest::tap(page->addButton());
        QCOMPARE(topPage()->objectName(), QStringLiteral("AdsStaffAddStandIn"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // Gives events that are already waiting a chance to run. Without it, a reload queued by
        // the return could start after the count had been compared.
        QCoreApplication::processEvents();
        // Coming back does not reload the list.
        QCOMPARE(server().requestsTo(tst_stafffiles::kListPath).size(), asked);
    }

    // Follows one deletion from the sheet to the server: the question, the state of all cards
    // while it runs, the message, the shorter list and the form that was sent. A second deletion
    // then covers a row without files.
    void deletionSendsIdAndFiles()
    {
        AdsStaff_Manage* page = openList(QStringLiteral("staff"));
        QVERIFY(page);
        QWidget* card = cardOf(page, QStringLiteral("501"));
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("staffFileDeleteButton"));
        QVERIFY(sheet);
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("هل انت متاكد من عملية الحذف"));
        QCOMPARE(admintest::plain(sheet->textLabel()->text()), QStringLiteral("العنوان : Title 501"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("حذف الان"));

        // While the deletion runs, every row shows the loading dots in place
        // of its delete button.
        server().setFault(tst_stafffiles::kDeletePath, admintest::slow(1500));
        QSignalSpy finished(page, &AdsStaff_Manage::deleteFinished);
        sheet->confirmButton()->click();
        // Checked without a wait, so the page has to enter the deleting state during the click
        // itself.
        QVERIFY(page->isDeleting());
        for (QWidget* each : fileCards(page)) {
            QVERIFY(each->findChild<LottieWidget*>(QStringLiteral("staffFileDeletingDots"))->isVisibleTo(each));
            QVERIFY(!each->findChild<QToolButton*>(QStringLiteral("staffFileDeleteButton"))->isVisibleTo(each));
        }
        // The sheet goes at once.
        QTRY_VERIFY(AdminSheet::openSheets(page).isEmpty());
        QVERIFY(finished.count() > 0 || finished.wait(tst_stafffiles::kTimeoutMs));
        QTRY_COMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف بنجاح"));
        // The list comes back from the server without row 501, which leaves five of the six cards.
        QTRY_COMPARE(fileCards(page).size(), 5);
        QVERIFY(!cardOf(page, QStringLiteral("501")));
        QVERIFY(!page->isDeleting());
        // The rows that stay must get their delete buttons back; 505 is the one looked at.
        QVERIFY(cardOf(page, QStringLiteral("505"))
                    ->findChild<QToolButton*>(QStringLiteral("staffFileDeleteButton"))
                    ->isVisibleTo(cardOf(page, QStringLiteral("505"))));

        QList<RecordedRequest> deletes = server().requestsTo(tst_stafffiles::kDeletePath);
        QCOMPARE(deletes.size(), 1);
        // The keys are compared as a whole, so the form may carry nothing besides the id and the
        // file names.
        QCOMPARE(hometest::formKeys(deletes.first()), (QStringList{QStringLiteral("ads_id"), QStringLiteral("img")}));
        QCOMPARE(deletes.first().formValue(QStringLiteral("ads_id")), QStringLiteral("501"));
        QCOMPARE(deletes.first().formValue(QStringLiteral("img")), QStringLiteral("plan.pdf"));

        // A row without files still sends "img", empty.
        QVERIFY(deleted(page, QStringLiteral("506")));
        deletes = server().requestsTo(tst_stafffiles::kDeletePath);
        QCOMPARE(deletes.size(), 2);
        // The key list is checked together with the value, which shows that "img" is present and
        // empty, not left out.
        QCOMPARE(hometest::formKeys(deletes.last()), (QStringList{QStringLiteral("ads_id"), QStringLiteral("img")}));
        QCOMPARE(deletes.last().formValue(QStringLiteral("img")), QString());
        QTRY_COMPARE(fileCards(page).size(), 4);
    }

    // Calls the page's deletion directly with a list of names that differs from what the row
    // holds, which the button on the card would not do. Three stored files then cover the
    // combinations of named and held.
    void deletionForgetsOnlyTheRowsUploads()
    {
        QVERIFY(makeWorld(QStringLiteral("staff")));
        Json& rows = server().data().value("staff_files");
        // The new row holds upload-1 and upload-2 but not upload-3. It makes a seventh card beside
        // the sample rows.
        rows.push_back(tst_stafffiles::row("507", "3", "img", std::string("upload-1.jpg,upload-2.jpg"), "10"));
        server().data().putFile(QStringLiteral("uploads/ads_staff/upload-1.jpg"), "one");
        server().data().putFile(QStringLiteral("uploads/ads_staff/upload-2.jpg"), "two");
        server().data().putFile(QStringLiteral("uploads/ads_staff/upload-3.jpg"), "three");
        auto* page = admintest::pushOver(*m_world, new AdsStaff_Manage);
        QTRY_COMPARE(fileCards(page).size(), 7);
        // The server takes "img" only for the names the row held.
        page->AdsDelete_Code(QStringLiteral("507"), QStringLiteral("upload-1.jpg,upload-3.jpg,../x.jpg"));
        QTRY_COMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف بنجاح"));
        // upload-1 is both held by the row and named in the request, so it goes. upload-2 is held
        // but not named, and upload-3 is named but not held, so both stay.
        QVERIFY(!server().data().file(QStringLiteral("uploads/ads_staff/upload-1.jpg")));
        QVERIFY(server().data().file(QStringLiteral("uploads/ads_staff/upload-2.jpg")));
        QVERIFY(server().data().file(QStringLiteral("uploads/ads_staff/upload-3.jpg")));
        QTRY_COMPARE(fileCards(page).size(), 6);
        QVERIFY(!cardOf(page, QStringLiteral("507")));
    }

    // An empty message means that none may be shown. Only the plain success reloads the list; the
    // other outcomes leave the cards as they are.
    void deletionOutcomes_data()
    {
        QTest::addColumn<int>("fault");  // 0 none, 1 answer, 2 not JSON, 3 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("deleted") << 0 << QByteArray() << 200 << QStringLiteral("تم الحذف بنجاح") << true;
        QTest::newRow("refused") << 1 << QByteArray(R"({"error":true})") << 200 << QString() << false;
        // The body reports no error, but the status is 500, so the case shows that the status
        // outweighs the body.
        QTest::newRow("status 500") << 1 << QByteArray(R"({"error":false})") << 500
                                    << QStringLiteral("تاكد من الاتصال بالانترنيت") << false;
        // The text "false" is not the boolean false, so the answer does not count as a success and
        // is treated as an unknown outcome.
        QTest::newRow("error not a boolean") << 1 << QByteArray(R"({"error":"false"})") << 200
                                             << net::unknownText(tst_stafffiles::kDeletePath, true) << false;
        // Taken with an answer nobody can read: the change may be stored.
        QTest::newRow("not JSON") << 2 << QByteArray() << 200 << net::unknownText(tst_stafffiles::kDeletePath, true) << false;
        QTest::newRow("no connection") << 3 << QByteArray() << 0 << net::unknownText(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Delete")) << false;
    }

    // The fault is set after the list has opened and before the deletion starts, so it meets the
    // delete request under test.
    void deletionOutcomes()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, reloaded);
        AdsStaff_Manage* page = openList(QStringLiteral("staff"));
        QVERIFY(page);
        if (fault == 1)
            server().setFault(tst_stafffiles::kDeletePath, admintest::answer(body, status));
        else if (fault == 2)
            server().setFault(tst_stafffiles::kDeletePath, admintest::notJson());
        else if (fault == 3)
            server().setFault(tst_stafffiles::kDeletePath, admintest::dropped());
        // Taken after the first load, so that any further list request must come from the
        // deletion.
        const int asked = server().requestsTo(tst_stafffiles::kListPath).size();
        QVERIFY(deleted(page, QStringLiteral("505")));
        if (message.isEmpty()) {
            // The absence of a message cannot be waited for, so waiting events are run once before
            // the check.
            QCoreApplication::processEvents();
            QVERIFY(!admintest::currentMessage(page));
        } else {
            QTRY_COMPARE(admintest::shownMessage(page), message);
        }
        // A reload shows the cached first page at once and asks the server too.
        if (reloaded)
            QTRY_VERIFY(server().requestsTo(tst_stafffiles::kListPath).size() > asked);
        else
            QCOMPARE(server().requestsTo(tst_stafffiles::kListPath).size(), asked);
        // After a reload the deleted row 505 is gone. In the other cases all six cards must still
        // be there, as the page may not drop a row whose deletion was not confirmed.
        QTRY_COMPARE(fileCards(page).size(), reloaded ? 5 : 6);
        QVERIFY(!page->isDeleting());
    }

    void registersUnderTheirNames()
    {
        QVERIFY(makeWorld(QStringLiteral("admin")));
        registerStaffFileScreens();
        std::unique_ptr<QWidget> list(screens::make(QStringLiteral("AdsStaff_Manage")));
        QVERIFY(qobject_cast<AdsStaff_Manage*>(list.get()));
        list.reset();
        std::unique_ptr<QWidget> totals(screens::make(QStringLiteral("DashboardStaff")));
        QVERIFY(qobject_cast<DashboardStaff*>(totals.get()));
        screens::unregisterScreen(QStringLiteral("AdsStaff_Manage"));
        screens::unregisterScreen(QStringLiteral("DashboardStaff"));
    }

    // ---- upload totals

    void totalsPerStaffMember()
    {
        // The sample rows are not used, so the totals are computed over the server's own files
        // plus the one added below.
        QVERIFY(makeWorld(QStringLiteral("staff"), false));
        // An upload of the run counts at once.
        Json extra = tst_stafffiles::row("900", "5", "text", std::string(""));
        server().data().value("staff_files").push_back(extra);
        auto* page = admintest::pushOver(*m_world, new DashboardStaff);
        QSignalSpy finished(page, &DashboardStaff::loadFinished);
        QVERIFY(finished.wait(tst_stafffiles::kTimeoutMs));
        const Json& staff = server().data().value("admin_staff");
        // One entry is expected for each staff member on the server, whether or not that person
        // has uploaded anything.
        QCOMPARE(page->rows().size(), qsizetype(staff.size()));
        QCOMPARE(admintest::plain(page->frame()->title()),
                 QStringLiteral("الاحصائيات : ") + QString::number(staff.size()));
        QCOMPARE(page->states()->currentWidget(), page->area());

        // The request carries no query at all.
        const QList<RecordedRequest> reads = server().requestsTo(tst_stafffiles::kTotalPath);
        // One request is expected per opening. The same count is taken again after the resize and
        // after the second opening.
        QCOMPARE(reads.size(), 1);
        QVERIFY(reads.first().rawQuery.isEmpty());

        QList<QWidget*> cards = admintest::cards(page, QStringLiteral("staffTotalCard"), admintest::Seen::InPage);
        QCOMPARE(cards.size(), int(staff.size()));
        QWidget* teacher = admintest::cardOf(page, QStringLiteral("staffTotalCard"), "staffId", QStringLiteral("3"),
                                             admintest::Seen::InPage);
        QWidget* huda = admintest::cardOf(page, QStringLiteral("staffTotalCard"), "staffId", QStringLiteral("5"),
                                          admintest::Seen::InPage);
        QVERIFY(teacher && huda);
        QCOMPARE(teacher->findChild<AdminAvatar*>(QStringLiteral("staffTotalAvatar"))->url(),
                 net::apiAddress(QStringLiteral("uploads/staff/staff-3.jpg")));
        // An empty "image1" shows the default avatar.
        QCOMPARE(huda->findChild<AdminAvatar*>(QStringLiteral("staffTotalAvatar"))->url(),
                 net::apiAddress(QStringLiteral("userprofile/img_avatar2.png")));
        const int hudaFiles = tst_stafffiles::staffFileCount(server(), QStringLiteral("5"));
        // The row added above belongs to staff member 5, so the count is at least one, and a total
        // of zero could not pass unnoticed.
        QVERIFY(hudaFiles >= 1);
        auto* total = huda->findChild<QLabel*>(QStringLiteral("staffTotalUploads"));
        QVERIFY(total);
        QCOMPARE(admintest::plain(total->text()), QStringLiteral("#أجمالي الرفع : ") + QString::number(hudaFiles));
        QCOMPARE(admintest::plain(teacher->findChild<QLabel*>(QStringLiteral("staffTotalUploads"))->text()),
                 QStringLiteral("#أجمالي الرفع : ")
                     + QString::number(tst_stafffiles::staffFileCount(server(), QStringLiteral("3"))));
        QVERIFY(admintest::plain(teacher->findChild<QLabel*>(QStringLiteral("staffTotalType"))->text())
                    .startsWith(QStringLiteral("staff ")));

        // Loaded once while open; opened again it loads anew.
        page->resize(page->width() - 10, page->height());
        QCoreApplication::processEvents();
        QCOMPARE(server().requestsTo(tst_stafffiles::kTotalPath).size(), 1);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        auto* again = admintest::pushOver(*m_world, new DashboardStaff);
        QSignalSpy reread(again, &DashboardStaff::loadFinished);
        QVERIFY(reread.wait(tst_stafffiles::kTimeoutMs));
        // The second page sends its own request, so the totals are not carried over from the first
        // one.
        QCOMPARE(server().requestsTo(tst_stafffiles::kTotalPath).size(), 2);
    }

    // Two answers mean that there is nobody to list: an empty array with status 200, and status
    // 204 without a body. Both must end in the empty view and not in the failure view.
    void totalsEmpty_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("empty list") << 200;
        QTest::newRow("no content status") << 204;
    }

    void totalsEmpty()
    {
        QFETCH(int, status);
        QVERIFY(makeWorld(QStringLiteral("admin"), false));
        if (status == 200)
            server().data().value("admin_staff") = Json::array();
        else
            server().setFault(tst_stafffiles::kTotalPath, admintest::answer(QByteArray(), status));
        auto* page = admintest::pushOver(*m_world, new DashboardStaff);
        // Checked before the wait for the signal, while the answer has not yet been handled. This
        // is the moment at which the loading view must be showing.
        QVERIFY(page->isLoading());
        QCOMPARE(page->states()->currentWidget(), page->loadingView());
        QSignalSpy finished(page, &DashboardStaff::loadFinished);
        QVERIFY(finished.wait(tst_stafffiles::kTimeoutMs));
        QCOMPARE(page->states()->currentWidget(), page->emptyView());
        QCOMPARE(page->emptyView()->findChild<QLabel*>()->text(), QStringLiteral("لاتوجد موظفين حتى الان !"));
        QCOMPARE(admintest::plain(page->frame()->title()), QStringLiteral("الاحصائيات : 0"));
    }

    void totalsFailureOffersRetry_data()
    {
        QTest::addColumn<int>("fault");  // 1 status 500, 2 not JSON, 3 dropped
        QTest::newRow("status 500") << 1;
        QTest::newRow("not JSON") << 2;
        QTest::newRow("no connection") << 3;
    }

    // Each failure must show the failure view and leave no rows, and a retry on the same page must
    // then recover fully.
    void totalsFailureOffersRetry()
    {
        QFETCH(int, fault);
        QVERIFY(makeWorld(QStringLiteral("owner"), false));
        // The body alone would be a valid list with one entry. Together with the check that rows()
        // is empty, it shows that the content of a failed answer is not taken over.
        if (fault == 1)
            server().setFault(tst_stafffiles::kTotalPath, admintest::answer(R"([{"id":"1"}])", 500));
        else if (fault == 2)
            server().setFault(tst_stafffiles::kTotalPath, admintest::notJson());
        else
            server().setFault(tst_stafffiles::kTotalPath, admintest::dropped());
        auto* page = admintest::pushOver(*m_world, new DashboardStaff);
        QSignalSpy finished(page, &DashboardStaff::loadFinished);
        QVERIFY(finished.wait(tst_stafffiles::kTimeoutMs));
        QVERIFY(!page->isLoading());
        QVERIFY(page->showsFailure());
        QCOMPARE(page->states()->currentWidget(), page->failureView());
        QCOMPARE(page->failureView()->state(), StateView::Failure);
        QVERIFY(page->rows().isEmpty());

        // The fault has to go before the retry, since the new request uses the same path and would
        // fail again.
        server().clearFaults();
        hometest::tap(page->failureView()->retryButton());
        // The retry loads in the background, so the test waits for the list to show before it
        // counts the rows.
        QTRY_COMPARE(page->states()->currentWidget(), page->area());
        QCOMPARE(page->rows().size(), qsizetype(server().data().value("admin_staff").size()));
        QVERIFY(!page->showsFailure());
    }

private:
    // Presses a named button on a card after checking that both exist. A failed QVERIFY marks the
    // test as failed but returns from this helper only, so the calling test goes on to its next
    // line.
    void press(QWidget* card, const QString& button)
    {
        QVERIFY(card);
        auto* action = card->findChild<QToolButton*>(button);
        QVERIFY(action);
        admintest::press(action);
    }
};

// The test class is defined in a .cpp file, so the moc output for its Q_OBJECT macro has to be
// included at the end, after the class is complete.
VELMORA_TEST_MAIN(TestStaffFiles)
#include "tst_stafffiles.moc"
