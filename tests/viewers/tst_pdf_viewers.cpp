// The PDF viewer, the download dialog and the file viewer against the local
// school server: fetching through the file cache, downloading into the
// documents folder with a percentage, "already downloaded" only for the same
// document, failures without partial files, saving a copy, and which
// attachments are opened with their program.

#include "ViewerTestSupport.h"

#include "Services/Download/DownloadRegistry.h"
#include "Services/Pdf/DownloadingDialog.h"
#include "Services/Pdf/FileViewerPro.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Viewer/ViewerChrome.h"
#include "TestSchoolServer.h"
#include "UI/AppScope.h"
#include "Widget/LottieWidget.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace viewertest;

namespace {

// Served path used by most tests here. init() starts a new server for each run, so request counts
// and faults set on this path never carry over from another test.
const QString kGrades = QStringLiteral("uploads/degree_pdf/grades-term1.pdf");

// Reads the file straight from the server's directory on disk, not over HTTP. Comparing a download
// with it therefore checks the whole way from the server to the saved file, byte for byte.
QByteArray served(const QString& path)
{
    return readAll(QDir(SchoolServer::defaultFilesDirectory()).filePath(path));
}

// What the open button of FileViewerPro is expected to do: hand the file to its program (recorded
// in the fake's opened list) or only show it in its folder (recorded in shown).
enum class Opened { WithProgram, InFolder };

} // namespace

// Lets QTest store Opened in a data column and QFETCH read it back. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Opened)

class TestPdfViewers : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init() and cleanup() around each test function, and around every row of a
    // data-driven one.
    void init();
    void cleanup();

    void pdfViewerShowsCachedDocument();
    void pdfViewerRecoversFromFailedFetch();
    void downloadButtonSavesIntoDocumentsFolder();
    void sameDocumentTwiceIsAlreadyThere();
    void twoDocumentsWithTheSameTitleKeepBothFiles();
    void failedDownloadSaysSoAndLeavesNoFile();
    void dismissedDialogFinishesInTheBackground();
    void shareSavesAnIdenticalCopy();
    // A slot whose name ends in _data supplies the rows for the test of the same name and is not
    // run as a test itself.
    void fileViewerDecision_data();
    void fileViewerDecision();
    void fileViewerShowsProgressThenReady();
    void serverTextIsShownLiterally_data();
    void serverTextIsShownLiterally();
    void screenshots();

private:
    QString pdfFolder() const;
    DownloadingDialog::Options options() const;

    std::unique_ptr<PrivateHome> m_home;
    std::unique_ptr<TestSchoolServer> m_school;
    // Shared with the application through setUrlOpener() and setSaveFilePicker(), so a test can
    // set the fakes' answers and read what they recorded while the viewers use them.
    std::shared_ptr<FakeUrlOpener> m_opener;
    std::shared_ptr<FakeSaveFilePicker> m_picker;
    // Parent of the viewers and dialogs. Those created with new and not deleted by their test go
    // when the window is reset.
    std::unique_ptr<QWidget> m_window;
};

// Builds everything anew for each run, with the private home first so that the server, the fakes
// and the widgets all start with it in place.
void TestPdfViewers::init()
{
    m_home = std::make_unique<PrivateHome>();
    m_school = std::make_unique<TestSchoolServer>();
    // A failure returns from init() here and QTest skips the test function, so no test runs
    // without its server, fakes and window.
    QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
    m_opener = std::make_shared<FakeUrlOpener>();
    setUrlOpener(m_opener);
    m_picker = std::make_shared<FakeSaveFilePicker>();
    setSaveFilePicker(m_picker);
    m_window = std::make_unique<QWidget>();
    m_window->resize(480, 640);
}

void TestPdfViewers::cleanup()
{
    // The window goes first: its remaining viewers and dialogs are destroyed while the server and
    // the private home still exist.
    m_window.reset();
    // Takes the fakes out of the application so that none stays installed after its test.
    setUrlOpener(nullptr);
    setSaveFilePicker(nullptr);
    m_school.reset();
    m_home.reset();
}

QString TestPdfViewers::pdfFolder() const
{
    // Asks the dialog for its folder instead of spelling the path out again.
    // downloadButtonSavesIntoDocumentsFolder() checks that this folder lies in the private home.
    return DownloadingDialog::defaultFolder();
}

DownloadingDialog::Options TestPdfViewers::options() const
{
    DownloadingDialog::Options options;
    // The already-there notice closes without a click, and sameDocumentTwiceIsAlreadyThere() waits
    // for that; a small value keeps the wait short. The other options keep their defaults.
    options.alreadyThereMs = 50;
    return options;
}

void TestPdfViewers::pdfViewerShowsCachedDocument()
{
    PDFviewerPro viewer(QStringLiteral("درجات الفصل الأول"), m_school->url(kGrades), m_window.get());
    // Checked before the event loop runs again, so the answer cannot have arrived yet.
    QCOMPARE(viewer.state(), PDFviewerPro::State::Loading);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.state(), PDFviewerPro::State::Viewing, 10000);
    QCOMPARE(viewer.document()->pageCount(), 3);
    QCOMPARE(readAll(viewer.localPath()), served(kGrades));
    QCOMPARE(viewer.findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("درجات الفصل الأول"));
    // Taking the first entry is fine here, because the viewer could only reach Viewing after a
    // request. The document must be fetched without an authorization header.
    const RecordedRequest request = m_school->server().requestsTo(kGrades).first();
    QVERIFY(!request.hasHeader("authorization"));

    // Opened again: read from the cache, not downloaded again.
    PDFviewerPro again(QStringLiteral("x"), m_school->url(kGrades), m_window.get());
    // Compared without waiting: a cached document is ready as soon as the constructor returns. The
    // title differs from the first viewer's, so the cached file is found by its address and not by
    // its title.
    QCOMPARE(again.state(), PDFviewerPro::State::Viewing);
    QCOMPARE(m_school->server().requestsTo(kGrades).size(), 1);
}

void TestPdfViewers::pdfViewerRecoversFromFailedFetch()
{
    Fault fault;
    fault.status = 500;
    // Only the first request gets the 500. The viewer has to stop at Failed after it, and the
    // retry click then receives the real file.
    fault.times = 1;
    m_school->server().setFault(kGrades, fault);
    PDFviewerPro viewer(QStringLiteral("Grades"), m_school->url(kGrades), m_window.get());
    // While loading: the yellow dots animation.
    auto* dots = viewer.findChild<LottieWidget*>();
    QVERIFY(dots && dots->isValid());
    QVERIFY(dots->frameCount() > 1);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.state(), PDFviewerPro::State::Failed, 10000);
    // The back arrow stays usable; "try again" fetches it.
    QVERIFY(viewer.findChild<QToolButton*>(QStringLiteral("backButton"))->isEnabled());
    viewer.findChild<QPushButton*>(QStringLiteral("retryButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(viewer.state(), PDFviewerPro::State::Viewing, 10000);

    // A file that is no PDF fails too instead of showing nothing.
    m_school->data().putFile(QStringLiteral("uploads/degree_pdf/broken.pdf"), "<html>not a pdf</html>");
    // No fault is set for this path, so the transfer succeeds and Failed can only come from the
    // content.
    PDFviewerPro broken(QStringLiteral("Broken"), m_school->url(QStringLiteral("uploads/degree_pdf/broken.pdf")), m_window.get());
    QTRY_COMPARE_WITH_TIMEOUT(broken.state(), PDFviewerPro::State::Failed, 10000);
}

void TestPdfViewers::downloadButtonSavesIntoDocumentsFolder()
{
    m_window->show();
    auto* viewer = new PDFviewerPro(QStringLiteral("Grades term 1"), m_school->url(kGrades), m_window.get());
    viewer->resize(m_window->size());
    viewer->show();
    viewer->findChild<QToolButton*>(QStringLiteral("downloadButton"))->click();
    auto* dialog = m_window->findChild<DownloadingDialog*>();
    QVERIFY(dialog);
    // The spy misses nothing although the click came first: the download makes progress only once
    // the event loop runs, in the wait below.
    QSignalSpy progress(dialog, &DownloadingDialog::progressChanged);
    // The viewer's title becomes the file name, with .pdf added.
    const QString saved = QDir(pdfFolder()).filePath(QStringLiteral("Grades term 1.pdf"));
    // Done, and where the file went.
    QTRY_COMPARE_WITH_TIMEOUT(shownMessage(viewer), PDFviewerPro::savedMessage(AppScope::textsOf(viewer), saved), 10000);
    QVERIFY(shownMessage(viewer).startsWith(AppScope::textsOf(viewer).downloadCompleted()));
    QVERIFY(shownMessage(viewer).contains(QDir::toNativeSeparators(saved)));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().first().toInt(), 100);

    QVERIFY2(pdfFolder().startsWith(m_home->documents()), qPrintable(pdfFolder()));
    QVERIFY(pdfFolder().endsWith(QLatin1String("/PDF")));
    QCOMPARE(readAll(saved), served(kGrades));
    // Hidden files are listed too, so a partial file left beside the finished one would fail the
    // comparison.
    QCOMPARE(QDir(pdfFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Grades term 1.pdf")});
}

void TestPdfViewers::sameDocumentTwiceIsAlreadyThere()
{
    const QString url = m_school->url(kGrades);
    std::optional<bool> first;
    DownloadingDialog::show(url, QStringLiteral("Grades"), m_window.get(), [&](bool saved) { first = saved; }, options());
    QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 10000);
    QVERIFY(*first);

    std::optional<bool> second;
    DownloadingDialog* dialog = DownloadingDialog::show(url, QStringLiteral("Grades"), m_window.get(),
                                                        [&](bool saved) { second = saved; }, options());
    // Known as soon as show() returns, before any request could be made.
    QVERIFY(dialog->alreadyThere());
    QCOMPARE(dialog->text(), QStringLiteral("الملف موجود مسبقًا"));
    QCOMPARE(dialog->progress(), 1.0);
    // Nobody dismisses this dialog; it closes itself and then calls back.
    QTRY_VERIFY(second.has_value());
    QVERIFY(*second);  // closed with true, so the viewer reports success
    // One request and one file for two calls: the second neither downloaded nor stored anything.
    QCOMPARE(m_school->server().requestsTo(kGrades).size(), 1);
    QCOMPARE(QDir(pdfFolder()).entryList(QDir::Files).size(), 1);
}

void TestPdfViewers::twoDocumentsWithTheSameTitleKeepBothFiles()
{
    const QString report = QStringLiteral("uploads/report_pdf/report-week1.pdf");
    std::optional<bool> first;
    DownloadingDialog::show(m_school->url(kGrades), QStringLiteral("Term"), m_window.get(), [&](bool s) { first = s; }, options());
    QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 10000);
    std::optional<bool> second;
    DownloadingDialog* dialog = DownloadingDialog::show(m_school->url(report), QStringLiteral("Term"), m_window.get(),
                                                        [&](bool s) { second = s; }, options());
    // The same title with another address is another document. "Term.pdf" is taken by the grades,
    // so the report is saved as "Term (2).pdf" and the first file keeps its content.
    QVERIFY(!dialog->alreadyThere());
    QTRY_VERIFY_WITH_TIMEOUT(second.has_value(), 10000);
    QCOMPARE(readAll(QDir(pdfFolder()).filePath(QStringLiteral("Term.pdf"))), served(kGrades));
    QCOMPARE(readAll(QDir(pdfFolder()).filePath(QStringLiteral("Term (2).pdf"))), served(report));
}

void TestPdfViewers::failedDownloadSaysSoAndLeavesNoFile()
{
    Fault drop;
    drop.drop = true;
    m_school->server().setFault(kGrades, drop);
    std::optional<bool> result;
    DownloadingDialog* dialog = DownloadingDialog::show(m_school->url(kGrades), QStringLiteral("Grades"), m_window.get(),
                                                        [&](bool s) { result = s; }, options());
    // Turns null when the dialog is destroyed, which shows below that a dismissed dialog deletes
    // itself.
    QPointer<DownloadingDialog> guard(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->failed(), 10000);
    QVERIFY(dialog->text() == QStringLiteral("فشل التحميل") || dialog->text() == QStringLiteral("Download failed"));
    QVERIFY(!result.has_value());  // stays until dismissed
    QVERIFY(dialog->isOpen());
    QCOMPARE(QDir(pdfFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    // Dismissing the failed dialog is what delivers the result, and that result is false.
    dialog->reject();
    QTRY_VERIFY(result.has_value());
    QVERIFY(!*result);
    QTRY_VERIFY(!guard);
    // Not recorded, so the next try downloads.
    QVERIFY(!DownloadRegistry().existingFile(m_school->url(kGrades)));
}

void TestPdfViewers::dismissedDialogFinishesInTheBackground()
{
    Fault slow;
    // Holds the answer back for 300 ms, so the download is still running when the dialog is
    // rejected right after it was shown.
    slow.delayMs = 300;
    slow.times = 1;
    m_school->server().setFault(kGrades, slow);
    std::optional<bool> result;
    DownloadingDialog* dialog = DownloadingDialog::show(m_school->url(kGrades), QStringLiteral("Later"), m_window.get(),
                                                        [&](bool s) { result = s; }, options());
    dialog->reject();
    // The caller hears false during reject() itself, without a turn of the event loop, even though
    // the file is still going to arrive.
    QVERIFY(result.has_value() && !*result);
    const QString saved = QDir(pdfFolder()).filePath(QStringLiteral("Later.pdf"));
    QTRY_COMPARE_WITH_TIMEOUT(readAll(saved), served(kGrades), 10000);
    // Polled separately, since the record need not be there at the moment the file is complete.
    // With it, a later download of this address counts as already there.
    QTRY_VERIFY(DownloadRegistry().existingFile(m_school->url(kGrades)).has_value());
}

void TestPdfViewers::shareSavesAnIdenticalCopy()
{
    PDFviewerPro viewer(QStringLiteral("Weekly / report"), m_school->url(kGrades), m_window.get());
    QTRY_COMPARE_WITH_TIMEOUT(viewer.state(), PDFviewerPro::State::Viewing, 10000);
    const QString target = QDir(m_home->path()).filePath(QStringLiteral("chosen.pdf"));
    // The fake returns this path in place of a user's choice; an empty answer, as further down,
    // stands for cancelling.
    m_picker->answer = target;
    auto* share = viewer.findChild<QAction*>(QStringLiteral("shareAction"));
    QVERIFY(share);
    share->trigger();
    QCOMPARE(readAll(target), served(kGrades));
    // The dialog says sharing is not available, and suggests a safe name.
    QVERIFY(m_picker->captions.first().contains(QStringLiteral("not available")) || m_picker->captions.first().contains(QStringLiteral("غير متاحة")));
    // The slash of "Weekly / report" becomes an underscore. Had it stayed, it would have split the
    // path and fileName() would give only " report.pdf".
    QCOMPARE(QFileInfo(m_picker->suggested.first()).fileName(), QStringLiteral("Weekly _ report.pdf"));

    // Cancelling writes nothing.
    m_picker->answer.reset();
    // Removes the first copy, so that a file found after the second trigger could only come from
    // the cancelled save.
    QFile::remove(target);
    share->trigger();
    QVERIFY(!QFileInfo::exists(target));
}

void TestPdfViewers::fileViewerDecision_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Opened>("opened");
    QTest::newRow("pdf") << "notice.pdf" << served(QStringLiteral("uploads/ads/notice-1.pdf")) << Opened::WithProgram;
    QTest::newRow("jpg") << "photo.jpg" << served(QStringLiteral("uploads/News/news-1.jpg")) << Opened::WithProgram;
    QTest::newRow("docx") << "trip-permission.docx" << served(QStringLiteral("uploads/ads/trip-permission.docx")) << Opened::WithProgram;
    // The length is given because the literal contains a zero byte: without it QByteArray would
    // stop there and keep 3 of the 5 bytes.
    QTest::newRow("exe") << "setup.exe" << QByteArray("MZ\x90\x00\x03", 5) << Opened::InFolder;
    // Harmless text, but without an extension the file is still only shown in its folder.
    QTest::newRow("no extension") << "README" << QByteArray("read me\n") << Opened::InFolder;
    // The name alone does not decide: notice.pdf above opens with its program, this one does not,
    // because of its content. The literal is split after \x7f since the E that follows is a hex
    // digit and would be read as part of the escape.
    QTest::newRow("program named pdf") << "fake.pdf" << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x3e\x00", 20)
                                       << Opened::InFolder;
}

void TestPdfViewers::fileViewerDecision()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(Opened, opened);
    // Stops a row whose sample file could not be read, which would otherwise test an empty file.
    QVERIFY(!content.isEmpty());
    m_school->data().putFile(QStringLiteral("uploads/ads/") + name, content);

    m_window->show();
    auto* viewer = new FileViewerPro(name, m_school->url(QStringLiteral("uploads/ads/") + name), m_window.get());
    QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), FileViewerPro::State::Ready, 10000);
    QCOMPARE(readAll(viewer->localPath()), content);
    QCOMPARE(QFileInfo(viewer->localPath()).fileName(), name);
    viewer->findChild<QPushButton*>(QStringLiteral("openFileButton"))->click();
    if (opened == Opened::WithProgram) {
        // Comparing whole lists also proves that the file was handed over exactly once.
        QCOMPARE(m_opener->opened, QStringList{viewer->localPath()});
        QVERIFY(m_opener->shown.isEmpty());
    } else {
        QVERIFY(m_opener->opened.isEmpty());
        QCOMPARE(m_opener->shown, QStringList{viewer->localPath()});
        QVERIFY(!shownMessage(viewer).isEmpty());  // the warning
    }
    QVERIFY(m_opener->urls.isEmpty());
}

void TestPdfViewers::fileViewerShowsProgressThenReady()
{
    Fault slow;
    slow.delayMs = 200;
    m_school->server().setFault(QStringLiteral("uploads/ads/reading-list.txt"), slow);
    FileViewerPro viewer(QStringLiteral("Reading list"), m_school->url(QStringLiteral("uploads/ads/reading-list.txt")), m_window.get());
    // The delayed answer cannot be in yet, so the starting state and the 0% text can be checked
    // without waiting.
    QCOMPARE(viewer.state(), FileViewerPro::State::Loading);
    QCOMPARE(viewer.progressText(), QStringLiteral("Downloading: 0%"));
    QTRY_COMPARE_WITH_TIMEOUT(viewer.state(), FileViewerPro::State::Ready, 10000);
    QCOMPARE(viewer.progressText(), QStringLiteral("Downloading: 100%"));
    QVERIFY(viewer.findChild<QLabel*>(QStringLiteral("doneLabel"))->text() == QStringLiteral("تم التحميل بنجاح"));

    // The delay was set without a limit on its uses, so it is cleared before the next case.
    m_school->server().clearFaults();
    Fault missing;
    missing.status = 404;
    m_school->server().setFault(QStringLiteral("uploads/ads/gone.txt"), missing);
    FileViewerPro gone(QStringLiteral("Gone"), m_school->url(QStringLiteral("uploads/ads/gone.txt")), m_window.get());
    QTRY_COMPARE_WITH_TIMEOUT(gone.state(), FileViewerPro::State::Failed, 10000);
}

void TestPdfViewers::serverTextIsShownLiterally_data()
{
    QTest::addColumn<QString>("title");
    // These titles look like rich text, which a QLabel left at its default format would detect and
    // render.
    QTest::newRow("link and image") << QStringLiteral("<a href=\"https://evil.example/\">Click</a><img src=\"https://evil.example/x.png\">");
    QTest::newRow("bold") << QStringLiteral("<b>تقرير</b> الفصل الأول");
    QTest::newRow("document hiding its text")
        << QStringLiteral("<html><body><span style=\"color:white\">hidden</span> Grades</body></html>");
    // Has no tags, only entities; they must stay as typed and not turn into the characters they
    // stand for.
    QTest::newRow("entity") << QStringLiteral("Grades &amp; reports &lt;1&gt;");
}

// An attachment's title, and a message from the server in the message bar,
// are shown as written: markup in them is text, not formatting or links.
void TestPdfViewers::serverTextIsShownLiterally()
{
    QFETCH(QString, title);
    m_window->show();
    auto* viewer = new FileViewerPro(title, m_school->url(QStringLiteral("uploads/ads/reading-list.txt")), m_window.get());
    QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), FileViewerPro::State::Ready, 10000);
    // The title appears in two labels of the viewer, and both have to treat it as plain text.
    for (const char* name : {"fileTitleLabel", "titleLabel"}) {
        auto* label = viewer->findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(label, name);
        // The format is checked as well as the text: text() returns the string as it was set, so
        // it would match even in a label that renders the markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), title);
    }

    showMessage(title, viewer);
    MessageHost* host = MessageHost::of(viewer);
    QVERIFY(host && host->currentBar());
    auto* message = host->currentBar()->findChild<QLabel*>(QStringLiteral("messageText"));
    QVERIFY(message);
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QCOMPARE(message->text(), title);
    // Deleting a child takes it off its parent's list, so the window does not delete it again in
    // cleanup(). If a check above fails first, the window still destroys the viewer.
    delete viewer;
}

void TestPdfViewers::screenshots()
{
    m_window->show();
    auto* viewer = new PDFviewerPro(QStringLiteral("Grades - first term"), m_school->url(kGrades), m_window.get());
    viewer->resize(m_window->size());
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), PDFviewerPro::State::Viewing, 10000);
    QTest::qWait(200);  // the view renders its pages in the background
    QVERIFY(saveScreenshot(m_window.get(), QStringLiteral("pdf-viewer")));

    auto* file = new FileViewerPro(QStringLiteral("Trip permission"), m_school->url(QStringLiteral("uploads/ads/trip-permission.docx")),
                                   m_window.get());
    file->resize(m_window->size());
    file->show();
    // Both viewers fill the same window, so this one has to lie on top of the PDF viewer to appear
    // in the second picture.
    file->raise();
    QTRY_COMPARE_WITH_TIMEOUT(file->state(), FileViewerPro::State::Ready, 10000);
    QVERIFY(saveScreenshot(m_window.get(), QStringLiteral("file-viewer")));
}

VELMORA_TEST_MAIN(TestPdfViewers)
#include "tst_pdf_viewers.moc"
