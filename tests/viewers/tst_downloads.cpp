// Downloads of documents and photos: file names from server titles, the
// "already downloaded" rule, progress, failures that leave no partial file,
// the file cache keyed by address, and saving a photo from the server.

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Download/DownloadNaming.h"
#include "Services/Download/DownloadRegistry.h"
#include "Services/Download/FileCache.h"
#include "Services/Download/FileDownload.h"
#include "Services/Viewer/ImageSaving.h"
#include "TestSchoolServer.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The fixed clock starts here, and the same number appears in fallback names, as in
// document_1764576000000.pdf.
constexpr qint64 kNowMs = 1764576000000;  // 2025-12-01 08:00 UTC

// An unreadable file and an empty one both give an empty array, so a test that compares two files
// should first check that the expected one is not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces an existing file. A failing QVERIFY leaves this
// helper only; the failure is recorded, but the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The permission bits of path, or -1.
int fileMode(const QString& path)
{
    // The struct keyword is needed because the function stat has the same name as the type.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file-type bits but keeps set-user-ID, set-group-ID and sticky, so
    // comparing with 0700 also demands that those are off.
    return int(info.st_mode & 07777);
}

// Every entry of folder, hidden and temporary files included.
QStringList everything(const QString& folder)
{
    // A folder that does not exist gives an empty list too, so an empty result means that nothing
    // was left behind, whether or not the folder was created.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Each test, and each data row, gets its own school server, temporary folder and fixed clock from
// init(). Files written by a test stay below m_dir, and requests are counted on m_school, which
// starts with no faults and no recorded requests.
class TestDownloads : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void documentFileName_data();
    void documentFileName();
    void safeFileNameIsBounded();
    void pathInside_data();
    void pathInside();
    void percent_data();
    void percent();

    void sameTitleTwiceGivesTwoFiles();
    void alreadyThereOnlyForTheSameDocument();
    void usersOwnFileIsNeverTaken();

    void downloadWritesBytesWithProgressToHundred();
    void downloadSendsNoSharedHeaders();
    void failedDownloadLeavesNoPartialFile_data();
    void failedDownloadLeavesNoPartialFile();
    void truncatedAnswerRemovesWrittenPart();
    void failedDownloadKeepsEarlierCopy();

    void cacheDownloadsOnceThenReadsDisk();
    void cacheFetchesStaleCopyAgain();
    void cacheGivesStaleCopyWhenRefetchFails();
    void cacheSharesOneDownload();
    void cacheStopsDownloadWhenRequesterGoes();
    void cacheKeysByAddress();
    void cachedFilesAreOwnerOnly();
    void clearEmptiesTheCacheAndStopsDownloads();

    void saveImageWritesRealFormat();
    void saveImageOfMissingPhotoWritesNothing();

private:
    std::unique_ptr<TestSchoolServer> m_school;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared with the application services, so a test that moves this clock makes cached files
    // grow old without waiting.
    std::shared_ptr<FixedClock> m_clock;
};

void TestDownloads::init()
{
    m_school = std::make_unique<TestSchoolServer>();
    // A failure inside init() makes Qt Test skip the test body, so the tests can use the server
    // and the folder without checking them again.
    QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_clock = std::make_shared<FixedClock>(QDateTime::fromMSecsSinceEpoch(kNowMs, Qt::UTC));
    services().setClock(m_clock);
}

// By now the caches and downloads of the test, which are local to it, have been destroyed, so none
// of them is still using the folder or the server.
void TestDownloads::cleanup()
{
    m_dir.reset();
    m_school.reset();
}

// ---------------------------------------------------------------------------
// Names

void TestDownloads::documentFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");

    const QString base = QStringLiteral("https://school.example/uploads/degree_pdf/");
    // The last resort, for when neither the title nor the address yields a usable name.
    const QString fallback = QStringLiteral("document_%1.pdf").arg(kNowMs);
    QTest::newRow("title") << "Grades term 1" << base + "g1.pdf" << "Grades term 1.pdf";
    QTest::newRow("arabic title, trimmed") << "  درجات الفصل الأول " << base + "g1.pdf" << "درجات الفصل الأول.pdf";
    // A title of blanks counts as none, so the last segment of the address is used; its own .pdf
    // is not doubled.
    QTest::newRow("blanks: last path segment") << "   " << base + "x7.pdf" << "x7.pdf";
    QTest::newRow("empty: encoded segment decoded") << "" << base + "report%20one.pdf" << "report one.pdf";
    QTest::newRow("blanks, path ends in slash") << " " << base << fallback;
    QTest::newRow("separators") << "a/b\\c" << base + "g.pdf" << "a_b_c.pdf";
    QTest::newRow("dot-dot title") << ".." << base + "x7.pdf" << "x7.pdf";
    // Separators turn into underscores first, giving ".._.._.bashrc"; then the leading dots go,
    // which leaves "_.._.bashrc" before .pdf is added.
    QTest::newRow("climbing title") << "../../.bashrc" << base + "x7.pdf" << "_.._.bashrc.pdf";
    QTest::newRow("reserved characters") << "a:b*c?d\"e<f>g|h" << base + "g.pdf" << "a_b_c_d_e_f_g_h.pdf";
    QTest::newRow("control characters") << QString("a\nb\tc") << base + "g.pdf" << "a_b_c.pdf";
    // U+202E reverses the display of what follows, so the end of the name would read as "exe.pdf".
    // It becomes an underscore, and .pdf is added because the name really ends in .exe.
    QTest::newRow("bidi override") << QString::fromUtf16(u"invoice\u202Efdp.exe") << base + "g.pdf" << "invoice_fdp.exe.pdf";
    QTest::newRow("hidden file title") << ".profile" << base + "g.pdf" << "profile.pdf";
    // CON is a reserved device name on Windows, with or without an extension, so it gets an
    // underscore in front.
    QTest::newRow("device name") << "CON" << base + "g.pdf" << "_CON.pdf";
    // The bracket of the IPv6 host is never closed, so the address cannot be parsed and has no
    // last segment to offer.
    QTest::newRow("unparsable address") << "" << "http://[::1" << fallback;
    QTest::newRow("empty address") << "" << "" << fallback;
    QTest::newRow("dot-dot segment") << "" << "https://school.example/uploads/.." << fallback;
}

void TestDownloads::documentFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, url);
    QFETCH(QString, name);
    const QString result = downloadnaming::documentFileName(title, url, kNowMs);
    QCOMPARE(result, name);
    // Whatever the title, the name stays inside the folder.
    QVERIFY(!downloadnaming::pathInside(m_dir->path(), result).isEmpty());
}

void TestDownloads::safeFileNameIsBounded()
{
    // The limit is in bytes: these 300 letters take 600 bytes in UTF-8, so a limit counted in
    // characters would let through twice the size.
    const QString longTitle = QString(300, QChar(0x0639));  // Arabic letter, 2 bytes in UTF-8
    const QString name = downloadnaming::documentFileName(longTitle, QString(), kNowMs);
    QVERIFY(name.endsWith(QLatin1String(".pdf")));
    QVERIFY(name.toUtf8().size() <= downloadnaming::kMaxNameBytes);
    // The lower bound catches a cut that throws away far more of the title than needed. Eight
    // bytes leave room for not splitting a character.
    QVERIFY(name.toUtf8().size() > downloadnaming::kMaxNameBytes - 8);
    // A surrogate pair is never cut in half.
    QString emoji;
    // Each emoji is two UTF-16 units and four UTF-8 bytes, 480 bytes in all, so a cut at an
    // arbitrary unit could fall inside a pair.
    for (int i = 0; i < 120; ++i)
        emoji += QString::fromUtf16(u"\U0001F600");
    const QString cut = downloadnaming::safeFileName(emoji);
    QVERIFY(!cut.isEmpty());
    QVERIFY(!cut.back().isHighSurrogate());
    // Half a surrogate pair has no UTF-8 form and would come back as a replacement character, so
    // the round trip fails if one is left anywhere in the name.
    QCOMPARE(QString::fromUtf8(cut.toUtf8()), cut);
    // Unique names stay within the bound too.
    const QString maxed = downloadnaming::safeFileName(longTitle + QStringLiteral(".pdf"));
    // The file has to exist, since the test needs the name to be taken. As it already fills the
    // limit, the stem must shrink to make room for " (2)".
    writeFile(m_dir->filePath(maxed), "x");
    const QString second = downloadnaming::uniqueFileName(QDir(m_dir->path()), maxed);
    QVERIFY(second != maxed);
    QVERIFY(second.endsWith(QLatin1String(" (2).pdf")));
    QVERIFY(second.toUtf8().size() <= downloadnaming::kMaxNameBytes);
}

void TestDownloads::pathInside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inside");
    QTest::newRow("plain") << "a.pdf" << true;
    QTest::newRow("parent") << "../a.pdf" << false;
    QTest::newRow("dot-dot") << ".." << false;
    // A sub-folder is inside the folder but still refused: a name may only denote a direct child.
    QTest::newRow("sub-folder") << "sub/a.pdf" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDownloads::pathInside()
{
    QFETCH(QString, name);
    QFETCH(bool, inside);
    const QString path = downloadnaming::pathInside(m_dir->path(), name);
    // An empty path is how pathInside refuses a name.
    QCOMPARE(!path.isEmpty(), inside);
    if (inside)
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_dir->path()).absolutePath());
}

void TestDownloads::percent_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("start") << qint64(0) << qint64(1000) << 0;
    // 999 of 1000 is 99.9 and is cut to 99, so 100 does not appear before the last byte has
    // arrived.
    QTest::newRow("truncated") << qint64(999) << qint64(1000) << 99;
    QTest::newRow("done") << qint64(1000) << qint64(1000) << 100;
    // Qt reports a total of -1 when the server gives no length; the display then stays at 0.
    QTest::newRow("unknown total") << qint64(500) << qint64(-1) << 0;
    // 1200 of 1000 would be 120 percent and is held at 100.
    QTest::newRow("more than announced") << qint64(1200) << qint64(1000) << 100;
}

void TestDownloads::percent()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, percent);
    QCOMPARE(downloadnaming::percent(received, total), percent);
    QCOMPARE(downloadnaming::downloadingText(percent), QStringLiteral("Downloading: %1%").arg(percent));
}

// ---------------------------------------------------------------------------
// Already downloaded

void TestDownloads::sameTitleTwiceGivesTwoFiles()
{
    const QString folder = m_dir->filePath(QStringLiteral("velmora/PDF"));
    QDir().mkpath(folder);
    DownloadRegistry registry(m_dir->filePath(QStringLiteral("downloads.json")));
    const QString title = QStringLiteral("Weekly report");
    const QString first = QStringLiteral("https://school.example/uploads/report_pdf/r1.pdf");
    const QString second = QStringLiteral("https://school.example/uploads/report_pdf/r2.pdf");

    // Planning only chooses a path. The test plays the part of the download by writing the file
    // and then recording it, which ties the address to that path.
    const DownloadTarget one = planDocumentDownload(folder, title, first, kNowMs, registry);
    QVERIFY(!one.alreadyThere);
    QCOMPARE(QFileInfo(one.path).fileName(), QStringLiteral("Weekly report.pdf"));
    writeFile(one.path, "first");
    QVERIFY(registry.record(first, one.path));

    // The title is the same but the address is not. The registry knows nothing of r2.pdf, and
    // "Weekly report.pdf" is taken, so the next free number is used.
    const DownloadTarget two = planDocumentDownload(folder, title, second, kNowMs, registry);
    QVERIFY(!two.alreadyThere);
    QCOMPARE(QFileInfo(two.path).fileName(), QStringLiteral("Weekly report (2).pdf"));
    writeFile(two.path, "second");
    QVERIFY(registry.record(second, two.path));

    QCOMPARE(fileBytes(one.path), QByteArray("first"));
    QCOMPARE(fileBytes(two.path), QByteArray("second"));
}

void TestDownloads::alreadyThereOnlyForTheSameDocument()
{
    const QString folder = m_dir->filePath(QStringLiteral("PDF"));
    const QString registryPath = m_dir->filePath(QStringLiteral("downloads.json"));
    const QString url = QStringLiteral("https://school.example/uploads/degree_pdf/g1.pdf");
    {
        // This registry ends with the block, so the one created below can know the address only
        // from the file on disk.
        DownloadRegistry registry(registryPath);
        const DownloadTarget target = planDocumentDownload(folder, QStringLiteral("Grades"), url, kNowMs, registry);
        writeFile(target.path, "grades");
        QVERIFY(registry.record(url, target.path));
    }
    // The record survives the run.
    DownloadRegistry registry(registryPath);
    const DownloadTarget again = planDocumentDownload(folder, QStringLiteral("Grades"), url, kNowMs, registry);
    QVERIFY(again.alreadyThere);
    QCOMPARE(QFileInfo(again.path).fileName(), QStringLiteral("Grades.pdf"));
    // Another title for the same document still finds it.
    QVERIFY(planDocumentDownload(folder, QStringLiteral("Other"), url, kNowMs, registry).alreadyThere);
    // Once the user deletes the file it is downloaded again.
    QVERIFY(QFile::remove(again.path));
    const DownloadTarget afresh = planDocumentDownload(folder, QStringLiteral("Grades"), url, kNowMs, registry);
    QVERIFY(!afresh.alreadyThere);
    // A record whose file is gone does not count, and the name is free again, so the plan returns
    // to the first path without a number.
    QCOMPARE(afresh.path, again.path);
}

void TestDownloads::usersOwnFileIsNeverTaken()
{
    const QString folder = m_dir->filePath(QStringLiteral("PDF"));
    // This file has no record, so it must be neither reported as downloaded nor overwritten; the
    // download moves on to "Grades (2).pdf".
    writeFile(QDir(folder).filePath(QStringLiteral("Grades.pdf")), "the user's own");
    DownloadRegistry registry(m_dir->filePath(QStringLiteral("downloads.json")));
    const DownloadTarget target = planDocumentDownload(folder, QStringLiteral("Grades"),
                                                       QStringLiteral("https://school.example/uploads/g.pdf"), kNowMs, registry);
    QVERIFY(!target.alreadyThere);
    QCOMPARE(QFileInfo(target.path).fileName(), QStringLiteral("Grades (2).pdf"));
    // A broken record file is ignored, not fatal.
    writeFile(m_dir->filePath(QStringLiteral("broken.json")), "{not json");
    DownloadRegistry broken(m_dir->filePath(QStringLiteral("broken.json")));
    QVERIFY(!broken.existingFile(QStringLiteral("https://school.example/uploads/g.pdf")));
    writeFile(target.path, "downloaded");
    // Recording must work even though the record file could not be parsed; the entry is then found
    // in the same registry object.
    QVERIFY(broken.record(QStringLiteral("https://school.example/uploads/g.pdf"), target.path));
    QCOMPARE(broken.existingFile(QStringLiteral("https://school.example/uploads/g.pdf")), std::optional<QString>(target.path));
}

// ---------------------------------------------------------------------------
// Downloads against the school server

void TestDownloads::downloadWritesBytesWithProgressToHundred()
{
    // The folder "out" does not exist yet, so the download has to create it.
    const QString target = m_dir->filePath(QStringLiteral("out/notice.pdf"));
    FileDownload download(m_school->url(QStringLiteral("uploads/ads/notice-1.pdf")), target);
    // Both spies are connected before start(), so no early signal is missed.
    QSignalSpy progress(&download, &FileDownload::progress);
    QSignalSpy finished(&download, &FileDownload::finished);
    QVERIFY(download.start());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), true);

    const QByteArray served = fileBytes(QDir(SchoolServer::defaultFilesDirectory()).filePath(QStringLiteral("uploads/ads/notice-1.pdf")));
    // Without this check two unreadable files would compare as equal, since fileBytes() returns an
    // empty array for both.
    QVERIFY(!served.isEmpty());
    QCOMPARE(fileBytes(target), served);
    QVERIFY(!progress.isEmpty());
    const QList<QVariant> last = progress.last();
    QCOMPARE(downloadnaming::percent(last.at(0).toLongLong(), last.at(1).toLongLong()), 100);
    // The folder holds the finished file alone: no temporary file stays beside it.
    QCOMPARE(everything(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("notice.pdf")});
}

// The request for a file must carry neither the authorization header nor the API key. The check
// reads what the server received, not what the client meant to send.
void TestDownloads::downloadSendsNoSharedHeaders()
{
    FileDownload download(m_school->url(QStringLiteral("uploads/ads/notice-1.pdf")), m_dir->filePath(QStringLiteral("n.pdf")));
    QSignalSpy finished(&download, &FileDownload::finished);
    download.start();
    QVERIFY(finished.wait(10000));
    const QList<RecordedRequest> requests = m_school->server().requestsTo(QStringLiteral("uploads/ads/notice-1.pdf"));
    QCOMPARE(requests.size(), 1);
    QVERIFY(!requests.first().hasHeader("authorization"));
    QVERIFY(!requests.first().hasHeader("x-api-key"));
}

void TestDownloads::failedDownloadLeavesNoPartialFile_data()
{
    QTest::addColumn<QString>("path");
    // 0 stands for no forced status: the row then relies on another fault or, for the missing
    // file, on the server's ordinary answer.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("truncateTo");  // -1: the whole answer
    QTest::newRow("server error") << "uploads/ads/notice-1.pdf" << 500 << false << -1;
    QTest::newRow("forbidden with a body") << "uploads/ads/notice-1.pdf" << 403 << false << -1;
    QTest::newRow("connection dropped") << "uploads/ads/notice-1.pdf" << 0 << true << -1;
    QTest::newRow("missing file") << "uploads/ads/none.pdf" << 0 << false << -1;
    // The connection closes after part of the file, over TLS.
    QTest::newRow("cut after part of the file") << "uploads/ads/notice-1.pdf" << 0 << false << 100;
    QTest::newRow("cut before the body") << "uploads/ads/notice-1.pdf" << 0 << false << 0;
}

void TestDownloads::failedDownloadLeavesNoPartialFile()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(bool, drop);
    QFETCH(int, truncateTo);
    Fault fault;
    fault.status = status;
    // An error answer with a body tests that the page is not stored as if it were the document.
    if (status)
        fault.body = "<html>error page</html>";
    fault.drop = drop;
    fault.truncateBodyTo = truncateTo;
    // Truncating to 0 bytes is a fault of its own, hence >= 0 with -1 for none. The missing-file
    // row sets no fault at all.
    if (status || drop || truncateTo >= 0)
        m_school->server().setFault(path, fault);

    const QString folder = m_dir->filePath(QStringLiteral("out"));
    FileDownload download(m_school->url(path), QDir(folder).filePath(QStringLiteral("doc.pdf")));
    QSignalSpy finished(&download, &FileDownload::finished);
    download.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), false);
    // The second argument of finished carries the error text, which must not be empty after a
    // failure.
    QVERIFY(!finished.first().at(1).toString().isEmpty());
    QCOMPARE(everything(folder), QStringList{});
}

void TestDownloads::truncatedAnswerRemovesWrittenPart()
{
    // A server that announces more than it sends and then hangs up, so part
    // of the file has been written when the download fails. (The temporary
    // file may be unnamed until it is committed, so the folder is not
    // looked at mid-way.)
    QTcpServer server;
    // Loopback with a port chosen by the system, so parallel runs do not collide.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, this, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            // 200000 bytes are announced and 60000 sent, so the client is still waiting for 140000
            // when the connection closes and must treat that as a failure.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: 200000\r\n\r\n");
            socket->write(QByteArray(60000, 'p'));
            socket->flush();
            // The pause lets the client receive and store the first part before the connection
            // ends; closing at once might fail the download with nothing written.
            QTimer::singleShot(300, socket, [socket] { socket->disconnectFromHost(); });
        });
    });

    const QString folder = m_dir->filePath(QStringLiteral("out"));
    FileDownload download(QStringLiteral("http://127.0.0.1:%1/uploads/ads/cut.pdf").arg(server.serverPort()),
                          QDir(folder).filePath(QStringLiteral("cut.pdf")));
    QSignalSpy finished(&download, &FileDownload::finished);
    qint64 part = 0;
    connect(&download, &FileDownload::progress, this, [&](qint64 received, qint64) { part = received; });
    download.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), false);
    // Proves that the failure came after the whole part had arrived; otherwise an empty folder
    // would say nothing about removing it.
    QCOMPARE(part, qint64(60000));
    QCOMPARE(everything(folder), QStringList{});
}

// A failed download must leave the target as it was. The old content may be replaced only once the
// new file is complete, so opening the target itself for writing would lose the earlier copy here.
void TestDownloads::failedDownloadKeepsEarlierCopy()
{
    const QString target = m_dir->filePath(QStringLiteral("kept.pdf"));
    writeFile(target, "earlier copy");
    Fault unavailable;
    unavailable.status = 503;
    m_school->server().setFault(QStringLiteral("uploads/ads/notice-1.pdf"), unavailable);
    FileDownload download(m_school->url(QStringLiteral("uploads/ads/notice-1.pdf")), target);
    QSignalSpy finished(&download, &FileDownload::finished);
    download.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), false);
    QCOMPARE(fileBytes(target), QByteArray("earlier copy"));
    QCOMPARE(everything(m_dir->path()), QStringList{QStringLiteral("kept.pdf")});
}

// ---------------------------------------------------------------------------
// File cache

void TestDownloads::cacheDownloadsOnceThenReadsDisk()
{
    FileCache cache(m_dir->filePath(QStringLiteral("cache")));
    const QString url = m_school->url(QStringLiteral("uploads/ads/notice-1.pdf"));
    QString path;
    QString error;
    QList<int> percents;
    // The object passed as second argument is the requester. The callbacks capture locals by
    // reference, so the test must wait for the answer before it returns.
    cache.getFile(url, this, [&](const QString& p, const QString& e) { path = p; error = e; },
                  [&](qint64 received, qint64 total) { percents << downloadnaming::percent(received, total); });
    // Waiting for either a path or an error ends a failed download at once, and the next line then
    // prints its reason.
    QTRY_VERIFY_WITH_TIMEOUT(!path.isEmpty() || !error.isEmpty(), 10000);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("notice-1.pdf"));
    QVERIFY(path.startsWith(cache.directory()));
    QVERIFY(!percents.isEmpty());
    QCOMPARE(percents.last(), 100);
    QCOMPARE(m_school->server().requestsTo(QStringLiteral("uploads/ads/notice-1.pdf")).size(), 1);

    // Fresh: answered at once from disk, no second request.
    QString again;
    // No event loop runs between this call and the check, so the callback must have been called
    // inside getFile().
    cache.getFile(url, this, [&](const QString& p, const QString&) { again = p; });
    QCOMPARE(again, path);
    QCOMPARE(m_school->server().requestsTo(QStringLiteral("uploads/ads/notice-1.pdf")).size(), 1);
}

void TestDownloads::cacheFetchesStaleCopyAgain()
{
    FileCache cache(m_dir->filePath(QStringLiteral("cache")));
    cache.setMaxAge(std::chrono::hours(24));
    const QString url = m_school->url(QStringLiteral("uploads/ads/notice-1.pdf"));
    QString path;
    cache.getFile(url, this, [&](const QString& p, const QString&) { path = p; });
    QTRY_VERIFY_WITH_TIMEOUT(!path.isEmpty(), 10000);
    QVERIFY(cache.freshFile(url));

    // Age is measured with the application's clock: two days pass here, against a limit of 24
    // hours, while the file on disk stays untouched.
    m_clock->setNow(m_clock->now().addDays(2));
    QVERIFY(!cache.freshFile(url));
    // Emptied so that the checks below see only the second answer, which may well be the same
    // path.
    path.clear();
    cache.getFile(url, this, [&](const QString& p, const QString&) { path = p; });
    QVERIFY(path.isEmpty());  // not answered from the stale copy at once
    QTRY_VERIFY_WITH_TIMEOUT(!path.isEmpty(), 10000);
    QCOMPARE(m_school->server().requestsTo(QStringLiteral("uploads/ads/notice-1.pdf")).size(), 2);
    // The second download restarts the age, so the file counts as fresh under the moved clock.
    QVERIFY(cache.freshFile(url));
}

void TestDownloads::cacheGivesStaleCopyWhenRefetchFails()
{
    FileCache cache(m_dir->filePath(QStringLiteral("cache")));
    cache.setMaxAge(std::chrono::hours(1));
    const QString url = m_school->url(QStringLiteral("uploads/ads/notice-1.pdf"));
    QString path;
    cache.getFile(url, this, [&](const QString& p, const QString&) { path = p; });
    QTRY_VERIFY_WITH_TIMEOUT(!path.isEmpty(), 10000);
    const QByteArray first = fileBytes(path);

    // One day against a limit of one hour makes the copy stale, so the cache has to ask the
    // server, which now drops the connection.
    m_clock->setNow(m_clock->now().addDays(1));
    Fault drop;
    drop.drop = true;
    m_school->server().setFault(QStringLiteral("uploads/ads/notice-1.pdf"), drop);
    QString stale;
    // A starting text that is not empty shows that the callback really delivered an empty error.
    QString error = QStringLiteral("unset");
    cache.getFile(url, this, [&](const QString& p, const QString& e) { stale = p; error = e; });
    QTRY_VERIFY_WITH_TIMEOUT(!stale.isEmpty(), 10000);
    // An old copy counts as a success: the requester gets the same path with no error, and the
    // failed attempt has not changed the bytes.
    QCOMPARE(stale, path);
    QVERIFY(error.isEmpty());
    QCOMPARE(fileBytes(stale), first);

    // Without any copy a failure reports an error and no path.
    QString none = QStringLiteral("unset");
    QString failure;
    const QString missing = m_school->url(QStringLiteral("uploads/ads/none.pdf"));
    cache.getFile(missing, this, [&](const QString& p, const QString& e) { none = p; failure = e; });
    QTRY_VERIFY_WITH_TIMEOUT(!failure.isEmpty(), 10000);
    QVERIFY(none.isEmpty());
    QVERIFY(!QFileInfo::exists(cache.pathFor(missing)));
}

void TestDownloads::cacheSharesOneDownload()
{
    FileCache cache(m_dir->filePath(QStringLiteral("cache")));
    const QString url = m_school->url(QStringLiteral("uploads/ads/notice-1.pdf"));
    QStringList paths;
    // The three calls are made before the event loop runs, so the first starts the download and
    // the others join it. Each callback is still called once.
    for (int i = 0; i < 3; ++i)
        cache.getFile(url, this, [&](const QString& p, const QString&) { paths << p; });
    QVERIFY(cache.isDownloading(url));
    QTRY_COMPARE_WITH_TIMEOUT(paths.size(), 3, 10000);
    QCOMPARE(paths.at(0), paths.at(2));
    QCOMPARE(m_school->server().requestsTo(QStringLiteral("uploads/ads/notice-1.pdf")).size(), 1);
}

void TestDownloads::cacheStopsDownloadWhenRequesterGoes()
{
    FileCache cache(m_dir->filePath(QStringLiteral("cache")));
    Fault slow;
    // The delay keeps the answer pending until after the requester is gone.
    slow.delayMs = 400;
    m_school->server().setFault(QStringLiteral("uploads/ads/notice-1.pdf"), slow);
    const QString url = m_school->url(QStringLiteral("uploads/ads/notice-1.pdf"));
    bool called = false;
    {
        // Stands for a screen the user leaves: it is destroyed at the end of the block while its
        // download is still running.
        QObject screen;
        cache.getFile(url, &screen, [&](const QString&, const QString&) { called = true; });
        QVERIFY(cache.isDownloading(url));
    }
    // Checked without running the event loop, so destroying the last requester must stop the
    // download immediately.
    QVERIFY(!cache.isDownloading(url));
    // 600 ms is longer than the 400 ms delay, so an answer that was still being processed would
    // have called back or left a file by now.
    QTest::qWait(600);
    QVERIFY(!called);
    QVERIFY(!cache.freshFile(url));
    QCOMPARE(everything(QFileInfo(cache.pathFor(url)).absolutePath()), QStringList{});
}

void TestDownloads::cacheKeysByAddress()
{
    FileCache cache(m_dir->filePath(QStringLiteral("cache")));
    const QString a = QStringLiteral("https://school.example/uploads/ads/x.pdf");
    const QString b = QStringLiteral("https://school.example/uploads/ads_staff/x.pdf");
    // Both addresses end in x.pdf, so a cache keyed by file name alone would hand out one document
    // for the other.
    QVERIFY(cache.pathFor(a) != cache.pathFor(b));
    QCOMPARE(QFileInfo(cache.pathFor(a)).fileName(), QStringLiteral("x.pdf"));
    QCOMPARE(cache.pathFor(a), cache.pathFor(a));
    // A hostile last segment still stays inside the cache.
    const QString hostile = cache.pathFor(QStringLiteral("https://school.example/uploads/%2E%2E%2F%2E%2E%2Fetc"));
    // The slash at the end matters: without it a neighbour such as "cache2" would pass as being
    // inside "cache".
    QVERIFY(QDir::cleanPath(hostile).startsWith(QDir::cleanPath(cache.directory()) + QLatin1Char('/')));
    // Exactly one folder lies between the cache directory and the file, even for this address.
    QCOMPARE(QFileInfo(QFileInfo(hostile).absolutePath()).absolutePath(), QDir::cleanPath(cache.directory()));
}

// Grade files and reports are personal: under the widest umask the cache's
// folders are still 0700 and its files 0600, and so is the download record.
void TestDownloads::cachedFilesAreOwnerOnly()
{
    // With a umask of 0 the system takes no permission bits away, so the modes checked below are
    // those the code itself asked for.
    const mode_t oldUmask = ::umask(0);
    // The umask belongs to the whole process. The guard restores it even when a failing check
    // returns early, so later tests are not affected.
    const auto restore = qScopeGuard([oldUmask] { ::umask(oldUmask); });
    const QString root = m_dir->filePath(QStringLiteral("cache"));
    FileCache cache(QDir(root).filePath(QStringLiteral("velmora/files")));
    const QString url = m_school->url(QStringLiteral("uploads/ads/notice-1.pdf"));
    QString path;
    QString error;
    cache.getFile(url, this, [&](const QString& p, const QString& e) { path = p; error = e; });
    QTRY_VERIFY_WITH_TIMEOUT(!path.isEmpty() || !error.isEmpty(), 10000);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Covers the whole chain from the outermost folder to the one holding the file, since parents
    // created along the way must be closed to others too.
    for (const QString& folder : QStringList{root, QFileInfo(cache.directory()).absolutePath(), cache.directory(),
                                             QFileInfo(path).absolutePath()})
        QVERIFY2(fileMode(folder) == 0700, qPrintable(QStringLiteral("%1: %2").arg(folder).arg(fileMode(folder), 0, 8)));
    QCOMPARE(fileMode(path), 0600);

    // Neither "data" nor "velmora" exists yet, so the registry has to create the folders, with
    // modes as strict as those of the cache.
    const QString record = m_dir->filePath(QStringLiteral("data/velmora/downloads.json"));
    QVERIFY(DownloadRegistry(record).record(url, path));
    QCOMPARE(fileMode(record), 0600);
    QCOMPARE(fileMode(QFileInfo(record).absolutePath()), 0700);
}

// Log-out's clear: every cached file goes, and a download still running stops
// without leaving a file; its requester hears that nothing came.
void TestDownloads::clearEmptiesTheCacheAndStopsDownloads()
{
    FileCache cache(m_dir->filePath(QStringLiteral("cache")));
    const QString url = m_school->url(QStringLiteral("uploads/ads/notice-1.pdf"));
    QString path;
    cache.getFile(url, this, [&](const QString& p, const QString&) { path = p; });
    QTRY_VERIFY_WITH_TIMEOUT(!path.isEmpty(), 10000);
    QVERIFY(QFileInfo::exists(path));

    Fault slow;
    slow.delayMs = 400;
    // The fault is set on the prefix "uploads/" and only after the first file has arrived, so it
    // slows the second download alone.
    m_school->server().setFault(QStringLiteral("uploads/"), slow);
    const QString other = m_school->url(QStringLiteral("uploads/ads/reading-list.txt"));
    // The optional tells a callback that never came from one that came with an empty path.
    std::optional<QString> otherPath;
    QString otherError;
    cache.getFile(other, this, [&](const QString& p, const QString& e) {
        otherPath = p;
        otherError = e;
    });
    QVERIFY(cache.isDownloading(other));

    // The checks that follow run without the event loop, so clear() must stop the download and
    // tell its requester before it returns.
    cache.clear();
    QVERIFY(!cache.isDownloading(other));
    QVERIFY(otherPath.has_value());
    QVERIFY(otherPath->isEmpty());
    QVERIFY(!otherError.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!cache.freshFile(url));
    // Waits past the 400 ms delay, so a download that was not really stopped would have put its
    // file back.
    QTest::qWait(600);
    // The cache may remove its directory or just empty it; both are accepted.
    QVERIFY(!QFileInfo::exists(cache.directory()) || everything(cache.directory()).isEmpty());
}

// ---------------------------------------------------------------------------
// Saving a photo

void TestDownloads::saveImageWritesRealFormat()
{
    // The folder is passed in explicitly, so the photo lands in the temporary folder and not in
    // the user's Pictures.
    const QString folder = m_dir->filePath(QStringLiteral("Pictures/MyApp"));
    std::optional<imagesaving::Outcome> outcome;
    imagesaving::downloadImage(m_school->url(QStringLiteral("userprofile/img_avatar1.png")), this,
                               [&](const imagesaving::Outcome& o) { outcome = o; }, folder);
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 10000);
    QCOMPARE(outcome->result, imagesaving::Result::Saved);
    QVERIFY(outcome->path.endsWith(QLatin1String(".png")));
    const QString served = QDir(SchoolServer::defaultFilesDirectory()).filePath(QStringLiteral("userprofile/img_avatar1.png"));
    // The saved photo equals the served file byte for byte, so it must not be decoded and encoded
    // again on the way.
    QCOMPARE(fileBytes(outcome->path), fileBytes(served));
    const RecordedRequest request = m_school->server().requestsTo(QStringLiteral("userprofile/img_avatar1.png")).first();
    QVERIFY(!request.hasHeader("authorization"));
}

void TestDownloads::saveImageOfMissingPhotoWritesNothing()
{
    const QString folder = m_dir->filePath(QStringLiteral("Pictures/MyApp"));
    std::optional<imagesaving::Outcome> outcome;
    imagesaving::downloadImage(m_school->url(QStringLiteral("uploads/News/none.jpg")), this,
                               [&](const imagesaving::Outcome& o) { outcome = o; }, folder);
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 10000);
    // A failed download has its own result value, which tells it apart from a photo that was
    // saved.
    QCOMPARE(outcome->result, imagesaving::Result::DownloadFailed);
    // Creating the folder before the failure is allowed, but nothing may be left in it.
    QVERIFY(!QFileInfo::exists(folder) || QDir(folder).isEmpty());
}

VELMORA_TEST_GUILESS_MAIN(TestDownloads)
#include "tst_downloads.moc"
