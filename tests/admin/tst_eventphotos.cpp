// The photos of one event: the pictures numbered by their place in the grid
// after the event id and the delete flag, the percentage of the upload, the
// answers of the multipart client, pictures only, and an upload that goes on
// when the screen is closed.

#include "AdminTestSupport.h"
#include "UploadTestSupport.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/PhotoUpload.h"
#include "Admin/Website/Event_Images.h"
#include "Admin/Website/Slider_Manage.h"
#include "Admin/Website/WebsiteUploads.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/ScreenRegistry.h"
#include "Widget/LottieWidget.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace tst_eventphotos {

constexpr int kTimeoutMs = 60000;
const QString kUpdatePath = QStringLiteral("API/Admin_kw/Event/Event_image_Update");
// The server starts with three photos for this event, the first of them photo-1.jpg. The counts in
// the upload tests are built on those three.
const QString kEventId = QStringLiteral("30");
// Repeats the number in kEventId, so the two must be changed together. Otherwise the stored files
// would be looked for in another event's folder.
const QString kFolder = QStringLiteral("uploads/Events/30/");

// The seed shifts the place and the hue of the ellipses, so that each file gets different bytes
// and a comparison can tell which picture was sent. With seed 1 the hues run from 50 up to 339 and
// then wrap: the last is 50 + 319 = 369, which becomes 9.
QImage picture(QColor colour, int seed)
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    for (int i = 0; i < 12; ++i) {
        painter.setPen(QColor::fromHsv((seed * 50 + i * 29) % 360, 200, 220));
        painter.drawEllipse(QPoint((i * 41 + seed * 7) % 240, (i * 23) % 160), 5 + i, 3 + i);
    }
    return image;
}

using uploadtest::fileBytes;

} // namespace tst_eventphotos

namespace ep_test = tst_eventphotos;

// Drives the photo screen of one event with a preset file picker and a local school server. The
// picture files are made once for the whole run, while the picker and the world are new for each
// test. A test chooses files, presses the upload button, waits for uploadFinished, then compares
// the recorded parts and the server's stored photos with the files on disk.
class TestEventPhotos : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Shared with platform(), which hands it to the screen. The test keeps its own pointer to
    // preset the next choice and to read the filters it was asked with.
    std::shared_ptr<admintest::PresetPicker> m_picker;
    // Lives as long as the test object, because the paths below are used by every test that picks
    // files. QTemporaryDir removes the folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_png, m_jpeg, m_upperJpg, m_notPicture;

    SchoolServer& server() { return m_world->server(); }

    // Returns null when the world is not ready. Unlike a list page the screen is handed back at
    // once, with no wait for rows.
    Event_Images* openScreen()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return nullptr;
        return admintest::pushOver(*m_world, new Event_Images(ep_test::kEventId));
    }

    // The paths tell three cases apart: no value, an empty list and a list of files. The first two
    // must leave the earlier choice as it was.
    bool choose(Event_Images* screen, const std::optional<QStringList>& paths)
    {
        return uploadtest::pickFiles(*m_picker, paths, [screen] { screen->pickImages(); });
    }

    // True means that the upload came to its end, not that it succeeded. The table of answers uses
    // it for refused and dropped uploads too.
    static bool uploaded(Event_Images* screen)
    {
        return uploadtest::finishedAfterPress(screen, &Event_Images::uploadFinished, screen->uploadButton(),
                                              ep_test::kTimeoutMs);
    }

    // Reads the server's live data, so each call shows the state after the latest upload.
    const Json& storedPhotos() { return server().data().value("event_photos")[ep_test::kEventId.toStdString()]; }

private slots:
    void initTestCase()
    {
        // Qt calls this once, before the first test. A failure here leaves no usable pictures, and
        // Qt then skips the tests.
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
        m_png = m_files->filePath(QStringLiteral("b.png"));
        m_jpeg = m_files->filePath(QStringLiteral("c.jpeg"));
        m_upperJpg = m_files->filePath(QStringLiteral("d.JPG"));
        m_notPicture = m_files->filePath(QStringLiteral("notes.jpg"));
        QVERIFY(ep_test::picture(QColor(0x1E, 0x88, 0xE5), 1).save(m_png, "PNG"));
        QVERIFY(ep_test::picture(QColor(0xFF, 0xB3, 0x00), 2).save(m_jpeg, "JPEG", 90));
        // The format is named in the call, so the capital extension doesn't matter for writing. It
        // matters later, when the sent name must keep ".JPG" while the content type is still
        // image/jpeg.
        QVERIFY(ep_test::picture(QColor(0x43, 0xA0, 0x47), 3).save(m_upperJpg, "JPEG", 90));
        QVERIFY(uploadtest::writeNotPicture(m_notPicture, "not a picture, only text named like one\n"));
    }

    void init()
    {
        // A new picker for each test, so that neither a preset choice nor the recorded filters
        // carry over. cleanup() resets the platform, so it has to be set again each time.
        m_picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(m_picker);
    }

    void cleanup()
    {
        // The world and its screens go before the platform is reset, so no screen is left that
        // could still ask for the picker.
        m_world.reset();
        platform().reset();
    }

    void startsEmpty()
    {
        Event_Images* screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(screen->frame()->title(), QStringLiteral("أضافة صور الحدث"));
        QCOMPARE(screen->id(), ep_test::kEventId);
        QVERIFY(screen->images().isEmpty());
        QVERIFY(!screen->isUploading());
        QCOMPARE(screen->progress(), 0.0);
        QCOMPARE(screen->deleteEarlierBox()->text(), QStringLiteral("حذف الصور السابقة"));
        QVERIFY(!screen->deleteEarlierBox()->isChecked());
        QVERIFY(!screen->deletesEarlier());
        // isVisibleTo() tells whether the view would show if the screen did, so the check doesn't
        // depend on the window really being on display.
        QVERIFY(!screen->progressView()->isVisibleTo(screen));
        QCOMPARE(screen->pickButton()->text(), QStringLiteral("رفع صورة"));
        // Index 0 is the empty animation and index 1 the grid of chosen pictures. The height of
        // the area changes together with the index.
        QCOMPARE(screen->media()->currentIndex(), 0);
        QCOMPARE(screen->media()->height(), Event_Images::kEmptyHeight);
        auto* empty = screen->findChild<LottieWidget*>(QStringLiteral("eventImagesEmpty"));
        QVERIFY(empty && empty->isValid());
        QCOMPARE(screen->uploadButton()->text(), QStringLiteral("تحديث الصور ألأن"));
        QVERIFY(screen->uploadButton()->isVisibleTo(screen));
    }

    void picturesNumberedByPosition()
    {
        Event_Images* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_png, m_jpeg, m_upperJpg}));
        QCOMPARE(m_picker->lastFilters, activity_form::imageFilters());
        QCOMPARE(screen->images(), (QStringList{m_png, m_jpeg, m_upperJpg}));
        QCOMPARE(screen->media()->currentIndex(), 1);
        QCOMPARE(screen->media()->height(), Event_Images::kGridHeight);
        QCOMPARE(screen->findChildren<QToolButton*>(QStringLiteral("eventImageClear")).size(), 3);
        QVERIFY(uploaded(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تم اضافة الصور بنجاح"));
        // Every byte was reported sent.
        QCOMPARE(screen->progress(), 100.0);

        QList<RecordedRequest> uploads = server().requestsTo(ep_test::kUpdatePath);
        QCOMPARE(uploads.size(), 1);
        QList<RecordedPart> parts = uploads.first().parts;
        // One part for the id, one for the delete flag and three for the files, in that order.
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts.at(0).name, QStringLiteral("id"));
        QCOMPARE(parts.at(0).text(), ep_test::kEventId);
        QVERIFY(!parts.at(0).hasFileName);
        QCOMPARE(parts.at(1).name, QStringLiteral("deleteIMG"));
        QCOMPARE(parts.at(1).text(), QStringLiteral("false"));
        QVERIFY(!parts.at(1).hasFileName);
        // The number is the place in the choice, counted from 1, and the extension keeps its
        // spelling: d.JPG in third place is sent as 3.JPG. The content type takes no notice of
        // capitals.
        const QList<std::tuple<QString, QByteArray, QString>> expected{
            {QStringLiteral("1.png"), QByteArray("image/png"), m_png},
            {QStringLiteral("2.jpeg"), QByteArray("image/jpeg"), m_jpeg},
            {QStringLiteral("3.JPG"), QByteArray("image/jpeg"), m_upperJpg},
        };
        for (int i = 0; i < 3; ++i) {
            // The first two parts are the id and the flag, so picture i is found at i + 2.
            const RecordedPart& part = parts.at(i + 2);
            QCOMPARE(part.name, QStringLiteral("files[]"));
            QCOMPARE(part.fileName, std::get<0>(expected.at(i)));
            QCOMPARE(part.contentType, std::get<1>(expected.at(i)));
            QCOMPARE(part.bytes, ep_test::fileBytes(std::get<2>(expected.at(i))));
        }
        // The photos join those the event's details show, under names of the server's.
        QCOMPARE(int(storedPhotos().size()), 3 + 3);
        QCOMPARE(uploadtest::rowText(storedPhotos()[0], "image1"), QStringLiteral("photo-1.jpg"));
        // Index 5 is the last of the six photos and so the third one sent. Its name must differ
        // from the one in the upload.
        const QString last = uploadtest::rowText(storedPhotos()[5], "image1");
        QVERIFY(last != QStringLiteral("3.JPG"));
        // A missing file counts as empty bytes, which makes the comparison fail instead of reading
        // a value that isn't there.
        QCOMPARE(server().data().file(ep_test::kFolder + last).value_or(QByteArray()), ep_test::fileBytes(m_upperJpg));
        // The pictures stay for another upload.
        QCOMPARE(screen->images().size(), 3);
        QVERIFY(!screen->progressView()->isVisibleTo(screen));
    }

    void removingRenumbersAndDropsEarlier()
    {
        Event_Images* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_png, m_jpeg, m_upperJpg}));
        // The spy is made after the pictures were chosen, so it counts only the change made by the
        // removal.
        QSignalSpy changed(screen, &Event_Images::imagesChanged);
        // The second clear button belongs to the .jpeg. Once it is gone d.JPG moves from third to
        // second place and is sent as 2.JPG, leaving no gap in the numbers.
        admintest::press(screen->findChildren<QToolButton*>(QStringLiteral("eventImageClear")).at(1));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(screen->images(), (QStringList{m_png, m_upperJpg}));
        screen->deleteEarlierBox()->click();
        QVERIFY(screen->deletesEarlier());
        QVERIFY(uploaded(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تم اضافة الصور بنجاح"));
        const QList<RecordedRequest> uploads = server().requestsTo(ep_test::kUpdatePath);
        QCOMPARE(uploads.size(), 1);
        const QList<RecordedPart> parts = uploads.first().parts;
        // The id, the flag and the two pictures left. The flag is now "true", because the box was
        // ticked before the upload.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(1).text(), QStringLiteral("true"));
        QCOMPARE(parts.at(2).fileName, QStringLiteral("1.png"));
        QCOMPARE(parts.at(2).contentType, QByteArray("image/png"));
        QCOMPARE(parts.at(3).fileName, QStringLiteral("2.JPG"));
        QCOMPARE(parts.at(3).contentType, QByteArray("image/jpeg"));
        QCOMPARE(parts.at(3).bytes, ep_test::fileBytes(m_upperJpg));
        // Only the new photos remain.
        QCOMPARE(int(storedPhotos().size()), 2);
        const QString first = uploadtest::rowText(storedPhotos()[0], "image1");
        QCOMPARE(server().data().file(ep_test::kFolder + first).value_or(QByteArray()), ep_test::fileBytes(m_png));
    }

    void pickReplacesAndCancelKeeps()
    {
        Event_Images* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_png, m_jpeg}));
        // No value and an empty list are both tried, and neither may clear the two pictures
        // already chosen.
        QVERIFY(choose(screen, std::nullopt));
        QVERIFY(choose(screen, QStringList{}));
        QCOMPARE(screen->images(), (QStringList{m_png, m_jpeg}));
        // A new choice takes the place of the old one and is not added to it. Removing its only
        // picture then brings back the empty view and its height.
        QVERIFY(choose(screen, QStringList{m_upperJpg}));
        QCOMPARE(screen->images(), QStringList{m_upperJpg});
        screen->removeImage(0);
        QVERIFY(screen->images().isEmpty());
        QCOMPARE(screen->media()->currentIndex(), 0);
        QCOMPARE(screen->media()->height(), Event_Images::kEmptyHeight);
    }

    void nothingChosenAsksForPictures()
    {
        Event_Images* screen = openScreen();
        QVERIFY(screen);
        screen->uploadButton()->click();
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("أختر الصور اولاً"));
        QVERIFY(!screen->isUploading());
        // The refusal happens before anything is sent. The pause gives a request made by mistake
        // time to be recorded.
        QTest::qWait(50);
        QVERIFY(server().requestsTo(ep_test::kUpdatePath).isEmpty());
    }

    void onlyPicturesAreSent()
    {
        // The check goes by the content and not the name: notes.jpg holds only text and fails in
        // spite of its extension, and so does a path without a file.
        QVERIFY(photo_upload::decodesAsPicture(m_png));
        QVERIFY(!photo_upload::decodesAsPicture(m_notPicture));
        QVERIFY(!photo_upload::decodesAsPicture(m_files->filePath(QStringLiteral("missing.png"))));
        QCOMPARE(photo_upload::firstUndecodable({m_png, m_notPicture, m_jpeg}), std::optional<QString>(m_notPicture));
        QCOMPARE(photo_upload::firstUndecodable({m_png, m_jpeg}), std::nullopt);

        Event_Images* screen = openScreen();
        QVERIFY(screen);
        // One file that can't be decoded stops the whole upload, so the good picture isn't sent
        // either. The choice stays on the screen and can be corrected.
        QVERIFY(choose(screen, QStringList{m_png, m_notPicture}));
        screen->uploadButton()->click();
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("لم يتم حفظ بنجاح"));
        QVERIFY(!screen->isUploading());
        QVERIFY(screen->uploadButton()->isVisibleTo(screen));
        QTest::qWait(50);
        QVERIFY(server().requestsTo(ep_test::kUpdatePath).isEmpty());
        QCOMPARE(screen->images(), (QStringList{m_png, m_notPicture}));
    }

    void percentageOfTheBody()
    {
        Event_Images* screen = openScreen();
        QVERIFY(screen);
        // The progress view is driven directly at first, so exact byte counts can be given without
        // depending on how a real upload is cut up.
        auto* progress = qobject_cast<photo_upload::UploadProgress*>(screen->progressView());
        QVERIFY(progress);
        progress->start();
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("0% / 100%"));
        progress->report(512, 1024);
        QCOMPARE(screen->progress(), 50.0);
        QCOMPARE(screen->progressBar()->value(), 50);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("50% / 100%"));
        // A report without a known whole never divides and changes nothing.
        progress->report(300, 0);
        progress->report(300, -1);
        QCOMPARE(screen->progress(), 50.0);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("50% / 100%"));
        // 1023 of 1024 bytes are about 99.9 percent, and the label rounds that to 100.
        progress->report(1023, 1024);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("100% / 100%"));

        // Each upload starts again from 0.
        QVERIFY(choose(screen, QStringList{m_png}));
        // The delay keeps the upload running while the lines below look at the screen in the
        // middle of it.
        server().setFault(ep_test::kUpdatePath, admintest::slow(400));
        QSignalSpy finished(screen, &Event_Images::uploadFinished);
        screen->uploadButton()->click();
        QVERIFY(screen->isUploading());
        QVERIFY(screen->progressView()->isVisibleTo(screen));
        // The reports above left the value near 100, so a 0 here shows that the start of an upload
        // sets it back.
        QCOMPARE(screen->progress(), 0.0);
        QCOMPARE(screen->progressBar()->value(), 0);
        QCOMPARE(screen->progressLabel()->text(), QStringLiteral("0% / 100%"));
        QVERIFY(screen->savingView()->isVisibleTo(screen));
        QVERIFY(!screen->uploadButton()->isVisibleTo(screen));
        QVERIFY(finished.wait(ep_test::kTimeoutMs));
        QVERIFY(!screen->progressView()->isVisibleTo(screen));
        QVERIFY(screen->uploadButton()->isVisibleTo(screen));
    }

    void answers_data()
    {
        QTest::addColumn<int>("fault");  // 0 answer, 1 not JSON, 2 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString saved = QStringLiteral("تم اضافة الصور بنجاح");
        const QString failed = QStringLiteral("لم يتم حفظ بنجاح");
        // An "error" of false confirms the upload, while true with status 200 shows no text at
        // all, which the empty string stands for in this table.
        QTest::newRow("200 error false") << 0 << QByteArray(R"({"error":false})") << 200 << saved;
        QTest::newRow("200 error true") << 0 << QByteArray(R"({"error":true})") << 200 << QString();
        // Answered without saying, or with what nobody can read: the photos may be stored.
        QTest::newRow("200 error as text") << 0 << QByteArray(R"({"error":"false"})") << 200
                                           << net::unknownText(ep_test::kUpdatePath, true);
        QTest::newRow("200 error missing") << 0 << QByteArray(R"({"msg":"ok"})") << 200
                                           << net::unknownText(ep_test::kUpdatePath, true);
        // Taken with an answer nobody can read: the pictures may be stored.
        QTest::newRow("200 not JSON") << 1 << QByteArray() << 200 << net::unknownText(ep_test::kUpdatePath, true);
        // Any 2xx is a stored upload.
        QTest::newRow("201") << 0 << QByteArray(R"({"error":false})") << 201 << saved;
        // The status decides before the body does: even "error": false counts as a failure with
        // 404.
        QTest::newRow("404 JSON") << 0 << QByteArray(R"({"error":false})") << 404 << failed;
        QTest::newRow("404 text") << 0 << QByteArray("not found") << 404 << failed;
        QTest::newRow("500 JSON") << 0 << QByteArray(R"({"error":true})") << 500 << failed;
        QTest::newRow("500 text") << 0 << QByteArray("server error") << 500 << failed;
        // Sent whole, no answer: the pictures may be stored.
        QTest::newRow("no connection") << 2 << QByteArray() << 0
                                       << net::unknownText(QStringLiteral("API/Admin_kw/Event/Event_image_Update"));
    }

    void answers()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        Event_Images* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_jpeg}));
        server().setFault(ep_test::kUpdatePath, uploadtest::answerFault(fault, body, status));
        // uploadFinished must come for each kind of answer, dropped connections included, or the
        // button would not return.
        QVERIFY(uploaded(screen));
        QVERIFY(!screen->isUploading());
        QVERIFY(screen->uploadButton()->isVisibleTo(screen));
        if (message.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(admintest::shownMessage(screen).isEmpty());
        } else {
            QTRY_COMPARE(admintest::shownMessage(screen), message);
        }
        // The pictures stay chosen after every answer, so the same upload can be tried again.
        QCOMPARE(screen->images(), QStringList{m_jpeg});
    }

    void uploadOutlivesTheScreen()
    {
        Event_Images* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(choose(screen, QStringList{m_png, m_jpeg}));
        // With the box ticked the three photos already stored are dropped. The count of 2 below is
        // then reached only if this upload was really carried out.
        screen->deleteEarlierBox()->click();
        server().setFault(ep_test::kUpdatePath, admintest::slow(300));
        screen->uploadButton()->click();
        QVERIFY(screen->isUploading());
        // Taken before the pop, as the page below is where the outcome must be shown once the
        // screen is gone.
        QWidget* below = m_world->navigator->pageAt(0);
        // QPointer turns null when the object is destroyed, so waiting for that proves the screen
        // has been deleted and not merely hidden.
        QPointer<Event_Images> guard(screen);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!guard);
        // The server still gets the whole upload and stores it.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(ep_test::kUpdatePath).size(), 1, ep_test::kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(int(storedPhotos().size()), 2, ep_test::kTimeoutMs);
        // The id, the flag and two pictures, so closing the screen did not cut the upload short.
        QCOMPARE(server().requestsTo(ep_test::kUpdatePath).first().parts.size(), 4);
        // The page left behind shows no text of the screen's own; the
        // application tells the outcome once.
        QTRY_COMPARE(admintest::shownMessage(below),
                     write_notice::text(write_notice::Outcome::Done, net::apiAddress(ep_test::kUpdatePath)));
    }

    void openedByName()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY(m_world->ready);
        registerWebsiteUploads();
        // The id is passed as a number and must arrive as the text "29". Opened without an id, as
        // tried below, the same name gives no screen.
        std::unique_ptr<QWidget> images(screens::make(QStringLiteral("Event_Images"), {{QStringLiteral("id"), 29}}));
        auto* eventImages = qobject_cast<Event_Images*>(images.get());
        QVERIFY(eventImages);
        QCOMPARE(eventImages->id(), QStringLiteral("29"));
        QVERIFY(!screens::make(QStringLiteral("Event_Images")));
        std::unique_ptr<QWidget> slider(screens::make(QStringLiteral("Slider_Manage")));
        QVERIFY(qobject_cast<Slider_Manage*>(slider.get()));
        // cleanup() doesn't touch the screen registry in this class, so the names registered here
        // are taken out by hand.
        screens::unregisterScreen(QStringLiteral("Event_Images"));
        screens::unregisterScreen(QStringLiteral("Slider_Manage"));
    }
};

// As the class with Q_OBJECT stands in a source file, its generated .moc file is included right
// after this line.
VELMORA_TEST_MAIN(TestEventPhotos)
#include "tst_eventphotos.moc"
