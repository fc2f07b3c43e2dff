// The photo galleries' administration: the choice of photos as one ordered
// list of (id, name) pairs and its printed lists, the save checks in their
// order, the column cycle, the "null" gallery as tab and drop-down item, the
// answers to filing and deleting, and the upload of new photos with its
// numbered parts as the local school server receives them.

#include "AdminTestSupport.h"
#include "UploadTestSupport.h"

#include "Admin/AdminSheet.h"
#include "Admin/Website/PhotoSelection.h"
#include "Admin/Website/Photos_Add.h"
#include "Admin/Website/Photos_Manage.h"
#include "Model/SessionValues.h"
#include "Providers/Photos_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Scheduler.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace tst_photosadmin {

// Upper limit in milliseconds for a wait on the local server. A wait ends as soon as its condition
// holds, so a passing run does not take this long; the QTRY macros without an explicit limit use
// Qt's shorter default.
constexpr int kTimeoutMs = 60000;
// One path answers two kinds of request: with GET_gallery=true it gives the gallery names,
// otherwise a page of photos. A count of requests to it therefore mixes both, and tests that care
// filter by the query.
const QString kListPath = QStringLiteral("API/Photos_show.php");
const QString kEditPath = QStringLiteral("API/Admin_kw/Photos/Photos_Edit");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Photos/Photos_Delete");
const QString kAddPath = QStringLiteral("API/Admin_kw/Photos/Photos_Add");

// Unclassified photos first (so "null" is the first gallery), then a trip;
// 16 shares its file name with 12.
Json photoRows()
{
    // The counts in the tests hang on these rows: five photos in all, four without a gallery and
    // one in Trip. A null gallery becomes the drop-down item "null", and the double quotes in the
    // name of 17 make its printed name list unusable. Adding or moving a row changes the expected
    // numbers and tab order.
    return Json::array({
        Json{{"id", "12"}, {"image", "a.jpg"}, {"gallery", nullptr}},
        Json{{"id", "15"}, {"image", "b.png"}, {"gallery", nullptr}},
        Json{{"id", "16"}, {"image", "a.jpg"}, {"gallery", nullptr}},
        Json{{"id", "17"}, {"image", "say\"cheese\".jpg"}, {"gallery", nullptr}},
        Json{{"id", "20"}, {"image", "c.jpg"}, {"gallery", "Trip"}},
    });
}

using uploadtest::fileBytes;

QString field(const Json& row, const char* key)
{
    return json::field(row, key);
}

// The photo rows of the server with that id.
Json serverPhoto(SchoolServer& server, const QString& id)
{
    // Looks in the server's own data and not in the provider's list, so a test sees what a request
    // really changed, whether or not the screen has loaded again.
    for (const Json& row : server.data().value("photos")) {
        if (field(row, "id") == id)
            return row;
    }
    // A default-made Json is null. The deletion tests read is_null() as "the server no longer has
    // this photo".
    return Json();
}

} // namespace tst_photosadmin

namespace photo_test = tst_photosadmin;

// Runs the two gallery screens, Photos_Manage and Photos_Add, against a local school server. Each
// test, and each row of a test with data, gets a fresh file picker from init(), makes its own
// world through makeWorld() or openScreen(), and loses both in cleanup(), so changes to the
// server's photos do not reach the next one. The picture files are made once and shared. Helpers
// with a result report failure by false or null, since QVERIFY can return only from a void
// function; their callers must check it.
class TestPhotosAdmin : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Shared with the platform services, so a test can set the next pick here and afterwards read
    // which filters the screen asked for.
    std::shared_ptr<admintest::PresetPicker> m_picker;
    // Holds the files behind the four paths below. It is made in initTestCase() and lives as long
    // as the test object, so the paths stay valid through every test; a test that spoils a file
    // must work on a copy.
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_png, m_jpeg, m_upperJpg, m_notPicture;

    // Usable only between a successful makeWorld() and cleanup(); outside that span m_world is
    // null.
    SchoolServer& server() { return m_world->server(); }

    // Builds the world for an admin and swaps in the known photos. False means the world did not
    // come up, and then no screen may be pushed.
    bool makeWorld(const QString& language = QStringLiteral("ar"))
    {
        // Tall enough for a row of photos above the choice's panel.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), language, QSize(960, 1000));
        if (!m_world->ready)
            return false;
        // Must come before a screen is pushed: the screen asks for its lists on opening, and rows
        // set later would not be in the first answers.
        server().data().value("photos") = photo_test::photoRows();
        return true;
    }

    // The screen over a first page, once its galleries and photos are in.
    Photos_Manage* openScreen(const QString& language = QStringLiteral("ar"))
    {
        if (!makeWorld(language))
            return nullptr;
        // The page underneath gives the screen something to return to when a test pops it.
        auto* screen = admintest::pushOver(*m_world, new Photos_Manage);
        const bool ready = QTest::qWaitFor(
            [screen] {
                // The names and the photos come from separate requests, so one being in says
                // nothing of the other. Two tabs stand for the null gallery and Trip, index 2 is
                // the state with the loaded list, and the cells show that the grid has been
                // filled.
                return screen->tabs()->count() == 2 && screen->states()->currentIndex() == 2 && !screen->cells().isEmpty();
            },
            photo_test::kTimeoutMs);
        // Null after a timeout, so each caller has to QVERIFY the pointer before using it.
        return ready ? screen : nullptr;
    }

    // Finds a photo's cell by the id it carries as a property. Look the cell up again after a
    // reload instead of keeping the pointer. Null means the grid does not show the photo, which
    // several tests use as their proof that it is gone.
    static QWidget* cellOf(Photos_Manage* screen, const QString& id)
    {
        for (QWidget* cell : screen->cells()) {
            if (cell->property("photoId").toString() == id)
                return cell;
        }
        return nullptr;
    }

    // Gives the photo's place in the provider's list, or -1 when it is not there. The viewer's
    // index is compared with this and not with a fixed number, so the check does not depend on how
    // the server sorts the rows.
    static int indexOf(Photos_Manage* screen, const QString& id)
    {
        const QList<Json>& rows = screen->provider()->items();
        for (int i = 0; i < rows.size(); ++i) {
            if (photo_test::field(rows.at(i), "id") == id)
                return i;
        }
        return -1;
    }

    // A long press on the photo as the desktop gives it: the context menu key
    // or a right click.
    static void longPress(QWidget* cell)
    {
        // The event carries the same point twice, in the cell's and in the screen's coordinates.
        // sendEvent delivers it at once, so the choice can be checked on the next line without
        // waiting.
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell->rect().center(), cell->mapToGlobal(cell->rect().center()));
        QCoreApplication::sendEvent(cell, &event);
    }

    static void tapCell(QWidget* cell)
    {
        admintest::press(cell);
    }

    // Chooses the photos by id, starting the choice with a long press.
    static bool choose(Photos_Manage* screen, const QStringList& ids)
    {
        for (const QString& id : ids) {
            QWidget* cell = cellOf(screen, id);
            if (!cell)
                return false;
            // A long press opens the choice, and once it is open a further long press is ignored,
            // so the remaining photos need taps. For {12, 15} that means a long press on 12 and a
            // tap on 15. When the choice is already open, all of them are taps.
            if (screen->isSelecting())
                tapCell(cell);
            else
                longPress(cell);
        }
        // Compares the order too, and fails if photos were already chosen before the call: the
        // list must be exactly the ids asked for.
        return screen->selection().ids() == ids;
    }

    // Presses save and waits for the end of the request. True says that the save ended, not that
    // it succeeded; callers read the outcome from the message, the choice or the server.
    static bool saved(Photos_Manage* screen)
    {
        // The spy has to exist before the click, or a signal sent during the click would be
        // missed.
        QSignalSpy finished(screen, &Photos_Manage::saveFinished);
        screen->saveButton()->click();
        // The count is looked at first because wait() sees only signals that arrive after it
        // starts; one already recorded would otherwise lead to a full timeout.
        return finished.count() > 0 || finished.wait(photo_test::kTimeoutMs);
    }

    // The delete sheet's button, and the end of its request.
    static bool deletedThroughSheet(Photos_Manage* screen)
    {
        screen->deleteButton()->click();
        AdminSheet* sheet = screen->sheet();
        // Without a sheet there is no button to confirm, so the helper gives up here instead of
        // reaching through a null pointer.
        if (!sheet)
            return false;
        QSignalSpy finished(screen, &Photos_Manage::deleteFinished);
        sheet->confirmButton()->click();
        // As with saving, true means the deletion ended in some way. The signal also comes when
        // the screen refuses to send anything, as quotedNameIsRefused shows.
        return finished.count() > 0 || finished.wait(photo_test::kTimeoutMs);
    }

    // Sets what the picker will answer and then starts the pick. No value stands for a cancelled
    // dialog, an empty list for one closed without files; the screen must keep its files in both
    // cases.
    bool chooseFiles(Photos_Add* screen, const std::optional<QStringList>& paths)
    {
        return uploadtest::pickFiles(*m_picker, paths, [screen] { screen->_pickImages(); });
    }

    // Presses the add button and waits for uploadFinished. The signal also comes when the screen
    // stops before sending, so a test must still look at the message and at the recorded requests.
    static bool uploaded(Photos_Add* screen)
    {
        return uploadtest::finishedAfterPress(screen, &Photos_Add::uploadFinished, screen->addButton(),
                                              photo_test::kTimeoutMs);
    }

    // Draws a real picture that image code can decode. The calls use different sizes and colours,
    // so the files differ in content and the byte comparisons in uploadParts can tell which file
    // arrived in which part.
    static QImage picture(int width, int height, QColor colour)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.drawEllipse(QPoint(width / 2, height / 2), width / 3, height / 3);
        return image;
    }

private slots:
    void initTestCase()
    {
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
        m_png = m_files->filePath(QStringLiteral("b.png"));
        m_jpeg = m_files->filePath(QStringLiteral("c.jpeg"));
        // The upper-case ending is deliberate input: the upload has to keep it in the numbered
        // name, yet still send the type image/jpeg.
        m_upperJpg = m_files->filePath(QStringLiteral("d.JPG"));
        // Named like a picture but holding plain text, so a check of the ending alone would let it
        // through; leaving it out takes a look at the content.
        m_notPicture = m_files->filePath(QStringLiteral("notes.png"));
        QVERIFY(picture(120, 80, QColor(0x1E, 0x88, 0xE5)).save(m_png, "PNG"));
        QVERIFY(picture(90, 90, QColor(0xFF, 0xB3, 0x00)).save(m_jpeg, "JPEG", 90));
        QVERIFY(picture(60, 100, QColor(0x43, 0xA0, 0x47)).save(m_upperJpg, "JPEG", 90));
        QVERIFY(uploadtest::writeNotPicture(m_notPicture, "not a picture at all"));
    }

    void init()
    {
        // A new picker for each test, so neither a preset answer nor recorded filters carry over.
        // It is registered before any screen exists that could ask for it.
        m_picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(m_picker);
    }

    void cleanup()
    {
        // The world goes first, so its screens are destroyed before the platform services are
        // reset. Qt Test calls cleanup() after a failed test as well, which keeps a failure from
        // spilling into the next one.
        m_world.reset();
        platform().reset();
    }

    // The choice: toggles of (id, name), then the printed lists.
    void selectionTable_data()
    {
        // Each row gives the toggles in order, then the texts expected after the last of them.
        // Toggling a photo a second time takes it out.
        QTest::addColumn<QList<QStringList>>("toggles");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("images");
        QTest::addColumn<bool>("printable");
        using L = QList<QStringList>;
        QTest::newRow("12 then 15") << L{{"12", "a.jpg"}, {"15", "b.png"}} << QStringLiteral("[12, 15]")
                                    << QStringLiteral("[\"a.jpg\", \"b.png\"]") << true;
        // The lists follow the order of choosing and are not sorted by id: 15 and then 12 prints
        // [15, 12], with the names in the same order.
        QTest::newRow("15 then 12") << L{{"15", "b.png"}, {"12", "a.jpg"}} << QStringLiteral("[15, 12]")
                                    << QStringLiteral("[\"b.png\", \"a.jpg\"]") << true;
        // 12 goes in, 15 goes in, 12 comes out: what is left is 15 with its own name.
        QTest::newRow("deselecting") << L{{"12", "a.jpg"}, {"15", "b.png"}, {"12", "a.jpg"}} << QStringLiteral("[15]")
                                     << QStringLiteral("[\"b.png\"]") << true;
        // An empty choice prints as a pair of brackets, not as empty text, and counts as
        // printable.
        QTest::newRow("all deselected") << L{{"12", "a.jpg"}, {"12", "a.jpg"}} << QStringLiteral("[]")
                                        << QStringLiteral("[]") << true;
        // A name shared by two photos is listed twice. Dropping the repeat would leave two ids
        // beside one name, and the positions would no longer match.
        QTest::newRow("same name, both") << L{{"12", "a.jpg"}, {"16", "a.jpg"}} << QStringLiteral("[12, 16]")
                                         << QStringLiteral("[\"a.jpg\", \"a.jpg\"]") << true;
        // Two independent lists would drop the first "a.jpg" with 12 and
        // leave 16 paired with nothing.
        QTest::newRow("same name, one off") << L{{"12", "a.jpg"}, {"15", "b.png"}, {"16", "a.jpg"}, {"12", "a.jpg"}}
                                            << QStringLiteral("[15, 16]") << QStringLiteral("[\"b.png\", \"a.jpg\"]")
                                            << true;
        // Quotes inside a name are printed as they are, so a reader of the list could not tell
        // where the name ends. imagesPrintable() is false for this, and the screen then refuses to
        // send the deletion.
        QTest::newRow("double quote") << L{{"12", "a.jpg"}, {"17", "say\"cheese\".jpg"}} << QStringLiteral("[12, 17]")
                                      << QStringLiteral("[\"a.jpg\", \"say\"cheese\".jpg\"]") << false;
    }

    void selectionTable()
    {
        QFETCH(QList<QStringList>, toggles);
        QFETCH(QString, ids);
        QFETCH(QString, images);
        QFETCH(bool, printable);
        // Works on the bare selection without a world, so server() must not be used in this test.
        PhotoSelection selection;
        for (const QStringList& toggle : toggles)
            selection.toggle(toggle.at(0), toggle.at(1));
        QCOMPARE(selection.printedIds(), ids);
        QCOMPARE(selection.printedImages(), images);
        QCOMPARE(selection.imagesPrintable(), printable);
        QCOMPARE(selection.count(), selection.ids().size());
        // The pairing rule itself: whatever was toggled, there are as many names as ids, so the
        // entry at one position in each list belongs to the same photo.
        QCOMPARE(selection.ids().size(), selection.images().size());
    }

    void columnCycleAndIcons()
    {
        // The cycle runs 1, 2, 3, 4 and back to 1. The screen starts at 3, so the first press
        // gives 4 and the second gives 1.
        QCOMPARE(Photos_Manage::nextColumnCount(3), 4);
        QCOMPARE(Photos_Manage::nextColumnCount(4), 1);
        QCOMPARE(Photos_Manage::nextColumnCount(1), 2);
        QCOMPARE(Photos_Manage::nextColumnCount(2), 3);
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(screen->columnCount(), 3);
        QCOMPARE(screen->columnButton()->iconName(), QStringLiteral("list"));
        // Column count and icon after each of four taps. That is one full round, so it ends with
        // the 3 columns and the "list" icon it started from, which the calls further down rely on.
        const QList<std::pair<int, QString>> expected{
            {4, QStringLiteral("view_list")}, {1, QStringLiteral("list")}, {2, QStringLiteral("view_list")},
            {3, QStringLiteral("list")}};
        for (const auto& [columns, icon] : expected) {
            hometest::tap(screen->columnButton());
            QCOMPARE(screen->columnCount(), columns);
            QCOMPARE(screen->columnButton()->iconName(), icon);
        }
        // With one column a row holds one photo: the second lies under the first.
        screen->cycleColumns();
        // Two steps from 3 columns: first 4, then 1.
        screen->cycleColumns();
        QCOMPARE(screen->columnCount(), 1);
        // Waits for both cells before the next check reaches through their pointers. The cells are
        // looked up again on every try, so a grid laid out anew in the meantime does no harm.
        QTRY_VERIFY(cellOf(screen, QStringLiteral("12")) && cellOf(screen, QStringLiteral("15")));
        QTRY_VERIFY(cellOf(screen, QStringLiteral("15"))->y() > cellOf(screen, QStringLiteral("12"))->y());
    }

    // Before: the server lists the galleries by their latest photo, so after
    // an upload the tabs were rebuilt in another order and a click on the
    // place of one gallery opened another. The tabs keep their order; a new
    // gallery comes at the end, and a tab opens its own gallery.
    void galleryTabsKeepTheirOrder()
    {
        // Starts with the tabs null and Trip. The server's list is then given a new head while the
        // screen stays open, and the names are read again as they would be after an upload.
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        const QString first = screen->tabs()->tabText(0);
        QCOMPARE(screen->tabs()->tabText(1), QStringLiteral("Trip"));
        // An upload puts a Trip photo and a new gallery at the head of the list.
        Json& photos = server().data().value("photos");
        Json reordered = Json::array({Json{{"id", "30"}, {"image", "n.jpg"}, {"gallery", "Sports day"}},
                                      Json{{"id", "21"}, {"image", "d.jpg"}, {"gallery", "Trip"}}});
        for (const Json& row : photos)
            reordered.push_back(row);
        // photos refers to the server's own data, so this assignment changes what it answers next.
        // By first appearance the galleries now run Sports day, Trip, null, while the tabs must
        // read null, Trip, Sports day.
        photos = reordered;
        screen->provider()->getGallery();
        // The third tab shows that the new names have arrived. Comparing the order sooner would
        // test the old tabs.
        QTRY_COMPARE_WITH_TIMEOUT(screen->tabs()->count(), 3, photo_test::kTimeoutMs);
        QCOMPARE(screen->tabs()->tabText(0), first);
        QCOMPARE(screen->tabs()->tabText(1), QStringLiteral("Trip"));
        QCOMPARE(screen->tabs()->tabText(2), QStringLiteral("Sports day"));
        // The second tab, where Trip was and is, opens Trip.
        hometest::tap(screen->tabs(), screen->tabs()->tabRect(1).center());
        // Both the tab index and the provider's gallery are checked, since the fault to catch is a
        // tab whose label and photos belong to different galleries.
        QCOMPARE(screen->currentTab(), 1);
        QCOMPARE(screen->provider()->selectedGallery(), QStringLiteral("Trip"));
        hometest::tap(screen->tabs(), screen->tabs()->tabRect(2).center());
        QCOMPARE(screen->provider()->selectedGallery(), QStringLiteral("Sports day"));
    }

    // Before: a wheel over the tab row switched the tab over the photos of
    // the gallery shown, and the arrow keys did the same, as the photos
    // followed only a click. The wheel leaves the tab; the keys move it and
    // its gallery's photos come with it.
    void galleryTabFollowsTheKeysNotTheWheel()
    {
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        QTabBar* tabs = screen->tabs();
        QCOMPARE(tabs->currentIndex(), 0);
        QTRY_VERIFY(cellOf(screen, QStringLiteral("12")));
        // Turns the wheel both ways, with the pointer over the last tab. From the first tab, a
        // turn in one direction alone could go unnoticed because there is nothing before it to
        // move to.
        for (int delta : {-120, 120, -120}) {
            hometest::wheel(tabs, tabs->tabRect(tabs->count() - 1).center(), delta);
            QCOMPARE(tabs->currentIndex(), 0);
            // The photos must stay as well as the tab, so the cell of an unclassified photo is
            // looked up after each turn.
            QVERIFY(cellOf(screen, QStringLiteral("12")));
        }
        // The arrow key towards the second tab, in the row's direction.
        tabs->setFocus(Qt::TabFocusReason);
        // The number of list requests so far. The key press has to add to it before the last query
        // is read, or the check could look at a request from opening the screen.
        const qsizetype asked = hometest::queriesTo(server(), photo_test::kListPath).size();
        // In a right-to-left language the first tab lies at the right, and the left arrow leads to
        // the second. Reading this from the tab positions keeps the test free of the language.
        const bool startsRight = tabs->tabRect(0).x() > tabs->tabRect(1).x();
        QTest::keyClick(tabs, startsRight ? Qt::Key_Left : Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(screen->currentTab(), 1);
        // The tab changes during the key press, but its request reaches the server only once
        // events are processed, hence the wait here and not for the index.
        QTRY_VERIFY_WITH_TIMEOUT(hometest::queriesTo(server(), photo_test::kListPath).size() > asked,
                                 photo_test::kTimeoutMs);
        QVERIFY(hometest::queriesTo(server(), photo_test::kListPath).last().contains(QStringLiteral("gallery=Trip")));
        // Photo 20 is also in the first tab's list, which holds all photos, so its presence alone
        // proves nothing. That 12 has gone shows the Trip list has replaced the old one.
        QTRY_VERIFY_WITH_TIMEOUT(cellOf(screen, QStringLiteral("20")) && !cellOf(screen, QStringLiteral("12")),
                                 photo_test::kTimeoutMs);
        // Back: the first tab's list, without a gallery.
        QTest::keyClick(tabs, startsRight ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(screen->currentTab(), 0);
        // The pattern also matches GET_gallery=, so this passes only when the last request is one
        // for photos without a gallery.
        QTRY_VERIFY_WITH_TIMEOUT(
            !hometest::queriesTo(server(), photo_test::kListPath).last().contains(QStringLiteral("gallery=")),
            photo_test::kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(cellOf(screen, QStringLiteral("12")), photo_test::kTimeoutMs);
    }

    void nullGalleryAsTabAndItem_data()
    {
        // The tab of the null gallery is translated, while the drop-down item stays the literal
        // "null" and the page title stays Arabic in both languages.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tab");
        QTest::newRow("arabic") << QStringLiteral("ar") << QStringLiteral("بدون تصنيف");
        QTest::newRow("english") << QStringLiteral("en") << QStringLiteral("No classification");
    }

    void nullGalleryAsTabAndItem()
    {
        QFETCH(QString, language);
        QFETCH(QString, tab);
        Photos_Manage* screen = openScreen(language);
        QVERIFY(screen);
        QCOMPARE(screen->frame()->title(), QStringLiteral("أدارة الصور"));
        QCOMPARE(screen->tabs()->count(), 2);
        QCOMPARE(screen->tabs()->tabText(0), tab);
        QCOMPARE(screen->tabs()->tabText(1), QStringLiteral("Trip"));
        QCOMPARE(screen->galleryDropDown()->count(), 2);
        QCOMPARE(screen->galleryDropDown()->itemText(0), QStringLiteral("null"));
        QCOMPARE(screen->galleryDropDown()->itemText(1), QStringLiteral("Trip"));
        // Nothing is chosen beforehand, so saving without a pick is caught by the check for a
        // missing gallery and does not file the photos under the first item.
        QCOMPARE(screen->galleryDropDown()->currentIndex(), -1);

        // A tab loads its gallery's first page.
        hometest::tap(screen->tabs(), screen->tabs()->tabRect(1).center());
        QCOMPARE(screen->currentTab(), 1);
        QTRY_COMPARE(screen->provider()->items().size(), 1);
        QVERIFY(hometest::queriesTo(server(), photo_test::kListPath).last().contains(QStringLiteral("gallery=Trip")));
        QTRY_VERIFY(cellOf(screen, QStringLiteral("20")));
        // The "null" tab asks for the list without a gallery.
        screen->chooseTab(0);
        // Asking without a gallery gives all five photos, the one from Trip included, and not just
        // the four unclassified ones.
        QTRY_COMPARE(screen->provider()->items().size(), 5);
        // The leading & keeps the pattern from matching GET_gallery=, the query for the names.
        QTRY_VERIFY(!hometest::queriesTo(server(), photo_test::kListPath).last().contains(QStringLiteral("&gallery=")));
    }

    void startAndLeave()
    {
        QVERIFY(makeWorld());
        // Taken before the screen opens, to show below that the screen uses this shared provider
        // and not one of its own. It can also still be read after the screen has closed.
        Photos_Provider& provider = ProviderList::get<Photos_Provider>();
        auto* screen = admintest::pushOver(*m_world, new Photos_Manage);
        QCOMPARE(screen->provider(), &provider);
        QCOMPARE(provider.controller(), screen->controller());
        QVERIFY(provider.isLoadMoreAttached());
        // Both loads must be over before the state at rest is checked and the requests are
        // counted.
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isGalleryLoading() && !provider.isFirstLoadRunning(), photo_test::kTimeoutMs);
        QVERIFY(!screen->isSelecting());
        QVERIFY(screen->classifyButton()->isVisibleTo(screen));
        QVERIFY(!screen->deleteButton()->isVisibleTo(screen));
        QVERIFY(!screen->countButton()->isVisibleTo(screen));
        QVERIFY(!screen->panel()->isVisibleTo(screen));
        QVERIFY(screen->columnButton()->isVisibleTo(screen));
        QVERIFY(screen->addButton()->isVisibleTo(screen));
        QCOMPARE(screen->gridOpacity(), 1.0);
        // Counts the queries for the names apart from those for photos on the same path. Opening
        // the screen must read the names once, not once per list load.
        const int galleryReads = int(hometest::queriesTo(server(), photo_test::kListPath)
                                         .filter(QStringLiteral("GET_gallery=true")).size());
        QCOMPARE(galleryReads, 1);

        // The upload screen; once it closes the galleries and first page load again.
        screen->openAdd();
        // Ends the page transition at once, so the checks that follow meet the new page as the top
        // one.
        m_world->navigator->finishTransition();
        QVERIFY(qobject_cast<Photos_Add*>(m_world->navigator->topPage()));
        // Taken while the upload screen is open. Closing it must add at least two requests to this
        // number, one for the names and one for the first page.
        const int reads = int(server().requestsTo(photo_test::kListPath).size());
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(server().requestsTo(photo_test::kListPath).size() >= reads + 2);
        // One read from opening and one from the return make two.
        QCOMPARE(int(hometest::queriesTo(server(), photo_test::kListPath).filter(QStringLiteral("GET_gallery=true")).size()),
                 2);
        QCOMPARE(provider.controller(), screen->controller());

        // Leaving resets the provider's paging.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // From here on the test reads only the provider. Its first-load flag is up again, the page
        // is 0 and loading on scroll is detached, so the next screen to open starts from the
        // beginning.
        QTRY_VERIFY(provider.isFirstLoadRunning());
        QCOMPARE(provider.page(), 0);
        QVERIFY(!provider.isLoadMoreAttached());
    }

    void failedFirstPageAndRetry()
    {
        QVERIFY(makeWorld());
        Fault down;
        down.status = 500;
        down.body = QByteArray(R"({"error":true})");
        // Names and photos share this path, so the fault hits both requests.
        server().setFault(photo_test::kListPath, down);
        auto* screen = admintest::pushOver(*m_world, new Photos_Manage);
        QTRY_COMPARE_WITH_TIMEOUT(screen->states()->currentWidget(), screen->failureView(), photo_test::kTimeoutMs);
        // Must come before the retry, which would otherwise meet the same fault again.
        server().clearFaults();
        screen->failureView()->retryButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(screen->states()->currentIndex(), 2, photo_test::kTimeoutMs);
        // The tabs show that one retry brought back the names as well as the photos.
        QTRY_COMPARE(screen->tabs()->count(), 2);
    }

    // Photos whose gallery names could not be read are not shown without
    // their tabs: the failure shows, and its retry reads the names again.
    void failedGalleryNamesAndRetry()
    {
        QVERIFY(makeWorld());
        // Shared with the route's handler, which stays with the server until cleanup(), after this
        // function has returned. A plain local captured by reference could be read once it no
        // longer exists.
        auto namesDown = std::make_shared<bool>(true);
        server().route(photo_test::kListPath, [this, namesDown](const RecordedRequest& request) {
            const Json& photos = server().data().value("photos");
            // Splits the path by its query: photos are answered as usual throughout, and only the
            // names fail while the flag is up. A fault on the whole path could not separate the
            // two.
            if (request.queryValue(QStringLiteral("GET_gallery")) != QLatin1String("true")) {
                const int page = request.queryValue(QStringLiteral("_page")).toInt();
                const int limit = request.queryValue(QStringLiteral("_limit")).toInt();
                return Response::json(QByteArray::fromStdString(SampleData::page(photos, page, limit).dump()));
            }
            if (*namesDown)
                return Response::json(R"({"error":true})", 500);
            // Written by hand to give the same two galleries that the sample rows hold, so two
            // tabs are expected after the retry.
            return Response::json(R"([{"gallery":null},{"gallery":"Trip"}])");
        });
        auto* screen = admintest::pushOver(*m_world, new Photos_Manage);
        // The photos did arrive, yet the failure must win. Its message wraps the code 500 in
        // Unicode direction marks, which keep the number in order inside the Arabic sentence, so
        // the expected text needs them too.
        QTRY_COMPARE_WITH_TIMEOUT(screen->states()->currentWidget(), screen->failureView(), photo_test::kTimeoutMs);
        // A failing status, in the reader's words.
        QCOMPARE(screen->failureView()->messageLabel()->text(), QStringLiteral("تعذر الاتصال بالخادم (رمز \u2066500\u2069)"));
        QVERIFY(screen->failureView()->retryButton()->isVisible());
        // No tabs may be left standing above a failure.
        QCOMPARE(screen->tabs()->count(), 0);

        *namesDown = false;
        screen->failureView()->retryButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(screen->states()->currentIndex(), 2, photo_test::kTimeoutMs);
        QTRY_COMPARE(screen->tabs()->count(), 2);
    }

    void choosingPhotos()
    {
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        // A tap outside the choice opens the viewer on the whole list.
        tapCell(cellOf(screen, QStringLiteral("15")));
        m_world->navigator->finishTransition();
        auto* viewer = qobject_cast<GalleryPhotosWidget*>(m_world->navigator->topPage());
        QVERIFY(viewer);
        // The viewer gets the whole list and opens at the tapped photo, so the reader can move on
        // to the others from there.
        QCOMPARE(viewer->count(), 5);
        QCOMPARE(viewer->currentIndex(), indexOf(screen, QStringLiteral("15")));
        QCOMPARE(viewer->currentUrl(), server().baseUrl() + QStringLiteral("Photos/b.png"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QVERIFY(!screen->isSelecting());

        // A long press starts the choice with that photo.
        QSignalSpy changed(screen, &Photos_Manage::selectionChanged);
        // Sent right after the spy is set up, so this first photo counts as the first change.
        longPress(cellOf(screen, QStringLiteral("12")));
        QVERIFY(screen->isSelecting());
        QCOMPARE(screen->selection().ids(), QStringList{QStringLiteral("12")});
        QVERIFY(cellOf(screen, QStringLiteral("12"))->findChild<QWidget*>(QStringLiteral("photoAdminCheck"))->isVisibleTo(screen));
        // The check mark exists in the unchosen cell too and is merely hidden; both lines rely on
        // findChild finding it. isVisibleTo() asks about the widgets up to the screen, not about
        // the window.
        QVERIFY(!cellOf(screen, QStringLiteral("15"))->findChild<QWidget*>(QStringLiteral("photoAdminCheck"))->isVisibleTo(screen));
        QCOMPARE(screen->gridOpacity(), Photos_Manage::kChoosingOpacity);
        // The controls swap places: classifying, the columns and adding go away, and deleting, the
        // count and the panel appear. All of it must turn back when the choice ends.
        QVERIFY(!screen->classifyButton()->isVisibleTo(screen));
        QVERIFY(screen->deleteButton()->isVisibleTo(screen));
        QVERIFY(screen->deleteButton()->isEnabled());
        QCOMPARE(screen->countButton()->text(), QStringLiteral("1"));
        QVERIFY(screen->panel()->isVisibleTo(screen));
        QCOMPARE(screen->panel()->height(), Photos_Manage::kPanelHeight);
        QVERIFY(!screen->columnButton()->isVisibleTo(screen));
        QVERIFY(!screen->addButton()->isVisibleTo(screen));
        // A long press while choosing does nothing; a tap adds.
        longPress(cellOf(screen, QStringLiteral("15")));
        QCOMPARE(screen->selection().ids(), QStringList{QStringLiteral("12")});
        tapCell(cellOf(screen, QStringLiteral("15")));
        QCOMPARE(screen->selection().printedIds(), QStringLiteral("[12, 15]"));
        QCOMPARE(screen->selection().printedImages(), QStringLiteral("[\"a.jpg\", \"b.png\"]"));
        QCOMPARE(screen->countButton()->text(), QStringLiteral("2"));
        // Tapping a chosen photo takes it out of both lists.
        tapCell(cellOf(screen, QStringLiteral("12")));
        QCOMPARE(screen->selection().printedIds(), QStringLiteral("[15]"));
        QCOMPARE(screen->selection().printedImages(), QStringLiteral("[\"b.png\"]"));
        QCOMPARE(screen->countButton()->text(), QStringLiteral("1"));
        tapCell(cellOf(screen, QStringLiteral("15")));
        QVERIFY(screen->selection().isEmpty());
        QCOMPARE(screen->countButton()->text(), QStringLiteral("0"));
        QVERIFY(!screen->deleteButton()->isEnabled());
        // Taking out the last photo does not end the choice; it leaves an empty one with the
        // delete button disabled.
        QVERIFY(screen->isSelecting());
        // Four changes: 12 in, 15 in, 12 out, 15 out. The ignored long press on 15 must not add a
        // fifth.
        QCOMPARE(changed.count(), 4);
        // The count button ends the choice.
        tapCell(cellOf(screen, QStringLiteral("16")));
        screen->countButton()->click();
        QVERIFY(!screen->isSelecting());
        QVERIFY(screen->selection().isEmpty());
        QCOMPARE(screen->gridOpacity(), 1.0);
        QVERIFY(screen->columnButton()->isVisibleTo(screen));
        // doMultiSelection does nothing outside the choice.
        screen->doMultiSelection(QStringLiteral("12"), QStringLiteral("a.jpg"));
        QVERIFY(screen->selection().isEmpty());
        // "تصنيف الصور" starts an empty choice.
        screen->classifyButton()->click();
        // Unlike a long press, the button opens the choice with no photo in it.
        QVERIFY(screen->isSelecting());
        QVERIFY(screen->selection().isEmpty());
    }

    void heldPressStartsTheChoice()
    {
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        auto clock = std::make_shared<ManualScheduler>();
        // The hold is timed by this clock, which moves only through advance(), so the test can
        // stop just short of the limit without waiting in real time. It must be set before the
        // press that starts the timing.
        screen->setHoldScheduler(clock);
        QWidget* cell = cellOf(screen, QStringLiteral("15"));
        QVERIFY(cell && cell->isVisible());
        QWindow* window = cell->window()->windowHandle();
        // The press goes to the window and not straight to the cell, so it passes through the
        // list's scroller as a real one does. The point therefore has to be in window coordinates.
        const QPoint at = cell->mapTo(cell->window(), cell->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // The list's scroller hands the press on once it knows it is no drag.
        QTRY_VERIFY(cell->property("pressed").toBool());
        // One millisecond short of the limit nothing may happen; the next one reaches exactly
        // kHoldMs and starts the choice.
        clock->advance(Photos_Manage::kHoldMs - 1);
        QVERIFY(!screen->isSelecting());
        clock->advance(1);
        QVERIFY(screen->isSelecting());
        QCOMPARE(screen->selection().ids(), QStringList{QStringLiteral("15")});
        // The release of the held press is no tap.
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        // With the choice open, a tap on 15 would take it out again and leave the list empty. The
        // release must not count as one.
        QCOMPARE(screen->selection().ids(), QStringList{QStringLiteral("15")});
        // Nor may the release open the viewer, which is what a tap does outside the choice.
        QCOMPARE(m_world->navigator->topPage(), screen);
    }

    void saveChecksInOrder_data()
    {
        // The checks run in the order gallery first, photos second. Rows that break both rules
        // expect the message of the first one.
        QTest::addColumn<bool>("newGallery");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen"); // empty: none
        QTest::addColumn<bool>("photos");
        QTest::addColumn<QString>("message");
        // The tick decides which input counts: with it set, the blank name is refused although
        // Trip is chosen below. The message, "enter the title first", comes before the one about
        // missing photos.
        QTest::newRow("new name of blanks, no photos") << true << QStringLiteral("   ") << QStringLiteral("Trip") << false
                                                       << QStringLiteral("أدخل العنوان اولاً");
        QTest::newRow("new name of blanks") << true << QStringLiteral("   ") << QString() << true
                                            << QStringLiteral("أدخل العنوان اولاً");
        // The reverse case: without the tick the typed name is ignored, and the message asks to
        // choose the folder name.
        QTest::newRow("nothing chosen, no photos") << false << QStringLiteral("Typed") << QString() << false
                                                   << QStringLiteral("اختر اسم المجلد اولاً");
        // The "null" item can be picked but is no target for filing, so it is treated like no
        // choice at all.
        QTest::newRow("null chosen") << false << QString() << QStringLiteral("null") << true
                                     << QStringLiteral("اختر اسم المجلد اولاً");
        QTest::newRow("no photos") << false << QString() << QStringLiteral("Trip") << false
                                   << QStringLiteral("أدخل الصور اولاً");
        // A valid new name passes the first check, and so the missing photos are reported.
        QTest::newRow("new name, no photos") << true << QStringLiteral("New") << QString() << false
                                             << QStringLiteral("أدخل الصور اولاً");
    }

    void saveChecksInOrder()
    {
        QFETCH(bool, newGallery);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(bool, photos);
        QFETCH(QString, message);
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        // Both ways open the panel with the save button: a long press with photo 12 in the choice,
        // or the classify button with nothing in it.
        if (photos)
            QVERIFY(choose(screen, {QStringLiteral("12")}));
        else
            screen->classifyButton()->click();
        if (newGallery)
            screen->newGalleryBox()->click();
        QCOMPARE(screen->isNewGalleryMode(), newGallery);
        QCOMPARE(screen->newGalleryField()->isVisibleTo(screen), newGallery);
        QCOMPARE(screen->galleryDropDown()->isVisibleTo(screen), !newGallery);
        // Set even when the field is hidden, as that is how the rows show that a name typed in the
        // other mode has no effect.
        screen->newGalleryField()->setText(typed);
        if (!chosen.isEmpty()) {
            const int index = screen->galleryDropDown()->findText(chosen);
            QVERIFY(index >= 0);
            screen->galleryDropDown()->setCurrentIndex(index);
            // Setting the index from code does not send activated(), which stands for a pick by
            // the user, so the test sends it. Without it the screen would not learn of the choice,
            // as the next line checks.
            emit screen->galleryDropDown()->activated(index);
            QCOMPARE(screen->chosenGallery(), std::optional<QString>(chosen));
        }
        screen->saveButton()->click();
        QTRY_COMPARE(admintest::shownMessage(screen), message);
        QVERIFY(!screen->isSaving());
        // Gives a request sent by mistake time to reach the server; without the pause the empty
        // list below would prove little.
        QTest::qWait(50);
        QVERIFY(server().requestsTo(photo_test::kEditPath).isEmpty());
    }

    void filingUnderAGallery()
    {
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, {QStringLiteral("12"), QStringLiteral("15")}));
        // Item 1 is Trip, after "null" at 0.
        screen->galleryDropDown()->setCurrentIndex(1);
        emit screen->galleryDropDown()->activated(1);
        QCOMPARE(screen->chosenGallery(), std::optional<QString>(QStringLiteral("Trip")));
        // Delays the answer, so the state during the save lasts long enough to be looked at.
        server().setFault(photo_test::kEditPath, admintest::slow(300));
        QSignalSpy finished(screen, &Photos_Manage::saveFinished);
        screen->saveButton()->click();
        // While it runs the saving view takes the button's place, in a taller panel.
        QVERIFY(screen->isSaving());
        QVERIFY(screen->savingView()->isVisibleTo(screen));
        QCOMPARE(screen->panel()->height(), Photos_Manage::kSavingPanelHeight);
        QVERIFY(finished.wait(photo_test::kTimeoutMs));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تم تعديل بنجاح"));
        const QList<RecordedRequest> edits = server().requestsTo(photo_test::kEditPath);
        QCOMPARE(edits.size(), 1);
        // The form holds these two fields and no others. All ids travel in one field as a printed
        // list, so two photos still make one request.
        QCOMPARE(hometest::formKeys(edits.first()), (QStringList{QStringLiteral("gallery"), QStringLiteral("id")}));
        QCOMPARE(edits.first().formValue(QStringLiteral("gallery")), QStringLiteral("Trip"));
        QCOMPARE(edits.first().formValue(QStringLiteral("id")), QStringLiteral("[12, 15]"));
        // The server has acted on the printed list, so its form is one the server can read.
        QCOMPARE(photo_test::field(photo_test::serverPhoto(server(), QStringLiteral("15")), "gallery"), QStringLiteral("Trip"));
        // The target and the choice start afresh; choosing goes on; the lists load again.
        QVERIFY(!screen->isSaving());
        QCOMPARE(screen->panel()->height(), Photos_Manage::kPanelHeight);
        // After a success the pick is cleared along with the photos, so the next photos cannot be
        // filed under the old gallery by accident. Choosing itself goes on.
        QVERIFY(!screen->chosenGallery());
        QCOMPARE(screen->galleryDropDown()->currentIndex(), -1);
        QVERIFY(screen->selection().isEmpty());
        QVERIFY(screen->isSelecting());
        QTRY_COMPARE_WITH_TIMEOUT(screen->provider()->items().size(), 5, photo_test::kTimeoutMs);
        // The next choice must wait for the reload to end, because it works on the cells that the
        // reload fills.
        QTRY_VERIFY(!screen->provider()->isFirstLoadRunning());

        // A new gallery goes by its typed name, trimmed; the tick and name stay.
        QVERIFY(choose(screen, {QStringLiteral("16")}));
        screen->newGalleryBox()->click();
        screen->newGalleryField()->setText(QStringLiteral("  Sports day  "));
        QVERIFY(saved(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تم تعديل بنجاح"));
        // The blanks around the name are cut for the request alone; the field keeps the text as
        // typed, which the check on it below confirms.
        QCOMPARE(server().requestsTo(photo_test::kEditPath).last().formValue(QStringLiteral("gallery")),
                 QStringLiteral("Sports day"));
        QCOMPARE(server().requestsTo(photo_test::kEditPath).last().formValue(QStringLiteral("id")), QStringLiteral("[16]"));
        QVERIFY(screen->isNewGalleryMode());
        QCOMPARE(screen->newGalleryField()->text(), QStringLiteral("  Sports day  "));
        // The new gallery becomes a tab once the names are read again.
        QTRY_COMPARE_WITH_TIMEOUT(screen->tabs()->count(), 3, photo_test::kTimeoutMs);
    }

    void deletingPhotos()
    {
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, {QStringLiteral("12"), QStringLiteral("15")}));
        screen->deleteButton()->click();
        AdminSheet* sheet = screen->sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("هل انت متاكد من عملية الحذف"));
        QCOMPARE(admintest::plain(sheet->textLabel()->text()), QStringLiteral("اجمالي الصور : 2"));
        // Closing the sheet otherwise sends nothing.
        sheet->dismiss();
        // The closed sheet has to be gone before the deletion is tried again, so that the next
        // sheet() is the new one.
        QTRY_VERIFY(!screen->sheet());
        QVERIFY(server().requestsTo(photo_test::kDeletePath).isEmpty());

        QVERIFY(deletedThroughSheet(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تم الحذف بنجاح"));
        const QList<RecordedRequest> deletions = server().requestsTo(photo_test::kDeletePath);
        QCOMPARE(deletions.size(), 1);
        // Ids and file names travel as two printed lists in the same order: 12 stands first beside
        // a.jpg, 15 second beside b.png. The server gets the pairing from the position alone.
        QCOMPARE(hometest::formKeys(deletions.first()), (QStringList{QStringLiteral("id"), QStringLiteral("img")}));
        QCOMPARE(deletions.first().formValue(QStringLiteral("id")), QStringLiteral("[12, 15]"));
        QCOMPARE(deletions.first().formValue(QStringLiteral("img")), QStringLiteral("[\"a.jpg\", \"b.png\"]"));
        QTRY_VERIFY(!screen->sheet());
        QVERIFY(screen->selection().isEmpty());
        // A successful deletion empties the choice but does not leave it, just as a successful
        // save does.
        QVERIFY(screen->isSelecting());
        // Gone from the server and, after the reload, from the grid.
        QVERIFY(photo_test::serverPhoto(server(), QStringLiteral("12")).is_null());
        // Five photos less the two deleted.
        QTRY_COMPARE_WITH_TIMEOUT(screen->provider()->items().size(), 3, photo_test::kTimeoutMs);
        QTRY_VERIFY(!cellOf(screen, QStringLiteral("15")));
        // 16 keeps the name 12 had.
        QCOMPARE(photo_test::field(photo_test::serverPhoto(server(), QStringLiteral("16")), "image"), QStringLiteral("a.jpg"));
    }

    void sameNameTwice()
    {
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        // 12 and 16 share the name a.jpg. Taking 12 out must remove the first a.jpg and keep the
        // one of 16, which leaves [15, 16] with b.png and a.jpg.
        QVERIFY(choose(screen, {QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("16")}));
        tapCell(cellOf(screen, QStringLiteral("12")));
        QCOMPARE(screen->selection().printedIds(), QStringLiteral("[15, 16]"));
        QCOMPARE(screen->selection().printedImages(), QStringLiteral("[\"b.png\", \"a.jpg\"]"));
        QVERIFY(deletedThroughSheet(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تم الحذف بنجاح"));
        QVERIFY(photo_test::serverPhoto(server(), QStringLiteral("16")).is_null());
        // 12 was taken out before the deletion, so it must survive although a photo with its file
        // name was deleted.
        QVERIFY(!photo_test::serverPhoto(server(), QStringLiteral("12")).is_null());
    }

    void quotedNameIsRefused()
    {
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, {QStringLiteral("12"), QStringLiteral("17")}));
        // The helper returns true although nothing is sent: the screen ends the deletion itself
        // and still reports it as finished.
        QVERIFY(deletedThroughSheet(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("لم يتم حذف بنجاح"));
        QTRY_VERIFY(!screen->sheet());
        QTest::qWait(50);
        QVERIFY(server().requestsTo(photo_test::kDeletePath).isEmpty());
        // Nothing was lost: the choice stays for the user to change.
        QCOMPARE(screen->selection().printedIds(), QStringLiteral("[12, 17]"));
        QVERIFY(!photo_test::serverPhoto(server(), QStringLiteral("17")).is_null());
    }

    void answerOutcomes_data()
    {
        // The last column tells whether the outcome clears the choice and the picked gallery. Only
        // a confirmed success may do so; after anything else the user can try again with the same
        // photos.
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<int>("fault"); // 0 answer, 1 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cleared");
        // The same five outcomes for saving and for deleting, ten rows in all.
        for (bool deleting : {false, true}) {
            const char* kind = deleting ? "delete" : "save";
            QTest::addRow("%s: 200 false", kind) << deleting << 0 << QByteArray(R"({"error":false})") << 200
                                                 << (deleting ? QStringLiteral("تم الحذف بنجاح") : QStringLiteral("تم تعديل بنجاح"))
                                                 << true;
            // A refusal by the server: no message is expected, and the choice stays.
            QTest::addRow("%s: 200 true", kind) << deleting << 0 << QByteArray(R"({"error":true})") << 200 << QString()
                                                << false;
            // The text "false" is not the boolean false. Taking it for success would clear the
            // choice on an answer the screen does not understand, so the outcome is reported as
            // unknown.
            QTest::addRow("%s: 200 \"false\"", kind)
                << deleting << 0 << QByteArray(R"({"error":"false"})") << 200
                << admintest::answeredUnknownText(QStringLiteral("معرض الصور")) << false;
            // The body claims success, but the status decides.
            QTest::addRow("%s: 500", kind) << deleting << 0 << QByteArray(R"({"error":false})") << 500
                                           << QStringLiteral("تاكد من الاتصال بالانترنيت") << false;
            // With the connection dropped, nobody can say whether the server acted, so the message
            // is the one for an unknown outcome on that path.
            QTest::addRow("%s: no connection", kind)
                << deleting << 1 << QByteArray() << 0
                << net::unknownText(deleting ? photo_test::kDeletePath : photo_test::kEditPath) << false;
        }
    }

    void answerOutcomes()
    {
        QFETCH(bool, deleting);
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, cleared);
        Photos_Manage* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, {QStringLiteral("12"), QStringLiteral("15")}));
        // A gallery is picked for deletions too, so the check at the end can show that a
        // successful deletion clears it as well.
        screen->galleryDropDown()->setCurrentIndex(1);
        emit screen->galleryDropDown()->activated(1);
        const QString path = deleting ? photo_test::kDeletePath : photo_test::kEditPath;
        // The fault sits on the one path this row uses; the photo list goes on answering, so a
        // reload after a success works normally.
        server().setFault(path, fault == 1 ? admintest::dropped() : admintest::answer(body, status));
        if (deleting) {
            QVERIFY(deletedThroughSheet(screen));
            // The sheet goes whatever the outcome.
            QTRY_VERIFY(!screen->sheet());
        } else {
            QVERIFY(saved(screen));
        }
        QVERIFY(!screen->isSaving());
        if (message.isEmpty()) {
            // There is no event to wait for when no message is due, so a short pause gives a wrong
            // one the chance to appear.
            QTest::qWait(50);
            QVERIFY(admintest::shownMessage(screen).isEmpty());
        } else {
            QTRY_COMPARE(admintest::shownMessage(screen), message);
        }
        QCOMPARE(screen->selection().isEmpty(), cleared);
        QCOMPARE(screen->chosenGallery().has_value(), !cleared);
        QVERIFY(screen->isSelecting());
    }

    void uploadParts()
    {
        QVERIFY(makeWorld());
        auto* screen = admintest::pushOver(*m_world, new Photos_Add);
        QCOMPARE(screen->frame()->title(), QStringLiteral("أضافة صور جديدة"));
        QVERIFY(screen->files().isEmpty());
        // Index 0 is the view without files and 1 the grid of chosen ones; the index follows the
        // list of files in both directions.
        QCOMPARE(screen->media()->currentIndex(), 0);
        QVERIFY(!screen->progressBar()->isVisibleTo(screen));
        QVERIFY(chooseFiles(screen, QStringList{m_png, m_jpeg, m_upperJpg}));
        QCOMPARE(m_picker->lastFilters, Photos_Add::imageFilters());
        QCOMPARE(screen->files(), (QStringList{m_png, m_jpeg, m_upperJpg}));
        QCOMPARE(screen->media()->currentIndex(), 1);
        QCOMPARE(screen->media()->height(), Photos_Add::kGridHeight);
        // One clear button for each chosen file.
        QCOMPARE(screen->findChildren<QToolButton*>(QStringLiteral("photosAddClear")).size(), 3);
        screen->setGalleryText(QStringLiteral("  رحلة الربيع  "));
        QVERIFY(uploaded(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تم اضافة الصور بنجاح"));
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("100% / 100%"));

        QList<RecordedRequest> uploads = server().requestsTo(photo_test::kAddPath);
        QCOMPARE(uploads.size(), 1);
        QList<RecordedPart> parts = uploads.first().parts;
        // Two text parts and then three files. The order is checked through the positions, and the
        // text parts must come without a file name so that the server does not take them for
        // uploads.
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts.at(0).name, QStringLiteral("code"));
        QCOMPARE(parts.at(0).text(), QStringLiteral("25-26"));
        QVERIFY(!parts.at(0).hasFileName);
        QCOMPARE(parts.at(1).name, QStringLiteral("gallery"));
        QCOMPARE(parts.at(1).text(), QStringLiteral("رحلة الربيع"));
        QVERIFY(!parts.at(1).hasFileName);
        // Name sent, type sent and source file. The name is the place in the list, counted from 1,
        // with the file's own ending in its own case; .jpeg and .JPG both go out as image/jpeg.
        const QList<std::tuple<QString, QByteArray, QString>> expected{
            {QStringLiteral("1.png"), QByteArray("image/png"), m_png},
            {QStringLiteral("2.jpeg"), QByteArray("image/jpeg"), m_jpeg},
            {QStringLiteral("3.JPG"), QByteArray("image/jpeg"), m_upperJpg},
        };
        // The offset of 2 skips the text parts.
        for (int i = 0; i < 3; ++i) {
            const RecordedPart& part = parts.at(i + 2);
            QCOMPARE(part.name, QStringLiteral("files[]"));
            QCOMPARE(part.fileName, std::get<0>(expected.at(i)));
            QCOMPARE(part.contentType, std::get<1>(expected.at(i)));
            QCOMPARE(part.bytes, photo_test::fileBytes(std::get<2>(expected.at(i))));
        }
        // The photos join the gallery the public list answers, under names
        // of the server's own.
        const Json& photos = server().data().value("photos");
        QCOMPARE(int(photos.size()), 5 + 3);
        // The server puts each new photo at the head, so the rows run against the order of
        // sending: i = 0 is the third file and i = 2 the first, hence 2 - i.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(photo_test::field(photos[size_t(i)], "gallery"), QStringLiteral("رحلة الربيع"));
            const QString stored = photo_test::field(photos[size_t(i)], "image");
            QVERIFY(stored != std::get<0>(expected.at(2 - i)));
            // A file missing on the server gives empty bytes here, which differ from the real
            // picture, so the comparison fails as it should.
            QCOMPARE(server().data().file(QStringLiteral("Photos/") + stored).value_or(QByteArray()),
                     photo_test::fileBytes(std::get<2>(expected.at(2 - i))));
        }
        // The name and files stay.
        QCOMPARE(screen->files().size(), 3);
        QCOMPARE(screen->galleryText(), QStringLiteral("  رحلة الربيع  "));

        // Taking out the middle one renumbers the rest.
        QSignalSpy changed(screen, &Photos_Add::filesChanged);
        // Button 1 belongs to c.jpeg, the second file.
        admintest::press(screen->findChildren<QToolButton*>(QStringLiteral("photosAddClear")).at(1));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(screen->files(), (QStringList{m_png, m_upperJpg}));
        QVERIFY(uploaded(screen));
        uploads = server().requestsTo(photo_test::kAddPath);
        QCOMPARE(uploads.size(), 2);
        parts = uploads.last().parts;
        // Two text parts and two files now. d.JPG went out as 3.JPG before and moves up to 2.JPG,
        // so the numbers come from the current list and leave no gap.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(2).fileName, QStringLiteral("1.png"));
        QCOMPARE(parts.at(2).contentType, QByteArray("image/png"));
        QCOMPARE(parts.at(3).fileName, QStringLiteral("2.JPG"));
        QCOMPARE(parts.at(3).contentType, QByteArray("image/jpeg"));
        QCOMPARE(parts.at(3).bytes, photo_test::fileBytes(m_upperJpg));
    }

    void uploadChecksAndPicks()
    {
        QVERIFY(makeWorld());
        auto* screen = admintest::pushOver(*m_world, new Photos_Add);
        // No name first, even with files chosen.
        QVERIFY(chooseFiles(screen, QStringList{m_png}));
        screen->setGalleryText(QStringLiteral("   "));
        // A name of blanks counts as none, and this check comes before the one for the files.
        screen->addButton()->click();
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("أدخل عنوان مجلد الصور اولاً"));
        // Removing the only file brings back the empty view and sets up the second check: a valid
        // name but no files.
        screen->removeFile(0);
        QCOMPARE(screen->media()->currentIndex(), 0);
        screen->setGalleryText(QStringLiteral("Trip"));
        screen->addButton()->click();
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("أختر الصور اولاً"));
        QVERIFY(!screen->isUploading());
        QTest::qWait(50);
        QVERIFY(server().requestsTo(photo_test::kAddPath).isEmpty());

        // A new pick replaces the choice; a cancelled or empty one keeps it;
        // files that are no pictures are left out.
        QVERIFY(chooseFiles(screen, QStringList{m_png, m_jpeg}));
        QVERIFY(chooseFiles(screen, std::nullopt));
        QVERIFY(chooseFiles(screen, QStringList{}));
        QCOMPARE(screen->files(), (QStringList{m_png, m_jpeg}));
        QVERIFY(chooseFiles(screen, QStringList{m_notPicture, m_upperJpg}));
        // The text file is dropped from the pick, and the remaining picture replaces both earlier
        // files instead of joining them.
        QCOMPARE(screen->files(), QStringList{m_upperJpg});
        // A pick with no picture left in it behaves like an empty one and keeps the earlier file.
        QVERIFY(chooseFiles(screen, QStringList{m_notPicture}));
        QCOMPARE(screen->files(), QStringList{m_upperJpg});

        // A file that stopped being a picture since it was chosen is not sent.
        const QString changing = m_files->filePath(QStringLiteral("changing.png"));
        // Works on a copy, because the next step spoils the file and m_png is needed by other
        // tests.
        QVERIFY(QFile::copy(m_png, changing));
        QVERIFY(chooseFiles(screen, QStringList{changing}));
        QFile file(changing);
        // The path stays valid and keeps its .png ending while the content changes, so only a
        // fresh look at the file at sending time can notice it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("broken");
        // Closing writes the bytes out; the upload must not read the file before that.
        file.close();
        QVERIFY(uploaded(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تعذرت قراءة الملف المختار، فلم يُرسل شيء. اختر الملف من جديد."));
        // No step of this whole test may have reached the server, the two early refusals included.
        QVERIFY(server().requestsTo(photo_test::kAddPath).isEmpty());
        // QFile::copy does not overwrite an existing file, so a leftover copy would make another
        // run of this step in the same folder fail.
        QVERIFY(QFile::remove(changing));
    }

    void uploadOutcomes_data()
    {
        QTest::addColumn<int>("fault"); // 0 answer, 1 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("200 false") << 0 << QByteArray(R"({"error":false})") << 200 << QStringLiteral("تم اضافة الصور بنجاح");
        // The server's refusal again comes without a message of the screen's own.
        QTest::newRow("200 true") << 0 << QByteArray(R"({"error":true})") << 200 << QString();
        // Any 2xx is a stored upload.
        QTest::newRow("201") << 0 << QByteArray(R"({"error":false})") << 201 << QStringLiteral("تم اضافة الصور بنجاح");
        // As with saving, the failing status outweighs a body that claims success.
        QTest::newRow("500") << 0 << QByteArray(R"({"error":false})") << 500 << QStringLiteral("لم يتم حفظ بنجاح");
        // Taken with an answer nobody can read: the pictures may be stored.
        QTest::newRow("not json") << 0 << QByteArray("stored") << 200 << net::unknownText(QStringLiteral("API/Admin_kw/Photos/Photos_Add"), true);
        QTest::newRow("no connection") << 1 << QByteArray() << 0 << net::unknownText(QStringLiteral("API/Admin_kw/Photos/Photos_Add"));
    }

    void uploadOutcomes()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QVERIFY(makeWorld());
        auto* screen = admintest::pushOver(*m_world, new Photos_Add);
        QVERIFY(chooseFiles(screen, QStringList{m_png}));
        screen->setGalleryText(QStringLiteral("Trip"));
        // The delayed answer leaves time to look at the running upload. The dropped connection has
        // no such delay, but the state is checked straight after the click, before events are
        // processed.
        server().setFault(photo_test::kAddPath, fault == 1 ? admintest::dropped() : admintest::answer(body, status, 300));
        QSignalSpy finished(screen, &Photos_Add::uploadFinished);
        screen->addButton()->click();
        // Every upload starts from 0.
        QVERIFY(screen->isUploading());
        QCOMPARE(screen->percentage(), 0.0);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("0% / 100%"));
        QVERIFY(screen->progressBar()->isVisibleTo(screen));
        QVERIFY(screen->savingView()->isVisibleTo(screen));
        // The saving view stands in for the button while the upload runs, so it cannot be pressed
        // a second time.
        QVERIFY(!screen->addButton()->isVisibleTo(screen));
        QVERIFY(finished.wait(photo_test::kTimeoutMs));
        QVERIFY(!screen->isUploading());
        QVERIFY(!screen->progressBar()->isVisibleTo(screen));
        QVERIFY(screen->addButton()->isVisibleTo(screen));
        if (message.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(admintest::shownMessage(screen).isEmpty());
        } else {
            QTRY_COMPARE(admintest::shownMessage(screen), message);
        }
        // The file stays chosen after every outcome, success included, so another try needs no new
        // pick.
        QCOMPARE(screen->files(), QStringList{m_png});
    }

    void progressShare()
    {
        QVERIFY(makeWorld());
        auto* screen = admintest::pushOver(*m_world, new Photos_Add);
        // Called directly with bytes sent and total, since a real upload would not stop at chosen
        // shares.
        screen->showProgress(50, 100);
        QCOMPARE(screen->percentage(), 50.0);
        QCOMPARE(screen->progressBar()->value(), 50);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("50% / 100%"));
        // 383 of 1000 is 38.3 per cent: the label shows the whole number 38, while percentage()
        // keeps the fraction.
        screen->showProgress(383, 1000);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("38% / 100%"));
        // A total of nothing is no report.
        screen->showProgress(10, 0);
        // Qt reports a total of -1 when the size is unknown, and a total of 0 cannot be divided
        // by. Both must leave the last share standing.
        screen->showProgress(10, -1);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("38% / 100%"));
        QCOMPARE(screen->percentage(), 38.3);
    }

    void noSeasonCode()
    {
        QVERIFY(makeWorld());
        // Emptied before the screen is made and used. Every upload names its season, so without
        // one the screen must stop before sending.
        session().seasonCode.reset();
        auto* screen = admintest::pushOver(*m_world, new Photos_Add);
        QVERIFY(chooseFiles(screen, QStringList{m_png}));
        screen->setGalleryText(QStringLiteral("Trip"));
        // The refusal still ends with uploadFinished. The message says that no school season is
        // set, that nothing was sent, and to pick a season and try again.
        QVERIFY(uploaded(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("لم يُحدَّد الموسم الدراسي، فلم يُرسل شيء. اختر الموسم ثم أعد المحاولة."));
        QVERIFY(server().requestsTo(photo_test::kAddPath).isEmpty());
    }

    void registersUnderItsNames()
    {
        QVERIFY(makeWorld());
        registerPhotoAdmin();
        // Makes the screen by its registered name, with no arguments. No page takes it over here,
        // so the test owns it and has to delete it.
        std::unique_ptr<QWidget> manage(screens::make(QStringLiteral("Photos_Manage"), {}));
        // The cast also fails on null, so this covers a name that is not registered as well as one
        // that makes another screen.
        QVERIFY(qobject_cast<Photos_Manage*>(manage.get()));
        manage.reset();
        std::unique_ptr<QWidget> add(screens::make(QStringLiteral("Photos_Add"), {}));
        QVERIFY(qobject_cast<Photos_Add*>(add.get()));
    }
};

// Supplies the program's entry for this test class. The moc file included after it is needed
// because a class with Q_OBJECT is defined in a source file and not in a header.
VELMORA_TEST_MAIN(TestPhotosAdmin)
#include "tst_photosadmin.moc"
