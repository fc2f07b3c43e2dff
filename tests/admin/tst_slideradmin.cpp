// The home slider's images: the pictures sent as "1", "2", ... after the
// season code, the new set served to the home page, the count and the round
// grid, the percentage of each upload from 0, the answers of the multipart
// client (only a JSON answer of status 200 is a success; a failure is told),
// pictures only, and an upload that goes on when the screen is closed.

#include "AdminTestSupport.h"
#include "Services/Messages/WriteNotice.h"
#include "UploadTestSupport.h"

#include "Admin/Admin_Page.h"
#include "Admin/PhotoUpload.h"
#include "Admin/Website/Slider_Manage.h"
#include "Admin/Website/WebsiteUploads.h"
#include "Model/SessionValues.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"
#include "UI/ScreenRegistry.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "Widget/LottieWidget.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace tst_slideradmin {

// An upper limit for waits on the network, not a delay: each wait ends as soon as its condition
// holds, so a passing run does not take this long.
constexpr int kTimeoutMs = 60000;
const QString kSliderPath = QStringLiteral("API/Admin_kw/Slider/Slider");
const QString kFolder = QStringLiteral("uploads/Slider/");

// The seed shifts both the hue and the position of the ten frames, so the pictures differ in more
// than their ground colour. With seed 3 and i = 9 the hue is (210 + 279) % 360 = 129 and the frame
// starts at x = (333 + 33) % 300 = 66, y = 171. The remainders keep the hue in the range of
// fromHsv() and each start inside the 300 by 200 image.
QImage picture(QColor colour, int seed)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    for (int i = 0; i < 10; ++i) {
        painter.setPen(QColor::fromHsv((seed * 70 + i * 31) % 360, 180, 230));
        painter.drawRect((i * 37 + seed * 11) % 300, (i * 19) % 200, 10 + i, 8 + i);
    }
    return image;
}

using uploadtest::fileBytes;

// A row without "img" adds an empty string and is not skipped, so the list keeps one entry for
// each row and a missing name shows up in a comparison.
QStringList sliderNames(const Json& rows)
{
    QStringList names;
    for (const Json& row : rows)
        names.append(QString::fromStdString(row.value("img", std::string())));
    return names;
}

} // namespace tst_slideradmin

namespace sl_test = tst_slideradmin;

// The picture files are made once for the whole run, while the picker and the World are new for
// each test. A test opens the screen with openScreen(), sets the picked files with choose(), sends
// them with uploaded() and then reads what the server recorded.
class TestSliderAdmin : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Shared with the platform services, which hold it as the file picker. The test keeps its own
    // share so that choose() can set the next answer.
    std::shared_ptr<admintest::PresetPicker> m_picker;
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_x, m_y, m_z, m_notPicture;

    SchoolServer& server() { return m_world->server(); }

    // Gives null when the World is not ready, so callers check the result before using it. QVERIFY
    // cannot do that check in here, because on failure it returns without a value.
    Slider_Manage* openScreen()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return nullptr;
        return admintest::pushOver(*m_world, new Slider_Manage);
    }

    // Goes through pickImages(), the same entry the screen offers, with the answer set beforehand.
    // nullopt stands for a cancelled choice and an empty list for a choice of no files.
    bool choose(Slider_Manage* screen, const std::optional<QStringList>& paths)
    {
        return uploadtest::pickFiles(*m_picker, paths, [screen] { screen->pickImages(); });
    }

    // True means that uploadFinished came within the time limit, not that the pictures were saved.
    // Tests with refused or unreadable answers also expect true and then look at the message.
    static bool uploaded(Slider_Manage* screen)
    {
        return uploadtest::finishedAfterPress(screen, &Slider_Manage::uploadFinished, screen->uploadButton(),
                                              sl_test::kTimeoutMs);
    }

    static QString countText(Slider_Manage* screen) { return admintest::plain(screen->countLabel()->text()); }

private slots:
    void initTestCase()
    {
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
        m_x = m_files->filePath(QStringLiteral("x.png"));
        m_y = m_files->filePath(QStringLiteral("y.jpg"));
        m_z = m_files->filePath(QStringLiteral("z.webp"));
        // The name ends in .png but the content is plain text, so a check of the extension alone
        // would let this file through.
        m_notPicture = m_files->filePath(QStringLiteral("slides.png"));
        QVERIFY(sl_test::picture(QColor(0xE5, 0x39, 0x35), 1).save(m_x, "PNG"));
        QVERIFY(sl_test::picture(QColor(0x1E, 0x88, 0xE5), 2).save(m_y, "JPEG", 90));
        // Each picture has another format, so the byte comparisons cover PNG, JPEG and WebP.
        // Writing WebP needs the Qt image format plugin for it; without the plugin save() returns
        // false and the run stops here.
        QVERIFY(sl_test::picture(QColor(0xFD, 0xD8, 0x35), 3).save(m_z, "WEBP"));
        QVERIFY(uploadtest::writeNotPicture(m_notPicture, "a list of slides, not a picture\n"));
    }

    void init()
    {
        // A new picker for each test, so no answer set by an earlier one is left over. It is
        // installed before openScreen() builds the World.
        m_picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(m_picker);
    }

    void cleanup()
    {
        // Taken down in the reverse order of the set-up: the World goes while the platform
        // services are still the ones it was used with.
        m_world.reset();
        platform().reset();
    }

    void startsEmpty()
    {
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(screen->frame()->title(), QStringLiteral("أدارة صور السلايدر"));
        QVERIFY(screen->images().isEmpty());
        QVERIFY(!screen->isUploading());
        QCOMPARE(screen->progress(), 0.0);
        // isVisibleTo() asks whether the widget would show if the screen did, so the result does
        // not depend on the window itself being visible.
        QVERIFY(!screen->progressView()->isVisibleTo(screen));
        QCOMPARE(screen->pickButton()->text(), QStringLiteral("رفع الصور"));
        // Nothing chosen: the total is the slides the server shows now.
        const int live = int(m_world->server().data().value("slider").size());
        // With no slides on the server, a label that simply starts at 0 would pass the count
        // below. A number above 0 shows that the count was really fetched.
        QVERIFY(live > 0);
        QTRY_COMPARE_WITH_TIMEOUT(countText(screen), QStringLiteral("أجمالي الصور : ") + QString::number(live),
                                  sl_test::kTimeoutMs);
        QCOMPARE(screen->liveCount(), std::optional<int>(live));
        // Page 0 holds the hint for an empty choice and page 1 the grid, as the tests that pick
        // pictures show.
        QCOMPARE(screen->media()->currentIndex(), 0);
        auto* empty = screen->findChild<QLabel*>(QStringLiteral("sliderImagesEmpty"));
        QVERIFY(empty && empty->isVisibleTo(screen));
        QCOMPARE(empty->text(), QStringLiteral("ستظهر الصور التي ترفعها هنا"));
        QCOMPARE(screen->uploadButton()->text(), QStringLiteral("تحديث صور السلايدر"));
        QVERIFY(screen->uploadButton()->isVisibleTo(screen));
        QVERIFY(!screen->savingView()->isVisibleTo(screen));
    }

    void imagesNumberedWithoutExtension()
    {
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_x, m_y, m_z}));
        QCOMPARE(screen->images(), (QStringList{m_x, m_y, m_z}));
        QCOMPARE(countText(screen), QStringLiteral("أجمالي الصور : 3"));
        QCOMPARE(screen->media()->currentIndex(), 1);
        QCOMPARE(screen->media()->height(), Slider_Manage::kGridHeight);
        const QList<QWidget*> tiles = screen->findChildren<QWidget*>(QStringLiteral("sliderImageTile"));
        QCOMPARE(tiles.size(), 3);
        // Round frames of the picture's side with the margin and the border.
        QCOMPARE(tiles.first()->width(), Slider_Manage::kPictureSide + 12);
        QCOMPARE(screen->findChildren<QToolButton*>(QStringLiteral("sliderImageClear")).size(), 3);
        QVERIFY(uploaded(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تم تعديل الصور بنجاح"));
        QCOMPARE(screen->progress(), 100.0);

        const QList<RecordedRequest> uploads = server().requestsTo(sl_test::kSliderPath);
        QCOMPARE(uploads.size(), 1);
        const QList<RecordedPart> parts = uploads.first().parts;
        // One request carries everything: the season code as the first part, then one part for
        // each of the three pictures.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0).name, QStringLiteral("code"));
        QCOMPARE(parts.at(0).text(), session().seasonCode.value_or(QString()));
        // value_or() turns a missing code into an empty string, so the comparison above would also
        // pass with nothing on both sides. This line rules that out.
        QVERIFY(!parts.at(0).text().isEmpty());
        QVERIFY(!parts.at(0).hasFileName);
        const QStringList sources{m_x, m_y, m_z};
        // Part 0 is the code, so picture i is part i + 1 and its file name is that same number
        // without an extension. For i = 0 that is part 1, named "1", with the bytes of x.png. The
        // bytes must equal the file on disk, which rules out any re-encoding on the way.
        for (int i = 0; i < 3; ++i) {
            const RecordedPart& part = parts.at(i + 1);
            QCOMPARE(part.name, QStringLiteral("images[]"));
            QCOMPARE(part.fileName, QString::number(i + 1));
            QCOMPARE(part.contentType, QByteArray("application/octet-stream"));
            QCOMPARE(part.bytes, sl_test::fileBytes(sources.at(i)));
        }
        // The new set is what the home page's slider is served.
        const Json& slider = server().data().value("slider");
        QCOMPARE(int(slider.size()), 3);
        const QStringList names = sl_test::sliderNames(slider);
        // The order counts too: the first name served must lead to the bytes of the first picture
        // chosen. A file that is not found becomes an empty array and fails the comparison.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(server().data().file(sl_test::kFolder + names.at(i)).value_or(QByteArray()),
                     sl_test::fileBytes(sources.at(i)));
        // Stays empty until the answer has come and could be read as JSON, so the wait below
        // covers both the request and the parsing.
        std::optional<Json> served;
        net::get(net::apiAddress(QStringLiteral("API/Slider.php?code=") + session().seasonCodeText()), this,
                 [&served](const net::Reply& reply) { served = json::parse(QByteArrayView(reply.body)); });
        QTRY_VERIFY_WITH_TIMEOUT(served.has_value(), sl_test::kTimeoutMs);
        QCOMPARE(sl_test::sliderNames(*served), names);
        // The pictures stay on screen.
        QCOMPARE(screen->images().size(), 3);
        QVERIFY(!screen->progressView()->isVisibleTo(screen));
    }

    void removingTheFirstRenumbers()
    {
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_x, m_y, m_z}));
        // Made after the choice, so that only the change caused by the removal is counted.
        QSignalSpy changed(screen, &Slider_Manage::imagesChanged);
        admintest::press(screen->findChildren<QToolButton*>(QStringLiteral("sliderImageClear")).first());
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(screen->images(), (QStringList{m_y, m_z}));
        QCOMPARE(countText(screen), QStringLiteral("أجمالي الصور : 2"));
        QVERIFY(uploaded(screen));
        const QList<RecordedRequest> uploads = server().requestsTo(sl_test::kSliderPath);
        QCOMPARE(uploads.size(), 1);
        const QList<RecordedPart> parts = uploads.first().parts;
        QCOMPARE(parts.size(), 3);
        // The numbers come from the places at the time of sending and not from the first choice:
        // y.jpg was second and is now "1", and z.webp moves from third to "2".
        QCOMPARE(parts.at(1).fileName, QStringLiteral("1"));
        QCOMPARE(parts.at(1).bytes, sl_test::fileBytes(m_y));
        QCOMPARE(parts.at(2).fileName, QStringLiteral("2"));
        QCOMPARE(parts.at(2).bytes, sl_test::fileBytes(m_z));
        QCOMPARE(int(server().data().value("slider").size()), 2);
    }

    void pickReplacesAndCancelKeeps()
    {
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_x, m_y}));
        // Neither a cancelled choice nor an empty one may clear what was picked before. Only a
        // choice with files replaces the set, and it replaces it as a whole: z.webp alone remains,
        // not three pictures.
        QVERIFY(choose(screen, std::nullopt));
        QVERIFY(choose(screen, QStringList{}));
        QCOMPARE(screen->images(), (QStringList{m_x, m_y}));
        QVERIFY(choose(screen, QStringList{m_z}));
        QCOMPARE(screen->images(), QStringList{m_z});
        QCOMPARE(countText(screen), QStringLiteral("أجمالي الصور : 1"));
        // With the last chosen one taken out, the total is the live slides again.
        QTRY_VERIFY_WITH_TIMEOUT(screen->liveCount().has_value(), sl_test::kTimeoutMs);
        screen->removeImage(0);
        QCOMPARE(screen->media()->currentIndex(), 0);
        QCOMPARE(countText(screen), QStringLiteral("أجمالي الصور : ") + QString::number(*screen->liveCount()));
    }

    void nothingChosenAsksForPictures()
    {
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        screen->uploadButton()->click();
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("اختر الصور اولا"));
        QVERIFY(!screen->isUploading());
        // A request sent by mistake would need a moment to reach the server. Checking at once
        // could find the list empty just because it was still on its way.
        QTest::qWait(50);
        QVERIFY(server().requestsTo(sl_test::kSliderPath).isEmpty());
    }

    void onlyPicturesAreSent()
    {
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        // The bad file stands between two good ones, so the test shows that one file that is not a
        // picture stops the whole upload. The good ones before and after it are not sent either.
        QVERIFY(choose(screen, QStringList{m_x, m_notPicture, m_z}));
        screen->uploadButton()->click();
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("لم يتم حفظ بنجاح"));
        QVERIFY(!screen->isUploading());
        QTest::qWait(50);
        QVERIFY(server().requestsTo(sl_test::kSliderPath).isEmpty());
        // These are the slides the test server starts with. They must be untouched, since an
        // upload replaces the whole set.
        QCOMPARE(sl_test::sliderNames(server().data().value("slider")),
                 (QStringList{QStringLiteral("slide-1.jpg"), QStringLiteral("slide-2.jpg"), QStringLiteral("slide-3.jpg")}));
    }

    void withoutSeasonCodeNothingIsSent()
    {
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        // The code is taken away only after the screen is open, so the upload has to look at the
        // session when it starts and cannot rely on an earlier check.
        session().seasonCode.reset();
        QVERIFY(choose(screen, QStringList{m_x}));
        // The screen reports the end of the upload even though no request was made. Code that
        // waits for uploadFinished would otherwise hang in this case.
        QVERIFY(uploaded(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("لم يتم حفظ بنجاح"));
        QVERIFY(!screen->isUploading());
        QVERIFY(server().requestsTo(sl_test::kSliderPath).isEmpty());
    }

    void eachUploadStartsAtZero()
    {
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        auto* progress = qobject_cast<photo_upload::UploadProgress*>(screen->progressView());
        QVERIFY(progress);
        // The progress view is driven directly here, without an upload: 50 of 100 bytes gives 50
        // on the label, the bar and progress().
        progress->report(50, 100);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("50% / 100%"));
        QCOMPARE(screen->progressBar()->value(), 50);
        QCOMPARE(screen->progress(), 50.0);
        // A total of 0 means the size is not known. The report is ignored, which avoids a division
        // by zero and keeps the 50 from before.
        progress->report(75, 0);
        QCOMPARE(screen->progress(), 50.0);

        // A complete first upload leaves the progress at 100, so the 0 checked during the second
        // one can only come from a reset at its start.
        QVERIFY(choose(screen, QStringList{m_x, m_y}));
        QVERIFY(uploaded(screen));
        QCOMPARE(screen->progress(), 100.0);
        // The late answer keeps the second upload running long enough to look at the screen in the
        // middle of it.
        server().setFault(sl_test::kSliderPath, admintest::slow(400));
        QSignalSpy finished(screen, &Slider_Manage::uploadFinished);
        screen->uploadButton()->click();
        // No event loop runs between the click and these checks, so the click itself must set the
        // running state, reset the progress and swap the button for the saving view. For the same
        // reason the signal cannot be missed before the wait below starts.
        QVERIFY(screen->isUploading());
        QVERIFY(screen->progressView()->isVisibleTo(screen));
        QCOMPARE(screen->progress(), 0.0);
        QCOMPARE(screen->progressBar()->value(), 0);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("0% / 100%"));
        QVERIFY(screen->savingView()->isVisibleTo(screen));
        QVERIFY(!screen->uploadButton()->isVisibleTo(screen));
        QVERIFY(finished.wait(sl_test::kTimeoutMs));
        QCOMPARE(screen->progress(), 100.0);
        QVERIFY(!screen->progressView()->isVisibleTo(screen));
        QVERIFY(screen->uploadButton()->isVisibleTo(screen));
    }

    void answers_data()
    {
        QTest::addColumn<int>("fault");  // 0 answer, 1 not JSON, 2 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString saved = QStringLiteral("تم تعديل الصور بنجاح");
        const QString failed = QStringLiteral("لم يتم حفظ بنجاح");
        // Nothing in a JSON answer of status 200 is read.
        QTest::newRow("200 error false") << 0 << QByteArray(R"({"error":false})") << 200 << saved;
        QTest::newRow("200 error true") << 0 << QByteArray(R"({"error":true})") << 200 << saved;
        QTest::newRow("200 error as text") << 0 << QByteArray(R"({"error":"false"})") << 200 << saved;
        // Taken with an answer nobody can read: the slides may be replaced,
        // and an answer came (not "no answer").
        const QString unknown = QStringLiteral("ردّ الخادم لكن تعذرت قراءة رده، وقد يكون التغيير قد حُفظ. "
                                               "تحقق من صور الواجهة قبل المحاولة مرة أخرى.");
        QTest::newRow("200 not JSON") << 1 << QByteArray() << 200 << unknown;
        // Any status from 200 to 299 counts as taken by the server, not only 200. Whether the body
        // is JSON then decides between saved and unknown; outside that range the body makes no
        // difference.
        QTest::newRow("201") << 0 << QByteArray(R"({"error":false})") << 201 << saved;
        QTest::newRow("201 not JSON") << 0 << QByteArray("created") << 201 << unknown;
        QTest::newRow("404 JSON") << 0 << QByteArray(R"({"error":false})") << 404 << failed;
        QTest::newRow("404 text") << 0 << QByteArray("not found") << 404 << failed;
        QTest::newRow("500 JSON") << 0 << QByteArray(R"({"error":true})") << 500 << failed;
        QTest::newRow("500 text") << 0 << QByteArray("server error") << 500 << failed;
        // Without an answer nobody can tell whether the server took the pictures, so the general
        // text for an unknown outcome is expected and not the one for a failure.
        QTest::newRow("no connection") << 2 << QByteArray() << 0 << net::unknownText(QStringLiteral("API/Admin_kw/Slider/Slider"));
    }

    void answers()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_y}));
        // Set after the screen has opened and only for the slider's upload path, so that loading
        // the screen is not affected.
        server().setFault(sl_test::kSliderPath, uploadtest::answerFault(fault, body, status));
        QVERIFY(uploaded(screen));
        QVERIFY(!screen->isUploading());
        QVERIFY(screen->uploadButton()->isVisibleTo(screen));
        QVERIFY(!screen->savingView()->isVisibleTo(screen));
        if (message.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(admintest::shownMessage(screen).isEmpty());
        } else {
            QTRY_COMPARE(admintest::shownMessage(screen), message);
        }
        // The choice is kept after every outcome, so the user can try again without picking the
        // pictures anew.
        QCOMPARE(screen->images(), QStringList{m_y});
    }

    void outcomeOfAnAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::newRow("200 map") << 200 << QByteArray(R"({"a":1})") << int(Slider_Manage::Outcome::Saved);
        QTest::newRow("200 list") << 200 << QByteArray("[]") << int(Slider_Manage::Outcome::Saved);
        // An empty body is not JSON, so a success status alone is not enough for Saved.
        QTest::newRow("200 empty") << 200 << QByteArray() << int(Slider_Manage::Outcome::Unknown);
        QTest::newRow("202 not JSON") << 202 << QByteArray("stored") << int(Slider_Manage::Outcome::Unknown);
        QTest::newRow("201 map") << 201 << QByteArray("{}") << int(Slider_Manage::Outcome::Saved);
        // This row and the next two hold the edges of the range: 299 is still saved, while 300 and
        // 199 fail with the very same body.
        QTest::newRow("299 map") << 299 << QByteArray("{}") << int(Slider_Manage::Outcome::Saved);
        QTest::newRow("300 map") << 300 << QByteArray("{}") << int(Slider_Manage::Outcome::Failed);
        QTest::newRow("199 map") << 199 << QByteArray("{}") << int(Slider_Manage::Outcome::Failed);
        QTest::newRow("no answer") << 0 << QByteArray("{}") << int(Slider_Manage::Outcome::Failed);
    }

    void outcomeOfAnAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        net::Reply reply;
        reply.status = status;
        reply.body = body;
        // Compared as int because the data table stores the outcome in an int column.
        QCOMPARE(int(Slider_Manage::outcomeOf(reply)), outcome);
    }

    void uploadOutlivesTheScreen()
    {
        Slider_Manage* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_z}));
        server().setFault(sl_test::kSliderPath, admintest::slow(300));
        screen->uploadButton()->click();
        QVERIFY(screen->isUploading());
        // Fetched before the pop, because this is the page that stays and on which the application
        // shows its message later.
        QWidget* below = m_world->navigator->pageAt(0);
        // Becomes null when the screen is destroyed. The wait on it below proves that the screen
        // is really gone, and not just hidden, before the result of the upload is looked at.
        QPointer<Slider_Manage> guard(screen);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!guard);
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(sl_test::kSliderPath).size(), 1, sl_test::kTimeoutMs);
        // The server starts with three slides, so a count of 1 shows that the set was replaced by
        // the single picture after the screen had been closed.
        QTRY_COMPARE_WITH_TIMEOUT(int(server().data().value("slider").size()), 1, sl_test::kTimeoutMs);
        // The page left behind shows no text of the screen's own; the
        // application tells the outcome once.
        QTRY_COMPARE(admintest::shownMessage(below),
                     write_notice::text(write_notice::Outcome::Done, net::apiAddress(sl_test::kSliderPath)));
    }

    void openedFromTheHub()
    {
        // The World is built here and not through openScreen(), which would put a Slider_Manage on
        // the navigator itself. This test needs the screen to be opened by its registered name.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY(m_world->ready);
        registerWebsiteUploads();
        QWidget* first = m_world->show(new QWidget);
        openAdminScreen(first, QStringLiteral("Slider_Manage"), QStringLiteral("أدارة صور السلايدر"));
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), 2);
        QVERIFY(qobject_cast<Slider_Manage*>(m_world->navigator->topPage()));
        // cleanup() does not take names out of the screen registry, so they are removed here and
        // later tests do not find them.
        screens::unregisterScreen(QStringLiteral("Event_Images"));
        screens::unregisterScreen(QStringLiteral("Slider_Manage"));
    }
};

VELMORA_TEST_MAIN(TestSliderAdmin)
#include "tst_slideradmin.moc"
