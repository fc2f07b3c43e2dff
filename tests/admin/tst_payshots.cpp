// Pictures of the payments list against the local school server, saved as
// test artifacts: a student's payments picked in the hub (Arabic, light),
// the same student's list selecting payments for a shared receipt (English,
// dark) and the list opened for that student alone (Arabic, dark). All read
// right to left whatever the language.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Pay/PayDashboard.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/PaymentCard.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QSignalSpy>

namespace payshots_test {

using hometest::save;
using hometest::settle;

// Upper limit for the waits below. The QTRY macros poll and go on as soon as the condition holds,
// so a generous value costs time only when a load never ends.
constexpr int kTimeoutMs = 20000;

// The parts keep this order: "pay-manage", "ar" and "light" give "admin-pay-manage-ar-light.png".
QString shotName(const QString& page, const QString& language, const QString& theme)
{
    return QStringLiteral("admin-%1-%2-%3.png").arg(page, language, theme);
}

// The horizontal middle of widget in the window.
int middleOf(const QWidget* widget)
{
    // Mapped to the window, widgets with different parents can be compared: the larger x stands
    // further to the right.
    return widget->mapTo(widget->window(), widget->rect().center()).x();
}


// A data row starts the fixture, shows a page through it, waits for the server's answers, then
// measures positions and saves the picture. The fixture is shared by both tests, so a row must be
// finished before the next one starts.
class TestPayShots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    // Qt Test calls this after each data row, also when a failed check returned from the test
    // early.
    void cleanup() { m_shots.finish(); }
    void payments_data();
    void payments();
    void dashboard_data();
    void dashboard();

private:
    hometest::ScreenshotFixture m_shots;
};

// The mode column steers payments(): "hub" picks class and student on the page, "selecting" does
// the same and then marks two cards, "student" hands the student to the constructor.
void TestPayShots::payments_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("mode");
    QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("light") << QStringLiteral("hub");
    QTest::newRow("en-dark") << QStringLiteral("en") << QStringLiteral("dark") << QStringLiteral("selecting");
    QTest::newRow("student-ar-dark") << QStringLiteral("ar") << QStringLiteral("dark") << QStringLiteral("student");
}

void TestPayShots::payments()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    QFETCH(QString, mode);
    const bool selecting = mode == QLatin1String("selecting");
    const bool single = mode == QLatin1String("student");
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), language, theme, QSize(1024, 860)), "the local school server");
    PayManage* page = nullptr;
    // The same class and student as in the other branch, given up front, so both branches can
    // expect the same four cards.
    if (single) {
        page = m_shots->show(new PayManage(true, QStringLiteral("5"), QStringLiteral("1001"),
                                           QStringLiteral("أحمد علي حسن")));
    } else {
        page = m_shots->show(new PayManage(false));
        // The first load has to be over before the spy is made, or its end could be taken for the
        // end of the load that choosing the class starts.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoadingStudents(), kTimeoutMs);
        // Made before the choice, so a load that ends inside chooseClass() is counted too.
        QSignalSpy students(page, &PayManage::studentsLoadEnded);
        page->chooseClass(QStringLiteral("5"));
        QTRY_VERIFY_WITH_TIMEOUT(!students.isEmpty(), kTimeoutMs);
        QSignalSpy loaded(page, &PayManage::paymentsLoadEnded);
        page->chooseStudent(QStringLiteral("1001"));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kTimeoutMs);
    }
    // In the student mode this is the first wait for the server, as no picker was used there.
    QTRY_COMPARE_WITH_TIMEOUT(page->cards().size(), 4, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
    if (selecting) {
        // Two of the four cards are marked, the first and the third. The caption checked further
        // down counts them.
        page->toggleSelectionMode();
        page->toggleSelected(page->cards().at(0)->payment());
        page->toggleSelected(page->cards().at(2)->payment());
        QTRY_VERIFY_WITH_TIMEOUT(page->printButton()->isVisible(), kTimeoutMs);
    }
    // Comes before the measuring, because geometry read while a layout is pending would be out of
    // date.
    settle(page, 300);

    // Right to left in both languages: the screen's texts are Arabic.
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    QVERIFY(middleOf(page->frame()->titleLabel()) > page->window()->width() / 2);
    QCOMPARE(page->frame()->titleLabel()->text(), QStringLiteral("الدفع"));
    // Each caption stands at the reading start, before its picker.
    QList<QPair<QString, QWidget*>> rows{{QStringLiteral("payFeeCaption"), page->feePicker()}};
    // In the student mode only the fee picker's row is checked.
    if (!single) {
        rows.append({{QStringLiteral("payYearCaption"), page->yearPicker()},
                     {QStringLiteral("payClassCaption"), page->classPicker()},
                     {QStringLiteral("payStudentCaption"), page->studentPicker()}});
    }
    // std::as_const keeps the range loop from detaching the Qt list. The caption is looked up by
    // object name, and the name is the message when a check fails.
    for (const auto& [name, picker] : std::as_const(rows)) {
        auto* caption = page->findChild<QLabel*>(name);
        QVERIFY2(caption && caption->isVisible(), qPrintable(name));
        QVERIFY2(middleOf(caption) > middleOf(picker), qPrintable(name));
    }
    // The fee type sits beside the year, first in the reading order.
    if (!single)
        QVERIFY(middleOf(page->feePicker()) > middleOf(page->yearPicker()));
    // A card reads from the right: student, then the mark; the amount, then the method.
    for (PaymentCard* card : page->cards()) {
        QCOMPARE(card->layoutDirection(), Qt::RightToLeft);
        QVERIFY(middleOf(card->studentLabel()) > middleOf(card->stateMark()));
        // Two comparisons fix the order of three: amount right of separator, separator right of
        // method.
        QVERIFY(middleOf(card->amountLabel()) > middleOf(card->separator()));
        QVERIFY(middleOf(card->separator()) > middleOf(card->methodLabel()));
        const QRect student = card->studentLabel()->geometry();
        QVERIFY(student.right() > card->width() / 2);
        // While selecting, the order from the right is check box, student, mark.
        if (selecting)
            QVERIFY(middleOf(card->checkBox()) > middleOf(card->studentLabel()));
    }
    if (selecting) {
        QCOMPARE(page->printButton()->text(), QStringLiteral("عرض الوصل المشترك (2)"));
        QVERIFY(page->selectionHint()->isVisible());
    }
    QVERIFY(page->addForStudentButton()->isVisible());
    const QString name = selecting ? QStringLiteral("pay-manage-selecting")
                         : single  ? QStringLiteral("pay-manage-student")
                                   : QStringLiteral("pay-manage");
    // Saved after the checks, so a row that fails one leaves no picture; dashboard() saves first
    // and checks afterwards.
    save(m_shots->window.get(), shotName(name, language, theme));
}

void TestPayShots::dashboard_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// The payment dashboard with its first class card opened.
void TestPayShots::dashboard()
{
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), theme, QSize(1024, 1100)), "the local school server");
    auto* page = m_shots->show(new PayDashboard());
    // Both conditions are needed: a page that has stopped loading may still have no cards.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && !page->cards().isEmpty(), kTimeoutMs);
    // Taken once, before the press; the checks to the end of the test rely on the same card widget
    // staying alive.
    const QList<QWidget*> cards = page->findChildren<QWidget*>(QStringLiteral("payClassCard"));
    QVERIFY(!cards.isEmpty());
    admintest::press(cards.first()->findChild<QWidget*>(QStringLiteral("payClassHeader")));
    // A property that is not set reads as false, so a wrong name here shows up as a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(cards.first()->property("expanded").toBool(), kTimeoutMs);
    settle(page, 300);
    save(m_shots->window.get(), shotName(QStringLiteral("pay-dashboard"), QStringLiteral("ar"), theme));

    // Right to left: the title, each card's avatar and title at the right.
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    const QLabel* heading = page->frame()->titleLabel();
    // Takes the right edge, not the middle: a heading as wide as the page has its middle near the
    // window's middle whatever its direction.
    QVERIFY(heading->mapTo(page->window(), QPoint(heading->width(), 0)).x() > page->window()->width() / 2);
    // visualAlignment() turns a leading alignment into the side seen on screen, so left in a
    // right-to-left label counts as right.
    QVERIFY(QStyle::visualAlignment(heading->layoutDirection(), heading->alignment()) & Qt::AlignRight);
    QCOMPARE(page->frame()->titleLabel()->text(), PayDashboard::titleText());
    const QWidget* avatar = cards.first()->findChild<QWidget*>(QStringLiteral("payClassAvatar"));
    const QWidget* title = cards.first()->findChild<QLabel*>(QStringLiteral("payClassTitle"));
    QVERIFY(middleOf(avatar) > middleOf(title));
    const QList<QWidget*> boxes = cards.first()->findChildren<QWidget*>(QStringLiteral("payTypeBox"));
    QVERIFY(!boxes.isEmpty());
    // isVisible() is true only when all the parents are shown as well, so this proves that the
    // card really opened.
    QVERIFY(boxes.first()->isVisible());
}

} // namespace payshots_test

using payshots_test::TestPayShots;

VELMORA_TEST_MAIN(TestPayShots)
#include "tst_payshots.moc"
