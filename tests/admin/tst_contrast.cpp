// Rendered text contrast on the pages the screenshot tests show, in Arabic,
// in the light and the dark theme: every visible label, button, line edit and
// drop-down text, and the items of an open drop-down list, measured on the
// window's own picture against what is drawn behind it (RenderedContrast.h),
// reaches 4.5:1 (3:1 for large text).

#include "FixtureStarted.h"
#include "../home/HomeTestSupport.h"
#include "RenderedContrast.h"
#include "TestMain.h"

#include "Account.h"
#include "Admin/Activities_Manage.h"
#include "Admin/Admin_Page.h"
#include "Admin/AdsStaff_Manage.h"
#include "Admin/Ads_Manage.h"
#include "Admin/Dashboard.h"
#include "Admin/DashboardStaff.h"
#include "Admin/ManageCalender.h"
#include "Admin/Notifications.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Admin/Exam/StudentExam.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Report_Manage.h"
#include "Admin/Season_Manage.h"
#include "Admin/StaffBranchPage.h"
#include "Admin/Staff_Manage.h"
#include "Admin/Student_Manage.h"
#include "Admin/Top_Student.h"
#include "Admin/Unit_Manage.h"
#include "Forms/About_App.h"
#include "Forms/ContactUs.h"
#include "Forms/Help.h"
#include "Forms/Policies.h"
#include "Forms/Setting.h"
#include "Home/Calender.h"
#include "Home/Event.h"
#include "Home/Explore.h"
#include "Home/Home.h"
#include "Home/Library_Book.h"
#include "Home/News.h"
#include "Home/Notifications.h"
#include "Home/Photos.h"
#include "Home/SocialMedia.h"
#include "Home/Top.h"
#include "Home/Videos.h"
#include "Providers/Calender_Provider.h"
#include "Providers/Explore_Provider.h"
#include "Providers/Library/AdsShowHomework_Provider.h"
#include "Providers/Library_Book_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/Profile_User_Post.h"
#include "Providers/Video_Provider.h"
#include "UI/ProviderList.h"
#include "Screen/Comments/Comments.h"
#include "Screen/Posts/Post_Add.h"
#include "Screen/Posts/Posts_Show.h"
#include "Screen/Profile/ProfileUser.h"
#include "Screen/Social/Hashtag.h"
#include "Screen/Social/LikesShowUsers.h"
#include "Screen/Social/SocialScreens.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Scheduler.h"
#include "library/AdsHomework.h"
#include "library/AdsShow.h"
#include "library/Library.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

#include <functional>

namespace tst_contrast {

// A page of the screenshot tests: who sees it and how it is built. The
// scheduler is for pages that animate on their own.
struct Page {
    const char* name;
    const char* role;
    std::function<QWidget*(Scheduler*)> build;
    // The drop-down whose list is opened before measuring, if any.
    const char* openList = nullptr;
    // For a page that shows its rows late: whether its list has arrived.
    std::function<bool()> loaded = nullptr;
    // How many texts the page shows at least once loaded.
    int texts = 3;
    // Brings the part of a loaded page to be measured into view.
    std::function<void(QWidget*)> arrange = nullptr;
};

// A paged list that has finished its first load with rows.
template <typename Provider>
std::function<bool()> pagedRows()
{
    return [] {
        const auto& provider = ProviderList::get<Provider>();
        return !provider.isFirstLoadRunning() && provider.size() > 0;
    };
}

// The marks page of the sample's first exam.
QWidget* examMarks()
{
    const std::optional<Json> exam = json::parse(QByteArrayView(
        R"({"exam_id": "1", "exam_name": "امتحان الرياضيات الشهري الأول", "class": "5", "exam_type": "شهري",
            "subject": "3", "staff_id": "3", "full_degree": "100", "year": "2025-2026", "branch": "1",
            "date": "2025-11-02 09:00:00", "code": "25-26"})"));
    return new ExamDegreesScreen(StudentExam::fromJson(*exam));
}

// Types a mark above the full mark into the first student's field and
// shows the page's toast: of a save that went through, or that was refused.
void refuseAMark(QWidget* page, bool saved)
{
    auto* screen = qobject_cast<ExamDegreesScreen*>(page);
    if (!screen)
        return;
    for (QLineEdit* field : screen->findChildren<QLineEdit*>()) {
        // A mark's field, not the search: its hint is a dash.
        if (field->isVisible() && field->isEnabled() && field->placeholderText() == QStringLiteral("—")) {
            field->setText(QStringLiteral("250"));
            break;
        }
    }
    exam_ui::showToast(screen, saved ? QStringLiteral("تم حفظ الدرجات") : QStringLiteral("يوجد 1 درجة غير صحيحة"), saved);
}

const QList<Page>& pages()
{
    static const QList<Page> all{
        {"account, guest", "guest", [](Scheduler*) { return new Account; }},
        {"account, student", "student", [](Scheduler*) { return new Account; }},
        {"settings", "student", [](Scheduler*) { return new Setting; }},
        {"settings, language list", "student", [](Scheduler*) { return new Setting; }, "languageDropDown"},
        {"settings, font list", "student", [](Scheduler*) { return new Setting; }, "fontDropDown"},
        {"contact form", "student", [](Scheduler*) { return new ContactUs; }},
        {"help", "student", [](Scheduler*) { return new Help; }},
        {"about", "student", [](Scheduler*) { return new About_App; }},
        {"policies", "student", [](Scheduler*) { return new Policies; }},
        {"contact hub", "guest", [](Scheduler*) { return new SocialMedia; }},
        {"home", "student", [](Scheduler*) { return new Home; }},
        // The explore tab once its four lists have arrived, scrolled to the
        // news carousel and the events grid below the top blocks.
        {"explore", "student", [](Scheduler*) { return new Home; }, nullptr,
         [] {
             const auto& provider = ProviderList::get<Explore_Provider>();
             return !provider.isTickerLoading() && !provider.isAdsLoading() && !provider.isNewsLoading()
                 && !provider.isEventsLoading() && !provider.exploreNews().isEmpty() && hometest::homeBuilt();
         },
         3,
         [](QWidget* page) {
             auto* explore = page->findChild<Explore*>();
             QScrollBar* bar = explore->scrollArea()->verticalScrollBar();
             bar->setValue(explore->newsHeader()->mapTo(explore->scrollArea()->widget(), QPoint(0, 0)).y() - 8);
         }},
        {"news list", "student", [](Scheduler*) { return new News(QStringLiteral("explore")); }},
        {"events", "student", [](Scheduler*) { return new Event(QStringLiteral("explore")); }},
        {"photos", "guest", [](Scheduler*) { return new Photos; }},
        {"top students", "guest", [](Scheduler*) { return new Top; }},
        {"student area", "student", [](Scheduler*) { return new Library; }},
        {"announcements", "student", [](Scheduler*) { return new AdsShow(QStringLiteral("All"), false); }},
        {"feed", "student", [](Scheduler*) { return new Posts_Show; }},
        {"new post", "student", [](Scheduler*) { return new Post_Add(QStringLiteral("0")); }},
        {"comments", "student",
         [](Scheduler*) { return new Comments(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("0")); }},
        {"hashtag", "student", [](Scheduler*) { return new Hashtag(QStringLiteral("رياضة"), QStringLiteral("Post")); }},
        // Another student's profile with its posts.
        {"profile", "student",
         [](Scheduler*) {
             return new ProfileUser(QStringLiteral("1002"), QStringLiteral("أحمد علي حسن"),
                                    QStringLiteral("student-1.jpg"), QStringLiteral("student1"), QStringLiteral("other"));
         },
         nullptr, pagedRows<Profile_User_Post>()},
        {"likers", "student",
         [](Scheduler*) { return new LikesShowUsers(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("like")); }},
        {"admin hub", "owner", [](Scheduler* scheduler) { return new Admin_Page(scheduler); }},
        {"dashboard", "admin", [](Scheduler*) { return new Dashboard; }},
        {"sessions", "admin", [](Scheduler*) { return new Season_Manage; }},
        {"branch", "admin", [](Scheduler*) { return new StaffBranchPage; }},
        {"students", "admin", [](Scheduler*) { return new Student_Manage; }},
        {"staff", "admin", [](Scheduler*) { return new Staff_Manage; }},
        {"units", "admin", [](Scheduler*) { return new Unit_Manage; }},
        {"reports", "admin", [](Scheduler*) { return new Report_Manage; }},
        {"top students admin", "admin", [](Scheduler*) { return new Top_Student; }},
        {"announcements admin", "admin", [](Scheduler*) { return new Ads_Manage; }},
        {"staff announcements", "admin", [](Scheduler*) { return new AdsStaff_Manage; }},
        {"staff dashboard", "admin", [](Scheduler*) { return new DashboardStaff; }},
        {"calendar admin", "admin", [](Scheduler*) { return new ManageCalender; }},
        {"activities admin", "admin", [](Scheduler*) { return new Activities_Manage; }},
        {"admin notifications", "admin", [](Scheduler*) { return new admin::Notifications; }},
        {"payments", "admin", [](Scheduler*) { return new PayManage(false); }},
        {"videos", "guest", [](Scheduler*) { return new Videos; }, nullptr, pagedRows<Video_Provider>()},
        {"school notifications", "student", [](Scheduler*) { return new Notifications(QStringLiteral("school")); },
         nullptr,
         [] {
             const auto& provider = ProviderList::get<Notifications_Provider>();
             return !provider.isLoading() && !provider.items().isEmpty();
         }},
        {"books", "guest", [](Scheduler*) { return new Library_Book; }, nullptr, pagedRows<Library_Book_Provider>()},
        {"calendar", "guest", [](Scheduler*) { return new Calender(QStringLiteral("admin")); }, nullptr,
         [] {
             const auto& provider = ProviderList::get<Calender_Provider>();
             return !provider.isLoading() && !provider.calendarRows().isEmpty();
         }},
        // The sample student has no homework: the title and the empty
        // list's words are read.
        {"homework", "student", [](Scheduler*) { return new AdsHomework(false); }, nullptr,
         [] {
             const ListState state = ProviderList::get<AdsShowHomework_Provider>().listState();
             return state == ListState::Empty || state == ListState::Rows;
         },
         2},
        // The marks of the sample's first exam (full mark 100) with a mark
        // refused above it, under the toast of a refused save, then under
        // the toast of a save that went through.
        {"exam marks, refused mark and toast", "staff", [](Scheduler*) { return examMarks(); }, nullptr, nullptr, 3,
         [](QWidget* page) { refuseAMark(page, false); }},
        {"exam marks, saved toast", "staff", [](Scheduler*) { return examMarks(); }, nullptr, nullptr, 3,
         [](QWidget* page) { refuseAMark(page, true); }},
        // The PDF viewer's bar once its download button was used (it keeps
        // the focus).
        {"pdf viewer, download used", "student",
         [](Scheduler*) { return new PDFviewerPro(QStringLiteral("خطة"), QStringLiteral("https://127.0.0.1:1/none.pdf")); },
         nullptr, nullptr, 1,
         [](QWidget* page) {
             if (auto* download = page->findChild<QWidget*>(QStringLiteral("downloadButton")))
                 download->setFocus(Qt::MouseFocusReason);
         }},
    };
    return all;
}

const Page* pageNamed(const QString& name)
{
    for (const Page& page : pages()) {
        if (name == QLatin1String(page.name))
            return &page;
    }
    return nullptr;
}

// Whether anything under root still waits for the server: a picture still
// loading, or a loading shine or strip on show.
bool settled(const QWidget* root)
{
    if (!hometest::picturesSettled(root))
        return false;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        const QByteArray kind = widget->metaObject()->className();
        if ((kind == "Shimmer" || kind == "LoadingStrip") && widget->isVisibleTo(root->window()))
            return false;
    }
    return true;
}

// A chip that paints its own words, as cards and badges do.
class PaintedChip : public QWidget {
public:
    PaintedChip(const QColor& pen, const QColor& fill, QWidget* parent)
        : QWidget(parent)
        , m_pen(pen)
        , m_fill(fill)
    {
        setObjectName(QStringLiteral("paintedChip"));
    }
    bool clipAway = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_fill);
        if (clipAway)
            painter.setClipRect(QRect(0, 0, 1, 1));
        painter.setPen(m_pen);
        QFont font = painter.font();
        font.setPixelSize(16);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("أضافة تعليق جديد"));
    }

private:
    QColor m_pen;
    QColor m_fill;
};

class TestContrast : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void init()
    {
        registerCommentScreens();
        registerSocialScreens();
        registerProfileScreens();
    }
    void cleanup()
    {
        m_shots.finish();
        m_scheduler.reset();
    }

    void pagesReachTheContrast_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("theme");
        for (const Page& page : pages()) {
            for (const char* theme : {"light", "dark"})
                QTest::addRow("%s, %s", page.name, theme) << QString::fromUtf8(page.name) << QString::fromLatin1(theme);
        }
    }
    void pagesReachTheContrast()
    {
        QFETCH(QString, page);
        QFETCH(QString, theme);
        const Page* shown = pageNamed(page);
        QVERIFY(shown);
        // Taller than the screenshots, so that more of each page is measured.
        REQUIRE_STARTED(m_shots.start(QString::fromLatin1(shown->role), QStringLiteral("ar"), theme, QSize(1280, 1000)), "the local school server");
        m_scheduler = std::make_unique<ManualScheduler>();
        QWidget* widget = m_shots->show(shown->build(m_scheduler.get()));
        if (shown->loaded)
            QTRY_VERIFY_WITH_TIMEOUT(shown->loaded(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(widget), 15000);
        if (shown->arrange) {
            shown->arrange(widget);
            QTRY_VERIFY_WITH_TIMEOUT(settled(widget), 15000);
        }
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(settled(widget), 15000);
        if (shown->openList) {
            auto* box = widget->findChild<QComboBox*>(QString::fromLatin1(shown->openList));
            QVERIFY(box);
            box->showPopup();
            QTRY_VERIFY(box->view()->isVisible());
            QTest::qWait(50);
        }
        // A page that shows no text at all would pass unseen: wait for its
        // rows on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(renderedcontrast::readAll(widget).size() >= shown->texts, 15000);
        QApplication::processEvents();
        const QList<renderedcontrast::Reading> readings = renderedcontrast::readAll(widget);
        if (shown->openList)
            QVERIFY(std::any_of(readings.cbegin(), readings.cend(), [](const renderedcontrast::Reading& reading) {
                return reading.what.contains(QLatin1String("list item"));
            }));
        const QStringList low = renderedcontrast::failures(readings);
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // The top students' page draws its own purple ground in either theme:
    // each medal's trophy and each score's star, drawn in one colour, stands
    // out from what is behind it by 3:1 in both. The themes' walk judges a
    // sign only where it read well as built; these never did. Before: the
    // bronze trophy at 2.0:1 on its card, its star at 2.9:1 on the chip.
    void topStudentsSignsStandOut_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void topStudentsSignsStandOut()
    {
        QFETCH(QString, theme);
        REQUIRE_STARTED(m_shots.start(QStringLiteral("guest"), QStringLiteral("ar"), theme, QSize(1280, 1000)),
                        "the local school server");
        m_scheduler = std::make_unique<ManualScheduler>();
        auto* top = m_shots->show(new Top(std::shared_ptr<Scheduler>(m_scheduler.get(), [](Scheduler*) {})));
        QTRY_VERIFY_WITH_TIMEOUT(top->view() == Top::View::List, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(top), 15000);
        QTest::qWait(100);
        QStringList low;
        QSet<int> medals;
        int stars = 0;
        for (const renderedcontrast::Reading& reading : renderedcontrast::readIconLabels(top)) {
            const QString name = reading.widget->objectName();
            if (name == QLatin1String("topRankBadge")) {
                for (QWidget* up = reading.widget->parentWidget(); up; up = up->parentWidget()) {
                    if (up->objectName() == QLatin1String("topStudentCard")) {
                        medals.insert(up->property("rank").toInt());
                        break;
                    }
                }
            } else if (name == QLatin1String("topStar")) {
                ++stars;
            } else {
                continue;
            }
            if (!reading.passes())
                low << reading.describe();
        }
        // Every medal of the sample's first year was read, and its stars.
        QCOMPARE(medals.size(), qsizetype(3));
        QVERIFY(medals.contains(3));
        QVERIFY(stars >= 3);
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // The measure itself: a text in a known colour on a known fill reads as
    // that pair, and large text passes at 3:1.
    void measureReadsThePair_data()
    {
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("passes");
        QTest::newRow("dark on white") << QColor(0x19, 0x1C, 0x20) << QColor(Qt::white) << 15 << false << true;
        QTest::newRow("white on teal") << QColor(Qt::white) << QColor(0x00, 0x96, 0x88) << 15 << false << false;
        QTest::newRow("grey on dark") << QColor(0x44, 0x44, 0x44) << QColor(0x11, 0x13, 0x18) << 15 << false << false;
        QTest::newRow("white on teal, 24 px") << QColor(Qt::white) << QColor(0x00, 0x96, 0x88) << 24 << false << true;
        QTest::newRow("white on teal, 19 px bold") << QColor(Qt::white) << QColor(0x00, 0x96, 0x88) << 19 << true << true;
    }
    void measureReadsThePair()
    {
        QFETCH(QColor, ink);
        QFETCH(QColor, fill);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, passes);
        QWidget window;
        window.resize(400, 120);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, fill);
        palette.setColor(QPalette::WindowText, ink);
        window.setPalette(palette);
        auto* label = new QLabel(QStringLiteral("أضافة تعليق جديد"), &window);
        QFont font = label->font();
        font.setPixelSize(pixels);
        font.setBold(bold);
        label->setFont(font);
        label->setGeometry(10, 10, 380, 60);
        auto* disabled = new QLabel(QStringLiteral("معطل"), &window);
        disabled->setGeometry(10, 80, 200, 30);
        disabled->setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<renderedcontrast::Reading> readings = renderedcontrast::readAll(&window);
        QCOMPARE(readings.size(), 1);  // the disabled label is left out
        const renderedcontrast::Reading& reading = readings.first();
        QCOMPARE(reading.background, fill);
        QVERIFY2(qAbs(reading.ratio - design::contrastRatio(ink, fill)) < 0.15, qPrintable(reading.describe()));
        QCOMPARE(reading.passes(), passes);
    }

    // Text a widget paints itself is read too: a painted run in a known pen
    // on a known fill reads as that pair (a translucent pen as laid over
    // the fill); a run the painter clips away, or one drawn under a covering
    // widget, is not read.
    void paintedTextReadsThePair_data()
    {
        QTest::addColumn<QColor>("pen");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("passes");
        QTest::newRow("dark on white") << QColor(0x19, 0x1C, 0x20) << QColor(Qt::white) << true;
        QTest::newRow("white on orange") << QColor(Qt::white) << QColor(0xFF, 0x98, 0x00) << false;
        QTest::newRow("faint black on white") << QColor(0, 0, 0, 60) << QColor(Qt::white) << false;
        QTest::newRow("light grey on dark") << QColor(0xE8, 0xEA, 0xED) << QColor(0x11, 0x13, 0x18) << true;
    }
    void paintedTextReadsThePair()
    {
        QFETCH(QColor, pen);
        QFETCH(QColor, fill);
        QFETCH(bool, passes);
        QWidget window;
        window.resize(400, 160);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        auto* painted = new PaintedChip(pen, fill, &window);
        painted->setGeometry(10, 10, 380, 60);
        auto* clipped = new PaintedChip(pen, fill, &window);
        clipped->clipAway = true;
        clipped->setGeometry(10, 80, 180, 60);
        auto* covered = new PaintedChip(pen, fill, &window);
        covered->setGeometry(200, 80, 190, 60);
        auto* cover = new QWidget(&window);
        cover->setAutoFillBackground(true);
        cover->setGeometry(covered->geometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<renderedcontrast::Reading> readings = renderedcontrast::readAll(&window);
        QCOMPARE(readings.size(), 1);
        const renderedcontrast::Reading& reading = readings.first();
        QVERIFY2(reading.what.startsWith(QLatin1String("painted in QWidget#paintedChip")), qPrintable(reading.what));
        QCOMPARE(reading.background, fill);
        QVERIFY2(qAbs(reading.ratio - design::contrastRatio(pen, fill, fill)) < 0.05, qPrintable(reading.describe()));
        QCOMPARE(reading.passes(), passes);
    }

private:
    hometest::ScreenshotFixture m_shots;
    std::unique_ptr<ManualScheduler> m_scheduler;
};

} // namespace tst_contrast

using tst_contrast::TestContrast;
VELMORA_TEST_MAIN(TestContrast)
#include "tst_contrast.moc"
