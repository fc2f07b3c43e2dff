// Pictures of the announcement, staff-file, calendar, activity and
// notification administration screens against the local school server,
// saved as test artifacts: the announcement form with a picture grid while
// it uploads, the announcement and staff-file lists, the upload statistics,
// the calendar list and its add form, the activities and the notification
// tabs; Arabic and English, light and dark.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Activities_Manage.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/AdsAdd.h"
#include "Admin/AdsStaff_Manage.h"
#include "Admin/Ads_Manage.h"
#include "Admin/CalenderAdd.h"
#include "Admin/DashboardStaff.h"
#include "Admin/ManageCalender.h"
#include "Admin/Notifications.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/TextField.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>

namespace announcementshots_test {

using hometest::save;
using hometest::settle;

// The multi-argument arg() fills all three places in one pass, so a percent sign inside a value is
// not expanded again. For example "calendar", "en", "dark" gives admin-calendar-en-dark.png. The
// role and the row tag are not part of the name, so two rows with the same page, language and
// theme would write the same file.
QString shotName(const QString& page, const QString& language, const QString& theme)
{
    return QStringLiteral("admin-%1-%2-%3.png").arg(page, language, theme);
}

// A picture as a user would pick it: a soft two-colour gradient with a sun.
bool writePicture(const QString& path, const QColor& top, const QColor& bottom)
{
    // A new QImage starts with undefined pixels; the gradient fill over the whole rectangle has to
    // come before the shapes.
    QImage image(480, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 230, 140));
    // Without this the default pen would draw a thin black outline round each shape.
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(340, 110), 46, 46);
    painter.setBrush(QColor(40, 90, 60, 200));
    // Both hills reach past the lower edge (250 + 220 = 470 against a height of 360), so only
    // their tops show. They overlap between x = 200 and x = 320, where the translucent green comes
    // out darker.
    painter.drawEllipse(QRectF(-80, 250, 400, 220));
    painter.drawEllipse(QRectF(200, 270, 420, 200));
    // The painter must let go of the image before it is written to disk.
    painter.end();
    // Returns false when the path cannot be written or Qt has no JPEG writer, which fails the
    // caller's QVERIFY.
    return image.save(path, "JPG", 85);
}

// Each test slot runs once per row of its _data slot and follows the same path: start the fixture
// with the row's language and theme, show one page in its window, wait for it to settle, save the
// window. Qt Test calls cleanup() after each row, also after a failed one, so every start is
// paired with a finish before the next row begins.
class TestAnnouncementShots : public QObject {
    Q_OBJECT

public:
    // Static because Qt Test's convention is to run initMain before the application object is
    // created, which is the last moment to choose a display.
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void cleanup() { m_shots.finish(); }
    void uploadForm_data();
    void uploadForm();
    void lists_data();
    void lists();
    void calendarForm_data();
    void calendarForm();

private:
    hometest::ScreenshotFixture m_shots;
};

void TestAnnouncementShots::uploadForm_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    // Two rows are enough to show each language and each theme once.
    QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("en-dark") << QStringLiteral("en") << QStringLiteral("dark");
}

// The form with three pictures chosen, half-way through their upload.
void TestAnnouncementShots::uploadForm()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), language, theme, QSize(1024, 900)), "the local school server");
    // Removes the directory and its pictures when the function returns, also on an early return
    // from a failed check, so it must stay in scope while the form reads them.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<QPair<QColor, QColor>> colours{{QColor(0x7F, 0xB3, 0xD5), QColor(0xE8, 0xF1, 0xF8)},
                                               {QColor(0xF5, 0xB0, 0x7A), QColor(0xFD, 0xEB, 0xD0)},
                                               {QColor(0x9B, 0xC5, 0x8C), QColor(0xE9, 0xF5, 0xE3)}};
    QStringList pictures;
    for (int i = 0; i < colours.size(); ++i) {
        // Counts from one: trip-1.jpg to trip-3.jpg.
        pictures.append(dir.filePath(QStringLiteral("trip-%1.jpg").arg(i + 1)));
        QVERIFY(writePicture(pictures.last(), colours.at(i).first, colours.at(i).second));
    }
    auto picker = std::make_shared<admintest::PresetPicker>();
    picker->nextFiles = pictures;
    // Must be in place before pickImages(), which gets the three paths from here.
    platform().setFilePicker(picker);
    // The upload waits at the server, so the form stays in its saving state.
    m_shots->server().setFault(QStringLiteral("API/Admin_kw/Ads/Ads_Add"), admintest::slow(20000));

    auto* form = m_shots->show(new AdsAdd(QStringLiteral("all"), QString(), QString()));
    form->titleField()->setText(QStringLiteral("رحلة الصف الرابع إلى الحديقة النباتية"));
    form->descriptionEdit()->setPlainText(
        QStringLiteral("يرجى إحضار قبعة وقنينة ماء، والتجمع في ساحة المدرسة الساعة الثامنة صباحاً."));
    form->setCategory(QStringLiteral("ads"));
    form->setAudience(QStringLiteral("class"));
    form->tickClass(4, true);
    form->setAttachmentKind(QStringLiteral("img"));
    form->pickImages();
    // Polls while events run, since the files need not be there as soon as pickImages() returns; 3
    // is the number of colour pairs above.
    QTRY_COMPARE_WITH_TIMEOUT(form->chosenFiles().size(), 3, 5000);
    form->save();
    QTRY_VERIFY_WITH_TIMEOUT(form->isSaving(), 5000);
    // With a total of 100 the sent count is also the percentage, so 57 reads as "57%". The same
    // text is expected in Arabic and in English.
    form->setUploadProgress(57, 100);
    QCOMPARE(admintest::plain(form->progressLabel()->text()), QStringLiteral("57% / 100%"));
    // The page scrolled to the progress and the pictures.
    for (QWidget* up = form->progressBar()->parentWidget(); up; up = up->parentWidget()) {
        // The cast gives null for plain containers, so the walk goes on up to the nearest scroll
        // area; outer ones keep their position.
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            break;
        }
    }
    // Events run during this wait, so real upload progress can replace the 57 set above; that is
    // why it is set again afterwards.
    settle(form, 300);
    // The bytes are all sent by now; the picture shows the upload half-way.
    form->setUploadProgress(57, 100);
    // Just long enough to paint the restored value.
    settle(form, 50);
    save(m_shots->window.get(), shotName(QStringLiteral("ads-add-uploading"), language, theme));
    platform().setFilePicker(nullptr);
}

void TestAnnouncementShots::lists_data()
{
    // Chooses the widget in lists() and also goes into the file name. A value that lists() does
    // not compare against ends up on the notifications page.
    QTest::addColumn<QString>("page");
    // The account to sign in as: staff for the staff files, owner for the activities, admin for
    // the rest.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::newRow("ads-ar") << QStringLiteral("ads") << QStringLiteral("admin") << QStringLiteral("ar")
                            << QStringLiteral("light");
    QTest::newRow("ads-en-dark") << QStringLiteral("ads") << QStringLiteral("admin") << QStringLiteral("en")
                                 << QStringLiteral("dark");
    QTest::newRow("staff-files-ar") << QStringLiteral("staff-files") << QStringLiteral("staff")
                                    << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("staff-files-ar-dark") << QStringLiteral("staff-files") << QStringLiteral("staff")
                                         << QStringLiteral("ar") << QStringLiteral("dark");
    QTest::newRow("upload-totals-ar") << QStringLiteral("upload-totals") << QStringLiteral("admin")
                                      << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("calendar-ar") << QStringLiteral("calendar") << QStringLiteral("admin") << QStringLiteral("ar")
                                 << QStringLiteral("light");
    QTest::newRow("calendar-en-dark") << QStringLiteral("calendar") << QStringLiteral("admin")
                                      << QStringLiteral("en") << QStringLiteral("dark");
    QTest::newRow("activities-ar") << QStringLiteral("activities") << QStringLiteral("owner")
                                   << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("activities-en-dark") << QStringLiteral("activities") << QStringLiteral("owner")
                                        << QStringLiteral("en") << QStringLiteral("dark");
    QTest::newRow("notifications-ar") << QStringLiteral("notifications") << QStringLiteral("admin")
                                      << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("notifications-en-dark") << QStringLiteral("notifications") << QStringLiteral("admin")
                                           << QStringLiteral("en") << QStringLiteral("dark");
}

void TestAnnouncementShots::lists()
{
    QFETCH(QString, page);
    QFETCH(QString, role);
    QFETCH(QString, language);
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(role, language, theme, QSize(1024, 800)), "the local school server");
    // The pages have different classes, so the steps after the choice use their common QWidget
    // base.
    QWidget* shown = nullptr;
    if (page == QLatin1String("ads"))
        shown = m_shots->show(new Ads_Manage);
    else if (page == QLatin1String("staff-files"))
        shown = m_shots->show(new AdsStaff_Manage);
    else if (page == QLatin1String("upload-totals"))
        shown = m_shots->show(new DashboardStaff);
    else if (page == QLatin1String("calendar"))
        shown = m_shots->show(new ManageCalender);
    else if (page == QLatin1String("activities"))
        shown = m_shots->show(new Activities_Manage);
    else
        shown = m_shots->show(new admin::Notifications);
    // Lists come from the server and their pictures after them.
    QTest::qWait(1800);
    // The search covers all descendants. A page without this scaffold skips the check and has only
    // the fixed wait above to load its content.
    if (auto* list = shown->findChild<AdminListScaffold*>())
        QTRY_VERIFY_WITH_TIMEOUT(!list->isShowingLoading(), 15000);
    settle(shown, 300);
    // Saves the whole window, not just the page inside it.
    save(m_shots->window.get(), shotName(page, language, theme));
}

void TestAnnouncementShots::calendarForm_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    // Both rows are Arabic and differ only in theme.
    QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("ar-dark") << QStringLiteral("ar") << QStringLiteral("dark");
}

void TestAnnouncementShots::calendarForm()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), language, theme, QSize(900, 760)), "the local school server");
    // Nothing is filled in, so the picture shows the form as it opens.
    auto* form = m_shots->show(new CalenderAdd);
    settle(form, 300);
    save(m_shots->window.get(), shotName(QStringLiteral("calendar-add"), language, theme));
}

} // namespace announcementshots_test

using announcementshots_test::TestAnnouncementShots;
// The moc include after this line is needed because a Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
VELMORA_TEST_MAIN(TestAnnouncementShots)
#include "tst_announcementshots.moc"
