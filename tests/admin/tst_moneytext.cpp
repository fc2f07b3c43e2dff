// Every place that turns money into text shows an amount as the receipt
// prints it: exact, its whole part grouped. The places are found from the
// code (every file of the application that calls one of the money-to-text
// functions); each is driven with the same amounts and what it shows is read
// back. A new place without a check here fails until it is added.

#include "AdminTestSupport.h"

#include "Admin/Class_Manage.h"
#include "Admin/Pay/PayDashboard.h"
#include "Admin/Pay/PayDashboardModel.h"
#include "Admin/Pay/PayDetails.h"
#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/Pay_Add.h"
#include "Admin/Pay/PaymentCard.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Model/Money.h"
#include "Model/Payment.h"
#include "PopplerSupport.h"
#include "Services/Network/HavloCacheHelper.h"
#include "SourceLines.h"
#include "TestMain.h"
#include "UI/Design/TextField.h"
#include "Widget/TextMoney.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace moneytext_test {

// Upper bound in milliseconds for a page to finish loading. The waits poll and return as soon as
// the page is ready, so only a page that never loads costs this long.
constexpr int kWaitMs = 20000;
const QString kCheckPath = QStringLiteral("API/Admin_kw/Pay/payCheckMultiple");
const QString kDashboardPath = QStringLiteral("API/Admin_kw/Pay/payDashboard.php");
const QString kCurrency = QStringLiteral("د.ع");

// The money-to-text functions: Money's forms, the shared amount texts and
// the wrappers over them.
const QRegularExpression& moneyToText()
{
    // Built once and shared by later calls. The word boundary keeps a name from matching at the
    // tail of a longer identifier, and the bracket after it is required, so a bare mention does
    // not count. Declarations and definitions match like calls do, so the files that define these
    // functions are places too.
    static const QRegularExpression call(
        QStringLiteral("\\b(exactGroupedText|groupedText|roundedText|moneyText|figureText|amountText|TextMoney)\\s*\\("));
    return call;
}

// The files that call them; a header counts as its source file.
QStringList places()
{
    // One file can match on many lines; the set keeps it once, and also merges a header with its
    // source file.
    QSet<QString> files;
    for (const sourcelines::Line& line : sourcelines::matching(moneyToText())) {
        QString file = line.file;
        // Dropping two characters removes the ".h": "Admin/Pay/PaymentCard.h" becomes
        // "Admin/Pay/PaymentCard.cpp". Only the name is built, nothing checks that such a source
        // file exists.
        if (file.endsWith(QLatin1String(".h")))
            file = file.chopped(2) + QStringLiteral(".cpp");
        files.insert(file);
    }
    // A set has no fixed order; sorting keeps the test rows in the same order on each run.
    QStringList sorted(files.begin(), files.end());
    sorted.sort();
    return sorted;
}

// A payment row as the server sends it, with the same amount as the payment, the cost and the paid
// total, so that one expected text fits whichever of them a place shows.
Json payment(const QString& amount)
{
    return Json{{"pay_id", "1043"},      {"student", "زينب علي"}, {"title", "الثالث"},
                {"payment_type", "tuition"}, {"money", json::toStd(amount)}, {"currency", json::toStd(kCurrency)},
                {"payment_method", "نقداً"}, {"year", "2026-2027"}, {"date", "2026-03-05 14:07:00"},
                {"cost", json::toStd(amount)}, {"total_paid_by_student", json::toStd(amount)}};
}

// The visible text of the label called name. A missing label gives a text such as "<no payTotal>",
// which holds no amount, so the caller's match fails and its message names the label.
QString labelText(const QWidget* parent, const QString& name)
{
    const QLabel* label = parent->findChild<QLabel*>(name);
    return label ? admintest::plain(label->text()) : QStringLiteral("<no %1>").arg(name);
}

} // namespace moneytext_test

class TestMoneyText : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Valid only between init() and cleanup(), while the world exists.
    SchoolServer& server() { return m_world->server(); }

    // What the place shows of amount (the server's text), each text read
    // back as the user sees it; none when no check is known for the place.
    std::optional<QStringList> shown(const QString& place, const QString& amount)
    {
        using namespace moneytext_test;
        const Json row = payment(amount);
        // Taken without a check, so an amount added to the test data must be one that Money::parse
        // accepts.
        const pay::Money money = pay::Money::parse(amount).value();
        if (place == QLatin1String("Model/Money.cpp"))
            return QStringList{money.exactGroupedText(), pay::moneyText(money, kCurrency)};
        if (place == QLatin1String("Model/Payment.cpp"))
            return QStringList{pay::Payment::of(row).amountText()};
        if (place == QLatin1String("Widget/TextMoney.cpp"))
            return QStringList{TextMoney(amount)};
        if (place == QLatin1String("Admin/Class_Manage.cpp"))
            return QStringList{admintest::plain(classFeeText(row, "cost"))};
        if (place == QLatin1String("Admin/Pay/PaymentCard.cpp")) {
            auto* card = m_world->show(new PaymentCard(pay::Payment::of(row), false, false));
            return QStringList{admintest::plain(card->amountLabel()->text())};
        }
        if (place == QLatin1String("Admin/Pay/PayDetails.cpp")) {
            // The lines are read by position: adding or moving a line in the page means changing
            // these indexes.
            auto* page = m_world->show(new PayDetails(row));
            // The amount, the cost and the paid total.
            return QStringList{admintest::plain(page->lineText(6)), admintest::plain(page->lineText(11)),
                               admintest::plain(page->lineText(13))};
        }
        if (place == QLatin1String("Admin/Pay/PayDetailsMultiple.cpp")) {
            // The answer is set before the page is made, so that the page's own request gets this
            // row.
            server().setFault(kCheckPath, admintest::answer(QByteArray::fromStdString(Json::array({row}).dump())));
            auto* page = m_world->show(new PayDetailsMultiple({QStringLiteral("1043")}));
            // QVERIFY cannot be used in a function that returns a value. A timeout therefore comes
            // back as a text without an amount, which fails in the caller and shows the reason.
            if (!QTest::qWaitFor([page] { return !page->isLoading(); }, kWaitMs))
                return QStringList{QStringLiteral("<still loading>")};
            return QStringList{labelText(page, QStringLiteral("combinedRowAmount")),
                               labelText(page, QStringLiteral("combinedTotal"))};
        }
        // The model has no check of its own: its texts are read through the dashboard page.
        if (place == QLatin1String("Admin/Pay/PayDashboard.cpp")
            || place == QLatin1String("Admin/Pay/PayDashboardModel.cpp")) {
            // With a single class the summary over the classes equals that class's own figures, so
            // all four labels must show the same amount.
            const Json classes = Json::array({Json{{"id", "1"},
                                                   {"title", "الثالث"},
                                                   {"total_students", "1"},
                                                   {"total_required_amount", json::toStd(amount)},
                                                   {"total_paid_amount", json::toStd(amount)}}});
            server().setFault(kDashboardPath, admintest::answer(QByteArray::fromStdString(classes.dump())));
            auto* page = m_world->show(new PayDashboard());
            // The end of loading alone is not enough; the labels are read once there is at least
            // one card as well.
            if (!QTest::qWaitFor([page] { return !page->isLoading() && !page->cards().isEmpty(); }, kWaitMs))
                return QStringList{QStringLiteral("<still loading>")};
            return QStringList{labelText(page, QStringLiteral("payDetailRequired")),
                               labelText(page, QStringLiteral("payDetailPaid")),
                               labelText(page, QStringLiteral("paySummaryRequired")),
                               labelText(page, QStringLiteral("payPaidTotal"))};
        }
        if (place == QLatin1String("Admin/Pay/Pay_Add.cpp")) {
            auto* page = m_world->show(new Pay_Add(Pay_Add::Options{}));
            // Only this one kind is ticked, so the total must equal the amount typed into its
            // field.
            page->setTicked(QStringLiteral("tuition"), true);
            page->amountField(QStringLiteral("tuition"))->setText(amount);
            return QStringList{labelText(page, QStringLiteral("payTotal"))};
        }
        if (place == QLatin1String("Admin/Pay/PaymentReceipt.cpp")) {
            QTemporaryDir folder;
            QStringList texts;
            const std::optional<QByteArray> single = pay::singleReceiptPdf(row);
            const std::optional<QByteArray> combined = pay::combinedReceiptPdf({row});
            // Both receipts use the same file name in the same folder, so each is read back within
            // its own turn of the loop.
            for (const std::optional<QByteArray>& pdf : {single, combined}) {
                texts << (pdf ? poppler_support::pageText(poppler_support::written(folder.path(), *pdf,
                                                                                   QStringLiteral("receipt.pdf")))
                              : QStringLiteral("<no receipt>"));
            }
            return texts;
        }
        // No value means that the place is unknown here, which the caller reports differently from
        // an empty list.
        return std::nullopt;
    }

private slots:
    void init()
    {
        // Runs before each data row, so every pair of place and amount starts with a new world.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), QSize(900, 900));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        CacheHelper().clearStorage();
    }

    void cleanup() { m_world.reset(); }

    void placesAreFound()
    {
        // The scan reads the sources: the payment screens and the receipt
        // are among what it finds.
        const QStringList found = moneytext_test::places();
        // The data rows of the main check come from this scan. If it found nothing there would be
        // no rows, and the main check would prove nothing.
        for (const char* place : {"Admin/Pay/PaymentCard.cpp", "Admin/Pay/PayDetails.cpp",
                                  "Admin/Pay/PayDetailsMultiple.cpp", "Admin/Pay/PayDashboard.cpp",
                                  "Admin/Pay/Pay_Add.cpp", "Admin/Pay/PaymentReceipt.cpp"})
            QVERIFY2(found.contains(QString::fromLatin1(place)), place);
    }

    void everyPlaceShowsTheAmountAsPrinted_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("amount");   // as the server sends it
        QTest::addColumn<QString>("printed");  // as the receipt prints it
        // The amounts cover one and two decimals, a value below one, grouping together with a
        // decimal, and a whole number with two separators. Rounding 250000.4 to "250,000" would
        // fail, and so would "1,000,000.0" for the last one.
        const QList<QPair<QString, QString>> amounts{
            {QStringLiteral("100.5"), QStringLiteral("100.5")},
            {QStringLiteral("200.25"), QStringLiteral("200.25")},
            {QStringLiteral("0.75"), QStringLiteral("0.75")},
            {QStringLiteral("250000.4"), QStringLiteral("250,000.4")},
            {QStringLiteral("1000000"), QStringLiteral("1,000,000")},
        };
        // Each place is crossed with each amount, giving rows such as "Model/Money.cpp 100.5".
        for (const QString& place : moneytext_test::places()) {
            for (const auto& [amount, printed] : amounts)
                QTest::newRow(qPrintable(place + QLatin1Char(' ') + amount)) << place << amount << printed;
        }
    }

    void everyPlaceShowsTheAmountAsPrinted()
    {
        QFETCH(QString, place);
        QFETCH(QString, amount);
        QFETCH(QString, printed);
        if (place == QLatin1String("Admin/Pay/PaymentReceipt.cpp"))
            QVERIFY2(poppler_support::haveTools(), "the receipt is read back with poppler-utils");
        const std::optional<QStringList> texts = shown(place, amount);
        QVERIFY2(texts, qPrintable(place + QStringLiteral(" turns money into text and has no check here")));
        // An empty list would skip the loop below and pass without checking anything.
        QVERIFY(!texts->isEmpty());
        // The receipt's text comes back without blanks or direction marks.
        const QString wanted =
            place == QLatin1String("Admin/Pay/PaymentReceipt.cpp") ? poppler_support::normalised(printed) : printed;
        // Every text has to hold the amount, so one wrong label among several fails the row.
        for (const QString& text : *texts) {
            // The amount whole: not a longer number that holds it, nor a
            // rounded one.
            const QRegularExpression whole(QStringLiteral("(^|[^0-9.,])") + QRegularExpression::escape(wanted)
                                           + QStringLiteral("($|[^0-9.,])"));
            // For "100.5" the text "100.5 x" matches, while "1100.5" and "100.50" do not, because
            // a digit, dot or comma may not touch the amount. Escaping makes the dot literal, so
            // "100,5" fails too. An amount followed directly by a full stop would also be refused.
            QVERIFY2(whole.match(text).hasMatch(), qPrintable(place + QStringLiteral(": ") + text));
        }
    }
};

VELMORA_TEST_MAIN(TestMoneyText)
#include "tst_moneytext.moc"
