// The grade report's exam list stays where the user left it: a tick (on the
// card or on its box, with the mouse as the user clicks) or "مسح الكل" keeps
// the list's scroll position, and the card under the pointer is still the
// exam just ticked, so that the next click lands where it is aimed.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "../providers/ProviderTestSupport.h"

#include "Admin/Exam/examDegreeReport.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>
#include <tuple>

namespace gradereportkeepsplace {

constexpr int kTimeoutMs = 20000;
// Enough exams that the list scrolls several screens at 1280 × 720.
constexpr int kExams = 30;

// The exam card at point (in screen's coordinates), or null.
QWidget* cardAt(QWidget* screen, QPoint point)
{
    QWidget* under = screen->childAt(point);
    while (under && under->objectName() != QLatin1String("reportExamCard"))
        under = under->parentWidget();
    return under;
}

// Waits until the list has made the cards it makes for where it stands (it
// makes them as it scrolls, sooner or later on a busy machine): the cards,
// the scroll range and the position unchanged over a few looks.
bool settled(QWidget* screen, QScrollArea* area)
{
    const auto look = [screen, area] {
        return std::tuple{admintest::cards(screen, QStringLiteral("reportExamCard")).size(),
                          area->verticalScrollBar()->maximum(), area->verticalScrollBar()->value()};
    };
    auto last = look();
    int same = 0;
    return QTest::qWaitFor(
        [&] {
            QTest::qWait(60);
            const auto now = look();
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 3;
        },
        kTimeoutMs);
}

} // namespace gradereportkeepsplace

class TestGradeReportKeepsPlace : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    void seed()
    {
        SampleData& data = m_world->server().data();
        const std::string code = json::toStd(session().seasonCode.value_or(QString()));
        Json exams = Json::array();
        for (int i = 0; i < gradereportkeepsplace::kExams; ++i) {
            const std::string id = std::to_string(500 + i);
            exams.push_back(Json{{"exam_id", id},
                                 {"exam_name", "امتحان " + std::to_string(i + 1)},
                                 {"class", "8"},
                                 {"exam_type", "شهري"},
                                 {"subject", "3"},
                                 {"staff_id", "3"},
                                 {"full_degree", "20"},
                                 {"year", "2025-2026"},
                                 {"branch", "1"},
                                 {"date", "2025-10-01 09:00:00"},
                                 {"code", code}});
        }
        data.value("exams") = Json{{"exams", exams}, {"degrees", Json::array()}};
    }

    examDegreeReport* openScreen()
    {
        auto* screen = admintest::pushOver(*m_world, new examDegreeReport);
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, gradereportkeepsplace::kTimeoutMs))
            return nullptr;
        // The user's window is the active one: a click gives focus.
        QApplication::setActiveWindow(screen->window());
        if (!QTest::qWaitForWindowActive(screen->window()))
            return nullptr;
        QTest::qWait(50);
        return screen;
    }

    QScrollArea* examList(examDegreeReport* screen)
    {
        return screen->findChild<QScrollArea*>(QStringLiteral("examListArea"));
    }

    // A click as the mouse sends it, through the window, at point of screen.
    void click(examDegreeReport* screen, QPoint point)
    {
        QWidget* window = screen->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, screen->mapTo(window, point));
    }

private slots:
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        QVERIFY(session().seasonCode.has_value());
        seed();
    }
    void cleanup() { m_world.reset(); }

    // Where the list stands (at its top, the first exam ticked; or half way
    // down), how the exam is ticked (a click on its card or on its box, or
    // Space on its box given the keyboard focus).
    void tickKeepsTheList_data()
    {
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<QString>("how");
        const QString card = QStringLiteral("card");
        const QString box = QStringLiteral("box");
        const QString space = QStringLiteral("space");
        QTest::newRow("first exam, its card") << false << card;
        QTest::newRow("first exam, its box") << false << box;
        QTest::newRow("first exam, Space on its box") << false << space;
        QTest::newRow("half way down, its card") << true << card;
        QTest::newRow("half way down, its box") << true << box;
        QTest::newRow("half way down, Space on its box") << true << space;
    }

    void tickKeepsTheList()
    {
        QFETCH(bool, scrolled);
        QFETCH(QString, how);
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QScrollArea* area = examList(screen);
        QVERIFY(area);
        QVERIFY2(area->verticalScrollBar()->maximum() > 0, "the exam list does not scroll");
        if (scrolled)
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
        QVERIFY(gradereportkeepsplace::settled(screen, area));
        const int position = area->verticalScrollBar()->value();

        // The first card whose top lies in view.
        QWidget* card = nullptr;
        for (QWidget* shown : admintest::cards(screen, QStringLiteral("reportExamCard"))) {
            if (shown->mapTo(area->viewport(), QPoint(0, 0)).y() >= 0) {
                card = shown;
                break;
            }
        }
        QVERIFY(card);
        const QString exam = card->property("examId").toString();
        auto* box = card->findChild<QCheckBox*>(QStringLiteral("examCheckBox"));
        QVERIFY(box);
        const QPoint pointer = how == QLatin1String("card") ? card->mapTo(screen, QPoint(card->width() / 2, 6))
                                                            : box->mapTo(screen, box->rect().center());
        QCOMPARE(gradereportkeepsplace::cardAt(screen, pointer), card);
        const auto tick = [&] {
            if (how == QLatin1String("space")) {
                QWidget* focused = admintest::cardOf(screen, QStringLiteral("reportExamCard"), "examId", exam);
                auto* shownBox = focused ? focused->findChild<QCheckBox*>(QStringLiteral("examCheckBox")) : nullptr;
                if (!shownBox)
                    return false;
                shownBox->setFocus(Qt::TabFocusReason);
                QTest::keyClick(screen->window()->windowHandle(), Qt::Key_Space);
            } else {
                click(screen, pointer);
            }
            return true;
        };

        QVERIFY(tick());
        QTRY_COMPARE_WITH_TIMEOUT(screen->tickedIds().size(), qsizetype(1), gradereportkeepsplace::kTimeoutMs);
        QTest::qWait(100);
        QCOMPARE(area->verticalScrollBar()->value(), position);
        QWidget* under = gradereportkeepsplace::cardAt(screen, pointer);
        QVERIFY(under);
        QCOMPARE(under->property("examId").toString(), exam);
        QVERIFY(under->property("ticked").toBool());

        // Again, at the same place: that same exam is unticked.
        QVERIFY(tick());
        QTRY_VERIFY_WITH_TIMEOUT(screen->tickedIds().isEmpty(), gradereportkeepsplace::kTimeoutMs);
        QTest::qWait(100);
        QCOMPARE(area->verticalScrollBar()->value(), position);
        under = gradereportkeepsplace::cardAt(screen, pointer);
        QVERIFY(under);
        QCOMPARE(under->property("examId").toString(), exam);
        QVERIFY(!under->property("ticked").toBool());
    }

    // "مسح الكل" unticks everything and leaves the list where it was.
    void clearAllKeepsTheList()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QScrollArea* area = examList(screen);
        QVERIFY(area);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
        QVERIFY(gradereportkeepsplace::settled(screen, area));
        const int position = area->verticalScrollBar()->value();
        QVERIFY(position > 0);
        // The first two cards wholly in view, ticked one after the other
        // (the list is read again after each tick: a tick may rebuild it).
        const auto inView = [screen, area] {
            QStringList exams;
            for (QWidget* card : admintest::cards(screen, QStringLiteral("reportExamCard"))) {
                const QPoint top = card->mapTo(area->viewport(), QPoint(0, 0));
                if (top.y() >= 0 && top.y() + card->height() <= area->viewport()->height())
                    exams << card->property("examId").toString();
            }
            return exams;
        };
        const QStringList exams = inView().mid(0, 2);
        QCOMPARE(exams.size(), 2);
        int ticked = 0;
        for (const QString& exam : exams) {
            QWidget* card = admintest::cardOf(screen, QStringLiteral("reportExamCard"), "examId", exam);
            QVERIFY(card);
            click(screen, card->mapTo(screen, QPoint(card->width() / 2, 6)));
            ++ticked;
            QTRY_COMPARE_WITH_TIMEOUT(screen->tickedIds().size(), qsizetype(ticked), gradereportkeepsplace::kTimeoutMs);
            QVERIFY(gradereportkeepsplace::settled(screen, area));
        }
        QCOMPARE(ticked, 2);
        QCOMPARE(area->verticalScrollBar()->value(), position);
        QWidget* clear = admintest::cards(screen, QStringLiteral("clearSelectionButton")).value(0);
        QVERIFY(clear);
        click(screen, clear->mapTo(screen, clear->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(screen->tickedIds().isEmpty(), gradereportkeepsplace::kTimeoutMs);
        QTest::qWait(100);
        QCOMPARE(area->verticalScrollBar()->value(), position);
    }
};

VELMORA_TEST_MAIN(TestGradeReportKeepsPlace)
#include "tst_gradereportkeepsplace.moc"
