// The viewers' rules without widgets: gallery addresses and positions, the
// gallery's page direction, saving photos, the short-video rules, what may
// be opened outside the application, and the print preview's page formats.

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/Preferences.h"
#include "Services/Pdf/PageFormats.h"
#include "Services/Platform/OpenPolicy.h"
#include "Services/Setting/showType.h"
#include "Services/Video/ShortVideoRules.h"
#include "Services/Viewer/GalleryRules.h"
#include "Services/Viewer/ImageSaving.h"
#include "TestMain.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>
#include <QtTest>

using openpolicy::FileOpenAction;
using shortvideo::TapRequest;

// Feeds literal inputs to free functions and one small position object and compares what comes
// back, so no window is needed. Most checks are a pair: a _data slot fills a table, and Qt Test
// runs the slot of the same name once per row, fetching columns by name. init() installs settings,
// preferences and a fixed clock in the shared services() object before each run, and cleanup()
// takes them away again. The tests share one temporary directory, so the file names they write
// there must not collide. The metatype declarations let the enums travel through QVariant as table
// columns.
Q_DECLARE_METATYPE(FileOpenAction)
Q_DECLARE_METATYPE(TapRequest)
Q_DECLARE_METATYPE(QLocale::Territory)
Q_DECLARE_METATYPE(pageformats::PageFormat)

namespace {

// Encodes a small plain picture in memory, so the tests need no image files on disk. QBuffer
// writes straight into bytes, so nothing has to be flushed before the return.
QByteArray imageBytes(const char* format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill is what gives it defined content.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order they are
// declared. A slot whose name ends in _data is not a test itself; it supplies the rows for the
// slot without that ending, so the two names must be changed together.
class TestViewerRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void galleryAddressPerKind_data();
    void galleryAddressPerKind();
    void galleryPosition_data();
    void galleryPosition();
    void galleryDirection();
    void settingShowTypeKeepsRunValueAndWritesPreference();

    void picturesFolderIsPlatformPicturesLocation();
    void imageSuffixFollowsRealFormat_data();
    void imageSuffixFollowsRealFormat();
    void writeImageNamesAndCreatesFolders();
    void writeImageRefusesNonPictures();
    void writeImageReportsUnwritableFolder();

    void hashtags_data();
    void hashtags();
    void avatarAndVideoAddresses();
    void descriptionLength();
    void likeTapTable_data();
    void likeTapTable();
    void hostedVideoId_data();
    void hostedVideoId();

    void fileOpenDecision_data();
    void fileOpenDecision();
    void fileContentOverridesName_data();
    void fileContentOverridesName();
    void linkSchemes_data();
    void linkSchemes();

    void defaultPageFormat_data();
    void defaultPageFormat();
    void pageFormatSizes();
    void placeOnPaper_data();
    void placeOnPaper();

private:
    // Created with the test object and deleted with its contents when that object goes, so files
    // from one test are still there in the next. Names such as "Pictures", "refused" and "blocker"
    // have to stay distinct.
    QTemporaryDir m_dir;
};

// Runs before each test and again before each table row, so no row depends on services set by an
// earlier one. The preferences path is the same each time; the directory is not renewed between
// rows.
void TestViewerRules::init()
{
    // A failed check in init() makes Qt Test skip the test body, so nothing runs without a usable
    // directory.
    QVERIFY(m_dir.isValid());
    AppSettings settings;
    // The address ends in a slash. The expected avatar and video addresses further down are built
    // on exactly this value.
    settings.apiBaseUrl = QStringLiteral("https://school.example/");
    services().setSettings(settings);
    services().setPreferences(std::make_shared<Preferences>(m_dir.filePath(QStringLiteral("prefs.ini"))));
    // Time stands still during a test, which makes the time part of saved file names predictable.
    services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 12, 1), QTime(8, 0), Qt::UTC)));
    // The page direction chosen during a run has its own reset call, made here and in cleanup(),
    // so a value set by one test cannot show up in the next.
    resetShowChapterType();
}

void TestViewerRules::cleanup()
{
    services().reset();
    resetShowChapterType();
}

// ---------------------------------------------------------------------------
// Gallery

void TestViewerRules::galleryAddressPerKind_data()
{
    // The items are kept as raw JSON text and parsed in the test, so a row shows the list as it
    // would be received.
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("urls");

    const QString api = QStringLiteral("https://school.example/");
    // For this kind the list holds plain file names. The key "img" is passed all the same, and the
    // result must not depend on it.
    QTest::newRow("Post: file names, key unused")
        << QByteArray(R"(["a.jpg", "b.jpg"])") << "Post" << "img" << api + "uploads/post/12/"
        << QStringList{api + "uploads/post/12/a.jpg", api + "uploads/post/12/b.jpg"};
    QTest::newRow("Post: announcement files")
        << QByteArray(R"(["notice-1.pdf"])") << "Post" << "files" << api + "uploads/ads/"
        << QStringList{api + "uploads/ads/notice-1.pdf"};
    QTest::newRow("photos: rows by image, double slash kept")
        << QByteArray(R"([{"id":"1","image":"photo-1.jpg"},{"id":"2","image":"photo-2.jpg"}])") << "photos" << "image"
        << api + "/Photos/" << QStringList{api + "/Photos/photo-1.jpg", api + "/Photos/photo-2.jpg"};
    QTest::newRow("event: rows by image1")
        << QByteArray(R"([{"image1":"photo-3.jpg"}])") << "event" << "image1" << api + "uploads/Events/29/"
        << QStringList{api + "uploads/Events/29/photo-3.jpg"};
    QTest::newRow("activities: rows by image1")
        << QByteArray(R"([{"image1":"a1.jpg"}])") << "activities" << "image1" << api + "uploads/activities_student/7/"
        << QStringList{api + "uploads/activities_student/7/a1.jpg"};
    QTest::newRow("slider: rows by img")
        << QByteArray(R"([{"img":"slide-1.jpg"},{"img":"slide-2.jpg"}])") << "slider" << "img" << api + "uploads/Slider/"
        << QStringList{api + "uploads/Slider/slide-1.jpg", api + "uploads/Slider/slide-2.jpg"};
    // Five entries give five empty addresses, not an empty list. Keeping the length means index n
    // of the result still belongs to entry n of the input. The text "null" counts as no value,
    // just like a real null, and so does a value made of blanks.
    QTest::newRow("rows: missing, null and blank values give no address")
        << QByteArray(R"([{"other":"x.jpg"},{"img":null},{"img":"null"},{"img":"  "},"loose.jpg"])") << "slider"
        << "img" << api << QStringList{QString(), QString(), QString(), QString(), QString()};
    // The reverse of the previous row: an object among plain names yields an empty address at
    // index 0, and "y.jpg" keeps its place at index 1.
    QTest::newRow("Post: a row where a name is expected gives no address")
        << QByteArray(R"([{"img":"x.jpg"}, "y.jpg"])") << "Post" << "img" << api
        << QStringList{QString(), api + "y.jpg"};
    // Valid JSON that is an object must parse and then give no addresses at all.
    QTest::newRow("not a list") << QByteArray(R"({"img":"x.jpg"})") << "slider" << "img" << api << QStringList{};
}

void TestViewerRules::galleryAddressPerKind()
{
    QFETCH(QByteArray, items);
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, base);
    QFETCH(QStringList, urls);

    // The parse result is checked before it is dereferenced, so broken test data fails here and
    // not inside the gallery functions.
    const std::optional<Json> parsed = json::parse(QByteArrayView(items));
    QVERIFY(parsed);
    QCOMPARE(gallery::photoUrls(*parsed, kind, key, base), urls);
    // Out of range asks for nothing.
    QCOMPARE(gallery::photoUrl(*parsed, -1, kind, key, base), QString());
    // The number of addresses is the first index past the end: 2 for a list of two photos, and 0
    // for the row that is not a list, where even the first index has to give nothing.
    QCOMPARE(gallery::photoUrl(*parsed, int(urls.size()), kind, key, base), QString());
}

void TestViewerRules::galleryPosition_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("steps");  // n: next, p: previous, digits: slider value
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("counter");

    QTest::newRow("opened at 3 of 5") << 5 << 3 << "" << 3 << "4/5";
    QTest::newRow("next on the fifth stays") << 5 << 3 << "nn" << 4 << "5/5";
    QTest::newRow("previous on the first stays") << 5 << 0 << "p" << 0 << "1/5";
    QTest::newRow("next then previous") << 5 << 1 << "np" << 1 << "2/5";
    // Slider values count from zero while the counter counts from one, so value 1 is the second
    // photo and reads "2/5".
    QTest::newRow("slider to 1 shows the second") << 5 << 4 << "1" << 1 << "2/5";
    // With five photos the last index is 4, so a slider value of 9 ends there and the counter
    // reads "5/5".
    QTest::newRow("slider past the end clamps") << 5 << 0 << "9" << 4 << "5/5";
    QTest::newRow("start past the end clamps") << 3 << 7 << "" << 2 << "3/3";
    QTest::newRow("negative start clamps") << 3 << -2 << "" << 0 << "1/3";
    QTest::newRow("one photo") << 1 << 0 << "npn0" << 0 << "1/1";
    // With no photos the index stays 0 whatever the steps are, and the counter shows "0/0" and not
    // "1/0".
    QTest::newRow("empty gallery") << 0 << 0 << "np2" << 0 << "0/0";
}

void TestViewerRules::galleryPosition()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(QString, steps);
    QFETCH(int, index);
    QFETCH(QString, counter);

    gallery::Position position(count, start);
    // Each character is one step, so a slider value in the table can only be a single digit. In
    // "npn0" the last step moves the slider to 0.
    for (QChar step : steps) {
        if (step == QLatin1Char('n'))
            position.next();
        else if (step == QLatin1Char('p'))
            position.previous();
        else
            position.moveTo(step.digitValue());
    }
    QCOMPARE(position.index(), index);
    QCOMPARE(position.counterText(), counter);
    // The label is the index plus one, so index 3 reads "4". An empty gallery also has index 0,
    // and the count is what tells it apart from the first photo.
    QCOMPARE(position.sliderLabel(), count > 0 ? QString::number(index + 1) : QStringLiteral("0"));
    // One whole step per photo: the slider runs over the photos' indexes.
    QCOMPARE(position.sliderMaximum(), count > 0 ? count - 1 : 0);
}

// The match is exact and case-sensitive: "Vertical" and an unset value both count as not vertical.
void TestViewerRules::galleryDirection()
{
    QVERIFY(gallery::isVertical(QStringLiteral("vertical")));
    QVERIFY(!gallery::isVertical(QStringLiteral("horizontal")));
    QVERIFY(!gallery::isVertical(QString()));
    QVERIFY(!gallery::isVertical(QStringLiteral("Vertical")));
}

// The setting lives in two places, the value for this run and the stored preference. Both must
// follow each call, and the second call must replace the first value in both.
void TestViewerRules::settingShowTypeKeepsRunValueAndWritesPreference()
{
    QCOMPARE(showChapterType(), QString());
    settingShowType(QStringLiteral("vertical"));
    QCOMPARE(showChapterType(), QStringLiteral("vertical"));
    QCOMPARE(services().preferences().text(QStringLiteral("show_chapter_type")), QStringLiteral("vertical"));
    settingShowType(QStringLiteral("horizontal"));
    QCOMPARE(showChapterType(), QStringLiteral("horizontal"));
    QCOMPARE(services().preferences().text(QStringLiteral("show_chapter_type")), QStringLiteral("horizontal"));
    // A new run starts unset although the preference is stored.
    resetShowChapterType();
    QCOMPARE(showChapterType(), QString());
    // Resetting the run value must leave the stored preference alone.
    QVERIFY(services().preferences().contains(QStringLiteral("show_chapter_type")));
}

// ---------------------------------------------------------------------------
// Saving photos

void TestViewerRules::picturesFolderIsPlatformPicturesLocation()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // An empty location would turn the expected folder into a path relative to the working
    // directory, so that case is ruled out first.
    QVERIFY(!pictures.isEmpty());
    QCOMPARE(imagesaving::picturesFolder(), QDir(pictures).filePath(QStringLiteral("MyApp")));
}

void TestViewerRules::imageSuffixFollowsRealFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    // The suffix comes from the bytes alone, as no file name is passed. JPEG data must give "jpg"
    // and not "jpeg".
    QTest::newRow("jpeg") << imageBytes("JPG") << "jpg";
    QTest::newRow("png") << imageBytes("PNG") << "png";
    QTest::newRow("bmp") << imageBytes("BMP") << "bmp";
    QTest::newRow("html error page") << QByteArray("<html><body>Not found</body></html>") << "";
    QTest::newRow("empty") << QByteArray() << "";
    // A drawing is not accepted as a photo: well-formed SVG gets the same empty suffix as an HTML
    // page or no data.
    QTest::newRow("svg drawing") << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)") << "";
}

void TestViewerRules::imageSuffixFollowsRealFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    QCOMPARE(imagesaving::imageSuffix(bytes), suffix);
}

void TestViewerRules::writeImageNamesAndCreatesFolders()
{
    const QString folder = m_dir.filePath(QStringLiteral("Pictures/MyApp"));
    // The parent folder must be missing at this point, or the test would not show that writeImage
    // creates both levels, "Pictures" and "MyApp".
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("Pictures"))));
    const QByteArray png = imageBytes("PNG");

    // Both saves use the same bytes, the same folder and the same frozen time, so the random part
    // of the name is the only thing that can keep the second from replacing the first.
    const imagesaving::Outcome first = imagesaving::writeImage(png, folder);
    QCOMPARE(first.result, imagesaving::Result::Saved);
    const imagesaving::Outcome second = imagesaving::writeImage(png, folder);
    QCOMPARE(second.result, imagesaving::Result::Saved);

    // Two saves, two files: eight random characters, "_", the clock's
    // milliseconds, and the real format's suffix.
    QVERIFY(first.path != second.path);
    // The fixed clock stands at 1764576000000 milliseconds, so a valid name looks like
    // "aB3dE6gH_1764576000000.png".
    const QString ms = QString::number(services().clock().now().toMSecsSinceEpoch());
    // The anchors at both ends make the whole file name match, so extra characters before or after
    // it fail the test.
    const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]{8}_") + ms + QStringLiteral("\\.png$"));
    for (const QString& path : {first.path, second.path}) {
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
        QVERIFY2(name.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), png);  // written as received
    }
    // Exactly two files also shows that no visible temporary file is left beside the saved ones.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
}

void TestViewerRules::writeImageRefusesNonPictures()
{
    const QString folder = m_dir.filePath(QStringLiteral("refused"));
    // Data that is no picture is reported as a failed download and not as a failed write, so the
    // two outcomes can be told apart.
    const imagesaving::Outcome outcome = imagesaving::writeImage(QByteArray("<html>oops</html>"), folder);
    QCOMPARE(outcome.result, imagesaving::Result::DownloadFailed);
    QVERIFY(outcome.path.isEmpty());
    // Holds whether or not the folder was created, since listing a folder that does not exist
    // gives an empty list.
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
}

void TestViewerRules::writeImageReportsUnwritableFolder()
{
    // A file where the folder should be.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    // A plain file in the path makes creating "blocker/MyApp" impossible whatever the user's
    // rights are. Removing write permission would not stop an administrator account.
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The bytes are a valid JPEG, so the only thing left to fail is the writing.
    const imagesaving::Outcome outcome = imagesaving::writeImage(imageBytes("JPG"), blocker + QStringLiteral("/MyApp"));
    QCOMPARE(outcome.result, imagesaving::Result::WriteFailed);
    QVERIFY(outcome.path.isEmpty());
}

// ---------------------------------------------------------------------------
// Short video

void TestViewerRules::hashtags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("null") << "null" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("two") << "a, b" << QStringList{"a", "b"};
    QTest::newRow("arabic") << "علوم, مختبر" << QStringList{"علوم", "مختبر"};
    // The separator is a comma followed by a blank. Splitting "a, , b" there gives "a", an empty
    // piece and "b", and the empty piece is dropped.
    QTest::newRow("blank tag dropped") << "a, , b" << QStringList{"a", "b"};
    QTest::newRow("comma without blank is one tag") << "a,b" << QStringList{"a,b"};
}

void TestViewerRules::hashtags()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tags);
    QCOMPARE(shortvideo::hashtags(text), tags);
}

void TestViewerRules::avatarAndVideoAddresses()
{
    // A missing picture can arrive as the text "null" or as an empty string, and both must lead to
    // the default avatar. The host part comes from the settings made in init().
    QCOMPARE(shortvideo::avatarUrl(QStringLiteral("null")), QStringLiteral("https://school.example/userprofile/img_avatar1.png"));
    QCOMPARE(shortvideo::avatarUrl(QString()), QStringLiteral("https://school.example/userprofile/img_avatar1.png"));
    QCOMPARE(shortvideo::avatarUrl(QStringLiteral("student-1.jpg")), QStringLiteral("https://school.example/uploads/Student/student-1.jpg"));
    QCOMPARE(shortvideo::videoUrl(QStringLiteral("clip-1.webm")), QStringLiteral("https://school.example/Video/clip-1.webm"));
}

void TestViewerRules::descriptionLength()
{
    // The limit lies between these two lengths: 49 characters are still short, 50 are already
    // long.
    QVERIFY(!shortvideo::isLongDescription(QString(49, QLatin1Char('x'))));
    QVERIFY(shortvideo::isLongDescription(QString(50, QLatin1Char('x'))));
}

void TestViewerRules::likeTapTable_data()
{
    QTest::addColumn<bool>("student");
    QTest::addColumn<QString>("status");
    QTest::addColumn<TapRequest>("request");
    // Without a signed-in student the status plays no part: "0", "1" and "false" all ask for
    // sign-in.
    QTest::newRow("guest, status 0") << false << "0" << TapRequest::AskToSignIn;
    QTest::newRow("guest, status 1") << false << "1" << TapRequest::AskToSignIn;
    QTest::newRow("guest, status false") << false << "false" << TapRequest::AskToSignIn;
    QTest::newRow("student, status 1 removes") << true << "1" << TapRequest::Remove;
    QTest::newRow("student, status 0 adds") << true << "0" << TapRequest::Add;
    // For a student "1" means the like is already set, so a tap removes it. The other values,
    // "null" and "false" included, count as not liked, so a tap adds one.
    QTest::newRow("student, status null adds") << true << "null" << TapRequest::Add;
    QTest::newRow("student, status false adds") << true << "false" << TapRequest::Add;
}

void TestViewerRules::likeTapTable()
{
    QFETCH(bool, student);
    QFETCH(QString, status);
    QFETCH(TapRequest, request);
    QCOMPARE(shortvideo::tapRequest(student, status), request);
}

void TestViewerRules::hostedVideoId_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("id");
    QTest::newRow("watch") << "https://www.youtube.com/watch?v=aqz-KE-bpKQ" << "aqz-KE-bpKQ";
    // The id is taken from the "v" parameter wherever it stands in the query, and what follows the
    // next "&" is not part of it.
    QTest::newRow("watch with more query") << "https://youtube.com/watch?feature=share&v=aqz-KE-bpKQ&t=3" << "aqz-KE-bpKQ";
    QTest::newRow("mobile") << "https://m.youtube.com/watch?v=aqz-KE-bpKQ" << "aqz-KE-bpKQ";
    QTest::newRow("short link") << "https://youtu.be/aqz-KE-bpKQ?si=x" << "aqz-KE-bpKQ";
    QTest::newRow("shorts") << "https://www.youtube.com/shorts/aqz-KE-bpKQ" << "aqz-KE-bpKQ";
    QTest::newRow("embed") << "https://www.youtube-nocookie.com/embed/aqz-KE-bpKQ" << "aqz-KE-bpKQ";
    // Without a scheme a URL parser takes the host for part of the path, so this form tests a
    // separate case.
    QTest::newRow("no scheme") << "youtu.be/aqz-KE-bpKQ" << "aqz-KE-bpKQ";
    QTest::newRow("bare id") << "aqz-KE-bpKQ" << "aqz-KE-bpKQ";
    QTest::newRow("no id") << "https://www.youtube.com/" << "";
    QTest::newRow("id too short") << "https://youtu.be/abc" << "";
    // The address has the right shape and a well-formed id, but the host decides, so no id is
    // returned.
    QTest::newRow("other site") << "https://video.example/watch?v=aqz-KE-bpKQ" << "";
    QTest::newRow("script in id") << "https://youtu.be/<script>x" << "";
    QTest::newRow("empty") << "" << "";
}

void TestViewerRules::hostedVideoId()
{
    QFETCH(QString, link);
    QFETCH(QString, id);
    QCOMPARE(shortvideo::hostedVideoId(link), id);
    // hostedEmbedUrl does not check the id. For the rows with an empty id the result is the bare
    // prefix, so a caller has to test the id before using the address.
    QCOMPARE(shortvideo::hostedEmbedUrl(id), QStringLiteral("https://www.youtube.com/embed/") + id);
}

// ---------------------------------------------------------------------------
// Opening outside the application

void TestViewerRules::fileOpenDecision_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<FileOpenAction>("action");
    QTest::newRow("pdf") << "grades.pdf" << FileOpenAction::OpenWithAssociatedProgram;
    QTest::newRow("jpg") << "photo.jpg" << FileOpenAction::OpenWithAssociatedProgram;
    QTest::newRow("docx") << "permission.docx" << FileOpenAction::OpenWithAssociatedProgram;
    QTest::newRow("upper-case suffix") << "SCAN.PDF" << FileOpenAction::OpenWithAssociatedProgram;
    QTest::newRow("txt") << "reading list.txt" << FileOpenAction::OpenWithAssociatedProgram;
    QTest::newRow("exe") << "setup.exe" << FileOpenAction::ShowInFolder;
    // Only the last suffix counts: "grades.pdf.exe" is judged as "exe", not as "pdf".
    QTest::newRow("pdf then exe") << "grades.pdf.exe" << FileOpenAction::ShowInFolder;
    QTest::newRow("macro document") << "sheet.xlsm" << FileOpenAction::ShowInFolder;
    QTest::newRow("shell script") << "run.sh" << FileOpenAction::ShowInFolder;
    QTest::newRow("desktop launcher") << "open.desktop" << FileOpenAction::ShowInFolder;
    QTest::newRow("svg") << "drawing.svg" << FileOpenAction::ShowInFolder;
    QTest::newRow("no extension") << "README" << FileOpenAction::ShowInFolder;
    QTest::newRow("trailing dot") << "notes." << FileOpenAction::ShowInFolder;
    // QFileInfo reports the suffix "pdf" for this name, so looking at the suffix alone would open
    // it. A name with nothing before the dot has to be handled separately.
    QTest::newRow("dot file only") << ".pdf" << FileOpenAction::ShowInFolder;
    QTest::newRow("in a folder") << "/tmp/cache/ab12/grades.pdf" << FileOpenAction::OpenWithAssociatedProgram;
}

void TestViewerRules::fileOpenDecision()
{
    QFETCH(QString, name);
    QFETCH(FileOpenAction, action);
    QCOMPARE(openpolicy::actionForName(name), action);
}

void TestViewerRules::fileContentOverridesName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<FileOpenAction>("action");
    QTest::newRow("real pdf") << "a.pdf" << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n") << FileOpenAction::OpenWithAssociatedProgram;
    QTest::newRow("plain text") << "a.txt" << QByteArray("Bring a hat.\n") << FileOpenAction::OpenWithAssociatedProgram;
    // The literal is split after \x7f because a hex escape takes in all hex digits that follow,
    // and the E of "ELF" is one. The length 20 is given because the data contains zero bytes, at
    // which a plain C string would end.
    QTest::newRow("program named pdf") << "b.pdf" << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x3e\x00", 20)
                                       << FileOpenAction::ShowInFolder;
    // The first line marks the text as a script, which outweighs the otherwise openable suffix
    // "txt".
    QTest::newRow("script named txt") << "c.txt" << QByteArray("#!/bin/sh\necho hi\n") << FileOpenAction::ShowInFolder;
    // The name alone already keeps this file in its folder, and the content must not change that.
    // The length 4 keeps the final zero byte.
    QTest::newRow("exe stays in folder") << "d.exe" << QByteArray("MZ\x90\x00", 4) << FileOpenAction::ShowInFolder;
}

void TestViewerRules::fileContentOverridesName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(FileOpenAction, action);
    const QString path = m_dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered bytes to disk. Without it actionForFile could read an empty or
    // partial file and judge the wrong content.
    file.close();
    QCOMPARE(openpolicy::actionForFile(path), action);
}

void TestViewerRules::linkSchemes_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("openable");
    QTest::newRow("https") << "https://school.example/Gallery.php?id=2" << true;
    QTest::newRow("http") << "http://school.example/" << true;
    // QUrl turns the scheme into lower case while parsing, so "HTTPS" must be accepted like
    // "https".
    QTest::newRow("upper-case scheme") << "HTTPS://school.example/" << true;
    QTest::newRow("tel") << "tel:+9647700000000" << true;
    QTest::newRow("mailto") << "mailto:office@school.example" << true;
    // Three slashes leave the host empty and make the rest a path. An allowed scheme is not
    // enough; a web link also needs a host.
    QTest::newRow("http without host") << "http:///etc/passwd" << false;
    QTest::newRow("tel without number") << "tel:" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://school.example/x" << false;
    QTest::newRow("custom scheme") << "steam://run/1" << false;
    QTest::newRow("relative") << "uploads/x.pdf" << false;
    QTest::newRow("empty") << "" << false;
}

void TestViewerRules::linkSchemes()
{
    QFETCH(QString, link);
    QFETCH(bool, openable);
    // Strict parsing makes a malformed address invalid, where QUrl's default mode would try to
    // correct it first.
    QCOMPARE(openpolicy::isOpenableLink(QUrl(link, QUrl::StrictMode)), openable);
}

// ---------------------------------------------------------------------------
// Print preview page formats

void TestViewerRules::defaultPageFormat_data()
{
    QTest::addColumn<QLocale::Territory>("territory");
    QTest::addColumn<pageformats::PageFormat>("format");
    QTest::newRow("United States") << QLocale::UnitedStates << pageformats::PageFormat::Letter;
    QTest::newRow("Canada") << QLocale::Canada << pageformats::PageFormat::Letter;
    QTest::newRow("Mexico") << QLocale::Mexico << pageformats::PageFormat::Letter;
    // A locale without a territory falls on the Letter side, not on A4.
    QTest::newRow("not set") << QLocale::AnyTerritory << pageformats::PageFormat::Letter;
    QTest::newRow("Iraq") << QLocale::Iraq << pageformats::PageFormat::A4;
    QTest::newRow("Germany") << QLocale::Germany << pageformats::PageFormat::A4;
}

void TestViewerRules::defaultPageFormat()
{
    QFETCH(QLocale::Territory, territory);
    QFETCH(pageformats::PageFormat, format);
    QCOMPARE(pageformats::defaultFor(territory), format);
}

void TestViewerRules::pageFormatSizes()
{
    const QPageLayout a4 = pageformats::layout(pageformats::PageFormat::A4, QPageLayout::Portrait);
    QCOMPARE(a4.pageSize().id(), QPageSize::A4);
    // A4 is 210 by 297 mm, or 595.28 by 841.89 points. Qt keeps this size in whole points as 595
    // by 842, so the difference of up to 0.28 needs the tolerance of 0.5.
    QVERIFY(qAbs(a4.fullRect(QPageLayout::Point).width() - 595.28) < 0.5);
    QVERIFY(qAbs(a4.fullRect(QPageLayout::Point).height() - 841.89) < 0.5);
    // 56.69 points are 20 mm: 20 / 25.4 * 72.
    QVERIFY(qAbs(a4.margins(QPageLayout::Point).left() - 56.69) < 0.05);

    const QPageLayout letter = pageformats::layout(pageformats::PageFormat::Letter, QPageLayout::Landscape);
    QCOMPARE(letter.pageSize().id(), QPageSize::Letter);
    // fullRect follows the orientation, so portrait Letter of 612 by 792 points comes back with
    // its sides swapped. The top margin of 72 points checked next is one inch.
    QCOMPARE(letter.fullRect(QPageLayout::Point).size(), QSizeF(792, 612));
    QCOMPARE(letter.margins(QPageLayout::Point).top(), 72.0);
    QCOMPARE(pageformats::label(pageformats::PageFormat::A4), QStringLiteral("A4"));
    QCOMPARE(pageformats::label(pageformats::PageFormat::Letter), QStringLiteral("Letter"));
}

void TestViewerRules::placeOnPaper_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QRectF>("placed");
    const QSizeF a4(595.28, 841.89);
    const QSizeF receipt(226.77, 500);  // 80 mm wide
    QTest::newRow("A4 on A4: full page") << a4 << a4 << QRectF(QPointF(0, 0), a4);
    // A page smaller than the paper is not enlarged. It is centred sideways, here at x = (595.28 -
    // 226.77) / 2 = 184.255, and starts at the top edge.
    QTest::newRow("receipt on A4 keeps its size") << receipt << a4
                                                   << QRectF((a4.width() - receipt.width()) / 2, 0, receipt.width(), receipt.height());
    // The page is 841.89 wide and the paper 595.28, so the scale is about 0.707. The height
    // shrinks by the same factor, from 595.28 to about 420.91, and the page stays at the top.
    QTest::newRow("landscape A4 on portrait A4 scales down") << a4.transposed() << a4
                                                              << QRectF(0, 0, a4.width(), a4.width() * a4.width() / a4.height());
    // A default QSizeF has width and height -1, so no scale can be worked out from it and the
    // result is an empty rectangle.
    QTest::newRow("empty page") << QSizeF() << a4 << QRectF();
}

void TestViewerRules::placeOnPaper()
{
    QFETCH(QSizeF, page);
    QFETCH(QSizeF, paper);
    QFETCH(QRectF, placed);
    const QRectF result = pageformats::placeOnPaper(page, paper);
    // The tolerance absorbs rounding, because the expected values may be calculated in a different
    // order than the function uses. On failure the message prints the actual rectangle.
    QVERIFY2(qAbs(result.x() - placed.x()) < 0.01 && qAbs(result.y() - placed.y()) < 0.01
                 && qAbs(result.width() - placed.width()) < 0.01 && qAbs(result.height() - placed.height()) < 0.01,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(result.x()).arg(result.y()).arg(result.width()).arg(result.height())));
}

// Because the Q_OBJECT class is declared in a .cpp file, its moc output has to be included here,
// after the full class declaration, or the program would not link.
VELMORA_TEST_GUILESS_MAIN(TestViewerRules)
#include "tst_viewer_rules.moc"
