// What a new user meets on first use, against the local school server:
// the short videos and the video player draw their picture inside the page,
// so the overlays (like, title, sign-in message) stay on top; a form with
// typed, unsaved input or a changed choice asks before it is left (back,
// Escape or the window's close button); another teacher's attendance sheet
// is read-only and says why; a fresh student form shows no false "name
// taken" error; a language switch makes the pages pushed over home again in
// the new language (the pages the administration lists open too), keeping a
// form with typed input, whose fixed texts follow in place; feedback that used to
// be silent or misleading (the update check, the payments' empty line, the
// slider's total, events without a poster).
//
// Also shown elsewhere: the download's "saved in" message in
// tst_pdf_viewers (downloadButtonSavesIntoDocumentsFolder), the update
// check's failure in tst_home_providers (storeUpdateCheck), the read-only
// sheet in tst_attendancesheet (administratorOnAnotherTeachersCourse), the
// slider's live total in tst_slideradmin, a main page's changed form asking
// before a tab replaces it in tst_homescreen
// (leavingAMainPageWithAChangedFormAsks) and the explore notification chips
// at 500 pixels in tst_explore (notificationChipsFitAt500).

#include "AdminTestSupport.h"
#include "FakeWindowManager.h"
#include "LeaveQuestion.h"
#include "RenderedContrast.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/Activities_Manage.h"
#include "Admin/Add_TopStudent.h"
#include "Admin/AdsAdd.h"
#include "Admin/Ads_Manage.h"
#include "Admin/Class_Manage.h"
#include "Admin/DegreeAdd.h"
#include "Admin/EditAds.h"
#include "Admin/EditClass.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/GradeForms.h"
#include "Admin/ManageCalender.h"
#include "Admin/ManageComments.h"
#include "Admin/ManagePost.h"
#include "Admin/SendCustomeNotifi.h"
#include "Admin/Notifications.h"
#include "Admin/Staff_Manage.h"
#include "Admin/Top_Student.h"
#include "Admin/UnitAdd.h"
#include "Admin/Unit_Manage.h"
#include "Admin/Website/NewsPanel_Add.h"
#include "Admin/Website/NewsPanel_Manage.h"
#include "Admin/Website/Photos_Add.h"
#include "Admin/Website/Photos_Manage.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/CalenderAdd.h"
#include "Admin/CalenderForm.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Pay/PayDetails.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/Pay_Add.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/StaffAdd.h"
#include "Admin/StudentAdd.h"
#include "Admin/StudentForm.h"
#include "Admin/Website/Event_Add.h"
#include "Admin/Website/Event_Manage.h"
#include "Admin/Website/News_add.h"
#include "Admin/Website/Slider_Manage.h"
#include "Admin/Website/VideoAdd.h"
#include "Forms/ContactUs.h"
#include "Home/HomeRecords.h"
#include "Home/News_details.h"
#include "Home/Notifications.h"
#include "MyHomePageWindows.h"
#include "Providers/Comment_Provider.h"
#include "Providers/Comment_reply_Provider.h"
#include "Providers/Provider_Check_of_Update.h"
#include "Providers/Video_Tiktok_Provider.h"
#include "Screen/Comments/Comments.h"
#include "Screen/Comments/Comments_reply.h"
#include "Screen/Posts/Post_Add.h"
#include "Screen/Posts/Posts_Show.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Clock.h"
#include "Services/Scheduler.h"
#include "Services/TimeDate/convertToAgo.h"
#include "Services/SnackBar_Message.h"
#include "Services/Video/BestVideoPlayer.h"
#include "Services/Video/LikeButton.h"
#include "Services/Video/TikTokPlayer.h"
#include "Services/Video/VideoSurface.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/ElidedLabel.h"
#include "Widget/OverlayDialog.h"
#include "localization/Languages.h"
#include "login/new_login.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QScreen>
#include <QSignalSpy>
#include <QTextEdit>
#include <QWindow>

#include <functional>
#include <memory>

namespace newcomer_test {

using leavequestion::backButtonOf;
const auto leaveQuestion = leavequestion::shown;

constexpr int kNewcomerWaitMs = 20000;

// Widgets under root that own a native window of their own (a video surface
// that makes one hides everything the page draws over it).
QStringList nativeChildren(const QWidget* root)
{
    QStringList found;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->testAttribute(Qt::WA_NativeWindow) || widget->internalWinId() != 0 || widget->windowHandle())
            found.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':') + widget->objectName());
    }
    if (const QWindow* window = root->window()->windowHandle()) {
        for (const QWindow* child : window->findChildren<QWindow*>())
            found.append(QStringLiteral("QWindow:") + QString::fromLatin1(child->metaObject()->className()));
    }
    return found;
}

// What the screen shows of widget's window: the X server's picture under a
// real display (native child windows included), the widgets' own drawing
// otherwise.
QImage screenOf(QWidget* window)
{
    QApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen())
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of the pixels of area in image that are not (nearly) black.
double litShare(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return 0.0;
    int lit = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 60)
                ++lit;
        }
    }
    return double(lit) / double(inside.width() * inside.height());
}

// The first input under page that a user types into; with workOnly, the
// first that holds work of the user's (a search box holds none).
QWidget* firstTextInput(QWidget* page, bool workOnly = false)
{
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page) || !widget->isEnabled() || (workOnly && widget->property("unsavedIgnore").toBool()))
            continue;
        if (auto* line = qobject_cast<QLineEdit*>(widget); line && !line->isReadOnly()
            && !qobject_cast<QAbstractSpinBox*>(line->parentWidget()) && !qobject_cast<QComboBox*>(line->parentWidget()))
            return line;
        if (auto* text = qobject_cast<QPlainTextEdit*>(widget); text && !text->isReadOnly())
            return text;
        if (auto* text = qobject_cast<QTextEdit*>(widget); text && !text->isReadOnly())
            return text;
    }
    return nullptr;
}

// The first visible, enabled input of that kind under page that accepts.
template <typename Input>
Input* firstInput(QWidget* page, const std::function<bool(const Input*)>& accepts)
{
    for (Input* input : page->findChildren<Input*>()) {
        if (input->isVisibleTo(page) && input->isEnabled() && accepts(input))
            return input;
    }
    return nullptr;
}

QString typedText(QWidget* input)
{
    if (auto* line = qobject_cast<QLineEdit*>(input))
        return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(input))
        return text->toPlainText();
    if (auto* text = qobject_cast<QTextEdit*>(input))
        return text->toPlainText();
    return {};
}



// The interface texts a page shows: its labels, buttons and frame titles.
QStringList shownTexts(const QWidget* page)
{
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page))
            texts.append(label->text());
    }
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(page))
            texts.append(button->text());
    }
    for (const ElidedLabel* label : page->findChildren<ElidedLabel*>()) {
        if (label->isVisibleTo(page))
            texts.append(label->text());
    }
    for (const PageFrame* frame : page->findChildren<PageFrame*>())
        texts.append(frame->title());
    return texts;
}

// The fixed texts a page shows, sorted: its shown texts and the placeholders
// and list items of its inputs (never what was typed).
QStringList fixedTexts(const QWidget* page)
{
    QStringList texts = shownTexts(page);
    for (const QLineEdit* line : page->findChildren<QLineEdit*>()) {
        if (line->isVisibleTo(page))
            texts.append(line->placeholderText());
    }
    for (const QPlainTextEdit* edit : page->findChildren<QPlainTextEdit*>()) {
        if (edit->isVisibleTo(page))
            texts.append(edit->placeholderText());
    }
    for (const QComboBox* list : page->findChildren<QComboBox*>()) {
        if (!list->isVisibleTo(page) || list->isEditable())
            continue;
        for (int index = 0; index < list->count(); ++index)
            texts.append(list->itemText(index));
    }
    texts.removeAll(QString());
    texts.sort();
    return texts;
}

// How an administration list opens one of its pages.
struct ListOpening {
    std::function<QWidget*()> list;
    std::function<void(QWidget* list)> open;
};

template <class List>
ListOpening openedFrom(std::function<void(List*)> open)
{
    return ListOpening{[]() -> QWidget* { return new List; },
                       [open](QWidget* list) { open(static_cast<List*>(list)); }};
}

Json rowOf(const char* text)
{
    return *json::parse(QByteArrayView(text));
}

// A player whose every frame is plain white: the worst frame for white
// text laid over a video.
class WhiteFramePlayer final : public media::Player {
public:
    explicit WhiteFramePlayer(QSize size)
        : m_size(size)
    {
    }
    void setListener(Listener) override {}
    void setSource(const QUrl&) override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void setPosition(qint64) override {}
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 1000; }
    Playback playback() const override { return Playback::Paused; }
    Status status() const override { return Status::Loaded; }
    bool hasVideo() const override { return true; }
    QSize resolution() const override { return frameSize(); }
    void setLooping(bool) override {}
    bool isLooping() const override { return false; }
    void setPlaybackRate(qreal) override {}
    qreal playbackRate() const override { return 1; }
    void setVolume(float) override {}
    float volume() const override { return 0; }
    bool hasFrame() const override { return true; }
    QSize frameSize() const override { return m_size; }
    qint64 frameStartUs() const override { return 0; }
    QImage frameImage() const override
    {
        QImage frame(frameSize(), QImage::Format_RGB32);
        frame.fill(Qt::white);
        return frame;
    }

private:
    QSize m_size;
};

class tst_newcomer : public QObject {
    Q_OBJECT

public:
    // The video check is a screenshot: a real display when there is one.
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
        platform().reset();
        MyHomePageWindows::setOptions({});
    }

    // 1: short videos and the video player.
    void shortVideoOverlaysDrawAboveThePicture();
    void videoPlayerPageHasNoNativeWindow();
    // 7: the white text over a short video stays readable on a white frame
    // (the pages' contrast is measured in tst_contrast).
    void shortVideoTextReadsOverAWhiteFrame();
    // 2: the unsaved-changes guard.
    void leavingATypedFormAsks_data();
    void leavingATypedFormAsks();
    void untouchedAndSavedFormsLeaveAtOnce();
    // 5: another teacher's attendance.
    void anotherTeachersSheetIsReadOnly();
    // 6: the new-student form.
    void freshStudentFormShowsNoTakenError();
    // 9: a language switch (the main page's rebuild itself is shown in
    // tst_homescreen, languageSwitchRebuildsTheMainPage).
    void feedBuiltAgainInTheNewLanguageLoads();
    void languageSwitchRebuildsPushedPages();
    void languageSwitchRemakesPagesOpenedFromLists_data();
    void languageSwitchRemakesPagesOpenedFromLists();
    void keptFormFollowsTheLanguage_data();
    void keptFormFollowsTheLanguage();
    // 10: feedback.
    void failedUpdateCheckIsTold();
    void finishedDownloadSaysWhere();
    void paymentsEmptyLineWaitsForAStudent();
    void sliderTotalCountsTheLiveSlides();
    void eventsWithoutPosterAskForNoFolder_data();
    void eventsWithoutPosterAskForNoFolder();

private:
    bool start(const QString& role)
    {
        m_world = std::make_unique<hometest::World>(role);
        if (m_world->ready)
            new MessageHost(m_world->window.get(), &m_scheduler);
        return m_world->ready;
    }

    // The first short video of the sample feed on a page of the window.
    TikTokPlayer* openFirstShortVideo()
    {
        m_videos = std::make_unique<Video_Tiktok_Provider>();
        m_videos->firstLoad();
        if (!QTest::qWaitFor([this] { return !m_videos->isFirstLoadRunning() && m_videos->size() > 0; }, kNewcomerWaitMs))
            return nullptr;
        auto* player = new TikTokPlayer(ShortVideoItem::fromRow(m_videos->itemAt(0), 0), m_videos.get());
        return admintest::pushOver(*m_world, player);
    }

    ManualScheduler m_scheduler;
    std::unique_ptr<hometest::World> m_world;
    std::unique_ptr<Video_Tiktok_Provider> m_videos;
};

// Before: the video surface made a native child window (1200x694 on the main
// page) that covered the like, comment and title overlays and the sign-in
// message: the page showed a black box. Now the page paints the frames.
void tst_newcomer::shortVideoOverlaysDrawAboveThePicture()
{
    QVERIFY2(start(QStringLiteral("guest")), qPrintable(m_world->error));
    session().seasonCode = QStringLiteral("25-26");
    // As the short videos' picture of the docs: Arabic, dark.
    m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), QString(), true));
    m_world->window->resize(900, 720);
    m_world->navigator->setGeometry(m_world->window->rect());
    TikTokPlayer* player = openFirstShortVideo();
    QVERIFY(player);
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));

    VideoSurface* surface = player->surface();
    QVERIFY(QTest::qWaitFor([surface] { return surface->state() != VideoSurface::State::Loading; }, kNewcomerWaitMs));
    QVERIFY2(surface->state() != VideoSurface::State::Failed, "the media player did not decode the sample video");
    // The picture arrives from the player and is drawn by the page.
    QTRY_VERIFY_WITH_TIMEOUT(!surface->videoWidget()->currentImage().isNull(), kNewcomerWaitMs);
    QCOMPARE(nativeChildren(m_world->window.get()), QStringList());

    // On screen the overlays are drawn over the picture: the like button
    // shows as itself, not as the video's black or its frame. The screen is
    // grabbed again until it shows the settled page: under load the X
    // server may still hold an older picture of the window (the repaint is
    // queued behind the video's frames).
    LikeButton* like = player->likeButton();
    QVERIFY(like->isVisible());
    QVERIFY(surface->videoWidget()->geometry().contains(
        surface->videoWidget()->mapFrom(m_world->window.get(), like->mapTo(m_world->window.get(), like->rect().center()))));
    QWidget* window = m_world->window.get();
    QImage shown;
    QImage alone;
    QRect likeArea;
    double shownShare = 0.0;
    double aloneShare = 0.0;
    int grabs = 0;
    const auto likeOnScreen = [&] {
        ++grabs;
        shown = screenOf(window);
        likeArea = QRect(like->mapTo(window, QPoint(0, 0)), like->size());
        alone = like->grab().toImage().convertToFormat(QImage::Format_RGB32);
        shownShare = litShare(shown, likeArea);
        aloneShare = litShare(alone, alone.rect());
        return aloneShare > 0.0 && shownShare > 0.5 * aloneShare;
    };
    if (!QTest::qWaitFor(likeOnScreen, kNewcomerWaitMs)) {
        const QString shownFile = QDir::temp().filePath(QStringLiteral("tst_newcomer-shown.png"));
        const QString aloneFile = QDir::temp().filePath(QStringLiteral("tst_newcomer-like.png"));
        shown.save(shownFile);
        alone.save(aloneFile);
        const QWidget* under = window->childAt(likeArea.center());
        QFAIL(qPrintable(QStringLiteral("the like button is not on screen over the video: lit %1 on screen at %2,%3 "
                                        "%4x%5, %6 alone; under its centre %7 \"%8\"; pictures %9 and %10")
                             .arg(shownShare)
                             .arg(likeArea.x())
                             .arg(likeArea.y())
                             .arg(likeArea.width())
                             .arg(likeArea.height())
                             .arg(aloneShare)
                             .arg(under ? QString::fromLatin1(under->metaObject()->className()) : QStringLiteral("nothing"),
                                  under ? under->objectName() : QString(), shownFile, aloneFile)));
    }
    if (grabs > 1)
        qInfo("the like button was on screen at grab %d", grabs);
    // And the picture itself is on screen around it.
    const QRect picture = surface->videoWidget()->pictureRect().translated(
        surface->videoWidget()->mapTo(window, QPoint(0, 0)));
    QVERIFY(!picture.isEmpty());
    // The sample is a light ball on black: as much of the area is lit as of
    // the frame itself (the frame shown when the screen is grabbed).
    double frameLit = 0.0;
    double pictureLit = 0.0;
    const auto pictureOnScreen = [&] {
        const QImage frame = surface->videoWidget()->currentImage();
        frameLit = litShare(frame.convertToFormat(QImage::Format_RGB32), frame.rect());
        pictureLit = litShare(screenOf(window), picture);
        return frameLit > 0.0 && pictureLit > 0.5 * frameLit;
    };
    QVERIFY2(QTest::qWaitFor(pictureOnScreen, kNewcomerWaitMs),
             qPrintable(QStringLiteral("%1 of %2").arg(pictureLit).arg(frameLit)));

    // The guest's sign-in message is drawn above the video too.
    like->tap();
    QCOMPARE(admintest::shownMessage(player), AppScope::textsOf(player).loginFirst());
    QCOMPARE(nativeChildren(m_world->window.get()), QStringList());
    MessageHost::of(player)->hideCurrent();
    QTest::qWait(100);
    hometest::save(m_world->window.get(), QStringLiteral("media-short-videos-ar-dark.png"));
}

// Before: the author, description, caption and counts were white straight
// on the frame, 1.00:1 on a white one. Now they sit on a scrim.
void tst_newcomer::shortVideoTextReadsOverAWhiteFrame()
{
    QVERIFY2(start(QStringLiteral("guest")), qPrintable(m_world->error));
    session().seasonCode = QStringLiteral("25-26");
    m_world->window->resize(900, 720);
    m_world->navigator->setGeometry(m_world->window->rect());
    TikTokPlayer* player = openFirstShortVideo();
    QVERIFY(player);
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    VideoSurface* surface = player->surface();
    QVERIFY(QTest::qWaitFor([surface] { return surface->state() != VideoSurface::State::Loading; }, kNewcomerWaitMs));
    QVERIFY2(surface->state() != VideoSurface::State::Failed, "the media player did not decode the sample video");
    surface->pause();
    // Of the view's own shape, so that the frame fills it edge to edge.
    WhiteFramePlayer white(surface->videoWidget()->size());
    surface->videoWidget()->setPlayer(&white);
    surface->videoWidget()->frameChanged();
    QTRY_COMPARE(surface->videoWidget()->currentImage().pixel(10, 10), QColor(Qt::white).rgb());
    QApplication::processEvents();
    const QList<renderedcontrast::Reading> readings = renderedcontrast::readAll(player);
    surface->videoWidget()->setPlayer(nullptr);
    QStringList read;
    for (const renderedcontrast::Reading& reading : readings)
        read << reading.what;
    // The overlay texts are all there to be read.
    for (const char* name : {"authorButton", "captionLabel", "commentsButton"})
        QVERIFY2(!read.filter(QLatin1Char('#') + QLatin1String(name)).isEmpty(),
                 qPrintable(QStringLiteral("%1 not read among: %2").arg(QLatin1String(name), read.join(QStringLiteral("; ")))));
    const QStringList low = renderedcontrast::failures(readings);
    QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
}

void tst_newcomer::videoPlayerPageHasNoNativeWindow()
{
    QVERIFY2(start(QStringLiteral("guest")), qPrintable(m_world->error));
    auto* page = admintest::pushOver(*m_world, new BestVideoPlayer(m_world->school().url(QStringLiteral("Video/short-1.webm"))));
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    VideoSurface* surface = page->findChild<VideoSurface*>();
    QVERIFY(surface);
    QVERIFY(QTest::qWaitFor([surface] { return surface->state() != VideoSurface::State::Loading; }, kNewcomerWaitMs));
    QVERIFY2(surface->state() != VideoSurface::State::Failed, "the media player did not decode the sample video");
    QTRY_VERIFY_WITH_TIMEOUT(surface->videoWidget()->frameSize().isValid(), kNewcomerWaitMs);
    QCOMPARE(nativeChildren(m_world->window.get()), QStringList());
    QCOMPARE(surface->videoWidget()->aspectRatioMode(), Qt::KeepAspectRatio);
    // The picture keeps its own shape inside the widget.
    const QSize frame = surface->videoWidget()->frameSize();
    const QRect placed = surface->videoWidget()->pictureRect();
    QVERIFY(qAbs(double(placed.width()) / placed.height() - double(frame.width()) / frame.height()) < 0.05);
}

void tst_newcomer::leavingATypedFormAsks_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("input");  // text, choice (a drop-down), tick or date
    QTest::addColumn<QString>("leave");  // back (button), escape or close (the window's)

    QTest::newRow("plan form") << "staff" << "plan" << "text" << "back";
    QTest::newRow("student") << "admin" << "student" << "text" << "back";
    QTest::newRow("staff") << "admin" << "staff" << "text" << "escape";
    QTest::newRow("payment entry") << "admin" << "pay" << "text" << "back";
    QTest::newRow("announcement") << "admin" << "ads" << "text" << "back";
    QTest::newRow("news") << "admin" << "news" << "text" << "back";
    QTest::newRow("event") << "admin" << "event" << "text" << "escape";
    QTest::newRow("video") << "admin" << "video" << "text" << "back";
    QTest::newRow("calendar") << "admin" << "calendar" << "text" << "back";
    QTest::newRow("exam") << "staff" << "exam" << "text" << "back";
    QTest::newRow("template editor") << "admin" << "template" << "text" << "back";
    QTest::newRow("contact form") << "student" << "contact" << "text" << "back";
    QTest::newRow("new post") << "admin" << "post" << "text" << "back";
    // Choices other than typed text.
    QTest::newRow("student, class drop-down") << "admin" << "student" << "choice" << "back";
    QTest::newRow("exam, drop-down") << "staff" << "exam" << "choice" << "escape";
    QTest::newRow("announcement, tick-box") << "admin" << "ads" << "tick" << "back";
    QTest::newRow("calendar, picked date") << "admin" << "calendar" << "date" << "back";
    // The window's close button.
    QTest::newRow("news, window closed") << "admin" << "news" << "text" << "close";
    QTest::newRow("student drop-down, window closed") << "admin" << "student" << "choice" << "close";
    // A preset picked, a comment or reply typed into its sheet and the sheet
    // closed unsent, and the forms that had no guard before.
    QTest::newRow("exam, type chip") << "staff" << "exam" << "chip" << "back";
    QTest::newRow("news comment") << "student" << "newsComment" << "comment" << "escape";
    QTest::newRow("post comment") << "student" << "postComment" << "comment" << "back";
    QTest::newRow("reply") << "student" << "reply" << "comment" << "back";
    QTest::newRow("ticker line") << "admin" << "ticker" << "text" << "back";
    QTest::newRow("teaching unit") << "admin" << "unit" << "text" << "back";
    QTest::newRow("top student") << "admin" << "topStudent" << "text" << "back";
    QTest::newRow("free-text push") << "admin" << "push" << "text" << "back";
    QTest::newRow("class edit") << "admin" << "classEdit" << "text" << "back";
    QTest::newRow("photo folder") << "admin" << "photos" << "text" << "back";
    QTest::newRow("activity") << "admin" << "activity" << "text" << "back";
    QTest::newRow("grade file") << "admin" << "gradeFile" << "text" << "escape";
    QTest::newRow("announcement edit") << "admin" << "adsEdit" << "text" << "back";
}

// Before: typing into a form and pressing back left at once and the typed
// text was gone when the form was opened again; a changed drop-down,
// tick-box or picked date did not count, and closing the window asked
// nothing about the form.
void tst_newcomer::leavingATypedFormAsks()
{
    QFETCH(QString, role);
    QFETCH(QString, form);
    QFETCH(QString, input);
    QFETCH(QString, leave);
    // The sample plan form is open until its deadline.
    if (form == QLatin1String("plan"))
        services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime().addDays(-2)));
    QVERIFY2(start(role), qPrintable(m_world->error));

    // The window's close button: the home page guards it.
    auto windows = std::make_shared<FakeWindowManager>();
    QList<int> quits;
    if (leave == QLatin1String("close")) {
        platform().setWindowManager(windows);
        MyHomePageWindows::Options options;
        options.checkAtStart = false;
        options.quit = [&quits](int code) { quits.append(code); };
        MyHomePageWindows::setOptions(options);
        m_world->show(new MyHomePageWindows(nullptr));
        QTRY_VERIFY(windows->isPreventClose());
    }
    auto dates = std::make_shared<admintest::PresetDateTimePicker>();
    platform().setDateTimePicker(dates);

    const QHash<QString, std::function<QWidget*()>> makers{
        {QStringLiteral("plan"), [] { return new DynamicPlanFormScreen(1); }},
        {QStringLiteral("student"), [] { return new StudentAdd; }},
        {QStringLiteral("staff"), [] { return new StaffAdd; }},
        {QStringLiteral("pay"), [] { return new Pay_Add(Pay_Add::Options()); }},
        {QStringLiteral("ads"), [] { return new AdsAdd(QStringLiteral("all"), QString(), QString()); }},
        {QStringLiteral("news"), [] { return new News_add; }},
        {QStringLiteral("event"), [] { return new Event_Add; }},
        {QStringLiteral("video"), [] { return new VideoAdd; }},
        {QStringLiteral("calendar"), [] { return new CalenderAdd; }},
        {QStringLiteral("exam"), [] { return new ExamFormScreen; }},
        {QStringLiteral("template"), [] { return new CreateTemplateScreen; }},
        {QStringLiteral("contact"), [] { return new ContactUs; }},
        {QStringLiteral("post"), [] { return new Post_Add(QStringLiteral("1")); }},
        {QStringLiteral("newsComment"),
         [] {
             return new News_details(QStringLiteral("42"), QStringLiteral("رحلة إلى المتحف"), QStringLiteral("A trip."),
                                     QStringLiteral("رحلة مدرسية."), QStringLiteral("1 hour ago"), QString());
         }},
        {QStringLiteral("postComment"),
         [] { return new Comments(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("1001")); }},
        {QStringLiteral("reply"),
         [] {
             return new Comments_reply(Json{{"id", "1"}, {"user", "1001"}, {"post", "300"}, {"comment", "مبارك للجميع"},
                                            {"fullname", "أحمد علي حسن"}, {"image1", "null"},
                                            {"date", "2025-12-10 09:00:00"}},
                                       QStringLiteral("Post"));
         }},
        {QStringLiteral("ticker"), [] { return new NewsPanel_Add; }},
        {QStringLiteral("unit"), [] { return new UnitAdd; }},
        {QStringLiteral("topStudent"), [] { return new Add_TopStudent(QString(), QString(), QString()); }},
        {QStringLiteral("push"), [] { return new SendCustomeNotifi; }},
        {QStringLiteral("classEdit"),
         [] {
             return new EditClass(QStringLiteral("الأول"), QStringLiteral("100"), QStringLiteral("10"),
                                  QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("3"));
         }},
        {QStringLiteral("photos"), [] { return new Photos_Add; }},
        {QStringLiteral("activity"), [] { return new ActivitiesAdd; }},
        {QStringLiteral("gradeFile"), [] { return new DegreeAdd(QString(), QString(), QString()); }},
        {QStringLiteral("adsEdit"),
         [] { return new EditAds(QStringLiteral("1"), QStringLiteral("عطلة"), QStringLiteral("عطلة رسمية")); }},
    };
    if (input == QLatin1String("comment"))
        registerCommentScreens();
    QWidget* page = admintest::pushOver(*m_world, makers.value(form)());
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    QVERIFY(!UnsavedChangesGuard::changedIn(page));

    // What the user changes, and how to read it back.
    std::function<QVariant()> shown;
    if (input == QLatin1String("text")) {
        // Forms that load what they offer settle first.
        QWidget* field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = firstTextInput(page, true)) != nullptr, kNewcomerWaitMs);
        QTest::qWait(50);
        field = firstTextInput(page, true);
        QVERIFY(field);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("12"));
        QVERIFY(typedText(field).contains(QLatin1String("12")));
        shown = [field] { return QVariant(typedText(field)); };
    } else if (input == QLatin1String("choice")) {
        QComboBox* combo = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((combo = firstInput<QComboBox>(page, [](const QComboBox* box) {
                                      return !box->isEditable() && box->count() >= 2;
                                  })) != nullptr,
                                 kNewcomerWaitMs);
        const int before = combo->currentIndex();
        combo->setFocus();
        QTest::keyClick(combo, before + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(combo->currentIndex() != before);
        shown = [combo] { return QVariant(combo->currentIndex()); };
    } else if (input == QLatin1String("tick")) {
        QCheckBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = firstInput<QCheckBox>(page, [](const QCheckBox* tick) { return !tick->isChecked(); })) != nullptr,
            kNewcomerWaitMs);
        const bool before = box->isChecked();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked() != before);
        shown = [box] { return QVariant(box->isChecked()); };
    } else if (input == QLatin1String("chip")) {
        // A preset only: nothing typed, the type field set by the chip.
        QAbstractButton* chip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chip = firstInput<QAbstractButton>(page, [](const QAbstractButton* button) {
                                      return button->inherits("exam_ui::TypeChip");
                                  })) != nullptr,
                                 kNewcomerWaitMs);
        chip->click();
        auto* type = page->findChild<TextField*>(QStringLiteral("examTypeField"));
        QVERIFY(type);
        QVERIFY(!type->text().isEmpty());
        shown = [type] { return QVariant(type->text()); };
    } else if (input == QLatin1String("comment")) {
        // Typed into the add sheet, which is then closed without sending:
        // the text waits in the list's provider for the sheet's next opening.
        QAbstractButton* add = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((add = firstInput<QAbstractButton>(page, [](const QAbstractButton* button) {
                                      return button->objectName() == QLatin1String("commentsAdd")
                                             || button->objectName() == QLatin1String("replyAdd");
                                  })) != nullptr && add->isVisible(),
                                 kNewcomerWaitMs);
        add->click();
        QPlainTextEdit* field = nullptr;
        QTRY_VERIFY((field = firstInput<QPlainTextEdit>(m_world->window.get(), [](const QPlainTextEdit* edit) {
                         return edit->isVisible();
                     })) != nullptr);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("12"));
        OverlayDialog* sheet = nullptr;
        for (QWidget* up = field->parentWidget(); up && !sheet; up = up->parentWidget())
            sheet = qobject_cast<OverlayDialog*>(up);
        QVERIFY(sheet);
        sheet->reject();
        QTRY_VERIFY(OverlayDialog::openDialogs(page).isEmpty());
        const bool reply = form == QLatin1String("reply");
        shown = [reply] {
            return QVariant(reply ? ProviderList::get<Comment_reply_Provider>().commentText()
                                  : ProviderList::get<Comment_Provider>().commentText());
        };
        QCOMPARE(shown().toString(), QStringLiteral("12"));
    } else {
        auto* calendar = qobject_cast<CalenderForm*>(page);
        QVERIFY(calendar);
        dates->nextDate = calendar->startDate().addDays(3);
        calendar->selectStartDate();
        QTRY_COMPARE(dates->answered, 1);
        QCOMPARE(calendar->startDate(), *dates->nextDate);
        shown = [calendar] { return QVariant(calendar->startDate()); };
    }
    const QVariant changed = shown();
    QVERIFY(UnsavedChangesGuard::changedIn(page));

    auto leavePage = [&] {
        if (leave == QLatin1String("escape")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(m_world->navigator, &press);
        } else if (leave == QLatin1String("close")) {
            windows->close();
        } else {
            BackButton* back = backButtonOf(page);
            QVERIFY(back);
            back->click();
        }
    };

    // The user is asked; saying no keeps the page and the change.
    leavePage();
    ConfirmationDialog* question = nullptr;
    QTRY_VERIFY((question = leaveQuestion(m_world->window.get())) != nullptr);
    QCOMPARE(m_world->navigator->topPage(), page);
    question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    QTRY_VERIFY(!leaveQuestion(m_world->window.get()));
    QCOMPARE(m_world->navigator->topPage(), page);
    QCOMPARE(shown(), changed);
    QVERIFY(quits.isEmpty());

    // Confirming leaves (the window too, with no second question).
    const int depth = m_world->navigator->depth();
    leavePage();
    QTRY_VERIFY((question = leaveQuestion(m_world->window.get())) != nullptr);
    question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    if (leave == QLatin1String("close")) {
        QCOMPARE(quits, QList<int>{0});
        QVERIFY(!m_world->window->findChild<OverlayDialog*>(QStringLiteral("customShowDialog")));
        return;
    }
    m_world->navigator->finishTransition();
    QCOMPARE(m_world->navigator->depth(), depth - 1);
    QVERIFY(m_world->navigator->topPage() != page);
}

void tst_newcomer::untouchedAndSavedFormsLeaveAtOnce()
{
    QVERIFY2(start(QStringLiteral("admin")), qPrintable(m_world->error));
    // A form filled by the page itself holds nothing of the user's.
    auto* form = admintest::pushOver(*m_world, new StudentAdd);
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    form->generatePassword();
    QVERIFY(!UnsavedChangesGuard::changedIn(form));
    const int depth = m_world->navigator->depth();
    QVERIFY(m_world->navigator->maybePop());
    m_world->navigator->finishTransition();
    QVERIFY(!leaveQuestion(m_world->window.get()));
    QCOMPARE(m_world->navigator->depth(), depth - 1);

    // A drop-down and a tick-box changed and set back as they were: nothing
    // changed, nothing to ask.
    form = admintest::pushOver(*m_world, new StudentAdd);
    QComboBox* combo = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((combo = firstInput<QComboBox>(form, [](const QComboBox* box) {
                                  return !box->isEditable() && box->count() >= 2;
                              })) != nullptr,
                             kNewcomerWaitMs);
    // A choice the page makes itself is no change.
    combo->setCurrentIndex(combo->currentIndex() + 1 < combo->count() ? combo->currentIndex() + 1 : 0);
    QVERIFY(!UnsavedChangesGuard::changedIn(form));
    const int chosen = combo->currentIndex();
    combo->setFocus();
    QTest::keyClick(combo, chosen + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    QVERIFY(UnsavedChangesGuard::changedIn(form));
    QTest::keyClick(combo, chosen + 1 < combo->count() ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), chosen);
    if (QCheckBox* box = firstInput<QCheckBox>(form, [](const QCheckBox*) { return true; })) {
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(UnsavedChangesGuard::changedIn(form));
        QTest::keyClick(box, Qt::Key_Space);
    }
    QVERIFY(!UnsavedChangesGuard::changedIn(form));
    QVERIFY(m_world->navigator->maybePop());
    m_world->navigator->finishTransition();
    QVERIFY(!leaveQuestion(m_world->window.get()));

    // Typed, then saved: leaving loses nothing and asks nothing.
    form = admintest::pushOver(*m_world, new StudentAdd);
    QLineEdit* name = form->findChild<TextField*>(QStringLiteral("studentNameField"))->lineEdit();
    QTest::keyClicks(name, QStringLiteral("Sara"));
    QVERIFY(UnsavedChangesGuard::changedIn(form));
    UnsavedChangesGuard::of(form)->markClean();
    QVERIFY(!UnsavedChangesGuard::changedIn(form));
    QCOMPARE(name->text(), QStringLiteral("Sara"));
    QVERIFY(m_world->navigator->maybePop());
    m_world->navigator->finishTransition();
    QVERIFY(!leaveQuestion(m_world->window.get()));
    QCOMPARE(m_world->navigator->depth(), depth - 1);
}

// Before: the administrator could tick present/absent/excused on another
// teacher's course, the counters moved, the save stayed grey, and nothing
// said why.
void tst_newcomer::anotherTeachersSheetIsReadOnly()
{
    QVERIFY2(start(QStringLiteral("admin")), qPrintable(m_world->error));
    const QString classId = QStringLiteral("77");
    Json& roster = m_world->server().data().value("admin_students");
    roster.push_back({{"stud_id", "7701"}, {"stud_name", "Amal"}, {"class_id", json::toStd(classId)}});
    roster.push_back({{"stud_id", "7702"}, {"stud_name", "Badr"}, {"class_id", json::toStd(classId)}});
    Json course{{"cour_id", "90"}, {"subject", "3"}, {"day", "الاثنين"}, {"date_start", "08:00:00"},
                {"date_end", "08:45:00"}, {"teacher", "3"}, {"class", json::toStd(classId)}};
    Json stored = course;
    stored["code"] = "25-26";
    m_world->server().data().value("attendance")["courses"].push_back(stored);
    auto* screen = admintest::pushOver(*m_world, new AttendanceScreen(Course::fromJson(course)));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kNewcomerWaitMs);
    QVERIFY(!screen->canEdit());
    QCOMPARE(screen->rows().size(), 2);

    auto* note = screen->findChild<QLabel*>(QStringLiteral("attendanceReadOnlyNote"));
    QVERIFY(note && note->isVisibleTo(screen));
    QCOMPARE(note->text(), AttendanceScreen::readOnlyText());

    const QList<AttendanceMark> before{screen->rows().at(0).status, screen->rows().at(1).status};
    for (QWidget* card : screen->cards()) {
        for (const char* name : {"quickMarkPresent", "quickMarkAbsent", "quickMarkExcused"}) {
            auto* button = card->findChild<QAbstractButton*>(QLatin1String(name));
            QVERIFY(button);
            QVERIFY(!button->isEnabled());
            button->click();
        }
    }
    screen->markAll(AttendanceMark::Absent);
    screen->setMark(0, AttendanceMark::Excused);
    QCOMPARE(screen->rows().at(0).status, before.at(0));
    QCOMPARE(screen->rows().at(1).status, before.at(1));
    QVERIFY(!screen->markAllButton()->isEnabled());
    QVERIFY(!screen->saveButton()->isEnabled());

    // The details sheet shows the row and changes nothing.
    StudentSheet* sheet = screen->editStudent(0);
    QVERIFY(sheet);
    auto* noteField = screen->window()->findChild<QPlainTextEdit*>(QStringLiteral("attendanceNoteField"));
    QVERIFY(noteField && noteField->isReadOnly());
    auto* why = screen->window()->findChild<QLabel*>(QStringLiteral("attendanceEditReadOnlyNote"));
    QVERIFY(why);
    QCOMPARE(why->text(), AttendanceScreen::readOnlyText());
}

// Before: the new-student form opened, and opened again after a successful
// save, with "عذراً اسم المستخدم هذا موجود" under the empty user name.
void tst_newcomer::freshStudentFormShowsNoTakenError()
{
    QVERIFY2(start(QStringLiteral("admin")), qPrintable(m_world->error));
    auto* form = admintest::pushOver(*m_world, new StudentAdd);
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    auto* status = form->findChild<QLabel*>(QStringLiteral("usernameStatus"));
    QVERIFY(status);
    QVERIFY(!status->isVisibleTo(form));
    QVERIFY(!form->isUsernameFree());

    // A name typed and found free: the status speaks of it.
    QLineEdit* username = form->findChild<TextField*>(QStringLiteral("studentUsernameField"))->lineEdit();
    QSignalSpy checked(form, &StudentForm::checkFinished);
    QTest::keyClicks(username, QStringLiteral("newcomer71"));
    QTRY_VERIFY_WITH_TIMEOUT(!form->isChecking() && checked.size() >= 10, kNewcomerWaitMs);
    QVERIFY(form->isUsernameFree());
    QVERIFY(status->isVisibleTo(form));
    QCOMPARE(status->text(), StudentForm::freeText());

    // Emptied by the user: no verdict on nothing, and no request for it.
    const qsizetype asked = m_world->server().requestsTo(QStringLiteral("API/Admin_kw/Student/Check_username")).size();
    username->selectAll();
    QTest::keyClick(username, Qt::Key_Backspace);
    QTRY_VERIFY(!form->isChecking());
    QVERIFY(!status->isVisibleTo(form));
    QCOMPARE(m_world->server().requestsTo(QStringLiteral("API/Admin_kw/Student/Check_username")).size(), asked);

    // Saved: the form is ready for the next student, with no error.
    QTest::keyClicks(username, QStringLiteral("newcomer72"));
    QTRY_VERIFY_WITH_TIMEOUT(!form->isChecking() && form->isUsernameFree(), kNewcomerWaitMs);
    form->findChild<TextField*>(QStringLiteral("studentNameField"))->lineEdit()->setText(QStringLiteral("سارة"));
    form->findChild<TextField*>(QStringLiteral("studentPasswordField"))->lineEdit()->setText(QStringLiteral("Ab12cd34"));
    auto* classes = form->findChild<DropDown*>(QStringLiteral("studentClassChoice"));
    QTRY_VERIFY_WITH_TIMEOUT(classes->findData(QStringLiteral("5")) >= 0, kNewcomerWaitMs);
    classes->setCurrentIndex(classes->findData(QStringLiteral("5")));
    emit classes->activated(classes->currentIndex());
    QSignalSpy saved(form, &StudentForm::saveFinished);
    form->submit();
    QVERIFY(saved.wait(kNewcomerWaitMs));
    QCOMPARE(m_world->server().requestsTo(QStringLiteral("API/Admin_kw/Student/Student_Add")).size(), 1);
    QCOMPARE(username->text(), QString());
    QVERIFY(!status->isVisibleTo(form));
    // Nothing typed is waiting after the save.
    QVERIFY(!UnsavedChangesGuard::changedIn(form));
}

// Before: after a switch on the feed the page kept grey stand-in cards with
// no request sent. The feed built again in the new language (as the shell
// does on a switch) asks for its rows and shows them.
void tst_newcomer::feedBuiltAgainInTheNewLanguageLoads()
{
    QVERIFY2(start(QStringLiteral("guest")), qPrintable(m_world->error));
    auto* holder = admintest::pushOver(*m_world, new QWidget);
    auto* stack = new QStackedLayout(holder);
    QPointer<Posts_Show> arabic = new Posts_Show(holder);
    stack->addWidget(arabic);
    auto placeholdersShown = [](const Posts_Show* feed) {
        auto* placeholders = feed->findChild<QScrollArea*>(QStringLiteral("postsPlaceholders"));
        return placeholders && placeholders->isVisibleTo(feed);
    };
    QTRY_VERIFY_WITH_TIMEOUT(!placeholdersShown(arabic), kNewcomerWaitMs);
    const QString path = QStringLiteral("API/Post/Post_Show.php");
    const qsizetype asked = m_world->server().requestsTo(path).size();
    QVERIFY(asked >= 1);

    m_world->setLanguage(QStringLiteral("en"));
    auto* english = new Posts_Show(holder);
    stack->addWidget(english);
    stack->setCurrentWidget(english);
    stack->removeWidget(arabic);
    arabic->deleteLater();
    QTRY_VERIFY(arabic.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(m_world->server().requestsTo(path).size() > asked, kNewcomerWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!placeholdersShown(english), kNewcomerWaitMs);
    QVERIFY(!english->builtRows().isEmpty());
}

// Before: pages pushed over the home screen kept the language they were
// built in ("1 hour ago" in Arabic mode, "Read More", "370 Day ago"). A
// switch makes them again in the new language, in their places in the
// stack; a form with typed input stays as it is.
void tst_newcomer::languageSwitchRebuildsPushedPages()
{
    const QDateTime now = QDateTime::currentDateTime();
    services().setClock(std::make_shared<FixedClock>(now));
    QVERIFY2(start(QStringLiteral("student")), qPrintable(m_world->error));
    Navigator* navigator = m_world->navigator;
    QWidget* base = m_world->show(new QWidget);
    const Languages& arabic = Languages::of(QStringLiteral("ar"));
    const Languages& english = Languages::of(QStringLiteral("en"));

    // A news item's details, an hour old.
    Json row = Json::object();
    row["id"] = "5";
    row["title"] = "Open day";
    row["description_en"] = "The school opens its doors.";
    row["description_ar"] = "المدرسة تفتح أبوابها.";
    row["creationdate"] = json::toStd(now.addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    News_details::open(base, row);
    navigator->finishTransition();
    QPointer<News_details> details = qobject_cast<News_details*>(navigator->topPage());
    QVERIFY(details);
    QVERIFY2(details->timeAgo().contains(arabic.ago()), qPrintable(details->timeAgo()));

    // A list, opened as the app bar opens it: the school's notifications,
    // their times relative to now.
    navigator->push(SlideRightRoute([]() -> QWidget* { return new Notifications(QStringLiteral("school")); },
                                    QStringLiteral("Notifications")));
    navigator->finishTransition();
    QPointer<QWidget> notifications = navigator->topPage();
    QVERIFY(qobject_cast<Notifications*>(notifications));
    const auto listTimes = [](const QWidget* page) {
        QStringList times;
        for (const ElidedLabel* label : page->findChildren<ElidedLabel*>(QStringLiteral("notificationTime")))
            times.append(label->text());
        return times;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!listTimes(notifications).isEmpty(), kNewcomerWaitMs);
    for (const QString& time : listTimes(notifications))
        QVERIFY2(time.contains(arabic.ago()), qPrintable(time));

    // Two new-post forms, made by name as the app makes them: one
    // untouched, one with typed text.
    registerPostScreens();
    QPointer<QWidget> untouched =
        admintest::pushOver(*m_world, screens::make(QStringLiteral("Post_Add"), {{QStringLiteral("author"), QStringLiteral("1")}}));
    QPointer<QWidget> typed =
        admintest::pushOver(*m_world, screens::make(QStringLiteral("Post_Add"), {{QStringLiteral("author"), QStringLiteral("1")}}));
    QVERIFY(untouched && typed);
    QWidget* input = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((input = firstTextInput(typed)) != nullptr, kNewcomerWaitMs);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("12"));
    const QString typedBefore = typedText(input);
    QVERIFY(UnsavedChangesGuard::changedIn(typed));
    const int depth = navigator->depth();
    QCOMPARE(depth, 5);

    m_world->setLanguage(QStringLiteral("en"));

    // The details, the list and the untouched form are made again, in their
    // places; the typed form is the same page with the same text, on top.
    QTRY_VERIFY(details.isNull() && notifications.isNull() && untouched.isNull());
    QCOMPARE(navigator->depth(), depth);
    QCOMPARE(navigator->topPage(), typed.data());
    QCOMPARE(typedText(input), typedBefore);
    QVERIFY(typed->isVisible());
    auto* freshDetails = qobject_cast<News_details*>(navigator->pageAt(1));
    QVERIFY(freshDetails);
    QCOMPARE(freshDetails->newsId(), QStringLiteral("5"));
    const std::optional<QDateTime> created = home::parseDate(json::field(row, "creationdate"));
    QVERIFY(created);
    QCOMPARE(freshDetails->timeAgo(), convertToAgo(*created, english, QLocale(QLocale::English, QLocale::UnitedStates)));
    QVERIFY(freshDetails->timeAgo().contains(english.ago()));
    QWidget* freshList = navigator->pageAt(2);
    QVERIFY(qobject_cast<Notifications*>(freshList));
    QTRY_VERIFY_WITH_TIMEOUT(!listTimes(freshList).isEmpty(), kNewcomerWaitMs);
    for (const QString& time : listTimes(freshList))
        QVERIFY2(time.contains(english.ago()) && !time.contains(arabic.ago()), qPrintable(time));
    QCOMPARE(navigator->pageAt(3)->property(screens::kNameProperty).toString(), QStringLiteral("Post_Add"));
    // Only the pages below the top one stay hidden.
    for (int index = 1; index < depth - 1; ++index)
        QVERIFY(!navigator->pageAt(index)->isVisible());

    // No page but the typed form is left in Arabic.
    for (int index = 1; index < depth - 1; ++index) {
        QCOMPARE(navigator->languageAt(index), QStringLiteral("en"));
        for (const QString& text : shownTexts(navigator->pageAt(index))) {
            for (const QString& old : {arabic.ago(), arabic.newsDetails(), arabic.readMore()})
                QVERIFY2(!text.contains(old), qPrintable(QStringLiteral("page %1 shows \"%2\"").arg(index).arg(text)));
        }
    }
    QCOMPARE(freshDetails->findChild<PageFrame*>()->title(), english.newsDetails());
    // The kept form follows the switch in place.
    QCOMPARE(navigator->languageAt(depth - 1), QStringLiteral("en"));

    // Back to Arabic: the kept form matches again, and the others follow.
    QPointer<QWidget> englishDetails = freshDetails;
    m_world->setLanguage(QStringLiteral("ar"));
    QTRY_VERIFY(englishDetails.isNull());
    QCOMPARE(navigator->topPage(), typed.data());
    QCOMPARE(typedText(input), typedBefore);
    QVERIFY(qobject_cast<News_details*>(navigator->pageAt(1))->timeAgo().contains(arabic.ago()));
}

void tst_newcomer::languageSwitchRemakesPagesOpenedFromLists_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("opening");

    QTest::newRow("calendar, add form") << "admin" << "calendarAdd";
    QTest::newRow("calendar, view") << "admin" << "calendarView";
    QTest::newRow("announcements, views") << "admin" << "adViews";
    QTest::newRow("comments, replies") << "admin" << "replies";
    QTest::newRow("notifications, custom") << "admin" << "customNotification";
    QTest::newRow("grade files, document") << "admin" << "gradePdf";
    QTest::newRow("classes, edit") << "admin" << "classEdit";
    QTest::newRow("staff, add") << "admin" << "staffAdd";
    QTest::newRow("top students, add") << "admin" << "topStudentAdd";
    QTest::newRow("units, edit") << "admin" << "unitEdit";
    QTest::newRow("website, news ticker") << "admin" << "newsPanelAdd";
    QTest::newRow("website, photos") << "admin" << "photosAdd";
    QTest::newRow("exams, form") << "staff" << "examForm";
    QTest::newRow("payments, edit") << "admin" << "payEdit";
    QTest::newRow("activities, add") << "admin" << "activityAdd";
    QTest::newRow("posts, comments") << "admin" << "postComments";
}

// Before: the pages the administration lists open were handed to the
// navigator ready-made, so a language switch left them as they were built.
// Now each is made again in its place, and shows what a page opened after
// the switch shows.
void tst_newcomer::languageSwitchRemakesPagesOpenedFromLists()
{
    QFETCH(QString, role);
    QFETCH(QString, opening);
    services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime()));
    QVERIFY2(start(role), qPrintable(m_world->error));
    const QHash<QString, ListOpening> openings{
        {QStringLiteral("calendarAdd"), openedFrom<ManageCalender>([](ManageCalender* list) { list->add(); })},
        {QStringLiteral("calendarView"), openedFrom<ManageCalender>([](ManageCalender* list) { list->view(); })},
        {QStringLiteral("adViews"), openedFrom<Ads_Manage>([](Ads_Manage* list) {
             list->showViews(rowOf(R"({"ads_id": "1", "total_views": "2"})"));
         })},
        {QStringLiteral("replies"), ListOpening{[]() -> QWidget* { return new ManageComments(QStringLiteral("1"), QStringLiteral("Post")); },
                                                [](QWidget* list) { static_cast<ManageComments*>(list)->openReplies(QStringLiteral("1")); }}},
        {QStringLiteral("customNotification"), openedFrom<admin::Notifications>([](admin::Notifications* list) { list->openSendCustom(); })},
        {QStringLiteral("gradePdf"), ListOpening{[]() -> QWidget* { return new QWidget; }, [](QWidget* list) {
             gradeforms::openPdf(list, gradeforms::Family::Degree, rowOf(R"({"title": "Term one", "pdf": "term1.pdf"})"));
         }}},
        {QStringLiteral("classEdit"), openedFrom<Class_Manage>([](Class_Manage* list) {
             list->edit(rowOf(R"({"id": "1", "title": "First", "cost": "100", "clothes_cost": "10", "exam_cost": "5",
                                  "books_cost": "20", "total_students": "3"})"));
         })},
        {QStringLiteral("staffAdd"), openedFrom<Staff_Manage>([](Staff_Manage* list) { list->add(); })},
        {QStringLiteral("topStudentAdd"), openedFrom<Top_Student>([](Top_Student* list) { list->add(); })},
        {QStringLiteral("unitEdit"), openedFrom<Unit_Manage>([](Unit_Manage* list) {
             list->edit(rowOf(R"({"id": "4", "title": "Unit one", "pdf": "u1.pdf", "year": "25-26", "class": "1",
                                  "type": "unit", "subjectID": "2"})"));
         })},
        {QStringLiteral("newsPanelAdd"), openedFrom<NewsPanel_Manage>([](NewsPanel_Manage* list) { list->add(); })},
        {QStringLiteral("photosAdd"), openedFrom<Photos_Manage>([](Photos_Manage* list) { list->openAdd(); })},
        {QStringLiteral("examForm"), openedFrom<ExamsScreen>([](ExamsScreen* list) { list->openExamForm(); })},
        {QStringLiteral("payEdit"), ListOpening{[]() -> QWidget* {
                                                    return new PayDetails(rowOf(R"({"pay_id": "1001", "student": "أحمد علي حسن",
                                                        "title": "خامس ابتدائي", "payment_type": "tuition", "money": "250000",
                                                        "currency": "د.ع", "payment_method": "نقداً", "year": "2026-2027",
                                                        "date": "2026-03-05 14:07:00", "note": "الدفعة الأولى", "cost": "700000",
                                                        "total_paid_by_student": "250000"})"));
                                                },
                                                [](QWidget* list) { static_cast<PayDetails*>(list)->openEdit(); }}},
        {QStringLiteral("activityAdd"), openedFrom<Activities_Manage>([](Activities_Manage* list) { list->openAdd(); })},
        {QStringLiteral("postComments"), openedFrom<ManagePost>([](ManagePost* list) { list->openComments(QStringLiteral("1")); })},
    };
    QVERIFY(openings.contains(opening));
    const ListOpening& how = openings[opening];
    Navigator* navigator = m_world->navigator;
    QWidget* list = admintest::pushOver(*m_world, how.list());
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    const int listDepth = navigator->depth();
    how.open(list);
    // Some pages open only once they have read their record again.
    QTRY_COMPARE_WITH_TIMEOUT(navigator->depth(), listDepth + 1, kNewcomerWaitMs);
    navigator->finishTransition();
    const int index = navigator->depth() - 1;
    QVERIFY(navigator->pageAt(index) != list);
    QPointer<QWidget> built = navigator->pageAt(index);
    QVERIFY(built);
    const char* kind = built->metaObject()->className();

    m_world->setLanguage(QStringLiteral("en"));

    // Made again, of the same kind, in its place, in English.
    QTRY_VERIFY_WITH_TIMEOUT(built.isNull(), kNewcomerWaitMs);
    QCOMPARE(navigator->depth(), index + 1);
    QWidget* remade = navigator->pageAt(index);
    QVERIFY(remade);
    QCOMPARE(remade->metaObject()->className(), kind);
    QCOMPARE(navigator->languageAt(index), QStringLiteral("en"));
    QVERIFY(remade->isVisible());

    // The same page opened now shows the same texts.
    how.open(list);
    QTRY_COMPARE_WITH_TIMEOUT(navigator->depth(), index + 2, kNewcomerWaitMs);
    navigator->finishTransition();
    QWidget* fresh = navigator->topPage();
    QCOMPARE(fresh->metaObject()->className(), kind);
    QTRY_COMPARE_WITH_TIMEOUT(fixedTexts(remade), fixedTexts(fresh), kNewcomerWaitMs);
}

void tst_newcomer::keptFormFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("form");

    QTest::newRow("sign-in") << "guest" << "login";
    QTest::newRow("new post") << "admin" << "post";
    QTest::newRow("calendar") << "admin" << "calendar";
    QTest::newRow("payment entry") << "admin" << "pay";
    QTest::newRow("exam") << "staff" << "exam";
    QTest::newRow("contact form") << "student" << "contact";
}

// Before: a form with typed input was kept in the language it was built in
// (a sign-in page was even made again, losing what was typed). Now it keeps
// what was typed and shows its fixed texts as a fresh form does.
void tst_newcomer::keptFormFollowsTheLanguage()
{
    QFETCH(QString, role);
    QFETCH(QString, form);
    QVERIFY2(start(role), qPrintable(m_world->error));
    const QHash<QString, SlideRightRoute::Builder> makers{
        {QStringLiteral("login"), []() -> QWidget* { return new Login; }},
        {QStringLiteral("post"), []() -> QWidget* { return new Post_Add(QStringLiteral("1")); }},
        {QStringLiteral("calendar"), []() -> QWidget* { return new CalenderAdd; }},
        {QStringLiteral("pay"), []() -> QWidget* { return new Pay_Add(Pay_Add::Options()); }},
        {QStringLiteral("exam"), []() -> QWidget* { return new ExamFormScreen; }},
        {QStringLiteral("contact"), []() -> QWidget* { return new ContactUs; }},
    };
    QVERIFY(makers.contains(form));
    Navigator* navigator = m_world->navigator;
    m_world->show(new QWidget);
    // Pushed as the app pushes its pages: with how to make them again.
    navigator->push(SlideRightRoute(makers[form], form));
    navigator->finishTransition();
    QPointer<QWidget> page = navigator->topPage();
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    QWidget* input = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((input = firstTextInput(page)) != nullptr, kNewcomerWaitMs);
    QTest::qWait(50);
    input = firstTextInput(page);
    QVERIFY(input);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("12"));
    const QString typed = typedText(input);
    QVERIFY(typed.contains(QLatin1String("12")));
    const QStringList before = fixedTexts(page);

    m_world->setLanguage(QStringLiteral("en"));

    QTRY_COMPARE(navigator->languageAt(1), QStringLiteral("en"));
    QCOMPARE(navigator->topPage(), page.data());
    QCOMPARE(typedText(input), typed);
    // A fresh form in English shows the same fixed texts.
    navigator->push(SlideRightRoute(makers[form], form));
    navigator->finishTransition();
    QWidget* fresh = navigator->topPage();
    QVERIFY(fresh != page);
    QTRY_COMPARE_WITH_TIMEOUT(fixedTexts(page), fixedTexts(fresh), kNewcomerWaitMs);
    QCOMPARE(typedText(input), typed);
    if (form == QLatin1String("login"))
        QVERIFY(fixedTexts(page) != before);
}

// Before: asking for an update when the store could not be asked showed nothing.
void tst_newcomer::failedUpdateCheckIsTold()
{
    Provider_Check_of_Update check;
    QSignalSpy messages(&check, &ChangeNotifier::messageRequested);
    check.checkForUpdate(QStringLiteral("account"));
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), Provider_Check_of_Update::updateCheckFailedText());
    QVERIFY(!messages.first().first().toString().isEmpty());
}

// Before: "تم التحميل بنجاح" alone; the file's place was not said. The
// download itself is checked end to end in tst_pdf_viewers.
void tst_newcomer::finishedDownloadSaysWhere()
{
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        const Languages& texts = Languages::of(language);
        const QString path = QStringLiteral("/home/sara/Documents/School/PDF/Grades 1.pdf");
        const QString message = PDFviewerPro::savedMessage(texts, path);
        QVERIFY(message.startsWith(texts.downloadCompleted()));
        QVERIFY(message.contains(QDir::toNativeSeparators(path)));
    }
}

// Before: "لا يوجد بيانات دفع لهذا الطالب" under the pickers before any
// student was chosen.
void tst_newcomer::paymentsEmptyLineWaitsForAStudent()
{
    QVERIFY2(start(QStringLiteral("admin")), qPrintable(m_world->error));
    auto* page = admintest::pushOver(*m_world, new PayManage(false));
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && !page->isLoadingStudents(), kNewcomerWaitMs);
    QVERIFY(!page->studentId());
    QCOMPARE(page->emptyLabel()->text(), paymanage::chooseStudentText());
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page))
            QVERIFY2(label->text() != paymanage::noStudentPaymentsText(), "the student line shows with no student");
    }
}

// Before: "أجمالي الصور : 0" while the slider showed three slides.
void tst_newcomer::sliderTotalCountsTheLiveSlides()
{
    QVERIFY2(start(QStringLiteral("admin")), qPrintable(m_world->error));
    m_world->server().data().value("slider") = *json::parse(QByteArrayView(R"([{"img": "a.jpg"}, {"img": "b.jpg"}, {"img": "c.jpg"}])"));
    auto* screen = admintest::pushOver(*m_world, new Slider_Manage);
    QTRY_COMPARE_WITH_TIMEOUT(admintest::plain(screen->countLabel()->text()), QStringLiteral("أجمالي الصور : 3"),
                              kNewcomerWaitMs);
}

void tst_newcomer::eventsWithoutPosterAskForNoFolder_data()
{
    QTest::addColumn<QString>("rowJson");
    QTest::newRow("empty name") << R"({"id": "4", "Poster": ""})";
    QTest::newRow("null text") << R"({"id": "4", "Poster": "null"})";
    QTest::newRow("blank") << R"({"id": "4", "Poster": " "})";
    QTest::newRow("missing") << R"({"id": "4"})";
}

// Before: an event with an empty poster name asked for the posters folder
// itself ("uploads/Events/Posters/", 404).
void tst_newcomer::eventsWithoutPosterAskForNoFolder()
{
    QFETCH(QString, rowJson);
    const std::optional<Json> row = json::parse(rowJson);
    QVERIFY(row);
    const QStringList urls{home::eventPosterUrl(*row), home::exploreEventPosterUrl(*row), Event_Manage::posterUrl(*row)};
    for (const QString& url : urls)
        QVERIFY2(!url.contains(QLatin1String("Posters/")), qPrintable(urls.join(QLatin1String(" | "))));
}

} // namespace newcomer_test

using newcomer_test::tst_newcomer;
VELMORA_TEST_MAIN(tst_newcomer)
#include "tst_newcomer.moc"
