// The administration's activities: the list on the provider it shares with
// the students' page, its cards and deletion, the add form with its JPEG
// cover and unawaited push, the edit form that needs a new cover and closes
// after a stored edit, and the photo-set upload numbered by grid position.

#include "AdminTestSupport.h"
#include "UploadTestSupport.h"

#include "../startup/StartupFakes.h"
#include "Admin/ActivitiesAdd.h"
#include "Admin/ActivitiesEdit.h"
#include "Admin/Activities_Images.h"
#include "Admin/Activities_Manage.h"
#include "Admin/AdminListScaffold.h"
#include "Model/PushRequest.h"
#include "Model/SessionValues.h"
#include "Providers/Library/Activities_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/Data/AppSettings.h"
#include "Services/Network/Network.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Viewer/GalleryWidget.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/LottieWidget.h"
#include "library/Activities.h"
#include "library/Activities_details.h"
#include "library/Activities_likes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace tst_activitiesadmin {

// Upper limit for waits on an answer from the server. QTest's waits return as soon as their
// condition holds, so the large value costs time just when something has gone wrong, and a slow
// machine does not fail a test by itself.
constexpr int kTimeoutMs = 60000;
const QString kListPath = QStringLiteral("API/activities_student.php");
const QString kAddPath = QStringLiteral("API/Admin_kw/Activities/Activities_Add");
const QString kEditPath = QStringLiteral("API/Admin_kw/Activities/Activities_Edit");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Activities/Activities_Delete");
const QString kImagesPath = QStringLiteral("API/Admin_kw/Activities/Activities_image_Update");
const QString kPushPath = QStringLiteral("API/Notification/Notification");

// Three activities: the second has no counts at all, the third null ones.
Json activityRows()
{
    // Several tests lean on these rows as they stand: openList() waits for exactly three cards,
    // the deletions expect two to remain, and activity 32 is the one whose absent counts must show
    // as 0. Adding or removing a row means changing those numbers as well.
    return Json::array({
        Json{{"id", "31"}, {"title", "رحلة إلى المتحف"}, {"createdate", "2025-12-14 12:00:00"},
             {"image", "activity-1.jpg"}, {"total_likes", "12"}, {"total_comments", "4"}},
        Json{{"id", "32"}, {"title", "Science fair"}, {"createdate", "2025-12-14 11:00:00"}, {"image", "activity-2.jpg"}},
        Json{{"id", "33"}, {"title", "يوم الرياضة"}, {"createdate", "2025-12-14 10:00:00"}, {"image", "activity-3.jpg"},
             {"total_likes", nullptr}, {"total_comments", nullptr}},
    });
}

// A picture with enough detail that JPEG quality shows in its size.
QImage samplePicture()
{
    // QImage's constructor leaves the pixels uninitialised, so the gradient has to cover the whole
    // rectangle before the shapes are drawn. The size of 320 by 200 matters too:
    // coverIsALightJpeg() compares the sent cover with it.
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 200);
    gradient.setColorAt(0, QColor(0x1E, 0x88, 0xE5));
    gradient.setColorAt(1, QColor(0xFF, 0xB3, 0x00));
    painter.fillRect(image.rect(), gradient);
    // Fixed formulas in place of random numbers give the same picture on every call, so sizes and
    // bytes can be compared. The remainders spread the shapes out: for i = 10 the hue is 370 % 360
    // = 10, the ellipse sits at (530 % 320, 290 % 200) = (210, 90) with radii 16 and 14, and the
    // text starts at (710 % 300, 430 % 190 + 10) = (110, 60).
    for (int i = 0; i < 40; ++i) {
        painter.setPen(QColor::fromHsv((i * 37) % 360, 200, 220));
        painter.drawEllipse(QPoint((i * 53) % 320, (i * 29) % 200), 6 + i % 17, 4 + i % 11);
        painter.drawText(QPoint((i * 71) % 300, (i * 43) % 190 + 10), QStringLiteral("نشاط %1").arg(i));
    }
    return image;
}

using uploadtest::fileBytes;

// Keeps the order in which the fields are written, and repeated keys as well, so comparing the
// result with a request's form() checks the order of the fields along with their values. A map
// would lose both.
QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char*, QString>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [key, value] : list)
        out.append({QString::fromUtf8(key), value});
    return out;
}

} // namespace tst_activitiesadmin

namespace act_test = tst_activitiesadmin;

// Each test runs the real screens against the server of its own world. init() installs fresh fakes
// for the file picker, the notifications and the comments screen; the test then calls makeWorld(),
// openList() or openForm(), works the widgets, and compares what the server recorded and stored
// with what the screen shows. cleanup() takes it all down again, so tests share nothing but the
// picture files written by initTestCase().
class TestActivitiesAdmin : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Handed to platform() in init() and kept here too, so that a test can preset the next answer,
    // count the answers given and read the filters the screen asked for.
    std::shared_ptr<admintest::PresetPicker> m_picker;
    std::shared_ptr<FakeNotificationService> m_notifications;
    // Lives for the whole run, unlike the world and the fakes. The three paths below point into
    // this folder, so it must outlast every test that picks one of them.
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_jpg, m_png, m_bare;
    std::optional<QVariantMap> m_commentsArguments;

    // Valid after makeWorld() has succeeded; before that m_world is null and this would
    // dereference it.
    SchoolServer& server() { return m_world->server(); }

    // Returns a bool in place of using QVERIFY, because that macro returns without a value and so
    // does not fit a function that has one. Callers wrap the result in QVERIFY or pass a null page
    // on. The data goes in before any screen is opened on the new world, so the first request
    // already finds it.
    bool makeWorld()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return false;
        server().data().value("activities")["list"] = act_test::activityRows();
        // Only activity 31 gets earlier photos, two of them. photoSetParts() counts on that
        // number: three uploads must make five, and a later upload that deletes the earlier ones
        // must leave just its own.
        server().data().value("activities")["photos"]["31"] =
            Json::array({Json{{"id", "1"}, {"image1", "photo-1.jpg"}}, Json{{"id", "2"}, {"image1", "photo-2.jpg"}}});
        return true;
    }

    static QList<QWidget*> activityCards(QWidget* page)
    {
        return admintest::cards(page, QStringLiteral("activityAdminCard"), admintest::Seen::InPage);
    }

    // Null when no card carries the id; deleteOutcomes() uses that to prove that a deleted
    // activity's card has gone.
    static QWidget* cardOf(QWidget* page, const QString& id)
    {
        return admintest::cardOf(page, QStringLiteral("activityAdminCard"), "activityId", id, admintest::Seen::InPage);
    }

    // Returns once all three cards are there, so a test can use them without waiting and the list
    // has been requested before its own steps begin. Null means that the world did not start or
    // the cards did not come in time; check it before use.
    Activities_Manage* openList()
    {
        if (!makeWorld())
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new Activities_Manage);
        if (!QTest::qWaitFor([page] { return activityCards(page).size() == 3; }, act_test::kTimeoutMs))
            return nullptr;
        return page;
    }

    // The argument is evaluated before the body runs, so the form is constructed before its world
    // exists and its constructor must not depend on that world. editOutcomes() does not use this
    // helper, because it needs a page of its own below the form.
    template <class Form>
    Form* openForm(Form* form)
    {
        return makeWorld() ? admintest::pushOver(*m_world, form) : nullptr;
    }

    // Picks path (or cancels with none) through the form's cover button.
    template <class Form>
    bool chooseCover(Form* form, const std::optional<QString>& path)
    {
        // The answer has to be in place before pickCover() asks the picker for it.
        m_picker->next = path;
        // The count is taken before the question is put, so an answer given within pickCover()
        // itself is noticed as well. The comparison with has_value() then covers both cases: after
        // a path the form must hold a picture, after a cancelled choice it must hold none, even if
        // one was chosen before.
        const int answered = m_picker->answered;
        form->pickCover();
        return QTest::qWaitFor([&] { return m_picker->answered > answered; }, 5000)
            && form->imageChosen() == path.has_value();
    }

    // True means just that the picker answered. What the screen made of the answer is left to the
    // test, since a cancelled choice here keeps the earlier pictures while a cancelled cover is
    // cleared.
    bool chooseImages(Activities_Images* screen, const std::optional<QStringList>& paths)
    {
        return uploadtest::pickFiles(*m_picker, paths, [screen] { screen->pickImages(); });
    }

    // Presses the form's action and waits for its request to end.
    template <class Form>
    static bool saved(Form* form)
    {
        // The spy must exist before the click, or a signal sent during the click would be lost.
        // Its count is looked at first because wait() reacts to new signals only. True says that
        // the request ended, not that it succeeded; a click that starts no request uses up the
        // whole timeout.
        QSignalSpy finished(form, &Form::saveFinished);
        form->saveButton()->click();
        return finished.count() > 0 || finished.wait(act_test::kTimeoutMs);
    }

    // Like saved(), this reports the end of the upload whatever its outcome, so the callers go on
    // to check the message or the recorded request.
    static bool uploaded(Activities_Images* screen)
    {
        return uploadtest::finishedAfterPress(screen, &Activities_Images::uploadFinished, screen->uploadButton(),
                                              act_test::kTimeoutMs);
    }

    // Finishes the transition as well, so that the page below is in place before the next button
    // is pressed.
    void back()
    {
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
    }

    QWidget* topPage()
    {
        m_world->navigator->finishTransition();
        return m_world->navigator->topPage();
    }

    // The next image push is the one echoed: none before it was.
    void expectOnlyTheNextEcho()
    {
        // Proves that an earlier push was not echoed without relying on a fixed pause. It sends
        // another push with a known title and waits for that to show: if the list then holds one
        // entry and its title is "check", nothing came before it. The push answer must be a
        // working one when this is called. A failed check here leaves this helper only, so the
        // calling test goes on, though it is marked as failed.
        bool answered = false;
        PushRequest::newsAdded(QStringLiteral("check.jpg"), QStringLiteral("check"), QStringLiteral("a"),
                               QStringLiteral("b"))
            .send(this, [&answered](const net::Reply&) { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, act_test::kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications->shown.size(), 1, act_test::kTimeoutMs);
        QCOMPARE(m_notifications->shown.first().title, QStringLiteral("check"));
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test. The three files differ in their bytes, so an upload
        // that mixed them up or sent one twice would be caught when the parts are compared.
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
        const QImage picture = act_test::samplePicture();
        m_jpg = m_files->filePath(QStringLiteral("trip.jpg"));
        m_png = m_files->filePath(QStringLiteral("fair.png"));
        m_bare = m_files->filePath(QStringLiteral("camera_shot"));
        QVERIFY(picture.save(m_jpg, "JPEG", 95));
        // Mirrored so that it is not the same picture as the JPEG, but of the same size, which
        // coverIsALightJpeg() relies on when it compares the cover with samplePicture().
        QVERIFY(picture.mirrored().save(m_png, "PNG"));
        // The format has to be named, since QImage would otherwise take it from the file's suffix
        // and this name has none. The missing suffix is the point of the file: photoSetParts()
        // checks the name and the content type such a picture is sent with.
        QVERIFY(picture.scaled(160, 100).save(m_bare, "JPEG", 80));
    }

    // New fakes for each test start with no answers counted and no notifications shown, so the
    // tests can compare with absolute numbers such as one notification.
    void init()
    {
        m_picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(m_picker);
        m_notifications = std::make_shared<FakeNotificationService>();
        platform().setNotifications(m_notifications);
        m_commentsArguments.reset();
        // The factory replaces the comments screen with an empty page that can be recognised by
        // its object name, and notes the arguments it was opened with. It captures this, so
        // cleanup() has to unregister it again.
        screens::registerScreen(QStringLiteral("Comments"), [this](const QVariantMap& arguments) -> QWidget* {
            m_commentsArguments = arguments;
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("commentsStandIn"));
            return page;
        });
    }

    void cleanup()
    {
        screens::unregisterScreen(QStringLiteral("Comments"));
        // The world goes first, while the fakes are still installed, so that screens being
        // destroyed do not meet a platform without them. cleanup() also runs after a failed test,
        // which is why tests may return early through QVERIFY without tidying up.
        m_world.reset();
        platform().reset();
    }

    void initialStates()
    {
        QVERIFY(makeWorld());
        // The same object the screens get, since ProviderList hands out one provider per type. The
        // test can therefore watch the paging from outside while the list uses it.
        Activities_Provider& provider = ProviderList::get<Activities_Provider>();
        auto* list = admintest::pushOver(*m_world, new Activities_Manage);
        QVERIFY(!list->isDeleting());
        QCOMPARE(list->provider(), &provider);
        QCOMPARE(provider.controller(), list->list()->controller());
        // The first load shows the activities animation.
        auto* loading = list->list()->findChild<LottieWidget*>(QStringLiteral("adminListLoading"));
        QVERIFY(loading && loading->isValid());
        QTRY_COMPARE_WITH_TIMEOUT(activityCards(list).size(), 3, act_test::kTimeoutMs);
        QVERIFY(provider.isLoadMoreAttached());
        // Leaving resets the provider's paging.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // Waits because the reset need not have happened when the transition ends. A first load
        // marked as running belongs to the starting state here, together with page 0, a next page
        // to come and no load-more attached.
        QTRY_VERIFY(provider.isFirstLoadRunning());
        QCOMPARE(provider.page(), 0);
        QVERIFY(provider.hasNextPage());
        QVERIFY(!provider.isLoadMoreAttached());

        auto* add = admintest::pushOver(*m_world, new ActivitiesAdd);
        QCOMPARE(add->frame()->title(), QStringLiteral("أضافة فعاليات جديد"));
        QCOMPARE(add->titleText(), QString());
        QVERIFY(!add->isSaving());
        QVERIFY(!add->imageChosen());
        QVERIFY(add->chosenPath().isEmpty());
        // "0" is the value that stands for no push answer yet; as long as it is set, the label
        // below stays hidden.
        QCOMPARE(add->pushMessage(), QStringLiteral("0"));
        // isVisibleTo(add) asks whether the widget would show if the form did. Plain isVisible()
        // would also depend on the window and on which page is on top, and so could be false for
        // the wrong reason.
        QVERIFY(!add->pushLabel()->isVisibleTo(add));
        QVERIFY(!add->preview()->isVisibleTo(add));
        QVERIFY(!add->coverButton()->property("chosen").toBool());
        QVERIFY(add->saveButton()->isVisibleTo(add));

        auto* edit = admintest::pushOver(*m_world, new ActivitiesEdit(QStringLiteral("31"), QStringLiteral("رحلة إلى المتحف"),
                                                                       QStringLiteral("activity-1.jpg")));
        QCOMPARE(edit->frame()->title(), QStringLiteral("تعديل فعاليات الطلبة"));
        QCOMPARE(edit->titleText(), QStringLiteral("رحلة إلى المتحف"));
        QVERIFY(!edit->isSaving());
        QVERIFY(!edit->imageChosen());
        QVERIFY(edit->chosenLabel()->text().isEmpty());

        auto* images = admintest::pushOver(*m_world, new Activities_Images(QStringLiteral("31")));
        QCOMPARE(images->frame()->title(), QStringLiteral("أضافة صور الفعالية"));
        QVERIFY(!images->isUploading());
        QCOMPARE(images->progress(), 0.0);
        QVERIFY(images->images().isEmpty());
        QVERIFY(!images->deletesEarlier());
        QVERIFY(!images->deleteEarlierBox()->isChecked());
        QCOMPARE(images->deleteEarlierBox()->text(), QStringLiteral("حذف الصور السابقة"));
        QVERIFY(!images->progressBar()->isVisibleTo(images));
        QCOMPARE(images->media()->currentIndex(), 0);
        QCOMPARE(images->media()->height(), Activities_Images::kEmptyHeight);
    }

    void listShowsRowsAndCounts()
    {
        Activities_Manage* page = openList();
        QVERIFY(page);
        QCOMPARE(admintest::plain(page->frame()->title()), QStringLiteral("أدارة فعاليات الطلاب : 3"));
        // Gives an empty list when the card is missing, so the comparison fails with a readable
        // message and the null card is not touched.
        const auto counters = [page](const QString& id) {
            QWidget* card = cardOf(page, id);
            return card ? QStringList{admintest::plain(card->findChild<QLabel*>(QStringLiteral("activityLikesCount"))->text()),
                                      admintest::plain(card->findChild<QLabel*>(QStringLiteral("activityCommentsCount"))->text())}
                        : QStringList();
        };
        QCOMPARE(counters(QStringLiteral("31")), (QStringList{QStringLiteral("الأعجابات : 12"), QStringLiteral("التعليقات : 4")}));
        // Missing and null counts show as 0.
        QCOMPARE(counters(QStringLiteral("32")), (QStringList{QStringLiteral("الأعجابات : 0"), QStringLiteral("التعليقات : 0")}));
        QCOMPARE(counters(QStringLiteral("33")), (QStringList{QStringLiteral("الأعجابات : 0"), QStringLiteral("التعليقات : 0")}));
        QWidget* card = cardOf(page, QStringLiteral("31"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("activityTitle"))->text(), QStringLiteral("رحلة إلى المتحف"));
        QVERIFY(!card->findChild<QLabel*>(QStringLiteral("activityAge"))->text().isEmpty());
        auto* cover = card->findChild<CachedNetworkImage*>(QStringLiteral("activityCover"));
        QVERIFY(cover);
        QCOMPARE(cover->url(), net::apiAddress(QStringLiteral("uploads/activities_student/activity-1.jpg")));
        // Comparing the whole list of queries checks their number as well as their text: showing
        // three rows takes a single request, for page 0.
        QCOMPARE(hometest::queriesTo(server(), act_test::kListPath),
                 QStringList{QStringLiteral("code=25-26&login=false&_page=0&_limit=20")});
    }

    void cardsOpenTheirScreens()
    {
        Activities_Manage* page = openList();
        QVERIFY(page);
        QWidget* card = cardOf(page, QStringLiteral("32"));
        QVERIFY(card);
        // Uses the same card for every button, so it must survive each visit to another screen.
        // That holds because coming back does not rebuild the list, which the end of the test
        // confirms by counting the requests. A null result means that the button was not found,
        // and the cast or check at the caller then fails.
        const auto pressAndTake = [this, card](const QString& name) -> QWidget* {
            auto* button = card->findChild<QAbstractButton*>(name);
            if (!button)
                return nullptr;
            button->click();
            return topPage();
        };

        hometest::tap(card->findChild<QWidget*>(QStringLiteral("activityTile")));
        auto* details = qobject_cast<Activities_details*>(topPage());
        QVERIFY(details);
        QCOMPARE(details->id(), QStringLiteral("32"));
        back();
        details = qobject_cast<Activities_details*>(pressAndTake(QStringLiteral("activityOpenButton")));
        QVERIFY(details);
        QCOMPARE(details->id(), QStringLiteral("32"));
        back();

        auto* gallery = qobject_cast<GalleryWidget*>(pressAndTake(QStringLiteral("activityCoverButton")));
        QVERIFY(gallery);
        QCOMPARE(gallery->url(), net::apiAddress(QStringLiteral("uploads/activities_student/activity-2.jpg")));
        back();

        auto* edit = qobject_cast<ActivitiesEdit*>(pressAndTake(QStringLiteral("activityEditButton")));
        QVERIFY(edit);
        QCOMPARE(edit->id(), QStringLiteral("32"));
        QCOMPARE(edit->titleText(), QStringLiteral("Science fair"));
        QCOMPARE(edit->oldImage(), QStringLiteral("activity-2.jpg"));
        // The edit form opens the photo set of the same activity.
        edit->imagesButton()->click();
        auto* images = qobject_cast<Activities_Images*>(topPage());
        QVERIFY(images);
        QCOMPARE(images->id(), QStringLiteral("32"));
        // Two steps back are needed here: the first leaves the photo set for the edit form, the
        // second leaves the edit form for the list.
        back();
        back();

        auto* likers = qobject_cast<Activities_likes*>(pressAndTake(QStringLiteral("activityLikesButton")));
        QVERIFY(likers);
        QCOMPARE(likers->id(), QStringLiteral("32"));
        back();

        QWidget* comments = pressAndTake(QStringLiteral("activityCommentsButton"));
        QVERIFY(comments);
        QCOMPARE(comments->objectName(), QStringLiteral("commentsStandIn"));
        QVERIFY(m_commentsArguments);
        // The whole map is compared, so an additional argument would fail the test just as a
        // missing or a wrong one would.
        QCOMPARE(*m_commentsArguments, (QVariantMap{{QStringLiteral("id"), QStringLiteral("32")},
                                                    {QStringLiteral("type"), QStringLiteral("activities")},
                                                    {QStringLiteral("author"), QStringLiteral("0")}}));
        back();

        // The add form returns without a reload.
        page->addButton()->click();
        QVERIFY(qobject_cast<ActivitiesAdd*>(topPage()));
        back();
        // Covers every visit above, not just the add form: the one request is the one made by
        // openList().
        QCOMPARE(server().requestsTo(act_test::kListPath).size(), 1);
        QCOMPARE(activityCards(page).size(), 3);
    }

    void deleteOutcomes_data()
    {
        QTest::addColumn<int>("fault");  // 0 answer, 1 dropped, 2 not JSON
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("message");
        // An empty body with the answer fault means that no fault is set at all, so the server
        // deals with the deletion itself and its own data changes.
        QTest::newRow("stored") << 0 << QByteArray() << 0 << true << QStringLiteral("تم الحذف بنجاح");
        QTest::newRow("refused") << 0 << QByteArray(R"({"error":true})") << 200 << false << QString();
        // The body alone would read as a stored deletion. The row shows that the status decides
        // first: the card stays and the connection hint appears.
        QTest::newRow("status 500") << 0 << QByteArray(R"({"error":false})") << 500 << false
                                    << QStringLiteral("تاكد من الاتصال بالانترنيت");
        // Answered without saying, or with what nobody can read: the activity may be gone.
        QTest::newRow("error not a boolean") << 0 << QByteArray(R"({"error":"false"})") << 200 << false
                                             << net::unknownText(QStringLiteral("API/Admin_kw/Activities/Activities_Delete"), true);
        QTest::newRow("not JSON") << 2 << QByteArray() << 0 << false
                                  << net::unknownText(QStringLiteral("API/Admin_kw/Activities/Activities_Delete"), true);
        // Without the second argument the text is the one for a request that got no answer; the
        // two rows above pass true because an answer came but said nothing usable.
        QTest::newRow("no connection") << 1 << QByteArray() << 0 << false << net::unknownText(QStringLiteral("API/Admin_kw/Activities/Activities_Delete"));
    }

    void deleteOutcomes()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, removed);
        QFETCH(QString, message);
        Activities_Manage* page = openList();
        QVERIFY(page);
        if (fault == 1)
            server().setFault(act_test::kDeletePath, admintest::dropped());
        else if (fault == 2)
            server().setFault(act_test::kDeletePath, admintest::notJson());
        else if (!body.isEmpty())
            server().setFault(act_test::kDeletePath, admintest::answer(body, status));

        AdminSheet* sheet = admintest::sheetFrom(page, cardOf(page, QStringLiteral("32")),
                                                 QStringLiteral("activityDeleteButton"));
        QVERIFY(sheet);
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("هل انت متاكد من عملية الحذف"));
        QCOMPARE(admintest::plain(sheet->textLabel()->text()), QStringLiteral("عنوان  : Science fair"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("حذف الان"));
        // Created before the confirm button is pressed, so that the end of the deletion cannot be
        // missed.
        QSignalSpy finished(page, &Activities_Manage::deleteFinished);
        // A stored deletion closes the sheet and may destroy it. The guard turns null in that
        // case, whereas reading the plain pointer afterwards would touch freed memory.
        QPointer<AdminSheet> guard(sheet);
        sheet->confirmButton()->click();
        // Checked straight after the click, before the event loop runs again. The answer cannot
        // have been handled yet, so the busy state is seen reliably however fast the server is.
        QVERIFY(page->isDeleting());
        QVERIFY(sheet->isBusy());
        QCOMPARE(sheet->busyView()->findChild<QLabel*>(QStringLiteral("adminSheetBusyText"))->text(),
                 QStringLiteral("جاري الحذف...."));
        QVERIFY(finished.count() > 0 || finished.wait(act_test::kTimeoutMs));
        QVERIFY(!page->isDeleting());

        const QList<RecordedRequest> deletes = server().requestsTo(act_test::kDeletePath);
        QVERIFY(!deletes.isEmpty());
        QCOMPARE(deletes.first().form(), act_test::pairs({{"id", QStringLiteral("32")}, {"oldimg", QStringLiteral("activity-2.jpg")}}));
        // There is no event to wait for when no message is expected, so the test allows a short
        // pause in which a wrong one could appear. An expected message is polled for instead.
        if (message.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(admintest::shownMessage(page).isEmpty());
        } else {
            QTRY_COMPARE(admintest::shownMessage(page), message);
        }
        // Only a stored deletion closes the sheet and takes the card out at once.
        QTRY_COMPARE(bool(guard && guard->isOpen()), !removed);
        QTRY_COMPARE(activityCards(page).size(), removed ? 2 : 3);
        // Compares two truths, so it fails both when a deleted card stays and when a card vanishes
        // after a deletion that was not stored.
        QCOMPARE(cardOf(page, QStringLiteral("32")) == nullptr, removed);
        QCOMPARE(admintest::plain(page->frame()->title()),
                 QStringLiteral("أدارة فعاليات الطلاب : ") + (removed ? QStringLiteral("2") : QStringLiteral("3")));
        // Still the single request of openList(): the card was taken out of the rows already
        // loaded, not by reading the list again.
        QCOMPARE(server().requestsTo(act_test::kListPath).size(), 1);
    }

    void pressWhileDeletingOpensNothing()
    {
        Activities_Manage* page = openList();
        QVERIFY(page);
        // The answer is held back for 400 ms so that the first deletion is still under way when
        // the second one is asked for.
        server().setFault(act_test::kDeletePath, admintest::slow(400));
        AdminSheet* sheet = admintest::sheetFrom(page, cardOf(page, QStringLiteral("31")),
                                                 QStringLiteral("activityDeleteButton"));
        QVERIFY(sheet);
        QSignalSpy finished(page, &Activities_Manage::deleteFinished);
        sheet->confirmButton()->click();
        QVERIFY(page->isDeleting());
        // Called directly, as the button would while a request runs. The sheet for activity 31
        // must remain the only one, and the single recorded request together with the two
        // remaining cards shows that activity 33 was left alone.
        page->ActivitiesDelete(QStringLiteral("يوم الرياضة"), QStringLiteral("33"), QStringLiteral("activity-3.jpg"));
        QCOMPARE(AdminSheet::openSheets(page).size(), 1);
        QCOMPARE(page->sheet(), sheet);
        QVERIFY(finished.wait(act_test::kTimeoutMs));
        QCOMPARE(server().requestsTo(act_test::kDeletePath).size(), 1);
        QTRY_COMPARE(activityCards(page).size(), 2);
    }

    void sharedProviderFollowsTheLastScreen()
    {
        QVERIFY(makeWorld());
        Activities_Provider& provider = ProviderList::get<Activities_Provider>();
        // The students' page is opened first so that the provider already belongs to another
        // screen when the administration list arrives. Its controller is kept to recognise the
        // return of ownership at the end.
        auto* students = m_world->show(new Activities(QStringLiteral("explore")));
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning(), act_test::kTimeoutMs);
        ScrollController* studentsController = provider.controller();
        QVERIFY(studentsController && studentsController->parent() == students);

        auto* page = admintest::pushOver(*m_world, new Activities_Manage);
        QCOMPARE(provider.controller(), page->list()->controller());
        QTRY_COMPARE_WITH_TIMEOUT(activityCards(page).size(), 3, act_test::kTimeoutMs);
        // A deletion there is seen by the students' list too: one set of rows.
        QSignalSpy finished(page, &Activities_Manage::deleteFinished);
        // Sends the deletion without going through the sheet, since this test is about the shared
        // rows and not about the question.
        page->ActivitiesDelete_Code(QStringLiteral("33"), QStringLiteral("activity-3.jpg"));
        QVERIFY(finished.wait(act_test::kTimeoutMs));
        QTRY_COMPARE(activityCards(page).size(), 2);
        QCOMPARE(admintest::cards(students, QStringLiteral("activityCard"), admintest::Seen::InPage).size(), 2);

        // Back on the students' page, it takes the provider over; the
        // administration list that goes after that leaves it alone.
        QPointer<Activities_Manage> gone(page);
        // Page and provider part in two steps here: the page leaves the navigator first and is
        // destroyed later. The checks below must come after the destruction, because a page
        // clearing the provider while being destroyed would undo what the students' page has just
        // set up.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!gone);
        // Runs any deletions still queued, so that nothing left over from the old page can change
        // the provider after it has been checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(provider.controller(), studentsController);
        QVERIFY(provider.isLoadMoreAttached());
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning(), act_test::kTimeoutMs);
        QCOMPARE(provider.size(), 2);
        QTRY_COMPARE(admintest::cards(students, QStringLiteral("activityCard")).size(), 2);
    }

    void actionsWithoutAnImageDoNothing()
    {
        ActivitiesAdd* add = openForm(new ActivitiesAdd);
        QVERIFY(add);
        add->titleEdit()->setPlainText(QStringLiteral("مسابقة"));
        add->saveButton()->click();
        QVERIFY(!add->isSaving());
        // A cancelled picker leaves nothing chosen either.
        QVERIFY(chooseCover(add, m_jpg));
        // The picture chosen a line earlier makes this a real test: chooseCover() returns true for
        // a cancelled choice only if the form no longer holds one.
        QVERIFY(chooseCover(add, std::nullopt));
        QVERIFY(add->chosenLabel()->text().isEmpty());
        QVERIFY(!add->preview()->isVisibleTo(add));
        add->saveButton()->click();
        QVERIFY(!add->isSaving());

        auto* edit = admintest::pushOver(*m_world, new ActivitiesEdit(QStringLiteral("31"), QStringLiteral("رحلة"),
                                                                       QStringLiteral("activity-1.jpg")));
        edit->titleEdit()->setPlainText(QStringLiteral("عنوان جديد"));
        edit->saveButton()->click();
        QVERIFY(!edit->isSaving());
        // Gives a message or a request that should not exist time to turn up before the test
        // checks that there is none.
        QTest::qWait(50);
        QVERIFY(admintest::shownMessage(edit).isEmpty());
        QVERIFY(server().requestsTo(act_test::kAddPath).isEmpty());
        QVERIFY(server().requestsTo(act_test::kEditPath).isEmpty());
        QCOMPARE(topPage(), edit);
    }

    void coverIsALightJpeg()
    {
        ActivitiesAdd* add = openForm(new ActivitiesAdd);
        QVERIFY(add);
        // A PNG is picked on purpose: finding a JPEG in the request proves that the form encodes
        // the cover anew and does not pass the file on.
        QVERIFY(chooseCover(add, m_png));
        QCOMPARE(m_picker->lastFilters, activity_form::imageFilters());
        QVERIFY(add->coverButton()->property("chosen").toBool());
        QCOMPARE(add->chosenLabel()->text(), QStringLiteral("تم اختيار الملف بنجاح أضغط على زر (أضافة الان) لبدأ الرفع"));
        QVERIFY(add->preview()->isVisibleTo(add));
        QCOMPARE(add->preview()->height(), 200);
        QVERIFY(saved(add));

        const QList<RecordedRequest> adds = server().requestsTo(act_test::kAddPath);
        QCOMPARE(adds.size(), 1);
        const QString base64 = adds.first().formValue(QStringLiteral("img"));
        // With this option decoding stops at the first character outside standard Base64 and gives
        // a result that tests false. The default would skip such characters and hide, for example,
        // a plus sign that had turned into a blank on the way.
        const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        // Every JPEG file starts with these two bytes.
        QVERIFY(decoded.decoded.startsWith("\xFF\xD8"));
        QImage picture;
        QVERIFY(picture.loadFromData(decoded.decoded, "JPEG"));
        QCOMPARE(picture.size(), act_test::samplePicture().size());
        // The same picture at quality 95 serves as the yardstick. Asking for fewer bytes than that
        // shows a lighter setting without tying the test to an exact size, which could change with
        // the JPEG library.
        const std::optional<QByteArray> fine = activity_form::encodeCover(m_png, 95);
        QVERIFY(fine);
        QVERIFY(decoded.decoded.size() < fine->size());
        // Standard Base64: its own alphabet, with padding, and what the server kept is those bytes.
        QCOMPARE(base64, QString::fromLatin1(decoded.decoded.toBase64()));
        const QString stored = uploadtest::rowText(server().data().value("activities")["list"][0], "image");
        QCOMPARE(server().data().file(QStringLiteral("uploads/activities_student/") + stored).value_or(QByteArray()),
                 decoded.decoded);
    }

    void addSendsItsFormAndPushes()
    {
        ActivitiesAdd* add = openForm(new ActivitiesAdd);
        QVERIFY(add);
        // Set after the form was built and unlike the season in the list's query, so finding it in
        // both the save and the push shows that the code is read when they are sent.
        session().seasonCode = QStringLiteral("season-42");
        // The line break is deliberate: it has to survive the form encoding, the server's storage
        // and the text of the push unchanged.
        add->titleEdit()->setPlainText(QStringLiteral("رحلة علمية\nإلى المتحف"));
        QVERIFY(chooseCover(add, m_jpg));
        // Watches from before the save, because the push runs on its own after it and could be
        // finished by the time the test gets round to waiting.
        QSignalSpy pushFinished(add, &ActivitiesAdd::pushFinished);
        QVERIFY(saved(add));
        QTRY_COMPARE(admintest::shownMessage(add), QStringLiteral("تم الرفع بنجاح"));

        const QList<RecordedRequest> adds = server().requestsTo(act_test::kAddPath);
        QCOMPARE(adds.size(), 1);
        QCOMPARE(hometest::formKeys(adds.first()),
                 (QStringList{QStringLiteral("title"), QStringLiteral("img"), QStringLiteral("code")}));
        QCOMPARE(adds.first().formValue(QStringLiteral("title")), QStringLiteral("رحلة علمية\nإلى المتحف"));
        QCOMPARE(adds.first().formValue(QStringLiteral("code")), QStringLiteral("season-42"));

        // The stored row leads the list with no likes and no comments.
        const Json& first = server().data().value("activities")["list"][0];
        QCOMPARE(uploadtest::rowText(first, "title"), QStringLiteral("رحلة علمية\nإلى المتحف"));
        QCOMPARE(uploadtest::rowText(first, "total_likes"), QStringLiteral("0"));
        QCOMPARE(uploadtest::rowText(first, "total_comments"), QStringLiteral("0"));
        const QString stored = uploadtest::rowText(first, "image");
        QVERIFY(!stored.isEmpty());

        // The save ends without waiting for the push, so the request may reach the server a little
        // later and has to be polled for.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(act_test::kPushPath).size(), 1, act_test::kTimeoutMs);
        const RecordedRequest push = server().requestsTo(act_test::kPushPath).first();
        QCOMPARE(hometest::formKeys(push),
                 (QStringList{QStringLiteral("data"), QStringLiteral("type"), QStringLiteral("body"), QStringLiteral("user"),
                              QStringLiteral("title"), QStringLiteral("with_img"), QStringLiteral("fromUser"),
                              QStringLiteral("payload"), QStringLiteral("code")}));
        // Built from the name the server stored, not from trip.jpg: the push can only carry this
        // address if the form took the name from the answer to its save.
        const QString coverUrl = appSettings().apiBaseUrl + QStringLiteral("uploads/activities_student/") + stored;
        QCOMPARE(push.form(), act_test::pairs({{"data", coverUrl},
                                     {"type", QStringLiteral("all")},
                                     {"body", QStringLiteral("رحلة علمية\nإلى المتحف")},
                                     {"user", QStringLiteral("0")},
                                     {"title", QStringLiteral("نشاط جديد في ") + appSettings().schoolShortName},
                                     {"with_img", QStringLiteral("true")},
                                     {"fromUser", session().userLoginId},
                                     {"payload", QStringLiteral("activities")},
                                     {"code", QStringLiteral("season-42")}}));

        // Its answer becomes the status line, and the same notification shows here.
        QVERIFY(pushFinished.count() > 0 || pushFinished.wait(act_test::kTimeoutMs));
        QCOMPARE(add->pushMessage(), QStringLiteral("تم"));
        QVERIFY(add->pushLabel()->isVisibleTo(add));
        QCOMPARE(add->pushLabel()->text(), QStringLiteral("تم"));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications->shown.size(), 1, act_test::kTimeoutMs);
        QCOMPARE(m_notifications->shown.first().id, 999);
        QCOMPARE(m_notifications->shown.first().bigPicture, coverUrl);
        // The form keeps its values; the list is not read again.
        QVERIFY(add->imageChosen());
        QCOMPARE(add->titleText(), QStringLiteral("رحلة علمية\nإلى المتحف"));
        // openForm() puts the form up without the list, so even one request here would come from
        // the form itself.
        QVERIFY(server().requestsTo(act_test::kListPath).isEmpty());
    }

    void addPushAnswerLine_data()
    {
        QTest::addColumn<QByteArray>("pushAnswer");  // the "push_answer" setting
        QTest::addColumn<QString>("line");           // "0": hidden
        QTest::addColumn<bool>("echoed");
        // Holds both a status and a message, and the message is the one expected on the form. The
        // next row has no message, so its status takes that place, and the one after it is a bare
        // text shown as it is.
        QTest::newRow("message") << QByteArray(R"({"body":{"status":"ok","message":"وصل"}})") << QStringLiteral("وصل") << true;
        QTest::newRow("status only") << QByteArray(R"({"body":{"status":"queued"}})") << QStringLiteral("queued") << true;
        QTest::newRow("a JSON text") << QByteArray(R"({"body":"done"})") << QStringLiteral("done") << true;
        // A failed or unreadable push answer leaves the line at its starting value and shows no
        // notification, although the activity itself was stored.
        QTest::newRow("status 500") << QByteArray(R"({"status":500})") << QStringLiteral("0") << false;
        QTest::newRow("not JSON") << QByteArray(R"({"text":"<html>"})") << QStringLiteral("0") << false;
    }

    void addPushAnswerLine()
    {
        QFETCH(QByteArray, pushAnswer);
        QFETCH(QString, line);
        QFETCH(bool, echoed);
        ActivitiesAdd* add = openForm(new ActivitiesAdd);
        QVERIFY(add);
        // Must come after openForm(), which creates the server, and before the save, which sets
        // off the push.
        server().data().value("push_answer") = Json::parse(pushAnswer.toStdString());
        add->titleEdit()->setPlainText(QStringLiteral("معرض العلوم"));
        QVERIFY(chooseCover(add, m_jpg));
        QSignalSpy pushFinished(add, &ActivitiesAdd::pushFinished);
        QVERIFY(saved(add));
        // The success is told whatever the push then answers.
        QTRY_COMPARE(admintest::shownMessage(add), QStringLiteral("تم الرفع بنجاح"));
        // The signal comes for failed answers too, so the same wait serves all rows of the table.
        QVERIFY(pushFinished.count() > 0 || pushFinished.wait(act_test::kTimeoutMs));
        QCOMPARE(server().requestsTo(act_test::kPushPath).size(), 1);
        if (echoed) {
            QTRY_COMPARE_WITH_TIMEOUT(m_notifications->shown.size(), 1, act_test::kTimeoutMs);
            QCOMPARE(add->pushMessage(), line);
            QCOMPARE(add->pushLabel()->text(), line);
            QVERIFY(add->pushLabel()->isVisibleTo(add));
        } else {
            // Takes the faulty answer away before the check push goes out. With it still in place
            // that push would not be echoed either, and the wait for it would run out.
            server().data().value("push_answer") = Json();
            expectOnlyTheNextEcho();
            QCOMPARE(add->pushMessage(), QStringLiteral("0"));
            QVERIFY(!add->pushLabel()->isVisibleTo(add));
        }
    }

    void addOtherOutcomesShowNothing_data()
    {
        QTest::addColumn<int>("fault");  // 0 answer, 1 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");  // empty: none shown
        QTest::newRow("refused") << 0 << QByteArray(R"({"error":true,"msg":"x"})") << 200 << QString();
        // The body says stored and even names a picture, yet the status of 500 must keep the form
        // from reporting success and from sending a push.
        QTest::newRow("status 500") << 0 << QByteArray(R"({"error":false,"img":"a.jpg"})") << 500 << QString();
        // Sent whole without an answer: the activity may be stored, which is said.
        QTest::newRow("no connection") << 1 << QByteArray() << 0 << net::unknownText(act_test::kAddPath);
    }

    void addOtherOutcomesShowNothing()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        ActivitiesAdd* add = openForm(new ActivitiesAdd);
        QVERIFY(add);
        server().setFault(act_test::kAddPath, fault == 1 ? admintest::dropped() : admintest::answer(body, status));
        QVERIFY(chooseCover(add, m_jpg));
        QVERIFY(saved(add));
        QVERIFY(!add->isSaving());
        QVERIFY(add->saveButton()->isVisibleTo(add));
        // A pause and then a single comparison serve both kinds of row: a wrong message has had
        // time to appear, and an expected one has had time to be shown.
        QTest::qWait(100);
        QCOMPARE(admintest::shownMessage(add), message);
        // The push announces a new activity to everyone, so it must not go out unless the save was
        // confirmed.
        QVERIFY(server().requestsTo(act_test::kPushPath).isEmpty());
        QCOMPARE(add->pushMessage(), QStringLiteral("0"));
    }

    void editOutcomes_data()
    {
        QTest::addColumn<int>("fault");  // 0 answer, 1 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes");
        // With an empty body no fault is set, so the server stores the edit itself and the test
        // can look at the changed row afterwards.
        QTest::newRow("stored") << 0 << QByteArray() << 0 << QStringLiteral("تم تعديل بنجاح") << true;
        QTest::newRow("refused") << 0 << QByteArray(R"({"error":true})") << 200 << QString() << false;
        QTest::newRow("status 503") << 0 << QByteArray(R"({"error":false})") << 503
                                    << QStringLiteral("تاكد من الاتصال بالانترنيت") << false;
        QTest::newRow("no connection") << 1 << QByteArray() << 0 << net::unknownText(QStringLiteral("API/Admin_kw/Activities/Activities_Edit")) << false;
    }

    void editOutcomes()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        QVERIFY(makeWorld());
        // A page of the test's own below the form, so that there is something to return to when
        // the form closes and a widget that still exists when the message is looked up.
        auto* below = m_world->show(new QWidget);
        auto* edit = admintest::pushOver(*m_world, new ActivitiesEdit(QStringLiteral("31"), QStringLiteral("رحلة إلى المتحف"),
                                                                       QStringLiteral("activity-1.jpg")));
        // A stored edit closes the form and may destroy it, after which edit must not be used. The
        // guard tells whether it is still there.
        QPointer<ActivitiesEdit> guard(edit);
        if (fault == 1)
            server().setFault(act_test::kEditPath, admintest::dropped());
        else if (!body.isEmpty())
            server().setFault(act_test::kEditPath, admintest::answer(body, status));
        edit->titleEdit()->setPlainText(QStringLiteral("رحلة إلى متحف العلوم"));
        QVERIFY(chooseCover(edit, m_png));
        QVERIFY(saved(edit));

        const QList<RecordedRequest> edits = server().requestsTo(act_test::kEditPath);
        QVERIFY(!edits.isEmpty());
        QCOMPARE(hometest::formKeys(edits.first()),
                 (QStringList{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("img"), QStringLiteral("old")}));
        QCOMPARE(edits.first().formValue(QStringLiteral("id")), QStringLiteral("31"));
        QCOMPARE(edits.first().formValue(QStringLiteral("title")), QStringLiteral("رحلة إلى متحف العلوم"));
        QCOMPARE(edits.first().formValue(QStringLiteral("old")), QStringLiteral("activity-1.jpg"));
        // Encoding the same file again must give the same bytes, so the picture can be compared
        // exactly. This also ties the form to the default quality of encodeCover().
        QCOMPARE(edits.first().formValue(QStringLiteral("img")),
                 QString::fromLatin1(activity_form::encodeCover(m_png)->toBase64()));
        if (message.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(admintest::shownMessage(below).isEmpty());
        } else {
            // Looked up through the page below, which outlives the form, because after a stored
            // edit the form may already be gone.
            QTRY_COMPARE(admintest::shownMessage(below), message);
        }
        // Fails in both directions: when the form stays after a stored edit, and when it closes
        // after a failed one and takes the user's changes with it.
        QCOMPARE(topPage() == below, closes);
        if (closes) {
            const Json& row = server().data().value("activities")["list"][0];
            QCOMPARE(uploadtest::rowText(row, "title"), QStringLiteral("رحلة إلى متحف العلوم"));
            QVERIFY(uploadtest::rowText(row, "image") != QStringLiteral("activity-1.jpg"));
        } else {
            // Has to come before the two lines after it, which use the plain pointer.
            QVERIFY(guard);
            QVERIFY(!edit->isSaving());
            QVERIFY(edit->saveButton()->isVisibleTo(edit));
        }
    }

    void photoSetParts()
    {
        Activities_Images* screen = openForm(new Activities_Images(QStringLiteral("31")));
        QVERIFY(screen);
        QVERIFY(chooseImages(screen, QStringList{m_jpg, m_png, m_bare}));
        QCOMPARE(m_picker->lastFilters, activity_form::imageFilters());
        QCOMPARE(screen->images(), (QStringList{m_jpg, m_png, m_bare}));
        QCOMPARE(screen->media()->currentIndex(), 1);
        QCOMPARE(screen->media()->height(), Activities_Images::kGridHeight);
        QCOMPARE(screen->findChildren<QToolButton*>(QStringLiteral("activityImageClear")).size(), 3);
        QVERIFY(uploaded(screen));
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("تم اضافة الصور بنجاح"));

        QList<RecordedRequest> uploads = server().requestsTo(act_test::kImagesPath);
        QCOMPARE(uploads.size(), 1);
        QList<RecordedPart> parts = uploads.first().parts;
        // Two plain fields and three files. The fields come first, so the file for grid position
        // i, counted from 0, is part i + 2.
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts.at(0).name, QStringLiteral("id"));
        QCOMPARE(parts.at(0).text(), QStringLiteral("31"));
        QVERIFY(!parts.at(0).hasFileName);
        QCOMPARE(parts.at(1).name, QStringLiteral("deleteIMG"));
        QCOMPARE(parts.at(1).text(), QStringLiteral("false"));
        // The name sent is the position in the grid from 1 plus the file's own suffix, and the
        // content type goes by that suffix and not by the bytes. The third file holds a JPEG but
        // has no suffix, so it becomes plain "3" with the general binary type.
        const QList<std::tuple<QString, QByteArray, QString>> expected{
            {QStringLiteral("1.jpg"), QByteArray("image/jpeg"), m_jpg},
            {QStringLiteral("2.png"), QByteArray("image/png"), m_png},
            {QStringLiteral("3"), QByteArray("application/octet-stream"), m_bare},
        };
        for (int i = 0; i < 3; ++i) {
            const RecordedPart& part = parts.at(i + 2);
            QCOMPARE(part.name, QStringLiteral("files[]"));
            QCOMPARE(part.fileName, std::get<0>(expected.at(i)));
            QCOMPARE(part.contentType, std::get<1>(expected.at(i)));
            QCOMPARE(part.bytes, act_test::fileBytes(std::get<2>(expected.at(i))));
        }
        // The photos join the set the details screen reads.
        const Json& photos = server().data().value("activities")["photos"]["31"];
        // The two photos from makeWorld() and the three just sent, because deleteIMG was false.
        // The earlier ones keep their places at the front, and the last new one gets id 5.
        QCOMPARE(int(photos.size()), 2 + 3);
        QCOMPARE(uploadtest::rowText(photos[0], "image1"), QStringLiteral("photo-1.jpg"));
        QCOMPARE(uploadtest::rowText(photos[4], "id"), QStringLiteral("5"));
        QCOMPARE(server().data().file(QStringLiteral("uploads/activities_student/31/")
                                      + uploadtest::rowText(photos[int(photos.size()) - 1], "image1")).value_or(QByteArray()),
                 act_test::fileBytes(m_bare));
        // The pictures stay on screen.
        QCOMPARE(screen->images().size(), 3);

        // Taking the first one out renumbers the others; the earlier photos go.
        QSignalSpy changed(screen, &Activities_Images::imagesChanged);
        // Removes trip.jpg, so the remaining files move up: fair.png goes from 2.png to 1.png and
        // the file without a suffix from 3 to 2.
        admintest::press(screen->findChildren<QToolButton*>(QStringLiteral("activityImageClear")).first());
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(screen->images(), (QStringList{m_png, m_bare}));
        screen->deleteEarlierBox()->click();
        QVERIFY(screen->deletesEarlier());
        QVERIFY(uploaded(screen));
        // The server's record goes on growing, so the second upload is the last entry and the
        // first one is still in the list.
        uploads = server().requestsTo(act_test::kImagesPath);
        QCOMPARE(uploads.size(), 2);
        parts = uploads.last().parts;
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(1).text(), QStringLiteral("true"));
        QCOMPARE(parts.at(2).fileName, QStringLiteral("1.png"));
        QCOMPARE(parts.at(2).contentType, QByteArray("image/png"));
        QCOMPARE(parts.at(3).fileName, QStringLiteral("2"));
        QCOMPARE(parts.at(3).contentType, QByteArray("application/octet-stream"));
        // The five photos stored so far are gone and just the two of this upload remain, as
        // deleteIMG was true.
        QCOMPARE(int(server().data().value("activities")["photos"]["31"].size()), 2);
    }

    void pickingKeepsTheChoiceOnCancel()
    {
        Activities_Images* screen = openForm(new Activities_Images(QStringLiteral("31")));
        QVERIFY(screen);
        QVERIFY(chooseImages(screen, QStringList{m_jpg, m_png}));
        QVERIFY(chooseImages(screen, std::nullopt));
        // An empty list is an answer of its own, different from a cancelled question, and it too
        // must leave the earlier choice alone.
        QVERIFY(chooseImages(screen, QStringList{}));
        QCOMPARE(screen->images(), (QStringList{m_jpg, m_png}));
        // A new choice replaces the old one.
        QVERIFY(chooseImages(screen, QStringList{m_bare}));
        QCOMPARE(screen->images(), QStringList{m_bare});
        // Taking out the last picture must bring back the empty view and its height, the same
        // state the screen starts in.
        screen->removeImage(0);
        QCOMPARE(screen->media()->currentIndex(), 0);
        QCOMPARE(screen->media()->height(), Activities_Images::kEmptyHeight);
    }

    void emptyGridAsksForPictures()
    {
        Activities_Images* screen = openForm(new Activities_Images(QStringLiteral("31")));
        QVERIFY(screen);
        screen->uploadButton()->click();
        QTRY_COMPARE(admintest::shownMessage(screen), QStringLiteral("أختر الصور اولاً"));
        QVERIFY(!screen->isUploading());
        // Leaves time for a request that should not be sent before the test looks for one.
        QTest::qWait(50);
        QVERIFY(server().requestsTo(act_test::kImagesPath).isEmpty());
    }

    void photoSetOutcomes_data()
    {
        QTest::addColumn<int>("fault");  // 0 answer, 1 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 0 << QByteArray(R"({"error":true})") << 200 << QString();
        // Any 2xx is a stored upload.
        QTest::newRow("status 201") << 0 << QByteArray(R"({"error":false})") << 201
                                    << QStringLiteral("تم اضافة الصور بنجاح");
        // Unlike a refusal, which shows nothing, a failed status has its own message here, even
        // though the body claims success.
        QTest::newRow("status 500") << 0 << QByteArray(R"({"error":false})") << 500 << QStringLiteral("لم يتم حفظ بنجاح");
        QTest::newRow("plain text") << 0 << QByteArray("stored") << 200
                                    << net::unknownText(QStringLiteral("API/Admin_kw/Activities/Activities_image_Update"), true);
        QTest::newRow("no connection") << 1 << QByteArray() << 0 << net::unknownText(QStringLiteral("API/Admin_kw/Activities/Activities_image_Update"));
    }

    void photoSetOutcomes()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        Activities_Images* screen = openForm(new Activities_Images(QStringLiteral("31")));
        QVERIFY(screen);
        QVERIFY(chooseImages(screen, QStringList{m_jpg}));
        // The answer comes 300 ms late to keep the upload running for a while. The dropped
        // connection has no such delay, which does no harm: the checks after the click run before
        // the event loop gets a turn, so the end cannot be handled in between.
        Fault answer = fault == 1 ? admintest::dropped() : admintest::answer(body, status, 300);
        server().setFault(act_test::kImagesPath, answer);
        QSignalSpy finished(screen, &Activities_Images::uploadFinished);
        screen->uploadButton()->click();
        // While it runs: the bar and its percentage, the dots in the button's place.
        QVERIFY(screen->isUploading());
        QVERIFY(screen->progressBar()->isVisibleTo(screen));
        QVERIFY(screen->progressLabel()->text().endsWith(QStringLiteral("% / 100%")));
        QVERIFY(screen->savingView()->isVisibleTo(screen));
        // wait() alone is enough in this place, because no events were handled since the click and
        // the signal cannot have been sent already.
        QVERIFY(finished.wait(act_test::kTimeoutMs));
        QVERIFY(!screen->isUploading());
        QVERIFY(!screen->progressBar()->isVisibleTo(screen));
        QVERIFY(screen->uploadButton()->isVisibleTo(screen));
        if (message.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(admintest::shownMessage(screen).isEmpty());
        } else {
            QTRY_COMPARE(admintest::shownMessage(screen), message);
        }
        // Holds for every outcome, so after a failure the pictures are still there and need not be
        // picked again.
        QCOMPARE(screen->images(), QStringList{m_jpg});
    }

    void registersUnderItsName()
    {
        QVERIFY(makeWorld());
        registerActivitiesAdmin();
        // The screen is made without being given to the navigator, so the pointer here owns it and
        // deletes it at the end of the test, before cleanup() removes the world.
        std::unique_ptr<QWidget> list(screens::make(QStringLiteral("Activities_Manage")));
        QVERIFY(qobject_cast<Activities_Manage*>(list.get()));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output for
// it has to be included after the class, as the last line does; without it the program would not
// link.
VELMORA_TEST_MAIN(TestActivitiesAdmin)
#include "tst_activitiesadmin.moc"
