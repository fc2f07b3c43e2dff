// The website and payment screens' writes whose answer changes something
// outside their screen, against the local school server with the sample
// data:
// - the server stores the change and closes without answering: one request,
//   the unknown text (where to check), and what the user typed or picked is
//   still there, with nothing claimed (no withdrawal, no row taken out);
// - the screen is closed while the answer is on its way: the write ends, and
//   the shared list the home screens show too (or the payment list that
//   opened the form) ends in the server's state.

#include "AdminTestSupport.h"
#include "UploadTestSupport.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/Pay_Add.h"
#include "Admin/Website/Event_Manage.h"
#include "Admin/Website/Photos_Add.h"
#include "Admin/Website/Photos_Manage.h"
#include "Providers/Events_Provider.h"
#include "Providers/Photos_Provider.h"
#include "Services/Network/WriteTransport.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/TextField.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace tst_websiteunknown {

constexpr int kTimeoutMs = 20000;
// The answer's delay when the screen is closed meanwhile.
constexpr int kLateAnswerMs = 1500;

enum class Write { EventDelete, PhotosFile, PhotosDelete, PhotosUpload, Payment };

const QString kEventDeletePath = QStringLiteral("API/Admin_kw/Event/Event_Delete");
const QString kWithdrawPath = QStringLiteral("API/Notification/remove_Notification");
const QString kPhotosEditPath = QStringLiteral("API/Admin_kw/Photos/Photos_Edit");
const QString kPhotosDeletePath = QStringLiteral("API/Admin_kw/Photos/Photos_Delete");
const QString kPhotosAddPath = QStringLiteral("API/Admin_kw/Photos/Photos_Add");
const QString kPayAddPath = QStringLiteral("API/Admin_kw/Pay/addPay");
const QString kPhotosListPath = QStringLiteral("API/Photos_show.php");
const QString kPayListPath = QStringLiteral("API/Admin_kw/Pay/payShow.php");
// The sample student with payments, and the amount the user types.
const QString kStudent = QStringLiteral("1001");
const QString kStudentName = QStringLiteral("أحمد علي حسن");
const QString kClass = QStringLiteral("5");
const QString kAmount = QStringLiteral("125000");
// The gallery the user types, as new.
const QString kNewGallery = QStringLiteral("رحلة الربيع");

QString pathOf(Write write)
{
    switch (write) {
    case Write::EventDelete: return kEventDeletePath;
    case Write::PhotosFile: return kPhotosEditPath;
    case Write::PhotosDelete: return kPhotosDeletePath;
    case Write::PhotosUpload: return kPhotosAddPath;
    case Write::Payment: return kPayAddPath;
    }
    return {};
}

QStringList idsOf(const QList<Json>& rows)
{
    QStringList ids;
    for (const Json& row : rows)
        ids.append(json::field(row, "id"));
    return ids;
}

bool hasGallery(const Photos_Provider& provider, const QString& name)
{
    for (const Json& row : provider.galleries()) {
        if (json::field(row, "gallery") == name)
            return true;
    }
    return false;
}

// Whether photos of ids are listed, each of them under gallery.
bool filedUnder(const Photos_Provider& provider, const QStringList& ids, const QString& gallery)
{
    qsizetype found = 0;
    for (const Json& row : provider.items()) {
        if (!ids.contains(json::field(row, "id")))
            continue;
        if (json::field(row, "gallery") != gallery)
            return false;
        ++found;
    }
    return found > 0;
}

} // namespace tst_websiteunknown

Q_DECLARE_METATYPE(tst_websiteunknown::Write)

class TestWebsiteUnknown : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    std::shared_ptr<admintest::PresetPicker> m_picker;
    QTemporaryDir m_files;
    QString m_png;
    // The payment list under the payment form.
    QPointer<PayManage> m_payments;

    // What one write's screen holds while the test runs.
    struct Screen {
        QPointer<QWidget> page;
        QStringList chosen;   // the event or photos the write is about
        qsizetype listed = 0; // the payments listed before the entry
    };

    SchoolServer& server() { return m_world->server(); }
    static Events_Provider& events() { return ProviderList::get<Events_Provider>(); }
    static Photos_Provider& photos() { return ProviderList::get<Photos_Provider>(); }

    bool makeWorld()
    {
        // Tall enough for a row of photos above the choice's panel.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), QSize(960, 1000));
        return m_world->ready;
    }

    Event_Manage* openEvents()
    {
        auto* page = admintest::pushOver(*m_world, new Event_Manage);
        const bool ready = QTest::qWaitFor(
            [page] { return !page->list()->isShowingLoading() && !events().items().isEmpty(); }, kTimeout());
        return ready ? page : nullptr;
    }

    Photos_Manage* openPhotos()
    {
        auto* page = admintest::pushOver(*m_world, new Photos_Manage);
        const bool ready = QTest::qWaitFor(
            [page] { return page->tabs()->count() > 0 && page->cells().size() >= 2; }, kTimeout());
        return ready ? page : nullptr;
    }

    static int kTimeout() { return tst_websiteunknown::kTimeoutMs; }

    static QWidget* cellOf(Photos_Manage* page, const QString& id)
    {
        for (QWidget* cell : page->cells()) {
            if (cell->property("photoId").toString() == id)
                return cell;
        }
        return nullptr;
    }

    // A long press on the first photo starts the choice, a tap on the
    // second adds it.
    static QStringList choosePhotos(Photos_Manage* page)
    {
        const QStringList ids = tst_websiteunknown::idsOf(page->provider()->items()).mid(0, 2);
        if (ids.size() < 2)
            return {};
        QWidget* first = cellOf(page, ids.at(0));
        QWidget* second = cellOf(page, ids.at(1));
        if (!first || !second)
            return {};
        QContextMenuEvent hold(QContextMenuEvent::Mouse, first->rect().center(), first->mapToGlobal(first->rect().center()));
        QCoreApplication::sendEvent(first, &hold);
        admintest::press(second);
        return page->selection().ids() == ids ? ids : QStringList();
    }

    // Opens the write's screen with the sample data, does what the user
    // does up to the last press, and presses it.
    Screen act(tst_websiteunknown::Write write)
    {
        using namespace tst_websiteunknown;
        Screen screen;
        switch (write) {
        case Write::EventDelete: {
            Event_Manage* page = openEvents();
            if (!page)
                return screen;
            const QString id = json::field(events().items().first(), "id");
            QWidget* card = nullptr;
            if (!QTest::qWaitFor([&] {
                    card = admintest::cardOf(page, QStringLiteral("eventAdminCard"), "eventId", id, admintest::Seen::InPage);
                    return card != nullptr;
                }, kTimeout()))
                return screen;
            AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("eventDeleteButton"));
            if (!sheet)
                return screen;
            sheet->confirmButton()->click();
            screen = {page, {id}, 0};
            break;
        }
        case Write::PhotosFile: {
            Photos_Manage* page = openPhotos();
            if (!page)
                return screen;
            const QStringList ids = choosePhotos(page);
            if (ids.isEmpty())
                return screen;
            page->newGalleryBox()->click();
            if (!page->isNewGalleryMode())
                return screen;
            admintest::typeText(page->newGalleryField()->lineEdit(), kNewGallery);
            page->saveButton()->click();
            screen = {page, ids, 0};
            break;
        }
        case Write::PhotosDelete: {
            Photos_Manage* page = openPhotos();
            if (!page)
                return screen;
            const QStringList ids = choosePhotos(page);
            if (ids.isEmpty())
                return screen;
            page->deleteButton()->click();
            if (!page->sheet())
                return screen;
            page->sheet()->confirmButton()->click();
            screen = {page, ids, 0};
            break;
        }
        case Write::PhotosUpload: {
            // From the galleries' screen, as the user goes.
            Photos_Manage* list = openPhotos();
            if (!list)
                return screen;
            list->addButton()->click();
            m_world->navigator->finishTransition();
            auto* page = qobject_cast<Photos_Add*>(m_world->navigator->topPage());
            if (!page || !uploadtest::pickFiles(*m_picker, QStringList{m_png}, [page] { page->pickButton()->click(); })
                || page->files() != QStringList{m_png})
                return screen;
            admintest::typeText(page->galleryField()->lineEdit(), kNewGallery);
            page->addButton()->click();
            screen = {page, {}, 0};
            break;
        }
        case Write::Payment: {
            // The student's payments, and their entry form from there.
            auto* list = admintest::pushOver(*m_world, new PayManage(true, kClass, kStudent, kStudentName));
            if (!QTest::qWaitFor([list] { return !list->isLoading(); }, kTimeout()))
                return screen;
            m_payments = list;
            admintest::press(list->addForStudentButton());
            m_world->navigator->finishTransition();
            auto* page = qobject_cast<Pay_Add*>(m_world->navigator->topPage());
            if (!page || !page->amountField(QStringLiteral("tuition")))
                return screen;
            admintest::typeText(page->amountField(QStringLiteral("tuition"))->lineEdit(), kAmount);
            auto* save = page->findChild<QAbstractButton*>(QStringLiteral("paySaveButton"));
            if (!save)
                return screen;
            save->click();
            screen = {page, {}, list->payments().size()};
            break;
        }
        }
        return screen;
    }

    // The signal of the write's end on its screen.
    static bool finished(tst_websiteunknown::Write write, QWidget* page, QSignalSpy*& spy)
    {
        using namespace tst_websiteunknown;
        switch (write) {
        case Write::EventDelete: spy = new QSignalSpy(qobject_cast<Event_Manage*>(page), &Event_Manage::deleteFinished); break;
        case Write::PhotosFile: spy = new QSignalSpy(qobject_cast<Photos_Manage*>(page), &Photos_Manage::saveFinished); break;
        case Write::PhotosDelete: spy = new QSignalSpy(qobject_cast<Photos_Manage*>(page), &Photos_Manage::deleteFinished); break;
        case Write::PhotosUpload: spy = new QSignalSpy(qobject_cast<Photos_Add*>(page), &Photos_Add::uploadFinished); break;
        case Write::Payment: spy = new QSignalSpy(qobject_cast<Pay_Add*>(page), &Pay_Add::saveFinished); break;
        }
        return spy->isValid();
    }

    static void writeRows()
    {
        using namespace tst_websiteunknown;
        QTest::addColumn<Write>("write");
        QTest::newRow("event deletion") << Write::EventDelete;
        QTest::newRow("photos filed under a new gallery") << Write::PhotosFile;
        QTest::newRow("photos deleted") << Write::PhotosDelete;
        QTest::newRow("photos uploaded") << Write::PhotosUpload;
        QTest::newRow("payment entered") << Write::Payment;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_png = m_files.filePath(QStringLiteral("trip.png"));
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(0x1E, 0x88, 0xE5));
        QVERIFY(image.save(m_png, "PNG"));
        // The payment list opens its entry form by name.
        registerPaymentEntry();
    }

    void cleanupTestCase()
    {
        screens::unregisterScreen(QStringLiteral("Pay_Add"));
        screens::unregisterScreen(QStringLiteral("PayDetailsMultiple"));
    }

    void init()
    {
        m_picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(m_picker);
        QVERIFY(makeWorld());
    }

    void cleanup()
    {
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kTimeout());
        m_world.reset();
        platform().reset();
        m_picker.reset();
    }

    void unknownOutcome_data() { writeRows(); }

    void unknownOutcome()
    {
        using namespace tst_websiteunknown;
        QFETCH(Write, write);
        const QString path = pathOf(write);
        Fault closed;
        closed.closeAfterRequest = true;
        closed.times = 1;
        server().setFault(path, closed);

        const Screen screen = act(write);
        QVERIFY(screen.page);
        QSignalSpy* spy = nullptr;
        QVERIFY(finished(write, screen.page, spy));
        std::unique_ptr<QSignalSpy> ended(spy);
        QVERIFY(ended->count() > 0 || ended->wait(kTimeout()));

        // Sent once, told as unknown with where to look.
        QCOMPARE(server().requestsTo(path).size(), 1);
        QTRY_COMPARE(admintest::shownMessage(screen.page), net::unknownText(path));

        // Nothing claimed, nothing the user chose or typed lost.
        switch (write) {
        case Write::EventDelete:
            QVERIFY(idsOf(events().items()).contains(screen.chosen.first()));
            QTest::qWait(100);
            QVERIFY(server().requestsTo(kWithdrawPath).isEmpty());
            break;
        case Write::PhotosFile: {
            auto* page = qobject_cast<Photos_Manage*>(screen.page.data());
            QCOMPARE(page->selection().ids(), screen.chosen);
            QVERIFY(page->isNewGalleryMode());
            QCOMPARE(page->newGalleryField()->text(), kNewGallery);
            QVERIFY(!page->isSaving());
            break;
        }
        case Write::PhotosDelete: {
            auto* page = qobject_cast<Photos_Manage*>(screen.page.data());
            QCOMPARE(page->selection().ids(), screen.chosen);
            QVERIFY(idsOf(page->provider()->items()).contains(screen.chosen.first()));
            break;
        }
        case Write::PhotosUpload: {
            auto* page = qobject_cast<Photos_Add*>(screen.page.data());
            QCOMPARE(page->files(), QStringList{m_png});
            QCOMPARE(page->galleryText(), kNewGallery);
            QVERIFY(!page->isUploading());
            break;
        }
        case Write::Payment: {
            auto* page = qobject_cast<Pay_Add*>(screen.page.data());
            // No receipt page: the form stays with the amount typed.
            QCOMPARE(m_world->navigator->topPage(), page);
            QCOMPARE(page->amountField(QStringLiteral("tuition"))->text(), kAmount);
            QVERIFY(!page->isSaving());
            break;
        }
        }
    }

    void screenClosedMidWrite_data() { writeRows(); }

    void screenClosedMidWrite()
    {
        using namespace tst_websiteunknown;
        QFETCH(Write, write);
        const QString path = pathOf(write);
        server().setFault(path, admintest::slow(kLateAnswerMs));

        const Screen screen = act(write);
        QVERIFY(screen.page);
        // The forms' lists are read again when the form closes; that read
        // fails here, so only a read after the stored answer can show it.
        if (write == Write::PhotosUpload) {
            Fault refused = admintest::answer(QByteArray(), 500);
            refused.times = 2;  // the gallery names and the first page
            server().setFault(kPhotosListPath, refused);
        } else if (write == Write::Payment) {
            server().setFault(kPayListPath, admintest::answer(QByteArray(), 500));
        }
        // The user leaves at once, before the answer comes.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.page, kTimeout());
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(path).size(), 1, kTimeout());
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kTimeout());

        // The shared list follows the server.
        switch (write) {
        case Write::EventDelete:
            QTRY_VERIFY_WITH_TIMEOUT(!idsOf(events().items()).contains(screen.chosen.first()), kTimeout());
            QTRY_COMPARE(server().requestsTo(kWithdrawPath).size(), 1);
            break;
        case Write::PhotosFile:
            QTRY_VERIFY_WITH_TIMEOUT(hasGallery(photos(), kNewGallery), kTimeout());
            // The list shows its stored rows first and the server's after
            // them: wait for the server's.
            QTRY_VERIFY_WITH_TIMEOUT(!photos().isFirstLoadRunning() && filedUnder(photos(), screen.chosen, kNewGallery),
                                     kTimeout());
            break;
        case Write::PhotosDelete:
            QTRY_VERIFY_WITH_TIMEOUT(!photos().isFirstLoadRunning() && !photos().items().isEmpty()
                                         && !idsOf(photos().items()).contains(screen.chosen.first())
                                         && !idsOf(photos().items()).contains(screen.chosen.last()),
                                     kTimeout());
            break;
        case Write::PhotosUpload:
            QTRY_VERIFY_WITH_TIMEOUT(hasGallery(photos(), kNewGallery), kTimeout());
            break;
        case Write::Payment: {
            // The list that opened the form shows the stored payment.
            QVERIFY(m_payments);
            QTRY_VERIFY_WITH_TIMEOUT(!m_payments->isLoading() && m_payments->payments().size() == screen.listed + 1,
                                     kTimeout());
            break;
        }
        }
        QCOMPARE(server().requestsTo(path).size(), 1);
    }
};

VELMORA_TEST_MAIN(TestWebsiteUnknown)
#include "tst_websiteunknown.moc"
