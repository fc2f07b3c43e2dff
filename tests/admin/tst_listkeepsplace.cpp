// The administration lists keep the user's place. Scrolled to row 45 of 60,
// the user opens that row's page (details or edit) with the mouse and comes
// back, and the list is read again: an answer equal to the one shown leaves
// every card as it was and the view where it was; an answer with a row added
// before it still shows the row opened. Ticks survive a read. Dragged by its
// handle to the end of its scroll bar, a list of 2,000 rows shows its last
// row.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Class_Manage.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/PaymentCard.h"
#include "Admin/Staff_Manage.h"
#include "Providers/Admin_Class_Provider.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/LazyRows.h"
#include "Widget/PullToRefresh.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <memory>

namespace listkeepsplace {

constexpr int kTimeoutMs = 60000;
constexpr int kRows = 60;
constexpr int kOpened = 45;
constexpr int kLongList = 2000;

// The sample student with a payment of every fee type.
const QString kStudent = QStringLiteral("1001");

// One list: where its rows are stored, how its page opens, how its cards
// are named and told apart, what opens a row's page and when a read is over.
struct List {
    QString showPath;
    // Fills the server with count rows (the first row listed is row 0).
    std::function<void(SampleData&, int count)> seed;
    // A row added to the server that lists before every other.
    std::function<void(SampleData&)> addFirst;
    std::function<QWidget*(hometest::World&)> open;
    QString openButton;   // the card's own button, or empty: the card itself
    std::function<QString(const QWidget* card)> idOf;
    std::function<bool(const QWidget* page)> reading;
};

QString property(const QWidget* card, const char* name)
{
    return card->property(name).toString();
}

Json classRow(int number)
{
    const std::string id = std::to_string(7000 + number);
    return Json{{"id", id}, {"title", "صف " + id}, {"total_students", "10"}, {"cost", "1000"}, {"currency", "IQD"}};
}

Json staffRow(int number)
{
    const std::string id = std::to_string(8000 + number);
    return Json{{"id", id}, {"name", "موظف " + id}, {"description", "وصف " + id}, {"username", "u" + id},
                {"type", "staff"}, {"datecreate", "2025-09-01"}};
}

// The student's payments: the sample's first one copied, each its own
// number. The server lists the stored payments newest first.
void seedPayments(SampleData& data, int count)
{
    Json& payments = data.value("payments");
    Json model;
    Json kept = Json::array();
    for (const Json& row : payments) {
        if (json::field(row, "stud_id") == kStudent) {
            if (model.is_null())
                model = row;
        } else {
            kept.push_back(row);
        }
    }
    for (int i = count - 1; i >= 0; --i) {
        Json row = model;
        row["pay_id"] = std::to_string(90000 + i);
        kept.push_back(row);
    }
    payments = kept;
}

void addPayment(SampleData& data)
{
    Json& payments = data.value("payments");
    for (const Json& row : payments) {
        if (json::field(row, "stud_id") == kStudent) {
            Json added = row;
            added["pay_id"] = "99999";
            payments.push_back(added);
            return;
        }
    }
}

QMap<QString, List> lists()
{
    QMap<QString, List> all;
    all.insert(QStringLiteral("payments"),
               List{QStringLiteral("API/Admin_kw/Pay/payShow.php"), seedPayments, addPayment,
                    [](hometest::World& world) -> QWidget* {
                        return admintest::pushOver(world, new PayManage(true, QStringLiteral("5"), kStudent,
                                                                        QStringLiteral("أحمد علي حسن")));
                    },
                    QString(),
                    [](const QWidget* card) { return static_cast<const PaymentCard*>(card)->payId(); },
                    [](const QWidget* page) { return static_cast<const PayManage*>(page)->isLoading(); }});
    all.insert(QStringLiteral("classes"),
               List{QStringLiteral("API/Admin_kw/Class/Class_Show.php"),
                    [](SampleData& data, int count) {
                        Json rows = Json::array();
                        for (int i = 0; i < count; ++i)
                            rows.push_back(classRow(i));
                        data.value("admin_classes") = rows;
                    },
                    [](SampleData& data) { data.value("admin_classes").insert(data.value("admin_classes").begin(), classRow(-1)); },
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new Class_Manage); },
                    QStringLiteral("classEditButton"), [](const QWidget* card) { return property(card, "classId"); },
                    [](const QWidget*) { return ProviderList::get<Admin_Class_Provider>().isLoading(); }});
    all.insert(QStringLiteral("staff"),
               List{QStringLiteral("API/Admin_kw/Staff/Staff_show.php"),
                    [](SampleData& data, int count) {
                        Json rows = Json::array();
                        for (int i = 0; i < count; ++i)
                            rows.push_back(staffRow(i));
                        data.value("admin_staff") = rows;
                    },
                    [](SampleData& data) { data.value("admin_staff").insert(data.value("admin_staff").begin(), staffRow(-1)); },
                    [](hometest::World& world) -> QWidget* { return admintest::pushOver(world, new Staff_Manage); },
                    QStringLiteral("staffEditChip"), [](const QWidget* card) { return property(card, "staffId"); },
                    [](const QWidget* page) { return static_cast<const Staff_Manage*>(page)->isLoading(); }});
    return all;
}

QScrollArea* areaOf(const QWidget* card)
{
    for (QWidget* at = card->parentWidget(); at; at = at->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(at))
            return area;
    }
    return nullptr;
}

// Where card lies in its scroll area's viewport.
QRect inView(const QWidget* card)
{
    const QWidget* viewport = areaOf(card)->viewport();
    return QRect(card->mapTo(viewport, QPoint(0, 0)), card->size());
}

bool onScreen(const QWidget* card)
{
    return card && card->isVisible() && areaOf(card)->viewport()->rect().intersects(inView(card));
}

// The card made for the row id, or null.
QWidget* cardOf(const LazyRows* rows, const List& list, const QString& id)
{
    for (QWidget* card : rows->cards()) {
        if (list.idOf(card) == id)
            return card;
    }
    return nullptr;
}

} // namespace listkeepsplace

class TestListKeepsPlace : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // The list's page over count rows, its first cards in.
    QWidget* openList(const listkeepsplace::List& list, int count)
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return nullptr;
        list.seed(m_world->server().data(), count);
        QWidget* page = list.open(*m_world);
        if (!QTest::qWaitFor([page, &list] { return !list.reading(page) && rowsOf(page) && !rowsOf(page)->cards().isEmpty(); },
                             listkeepsplace::kTimeoutMs))
            return nullptr;
        return page;
    }

    static LazyRows* rowsOf(const QWidget* page) { return page->findChild<LazyRows*>(); }

    // Scrolls page's list until the card of row index is made, then puts it
    // a third of the way down the view.
    static QWidget* scrollTo(const QWidget* page, int index)
    {
        LazyRows* rows = rowsOf(page);
        QScrollArea* area = listkeepsplace::areaOf(rows->cards().constFirst());
        QScrollBar* bar = area->verticalScrollBar();
        const auto made = [rows, index]() -> QWidget* {
            for (QWidget* card : rows->cards()) {
                if (card->property("listRow").toInt() == index)
                    return card;
            }
            return nullptr;
        };
        for (int turn = 0; turn < 2000 && !made(); ++turn) {
            bar->setValue(bar->value() + area->viewport()->height() / 2);
            QTest::qWait(5);
        }
        QWidget* card = made();
        if (!card)
            return nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        bar->setValue(bar->value() + listkeepsplace::inView(card).top() - area->viewport()->height() / 3);
        return QTest::qWaitFor([card] { return listkeepsplace::onScreen(card); }, 2000) ? card : nullptr;
    }

    // Reads the list again by trigger, waiting until the answer is shown.
    bool readAgain(const QWidget* page, const listkeepsplace::List& list, const std::function<void()>& trigger)
    {
        const qsizetype reads = m_world->server().requestsTo(list.showPath).size();
        trigger();
        // Asked, answered, parsed and handed to the page (a list read
        // through the cache hands it its cached rows first).
        const auto over = [&] {
            return m_world->server().requestsTo(list.showPath).size() > reads && hometest::readsRunning() == 0
                && net::parsesInFlight() == 0 && !list.reading(page);
        };
        return QTest::qWaitFor([&] {
            if (!over())
                return false;
            QCoreApplication::processEvents();
            return over();
        }, listkeepsplace::kTimeoutMs);
    }

private slots:
    void init()
    {
        // The payment's details read the list again when they close.
        screens::registerScreen(QStringLiteral("PayDetails"), [](const QVariantMap&) -> QWidget* { return new QWidget; });
    }

    void cleanup()
    {
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("PayDetails"));
    }

    void backFromARowsPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("changed");
        for (const QString& name : listkeepsplace::lists().keys()) {
            QTest::addRow("%s, same rows", qPrintable(name)) << name << false;
            QTest::addRow("%s, a row added first", qPrintable(name)) << name << true;
        }
    }

    // Row 45 of 60 opened with the mouse, then back: the answer read on the
    // way back equal to the one shown changes nothing; one with a row added
    // before it still shows the row opened, where it was in the view.
    void backFromARowsPage()
    {
        QFETCH(QString, name);
        QFETCH(bool, changed);
        const listkeepsplace::List list = listkeepsplace::lists().value(name);
        QWidget* page = openList(list, listkeepsplace::kRows);
        QVERIFY(page);
        LazyRows* rows = rowsOf(page);
        QCOMPARE(rows->count(), listkeepsplace::kRows);
        QWidget* opened = scrollTo(page, listkeepsplace::kOpened);
        QVERIFY(opened);
        // The cards around it made and laid out: the place the user sees.
        QTRY_VERIFY_WITH_TIMEOUT(rows->isSettled(), listkeepsplace::kTimeoutMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QVERIFY(listkeepsplace::onScreen(opened));
        const QString id = list.idOf(opened);
        QScrollBar* bar = listkeepsplace::areaOf(opened)->verticalScrollBar();
        const int value = bar->value();
        const QRect where = listkeepsplace::inView(opened);
        QList<QPointer<QWidget>> made;
        for (QWidget* card : rows->cards())
            made.append(card);

        const int depth = m_world->navigator->depth();
        QWidget* button = list.openButton.isEmpty() ? opened : opened->findChild<QWidget*>(list.openButton);
        QVERIFY(button);
        admintest::press(button);
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, listkeepsplace::kTimeoutMs);
        m_world->navigator->finishTransition();
        if (changed)
            list.addFirst(m_world->server().data());
        QVERIFY(readAgain(page, list, [this] {
            QVERIFY(m_world->navigator->pop());
            m_world->navigator->finishTransition();
        }));
        QCOMPARE(rows->count(), listkeepsplace::kRows + (changed ? 1 : 0));
        if (!changed) {
            // Laid out as after any change, yet nothing moved.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            const QList<QWidget*> cards = rows->cards();
            for (int index = 0; index < made.size(); ++index)
                QVERIFY2(made.at(index) && cards.contains(made.at(index)), qPrintable(QString::number(index)));
            QCOMPARE(bar->value(), value);
            QCOMPARE(listkeepsplace::inView(opened), where);
            return;
        }
        // The row opened, one place further down the list, stays where it
        // stood in the view.
        QTRY_VERIFY_WITH_TIMEOUT(listkeepsplace::onScreen(listkeepsplace::cardOf(rows, list, id)),
                                 listkeepsplace::kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(listkeepsplace::inView(listkeepsplace::cardOf(rows, list, id)).top(), where.top(),
                                  listkeepsplace::kTimeoutMs);
        QCOMPARE(listkeepsplace::cardOf(rows, list, id)->property("listRow").toInt(), listkeepsplace::kOpened + 1);
    }

    void ticksSurviveARead_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("same rows") << false;
        QTest::newRow("a row added first") << true;
    }

    // Payments ticked for a combined receipt stay ticked over a read, and
    // over one that changed nothing their cards stay as they were.
    void ticksSurviveARead()
    {
        QFETCH(bool, changed);
        const listkeepsplace::List list = listkeepsplace::lists().value(QStringLiteral("payments"));
        auto* page = static_cast<PayManage*>(openList(list, listkeepsplace::kRows));
        QVERIFY(page);
        hometest::tap(page->selectionToggle());
        QVERIFY(page->isSelecting());
        QList<QPointer<PaymentCard>> ticked;
        for (PaymentCard* card : page->cards()) {
            if (ticked.size() < 2 && (card->payId().endsWith(QLatin1Char('3')) || card->payId().endsWith(QLatin1Char('7'))))
                ticked.append(card);
        }
        QCOMPARE(ticked.size(), 2);
        const QStringList ids{ticked.at(0)->payId(), ticked.at(1)->payId()};
        for (PaymentCard* card : std::as_const(ticked))
            admintest::press(card);
        QCOMPARE(page->selectedIds(), ids);
        if (changed)
            list.addFirst(m_world->server().data());
        QVERIFY(readAgain(page, list, [page] { page->pullToRefresh()->trigger(); }));
        QCOMPARE(page->selectedIds(), ids);
        for (const QString& id : ids) {
            auto* card = static_cast<PaymentCard*>(listkeepsplace::cardOf(rowsOf(page), list, id));
            QVERIFY2(card, qPrintable(id));
            QVERIFY2(card->checkBox()->isChecked(), qPrintable(id));
            if (!changed)
                QVERIFY2(ticked.contains(card), qPrintable(id));
        }
    }

    void dragToTheEnd_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : listkeepsplace::lists().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    // The handle dragged to the end of the bar, once: the last row shows.
    void dragToTheEnd()
    {
        QFETCH(QString, name);
        const listkeepsplace::List list = listkeepsplace::lists().value(name);
        QWidget* page = openList(list, listkeepsplace::kLongList);
        QVERIFY(page);
        LazyRows* rows = rowsOf(page);
        QCOMPARE(rows->count(), listkeepsplace::kLongList);
        QScrollArea* area = listkeepsplace::areaOf(rows->cards().constFirst());
        // The first cards laid out and measured.
        QTRY_VERIFY_WITH_TIMEOUT(area->verticalScrollBar()->maximum() > 0, listkeepsplace::kTimeoutMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        lazyscroll::dragToEnd(area->verticalScrollBar());
        QTRY_VERIFY_WITH_TIMEOUT(rows->cards().constLast()->property("listRow").toInt() == listkeepsplace::kLongList - 1
                                     && listkeepsplace::onScreen(rows->cards().constLast()),
                                 listkeepsplace::kTimeoutMs);
        // Whatever rows the cards between were made for, the view shows the
        // last one at the end of the list.
        QScrollBar* bar = area->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        const QWidget* last = rows->cards().constLast();
        QVERIFY(listkeepsplace::inView(last).bottom() <= area->viewport()->height());
    }
};

VELMORA_TEST_MAIN(TestListKeepsPlace)
#include "tst_listkeepsplace.moc"
