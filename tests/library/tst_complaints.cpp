// The complaints procedure tab: the shipped document shown in both
// languages, a copy saved into a picked folder under the fixed name (the
// asset's bytes, replacing an earlier copy, with the screen's own snack),
// cancel and failures that write and show nothing, printing through the
// print service, and the hub's third tab built from the registry.

#include "../home/HomeTestSupport.h"
#include "../viewers/ViewerTestSupport.h"
#include "TestMain.h"

#include "Services/Platform/FolderPicker.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "library/StudentAreaLook.h"
#include "library/Complaints.h"
#include "library/Library.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace complaints_test {

// The same path goes to the page under test and to assets::read(), so the expected bytes come from
// the asset the page is told to show. The asset's name has spaces, while the saved copy is
// expected under a name with underscores.
const QString kAsset = QStringLiteral("assets/pdf/velmora Complaints procedure edited.pdf");

// Answers inside pickFolder() itself, before the call returns, so a test can check the outcome
// right after the tap without waiting.
class FakeFolderPicker final : public FolderPicker {
public:
    void pickFolder(QWidget*, const QString& caption, const QString&,
                    std::function<void(std::optional<QString>)> done) override
    {
        // Recorded before the answer is given, so the number of captions counts cancelled requests
        // too.
        captions.append(caption);
        // Calling an empty std::function would throw std::bad_function_call.
        if (done)
            done(answer);
    }
    // No value means the user cancelled, which is the default. An empty string is a different
    // case: a folder was picked but it has no path.
    std::optional<QString> answer;
    QStringList captions;
};

// Finds the label by object name and gives null when there is none, which the tests read as "no
// snack was shown".
QLabel* snackOf(Complaints* page)
{
    return page->findChild<QLabel*>(QStringLiteral("savedSnack"));
}

// Whether the view has drawn some of the document's text yet (pages are
// rendered off the main thread).
bool pagesDrawn(QPdfView* view)
{
    // The middle of the viewport lies on the (centred) page, away from the
    // background, which is dark in the dark theme.
    const QImage image = view->viewport()->grab().toImage();
    // Only a band around the middle is sampled: for a viewport 800 pixels wide, middle is 400 and
    // x runs from 250 to 548 in steps of 2. The max and min keep x inside a narrower image.
    const int middle = image.width() / 2;
    for (int y = 60; y < image.height(); y += 2) {
        for (int x = std::max(0, middle - 150); x < std::min(image.width(), middle + 150); x += 2) {
            // qGray runs from 0 (black) to 255 (white), so a blank white page does not count as
            // drawn; one dark sample is enough.
            if (qGray(image.pixel(x, y)) < 96)
                return true;
        }
    }
    return false;
}

// A file that cannot be opened and an empty file both give an empty array, so a comparison proves
// something only when the expected bytes are not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace complaints_test

using namespace complaints_test;

class TestComplaints : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot after every test function and every data row, also when a check has
    // failed.
    void cleanup();
    void showsTheDocument_data();
    void showsTheDocument();
    void saveWritesTheAssetAndReplacesAnEarlierCopy();
    void cancelWritesNothing();
    void unwritableFolderShowsAndWritesNothing_data();
    void unwritableFolderShowsAndWritesNothing();
    void missingAssetIsOnlyLogged();
    void printSendsTheDocument();
    void hubThirdTabShowsTheScreen();

private:
    // Builds a fresh world and fresh fakes, then the page. A world that is not ready only gives a
    // warning here, because the bare return inside QVERIFY does not fit a function that returns a
    // pointer.
    Complaints* open(const QString& language = QStringLiteral("ar"), const QString& asset = kAsset)
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), language);
        if (!m_world->ready)
            qWarning("%s", qPrintable(m_world->error));
        m_picker = std::make_shared<FakeFolderPicker>();
        // Both fakes are in place before the page is constructed. The members keep a second
        // reference, through which tests set the answer and read what was recorded.
        setFolderPicker(m_picker);
        m_printer = std::make_shared<viewertest::FakePrintService>();
        setPrintService(m_printer);
        return m_world->show(new Complaints(asset));
    }

    std::unique_ptr<hometest::World> m_world;
    std::shared_ptr<FakeFolderPicker> m_picker;
    std::shared_ptr<viewertest::FakePrintService> m_printer;
    // One folder serves the whole run; cleanup() empties it between tests.
    QTemporaryDir m_folder;
};

void TestComplaints::cleanup()
{
    // The world goes first, while the fake services are still installed.
    m_world.reset();
    setFolderPicker(nullptr);
    setPrintService(nullptr);
    // Done here and not at the end of the hub test, since a failed check returns early and would
    // leave the registration behind for later tests.
    screens::unregisterScreen(QStringLiteral("Complaints"));
    // This removes the folder itself along with its contents, so it has to be created again at the
    // same path for the next test.
    QDir(m_folder.path()).removeRecursively();
    QDir().mkpath(m_folder.path());
}

void TestComplaints::showsTheDocument_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("theme");
    QTest::newRow("arabic") << QStringLiteral("ar") << QStringLiteral("الشكاوي") << QStringLiteral("light");
    QTest::newRow("english") << QStringLiteral("en") << QStringLiteral("Complaints") << QStringLiteral("light");
    QTest::newRow("arabic, dark") << QStringLiteral("ar") << QStringLiteral("الشكاوي") << QStringLiteral("dark");
}

void TestComplaints::showsTheDocument()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, theme);
    Complaints* page = open(language);
    // Set after the page is up, so the title colour checked next must follow a theme change and
    // not just the theme at construction.
    m_world->scope->setTheme(apptheme::themeFor(theme, m_world->scope->theme().fontFamily, true));
    // The bar follows the theme.
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("complaintsTitle"))->palette().color(QPalette::WindowText),
             studentarea::coloursOf(m_world->scope->theme()).title);
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("complaintsTitle"))->text(), title);
    QCOMPARE(page->document()->status(), QPdfDocument::Status::Ready);
    // Tied to the shipped document: a replacement with another length needs this number changed,
    // and the one in the hub test.
    QCOMPARE(page->document()->pageCount(), 2);
    QCOMPARE(page->pdfView()->pageMode(), QPdfView::PageMode::MultiPage);
    QVERIFY(page->pdfView()->isVisible());
    QVERIFY(page->shareButton()->isVisible());
    QVERIFY(page->printButton()->isVisible());
    QVERIFY(!page->shareButton()->toolTip().isEmpty());
    QTRY_VERIFY(pagesDrawn(page->pdfView()));
    // Language and theme are part of the name so that rows do not overwrite each other's picture,
    // as in complaints_ar_dark.png.
    hometest::save(m_world->window.get(), QStringLiteral("complaints_%1_%2.png").arg(language, theme));
}

void TestComplaints::saveWritesTheAssetAndReplacesAnEarlierCopy()
{
    Complaints* page = open();
    const QString target = QDir(m_folder.path()).filePath(QStringLiteral("velmora_Complaints_procedure_edited.pdf"));
    {
        // The inner scope closes the file, and so flushes it, before the page replaces it.
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier, longer copy that must not survive in any part ...................");
    }
    m_picker->answer = m_folder.path();
    QSignalSpy saved(page, &Complaints::copySaved);
    const QByteArray asset = assets::read(kAsset);
    // Guards the comparison below: if the asset read as empty, an empty or absent copy would match
    // it.
    QVERIFY(asset.startsWith("%PDF"));

    // Round 1 replaces the earlier text, round 2 the page's own copy. The counters must equal the
    // round, so each tap asks once and saves once.
    for (int round = 1; round <= 2; ++round) {
        hometest::tap(page->shareButton());
        QCOMPARE(m_picker->captions.size(), round);
        QCOMPARE(saved.size(), round);
        QCOMPARE(saved.last().at(0).toString(), target);
        QCOMPARE(fileBytes(target), asset);
        // The screen's own snack, not the shared message bar.
        QLabel* snack = snackOf(page);
        QVERIFY(snack);
        QCOMPARE(snack->text(), QStringLiteral("تم الحفظ بنجاح"));
        QVERIFY(snack->isVisible());
        // geometry() is relative to the snack's parent, so this comparison relies on the snack
        // being a direct child of the page.
        QVERIFY(page->rect().contains(snack->geometry()));
        auto* timer = snack->findChild<QTimer*>(QStringLiteral("snackTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 4000);
        QVERIFY(viewertest::shownMessage(page).isEmpty());
    }
    QTRY_VERIFY(pagesDrawn(page->pdfView()));
    hometest::save(m_world->window.get(), QStringLiteral("complaints_saved_ar.png"));
    // One snack at a time, and no leftovers beside the copy.
    QTRY_COMPARE(page->findChildren<QLabel*>(QStringLiteral("savedSnack")).size(), 1);
    // Hidden files are listed too, so a leftover temporary file would show up.
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
}

void TestComplaints::cancelWritesNothing()
{
    Complaints* page = open(QStringLiteral("en"));
    m_picker->answer = std::nullopt;
    QSignalSpy saved(page, &Complaints::copySaved);
    hometest::tap(page->shareButton());
    QCOMPARE(m_picker->captions.size(), 1);
    QCOMPARE(saved.size(), 0);
    QVERIFY(!snackOf(page));
    QVERIFY(viewertest::shownMessage(page).isEmpty());
    QVERIFY(QDir(m_folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestComplaints::unwritableFolderShowsAndWritesNothing_data()
{
    QTest::addColumn<QString>("folder");
    // Paths under the test's folder that no account can write a file into.
    QTest::newRow("missing folder") << QStringLiteral("missing/deeper");
    QTest::newRow("a file, not a folder") << QStringLiteral("plain.txt");
    // An empty path, not a cancel: the page receives a value and has to fail on it.
    QTest::newRow("no path") << QString();
}

void TestComplaints::unwritableFolderShowsAndWritesNothing()
{
    QFETCH(QString, folder);
    Complaints* page = open();
    const QDir base(m_folder.path());
    {
        QFile plain(base.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("text");
    }
    // The empty case is passed on by hand because filePath() with an empty name returns the base
    // folder, which can be written to.
    m_picker->answer = folder.isEmpty() ? QString() : base.filePath(folder);
    QSignalSpy saved(page, &Complaints::copySaved);
    // Has to come before the call that logs. The test also fails if the expected message never
    // arrives.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error: ")));
    page->_sharePdf();
    QCOMPARE(m_picker->captions.size(), 1);
    QCOMPARE(saved.size(), 0);
    QVERIFY(!snackOf(page));
    QVERIFY(viewertest::shownMessage(page).isEmpty());
    // plain.txt is created for every row, so the same single entry is expected each time.
    QCOMPARE(base.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("plain.txt")});
    QCOMPARE(fileBytes(base.filePath(QStringLiteral("plain.txt"))), QByteArray("text"));
}

void TestComplaints::missingAssetIsOnlyLogged()
{
    // Registered before open() because the message comes while the page is being set up.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error: .*could not be opened")));
    Complaints* page = open(QStringLiteral("ar"), QStringLiteral("assets/pdf/none.pdf"));
    QVERIFY(page->findChild<QLabel*>(QStringLiteral("complaintsFailure"))->isVisible());
    m_picker->answer = m_folder.path();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error: .*could not be read")));
    page->_sharePdf();
    // Each ignoreMessage() covers one message, so printing needs its own after saving has used up
    // the first.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error: .*could not be read")));
    page->_printPdf();
    // A folder was ready as the answer, yet the picker is never asked: the failed read ends the
    // save before that step.
    QVERIFY(m_picker->captions.isEmpty());
    QVERIFY(m_printer->jobs.isEmpty());
    QVERIFY(!snackOf(page));
    QVERIFY(QDir(m_folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestComplaints::printSendsTheDocument()
{
    Complaints* page = open(QStringLiteral("en"));
    hometest::tap(page->printButton());
    QCOMPARE(m_printer->jobs.size(), 1);
    QCOMPARE(m_printer->jobs.first().pdf, assets::read(kAsset));
    QVERIFY(m_printer->jobs.first().name.isEmpty());
    QVERIFY(m_printer->jobs.first().layout.isValid());
    QCOMPARE(m_printer->jobs.first().layout.orientation(), QPageLayout::Portrait);
    QVERIFY(!snackOf(page));
    QVERIFY(viewertest::shownMessage(page).isEmpty());
}

void TestComplaints::hubThirdTabShowsTheScreen()
{
    // Builds its own world instead of using open(), since the page has to come from the registry
    // and the hub.
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    registerComplaintsScreen();
    auto* screen = qobject_cast<Complaints*>(screens::make(QStringLiteral("Complaints"), {{QStringLiteral("asset"), kAsset}}));
    QVERIFY(screen);
    QCOMPARE(screen->asset(), kAsset);
    // This instance was never shown in the window, so the test deletes it.
    delete screen;

    auto* hub = m_world->show(new Library);
    // Indexes start at 0, so 2 is the third tab.
    hub->setCurrentIndex(2);
    Complaints* tab = nullptr;
    // The assignment sits inside the polled expression so that the current page is fetched again
    // on each try, until it is a Complaints page.
    QTRY_VERIFY((tab = qobject_cast<Complaints*>(hub->currentPage())) != nullptr);
    QCOMPARE(tab->asset(), kAsset);
    QCOMPARE(tab->document()->pageCount(), 2);
    QTRY_VERIFY(tab->pdfView()->isVisible());
    QTRY_VERIFY(pagesDrawn(tab->pdfView()));
    hometest::save(m_world->window.get(), QStringLiteral("complaints_hub_ar.png"));
}

VELMORA_TEST_MAIN(TestComplaints)
#include "tst_complaints.moc"
