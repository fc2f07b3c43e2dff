// Every place that shows how long ago something happened ("منذُ 3 يوم")
// against the school server: once the clock moves on and the shared tick
// comes, each shown age reads the new distance (the count and unit the
// clock's move makes of the age it showed), on cards made earlier and on
// pages left open, and a card that paints its age is painted again. The
// clock is a fixed one the test moves; nothing waits for real time.

#include "RegisteredScreens.h"
#include "WalkFixture.h"

#include "Admin/Pay/PaymentCard.h"
#include "Home/Event_details.h"
#include "Home/Explore.h"
#include "Home/Library_Book.h"
#include "Home/News_details.h"
#include "Home/Notifications.h"
#include "Home/Videos.h"
#include "Home/buildNotification.h"
#include "SampleData.h"
#include "Screen/Posts/Posts_Show.h"
#include "Services/Clock.h"
#include "TestMain.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "Widget/ElidedLabel.h"
#include "Widget/RelativeTime.h"
#include "library/Activities.h"
#include "localization/Languages.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace agesfollow {

// Far enough for every age to read another number or unit.
constexpr qint64 kStepSecs = 3 * 24 * 3600 + 3600;

// An age as the active language writes it: "منذُ 3 أيام", "منذُ يومين",
// "منذُ يوم", "3 days ago", "1 hour ago"; the count (absent for one and two,
// which the unit's singular and dual say) is captured as "count", the unit
// as "unit".
QRegularExpression agePattern()
{
    const Languages& texts = Languages::of();
    if (texts.isEnglish())
        return QRegularExpression(
            QStringLiteral("(?<count>\\d+) (?<unit>days?|hours?|minutes?|seconds?) ago"));
    const QString ago = QRegularExpression::escape(texts.ago());
    return QRegularExpression(QStringLiteral("%1 (?:(?<count>\\d+) )?(?<unit>يومين|يومًا|يوم|أيام|ساعتين|ساعات|ساعة|"
                                             "دقيقتين|دقائق|دقيقة|ثانيتين|ثوانٍ|ثانية)")
                                  .arg(ago));
}

// An age read back: its count and the length of its unit, in seconds.
struct Age {
    qint64 count = 0;
    qint64 unitSecs = 0;
};

std::optional<Age> readAge(const QString& text)
{
    const QRegularExpressionMatch match = agePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(QStringLiteral("unit"));
    const auto starts = [&unit](const char* english, std::initializer_list<const char16_t*> arabic) {
        if (unit.startsWith(QLatin1String(english)))
            return true;
        for (const char16_t* word : arabic) {
            if (unit == QStringView(word))
                return true;
        }
        return false;
    };
    const qint64 secs = starts("day", {u"يوم", u"يومين", u"أيام", u"يومًا"})          ? 24 * 3600
                        : starts("hour", {u"ساعة", u"ساعتين", u"ساعات"})               ? 3600
                        : starts("minute", {u"دقيقة", u"دقيقتين", u"دقائق"})           ? 60
                                                                                          : 1;
    const QString count = match.captured(QStringLiteral("count"));
    // Arabic says one and two by the unit alone: the singular and the dual.
    const bool dual = unit.endsWith(QStringLiteral("ين"));
    return Age{count.isEmpty() ? (dual ? 2 : 1) : count.toLongLong(), secs};
}

// Whether after is what an age that read before reads once the clock has
// moved on by stepSecs. An age names the largest unit of which at least one
// has passed and the whole units of it: "3 days" is any time from 3 days up
// to (not including) 4 days. after must name a unit and count that some
// such time, moved on by the step, reads as.
bool agedBy(const Age& before, qint64 stepSecs, const Age& after)
{
    static const QList<qint64> units{1, 60, 3600, 24 * 3600};
    const qint64 from = before.count * before.unitSecs + stepSecs;
    const qint64 to = (before.count + 1) * before.unitSecs + stepSecs;  // exclusive
    const qsizetype index = units.indexOf(after.unitSecs);
    if (index < 0 || after.count < 1)
        return false;
    // The times after reads as: its count of its unit, below one of the
    // next larger unit (which it would name instead).
    const qint64 low = after.count * after.unitSecs;
    qint64 high = (after.count + 1) * after.unitSecs;
    if (index + 1 < units.size())
        high = std::min(high, units.at(index + 1));
    return std::max(low, from) < std::min(high, to);
}

// What a widget shows as text: a label's, an elided label's, a painted
// book's time, or what a painted chip tells assistive tools.
QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* elided = qobject_cast<const ElidedLabel*>(widget))
        return elided->text();
    if (const QVariant time = widget->property("timeText"); time.isValid())
        return time.toString();
    return widget->accessibleName();
}

struct ShownAge {
    QPointer<QWidget> widget;
    QString text;
};

// The shown widgets under root that show an age.
QList<ShownAge> agesUnder(QWidget* root)
{
    const QRegularExpression pattern = agePattern();
    QList<ShownAge> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const QString text = shownText(widget);
        if (pattern.match(text).hasMatch())
            found.append({widget, text});
    }
    return found;
}

QString describe(const QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
}

// Counts the paint events of one widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace agesfollow

class TestAgesFollowClock : public walk::WalkFixture {
    Q_OBJECT

    std::shared_ptr<FixedClock> m_clock;

    bool start(const QString& role)
    {
        if (!WalkFixture::start({.role = role}))
            return false;
        m_clock = std::make_shared<FixedClock>(QDateTime::currentDateTime());
        services().setClock(m_clock);
        return true;
    }

    void settle() { hometest::waitUntilQuiet(m_world->server(), 150, 15000, nullptr, 20); }

    // The page a row opens, pushed over a first page the way its opener
    // pushes it.
    QWidget* open(const QString& place)
    {
        SampleData& data = m_world->server().data();
        auto* below = new QWidget;
        m_world->show(below);
        if (place == QLatin1String("news details")) {
            News_details::open(below, data.value("news")[0]);
        } else if (place == QLatin1String("event details")) {
            Event_details::open(below, data.value("events")[0], QString());
        } else if (place == QLatin1String("video player")) {
            QVariantMap arguments = registeredscreens::argumentsFor(QStringLiteral("VideosRunPlayer"), data);
            arguments.insert(QStringLiteral("created"), registeredscreens::decorated(data.value("videos")[0], "date"));
            m_world->navigator->push(SlideRightRoute(screens::make(QStringLiteral("VideosRunPlayer"), arguments)));
        } else {
            QWidget* page = nullptr;
            if (place == QLatin1String("explore")) {
                page = new Explore;
            } else if (place == QLatin1String("payment card")) {
                // The payments list opens on a chosen branch and season; its
                // card is where it shows an age.
                page = new QWidget;
                auto* column = new QVBoxLayout(page);
                column->addWidget(new PaymentCard(pay::Payment::of(data.value("payments")[0]), false, false, page));
                column->addStretch(1);
            } else if (place == QLatin1String("notifications")) {
                page = new Notifications(QStringLiteral("school"));
            } else if (place == QLatin1String("feed")) {
                page = new Posts_Show;
            } else if (place == QLatin1String("activities")) {
                page = new Activities(QStringLiteral("no"));
            } else if (place == QLatin1String("library") || place == QLatin1String("book details")) {
                page = new Library_Book;
            } else if (place == QLatin1String("videos")) {
                page = new Videos;
            } else {
                page = screens::make(place, registeredscreens::argumentsFor(place, data));
            }
            if (!page)
                return nullptr;
            m_world->navigator->push(SlideRightRoute(page));
            if (place == QLatin1String("book details")) {
                m_world->navigator->finishTransition();
                settle();
                QWidget* book = page->findChild<QWidget*>(QStringLiteral("bookEntry"));
                if (!book)
                    return nullptr;
                hometest::tap(book);
                m_world->navigator->finishTransition();
                if (m_world->navigator->topPage() == page)
                    return nullptr;
            }
        }
        m_world->navigator->finishTransition();
        settle();
        return m_world->navigator->topPage();
    }

    // Moves the clock on and lets the shared tick come.
    void moveClockOn()
    {
        m_clock->setNow(m_clock->now().addSecs(agesfollow::kStepSecs));
        relative_time::tickNow();
        QCoreApplication::processEvents();
    }

private slots:
    // Each row starts a world of its own.
    void cleanup()
    {
        endRow();
        endRun();
        services().setClock(nullptr);
        m_clock.reset();
    }

    void shownAgesFollowTheClock_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("role");
        const QString admin = QStringLiteral("admin");
        const QString student = QStringLiteral("student");
        const QString staff = QStringLiteral("staff");
        // Administration lists.
        for (const char* name : {"Student_Manage", "Class_Manage", "Unit_Manage", "Degree_Manage", "Report_Manage",
                                 "Ads_Manage", "AdsStaff_Manage", "ManageCalender", "Activities_Manage",
                                 "Admin_Notifications", "ManagePost", "Users_Show", "Contact_List", "News_Manage",
                                 "NewsPanel_Manage", "Video_Manage", "Season_Manage", "ManageTemplatesScreen",
                                 "Unit_Admin", "payment card"})
            QTest::newRow(name) << QString::fromLatin1(name) << admin;
        QTest::newRow("RidedidiHomeScreen") << QStringLiteral("RidedidiHomeScreen") << staff;
        // The student area and the social screens.
        for (const char* name : {"Degrees", "Report", "Unit", "AdsShow", "Comments", "Comments_reply",
                                 "Posts_Details", "ProfileUser"})
            QTest::newRow(name) << QString::fromLatin1(name) << student;
        // The shell's pages and the details they open.
        for (const char* name : {"explore", "notifications", "feed", "activities", "library", "book details",
                                 "videos", "news details", "event details", "video player"})
            QTest::newRow(name) << QString::fromLatin1(name) << student;
    }

    void shownAgesFollowTheClock()
    {
        QFETCH(QString, place);
        QFETCH(QString, role);
        REQUIRE_STARTED(start(role), "the local school server");
        QWidget* page = open(place);
        QVERIFY2(page, qPrintable(place + QStringLiteral(": no page")));
        const QList<agesfollow::ShownAge> before = agesfollow::agesUnder(page);
        QVERIFY2(!before.isEmpty(), qPrintable(place + QStringLiteral(" shows no age")));

        moveClockOn();

        QStringList wrong;
        for (const agesfollow::ShownAge& age : before) {
            QVERIFY(age.widget);
            const QString now = agesfollow::shownText(age.widget);
            const std::optional<agesfollow::Age> was = agesfollow::readAge(age.text);
            const std::optional<agesfollow::Age> is = agesfollow::readAge(now);
            QVERIFY(was);
            if (!is || !agesfollow::agedBy(*was, agesfollow::kStepSecs, *is))
                wrong << agesfollow::describe(age.widget) + QStringLiteral(": \"") + age.text
                        + QStringLiteral("\" -> \"") + now + QLatin1Char('"');
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The explore strip's cards paint their age on the back: the tick has
    // the turned card painted again with the new age.
    void paintedAgeIsPaintedAgain()
    {
        REQUIRE_STARTED(start(QStringLiteral("student")), "the local school server");
        m_clock->setNow(QDateTime(QDate(2025, 12, 10), QTime(9, 0, 40)));
        Json row = Json::object();
        row["title"] = "رحلة";
        row["body"] = "غداً";
        row["date"] = "2025-12-10 09:00:00";
        auto* holder = new QWidget;
        auto* card = new notification_strip::GlassNotificationCard(row, 0, holder);
        m_world->show(holder);
        card->flip();
        QTRY_VERIFY(!card->isFrontUp());
        QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
        const QString before = card->backText();
        QVERIFY2(agesfollow::agePattern().match(before).hasMatch(), qPrintable(before));
        QCoreApplication::processEvents();

        agesfollow::PaintCount paints(card);
        m_clock->setNow(m_clock->now().addSecs(60));
        relative_time::tickNow();
        QTRY_VERIFY(paints.count > 0);
        const std::optional<agesfollow::Age> was = agesfollow::readAge(before);
        const std::optional<agesfollow::Age> is = agesfollow::readAge(card->backText());
        QVERIFY(was);
        QVERIFY2(is && agesfollow::agedBy(*was, 60, *is), qPrintable(before + QStringLiteral(" -> ") + card->backText()));
    }
};

VELMORA_TEST_MAIN(TestAgesFollowClock)
#include "tst_agesfollowclock.moc"
