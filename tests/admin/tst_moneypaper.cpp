// Money documents that cannot mislead, read back as a reader meets them: the
// combined receipt read from its PDF with pdftotext (one student, each
// payment's own method, date, time and year, every amount from its exact
// decimal, the total in words); amounts in words against Arabic grammar; the
// payment statistics with an amount that does not read; the answers of
// uploads and form writes by status; the file mode of a saved copy of the
// login cards and the clipboard at sign-out; paths in Arabic lines.

#include "AdminTestSupport.h"
#include "Admin/LoginCards.h"
#include "Admin/Pay/PayDashboard.h"
#include "Admin/Pay/PayDashboardModel.h"
#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/PaymentItem.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Admin/SecretClipboard.h"
#include "PopplerSupport.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Data/number_to_word_arabic.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Pdf/PdfKit.h"
#include "Services/Platform/SaveFilePicker.h"
#include "TestMain.h"
#include "TestSecrets.h"
#include "UI/Theme/BidiText.h"
#include "Widget/Admin/ShowPDF.h"
#include "Widget/TextMoney.h"
#include "localization/Languages.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace moneypaper_test {

constexpr int kWaitMs = 20000;
const QString kCheckPath = QStringLiteral("API/Admin_kw/Pay/payCheckMultiple");
const QString kDashboardPath = QStringLiteral("API/Admin_kw/Pay/payDashboard.php");
const QString kWritePath = QStringLiteral("API/Admin_kw/Staff/Staff_Delete");

struct Payment {
    const char* id;
    const char* student;
    const char* title;
    const char* money;
    const char* method = "نقداً";
    const char* date = "2026-03-05 14:07:00";
    const char* year = "2025-2026";
    const char* type = "tuition";
};

Json row(const Payment& p)
{
    return Json{{"pay_id", p.id},       {"student", p.student}, {"title", p.title},
                {"payment_type", p.type}, {"money", p.money},     {"currency", "د.ع"},
                {"payment_method", p.method}, {"year", p.year},    {"date", p.date}};
}

// As pdftotext and the document can both give it: shaped letters as plain
// ones, no direction marks, no Arabic vowel marks (pdftotext hangs them on a
// neighbour), no blanks (it moves them across runs of the other direction)
// and no lam-alef (the font's ligature of the two reads back as nothing:
// "آلاف" comes out "آف").
QString normalised(const QString& text)
{
    QString result;
    for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
        const char16_t u = c.unicode();
        const bool directionMark =
            u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
        const bool arabicMark = (u >= 0x064b && u <= 0x065f) || u == 0x0670;
        if (!directionMark && !arabicMark && !c.isSpace())
            result += c;
    }
    static const QRegularExpression lamAlef(QStringLiteral("\u0644[\u0627\u0622\u0623\u0625]"));
    return result.remove(lamAlef);
}

// The receipt's page as text, and its picture among the build's artifacts.
QString receiptText(const QByteArray& pdf, const QString& name)
{
    const QString folder = hometest::artifactsDir();
    const QString path = poppler_support::written(folder, pdf, name + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return {};
    poppler_support::renderFirstPage(path, folder, name, 150);
    return normalised(poppler_support::rawText(path));
}

int occurrences(const QString& text, const QString& part)
{
    return int(text.count(normalised(part)));
}

QStringList visibleTexts(const QWidget* page, const QString& name)
{
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>(name)) {
        if (label->isVisibleTo(page))
            texts << admintest::plain(label->text());
    }
    return texts;
}

class Picker final : public SaveFilePicker {
public:
    void chooseSavePath(QWidget*, const QString&, const QString&, const QStringList&,
                        std::function<void(std::optional<QString>)> done) override
    {
        if (done)
            done(answer);
    }
    std::optional<QString> answer;
};

Json cardRow(int i, const QString& password)
{
    TestSecrets::add(password, QStringLiteral("card password"));
    return Json{{"id", std::to_string(3000 + i)},
                {"stud_name", json::toStd(QStringLiteral("طالبة رقم %1").arg(i))},
                {"stud_username", json::toStd(QStringLiteral("paper%1").arg(i))},
                {"stud_password", json::toStd(EncryptData::encryptSalsa20(password).value_or(QString()))},
                {"class", "الصف الأول"},
                {"gender", "أنثى"}};
}

} // namespace moneypaper_test

class TestMoneyPaper : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    SchoolServer& server() { return m_world->server(); }

    PayDetailsMultiple* combinedPage(const QList<Json>& rows)
    {
        Json answer = Json::array();
        QStringList ids;
        for (const Json& row : rows) {
            answer.push_back(row);
            ids << pay::payId(row);
        }
        server().setFault(moneypaper_test::kCheckPath, admintest::answer(QByteArray::fromStdString(answer.dump())));
        auto* page = m_world->show(new PayDetailsMultiple(ids));
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, moneypaper_test::kWaitMs))
            return nullptr;
        return page;
    }

private slots:
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), QSize(900, 900));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        CacheHelper().clearStorage();
        session().theAddress = QStringLiteral("بغداد");
        session().thePhone = QStringLiteral("07700000000");
    }
    void cleanup()
    {
        setSaveFilePicker(nullptr);
        m_world.reset();
    }

    // Item 1. Before: two students of the same full name in different
    // classes made one receipt of 510,000 headed by the first one's class.
    void namesakesMakeNoReceipt()
    {
        if (!poppler_support::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdftoppm")}))
            QSKIP("pdftotext or pdftoppm is not installed");
        using moneypaper_test::Payment;
        const QList<Json> rows{moneypaper_test::row(Payment{"1043", "علي حسين كاظم", "الأول أ", "60000"}),
                               moneypaper_test::row(Payment{"1044", "علي حسين كاظم", "الخامس ب", "450000"})};
        // Whoever asks, no receipt sums them (a receipt built anyway is kept
        // among the artifacts to be seen).
        QString error;
        const std::optional<QByteArray> pdf = pay::combinedReceiptPdf(rows, &error);
        if (pdf)
            moneypaper_test::receiptText(*pdf, QStringLiteral("moneypaper-namesakes"));
        QVERIFY(!pdf);
        QCOMPARE(error, pay::mixedRowsText());

        PayDetailsMultiple* page = combinedPage(rows);
        QVERIFY(page);
        // The page as laid out, among the artifacts.
        QTest::qWait(100);
        page->grab().save(QDir(hometest::artifactsDir()).filePath(QStringLiteral("moneypaper-namesakes-page.png")));
        QCOMPARE(page->rows().size(), 2);
        QVERIFY(!page->canCombine());
        QCOMPARE(page->refusalText(), pay::mixedRowsText());
        QVERIFY(page->totalText().isEmpty());
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("combinedPrintButton")));
        // Each row its own student and class (shown once laid out), and no
        // heading names one of them for both.
        QTRY_COMPARE(moneypaper_test::visibleTexts(page, QStringLiteral("combinedRowClass")),
                     (QStringList{PayDetailsMultiple::classPrefix() + QStringLiteral("الأول أ"),
                                  PayDetailsMultiple::classPrefix() + QStringLiteral("الخامس ب")}));
        QCOMPARE(moneypaper_test::visibleTexts(page, QStringLiteral("combinedRowStudent")).size(), 2);
        QVERIFY(moneypaper_test::visibleTexts(page, QStringLiteral("combinedStudent")).isEmpty());
        QVERIFY(moneypaper_test::visibleTexts(page, QStringLiteral("combinedClass")).isEmpty());
    }

    // What tells students apart: the name, the class and an id the server sends.
    void oneStudentOrRefused_data()
    {
        QTest::addColumn<QList<Json>>("rows");
        QTest::addColumn<QString>("readFor");  // the student the list was read for, empty: all
        QTest::addColumn<bool>("combined");
        using moneypaper_test::Payment;
        using moneypaper_test::row;
        const auto withId = [](Json r, const char* id) {
            r["stud_id"] = id;
            return r;
        };
        QTest::newRow("same name, same class") << QList<Json>{row(Payment{"1", "سارة", "الأول", "10"}),
                                                              row(Payment{"2", "سارة", "الأول", "20"})}
                                               << QString() << true;
        QTest::newRow("same name, other class") << QList<Json>{row(Payment{"1", "سارة", "الأول", "10"}),
                                                               row(Payment{"2", "سارة", "الثاني", "20"})}
                                                << QString() << false;
        QTest::newRow("same name and class, other id")
            << QList<Json>{withId(row(Payment{"1", "سارة", "الأول", "10"}), "7"),
                           withId(row(Payment{"2", "سارة", "الأول", "20"}), "8")}
            << QString() << false;
        QTest::newRow("one id sent, one not") << QList<Json>{withId(row(Payment{"1", "سارة", "الأول", "10"}), "7"),
                                                             row(Payment{"2", "سارة", "الأول", "20"})}
                                              << QString() << false;
        QTest::newRow("same id across a change of class")
            << QList<Json>{withId(row(Payment{"1", "سارة", "الأول", "10"}), "7"),
                           withId(row(Payment{"2", "سارة", "الثاني", "20"}), "7")}
            << QString() << true;
        // Rows read for one chosen student are that student's, across a change
        // of class; an id the server sends still has to be that student's.
        QTest::newRow("read for one student, other class")
            << QList<Json>{row(Payment{"1", "سارة", "الأول", "10"}), row(Payment{"2", "سارة", "الثاني", "20"})}
            << QStringLiteral("7") << true;
        QTest::newRow("read for one student, another's id")
            << QList<Json>{withId(row(Payment{"1", "سارة", "الأول", "10"}), "7"),
                           withId(row(Payment{"2", "سارة", "الأول", "20"}), "8")}
            << QStringLiteral("7") << false;
    }

    void oneStudentOrRefused()
    {
        QFETCH(QList<Json>, rows);
        QFETCH(QString, readFor);
        QFETCH(bool, combined);
        QString error;
        const std::optional<QByteArray> pdf = pay::combinedReceiptPdf(rows, &error, readFor);
        QCOMPARE(pdf.has_value(), combined);
        QCOMPARE(error, combined ? QString() : pay::mixedRowsText());
    }

    // Item 2. Before: three payments, one by card, printed "نقداً" and the
    // first payment's date for all three.
    void eachPaymentItsOwnDetails()
    {
        if (!poppler_support::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdftoppm")}))
            QSKIP("pdftotext or pdftoppm is not installed");
        using moneypaper_test::Payment;
        using moneypaper_test::occurrences;
        const QList<Json> rows{
            moneypaper_test::row(Payment{"1043", "زينب علي", "الثالث", "150000", "نقداً", "2026-03-05 09:15:00"}),
            moneypaper_test::row(Payment{"1044", "زينب علي", "الثالث", "55000", "فيزا", "2026-04-06 10:30:00",
                                         "2025-2026", "books"}),
            moneypaper_test::row(Payment{"1045", "زينب علي", "الثالث", "305000", "نقداً", "2026-05-07 13:45:00",
                                         "2025-2026", "exam"})};
        QString error;
        const std::optional<QByteArray> pdf = pay::combinedReceiptPdf(rows, &error);
        QVERIFY2(pdf, qPrintable(error));
        const QString text = moneypaper_test::receiptText(*pdf, QStringLiteral("moneypaper-methods"));
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        // Every method and every date as each payment had it, and no other.
        QCOMPARE(occurrences(text, QStringLiteral("فيزا")), 1);
        QCOMPARE(occurrences(text, QStringLiteral("نقداً")), 2);
        for (const char* date : {"05/03/2026", "06/04/2026", "07/05/2026"})
            QVERIFY2(occurrences(text, QString::fromLatin1(date)) == 1, date);
        for (const char* time : {"9:15AM", "10:30AM", "1:45PM"})
            QVERIFY2(occurrences(text, QString::fromLatin1(time)) == 1, time);
        // Shared details print once.
        QCOMPARE(occurrences(text, QStringLiteral("زينب علي")), 1);
        QCOMPARE(occurrences(text, QStringLiteral("2025-2026")), 1);
        QCOMPARE(occurrences(text, QStringLiteral("الثالث")), 1);
        // 150,000 + 55,000 + 305,000 = 510,000, in words with the plural after ten.
        QVERIFY2(text.contains(moneypaper_test::normalised(QStringLiteral("510,000 د.ع"))), qPrintable(text));
        QVERIFY2(text.contains(moneypaper_test::normalised(QStringLiteral("خمسمائة وعشرة آلاف"))), qPrintable(text));
    }

    // The details that differ are printed under each payment; the ones
    // every payment shares once.
    void detailsThatDiffer_data()
    {
        QTest::addColumn<QList<Json>>("rows");
        QTest::addColumn<QStringList>("once");
        QTest::addColumn<QStringList>("each");
        using moneypaper_test::Payment;
        using moneypaper_test::row;
        QTest::newRow("same day, other times")
            << QList<Json>{row(Payment{"1", "هدى", "الرابع", "1000", "نقداً", "2026-03-05 08:05:00"}),
                           row(Payment{"2", "هدى", "الرابع", "2000", "نقداً", "2026-03-05 12:40:00"})}
            << QStringList{QStringLiteral("05/03/2026"), QStringLiteral("نقداً")}
            << QStringList{QStringLiteral("8:05AM"), QStringLiteral("12:40PM")};
        QTest::newRow("two years")
            << QList<Json>{row(Payment{"1", "هدى", "الرابع", "1000", "نقداً", "2026-03-05 08:05:00", "2025-2026"}),
                           row(Payment{"2", "هدى", "الرابع", "2000", "نقداً", "2026-03-05 08:05:00", "2026-2027"})}
            << QStringList{QStringLiteral("05/03/2026"), QStringLiteral("8:05AM")}
            << QStringList{QStringLiteral("2025-2026"), QStringLiteral("2026-2027")};
    }
    void detailsThatDiffer()
    {
        if (!poppler_support::haveTools({QStringLiteral("pdftotext")}))
            QSKIP("pdftotext is not installed");
        QFETCH(QList<Json>, rows);
        QFETCH(QStringList, once);
        QFETCH(QStringList, each);
        const std::optional<QByteArray> pdf = pay::combinedReceiptPdf(rows);
        QVERIFY(pdf);
        const QString text = moneypaper_test::receiptText(*pdf, QStringLiteral("moneypaper-details"));
        for (const QString& part : once)
            QVERIFY2(moneypaper_test::occurrences(text, part) == 1, qPrintable(part + QStringLiteral(" | ") + text));
        for (const QString& part : each)
            QVERIFY2(moneypaper_test::occurrences(text, part) == 1, qPrintable(part + QStringLiteral(" | ") + text));
    }

    // A payment whose date does not read makes no combined receipt, wherever it is.
    void everyDateIsRead()
    {
        using moneypaper_test::Payment;
        const QList<Json> rows{moneypaper_test::row(Payment{"1", "هدى", "الرابع", "1000"}),
                               moneypaper_test::row(Payment{"2", "هدى", "الرابع", "2000", "نقداً", "not a date"})};
        QString error;
        QVERIFY(!pay::combinedReceiptPdf(rows, &error));
        QVERIFY(error.contains(QStringLiteral("2")));
    }

    // Item 3: amounts in words, written from Arabic grammar.
    void amountsInWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        const struct {
            const char* amount;
            const char16_t* words;
        } rows[] = {
            {"7", u"سبعة"},
            {"15", u"خمسة عشر"},
            {"40", u"أربعون"},
            {"58", u"ثمانية وخمسون"},
            {"200", u"مئتان"},
            {"999", u"تسعمائة وتسعة وتسعون"},
            // The counted word: one, two, three to ten, eleven to ninety-nine.
            {"1000", u"ألف"},
            {"1002", u"ألف واثنان"},
            {"2000", u"ألفان"},
            {"2020", u"ألفان وعشرون"},
            {"3000", u"ثلاثة آلاف"},
            {"7500", u"سبعة آلاف وخمسمائة"},
            {"10000", u"عشرة آلاف"},
            {"10250", u"عشرة آلاف ومئتان وخمسون"},
            {"11000", u"أحد عشر ألفًا"},
            {"12000", u"اثنى عشر ألفًا"},
            {"20000", u"عشرون ألفًا"},
            {"25000", u"خمسة وعشرون ألفًا"},
            {"60000", u"ستون ألفًا"},
            {"99999", u"تسعة وتسعون ألفًا وتسعمائة وتسعة وتسعون"},
            // Hundreds: a round hundred takes the singular; after it the
            // number nearest the counted word decides.
            {"100000", u"مائة ألف"},
            {"101000", u"مائة وواحد ألفًا"},
            {"102000", u"مائة واثنان ألفًا"},
            {"103000", u"مائة وثلاثة آلاف"},
            {"110000", u"مائة وعشرة آلاف"},
            {"111000", u"مائة وأحد عشر ألفًا"},
            {"150000", u"مائة وخمسون ألفًا"},
            {"205000", u"مئتان وخمسة آلاف"},
            {"300000", u"ثلاثمائة ألف"},
            {"305000", u"ثلاثمائة وخمسة آلاف"},
            {"450000", u"أربعمائة وخمسون ألفًا"},
            {"510000", u"خمسمائة وعشرة آلاف"},
            {"700001", u"سبعمائة ألف وواحد"},
            {"999000", u"تسعمائة وتسعة وتسعون ألفًا"},
            // Millions, by the same rules.
            {"1000000", u"مليون"},
            {"1000001", u"مليون وواحد"},
            {"1001000", u"مليون وألف"},
            {"1500000", u"مليون وخمسمائة ألف"},
            {"2000000", u"مليونان"},
            {"2002000", u"مليونان وألفان"},
            {"2500000", u"مليونان وخمسمائة ألف"},
            {"3000000", u"ثلاثة ملايين"},
            {"3003000", u"ثلاثة ملايين وثلاثة آلاف"},
            {"4010005", u"أربعة ملايين وعشرة آلاف وخمسة"},
            {"10000000", u"عشرة ملايين"},
            {"11000000", u"أحد عشر مليونًا"},
            {"12345678", u"اثنى عشر مليونًا وثلاثمائة وخمسة وأربعون ألفًا وستمائة وثمانية وسبعون"},
            {"25000000", u"خمسة وعشرون مليونًا"},
            {"100000000", u"مائة مليون"},
            {"105000000", u"مائة وخمسة ملايين"},
            {"210000000", u"مئتان وعشرة ملايين"},
            {"350000000", u"ثلاثمائة وخمسون مليونًا"},
            {"999999999", u"تسعمائة وتسعة وتسعون مليونًا وتسعمائة وتسعة وتسعون ألفًا وتسعمائة وتسعة وتسعون"},
        };
        for (const auto& row : rows)
            QTest::newRow(row.amount) << QString::fromLatin1(row.amount) << QString::fromUtf16(row.words);
    }
    void amountsInWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        const QString written = Tafqeet::convert(amount);
        QCOMPARE(written, words);
        // One blank between words, none at the ends.
        QVERIFY(!written.contains(QStringLiteral("  ")));
        QCOMPARE(written, written.trimmed());
    }

    // Item 5. Before: each line was rounded through a double, the total
    // from the exact sum, so the lines did not add up to it.
    void amountsFromTheExactDecimal_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("just below half") << QStringLiteral("100000.49999999999999999") << QStringLiteral("100,000");
        QTest::newRow("just above half") << QStringLiteral("50000.50000000000000001") << QStringLiteral("50,001");
        QTest::newRow("beyond a double's digits") << QStringLiteral("98765432109876543210")
                                                  << QStringLiteral("98,765,432,109,876,543,210");
    }
    void amountsFromTheExactDecimal()
    {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        bool ok = false;
        QCOMPARE(TextMoney(amount, &ok), shown);
        QVERIFY(ok);
    }
    void receiptLinesAddUp()
    {
        if (!poppler_support::haveTools({QStringLiteral("pdftotext")}))
            QSKIP("pdftotext is not installed");
        using moneypaper_test::Payment;
        const QList<Json> rows{moneypaper_test::row(Payment{"1", "هدى", "الرابع", "100000.49999999999999999"}),
                               moneypaper_test::row(Payment{"2", "هدى", "الرابع", "50000.50000000000000001"})};
        const std::optional<QByteArray> pdf = pay::combinedReceiptPdf(rows);
        QVERIFY(pdf);
        const QString text = moneypaper_test::receiptText(*pdf, QStringLiteral("moneypaper-exact"));
        // 100,000 + 50,001 = 150,001, the total of the exact sum 150000.99…
        QVERIFY2(text.contains(moneypaper_test::normalised(QStringLiteral("100,000 د.ع"))), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("100,001")), qPrintable(text));
        QVERIFY2(text.contains(moneypaper_test::normalised(QStringLiteral("50,001 د.ع"))), qPrintable(text));
        QVERIFY2(text.contains(moneypaper_test::normalised(QStringLiteral("150,001 د.ع"))), qPrintable(text));
    }

    // Item 6. Before: an amount that did not read counted 0 in its class and
    // in the sums, without a word.
    void statisticsLeaveOutUnreadable()
    {
        const std::optional<Json> answer = json::parse(QStringLiteral(
            R"([{"id":"1","title":"الأول","total_students":"10","total_required_amount":"1000","total_paid_amount":"500"},)"
            R"({"id":"2","title":"الثاني","total_students":"5","total_required_amount":"2000","total_paid_amount":"abc"},)"
            R"({"id":"3","title":"الثالث","total_students":"4","total_required_amount":"1e","total_paid_amount":"100"},)"
            R"({"id":"4","title":"الرابع","total_students":"2","total_required_amount":"300"}])"));
        QVERIFY(answer);
        const std::optional<QList<pay_dashboard::ClassCard>> cards = pay_dashboard::readAnswer(*answer);
        QVERIFY(cards && cards->size() == 4);
        // The classes whose amounts read; one with nothing paid yet reads 0.
        const pay_dashboard::Totals totals = pay_dashboard::totalsOf(*cards);
        QCOMPARE(totals.students, qint64(21));
        QCOMPARE(totals.required.plainText(), QStringLiteral("1300.0"));
        QCOMPARE(totals.paid.plainText(), QStringLiteral("500.0"));
        QCOMPARE(totals.remaining().plainText(), QStringLiteral("800.0"));
        // A class whose amount does not read has no share to show.
        QCOMPARE(cards->at(0).percentText(), QStringLiteral("50.0%"));
        QCOMPARE(cards->at(1).percentText(), QStringLiteral("غير مقروء"));
        QCOMPARE(cards->at(2).percentText(), QStringLiteral("غير مقروء"));
        QCOMPARE(cards->at(3).percentText(), QStringLiteral("0.0%"));

        // The page says how many classes the sums leave out.
        server().setFault(moneypaper_test::kDashboardPath, admintest::answer(QByteArray::fromStdString(answer->dump())));
        auto* page = m_world->show(new PayDashboard());
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), moneypaper_test::kWaitMs);
        QTRY_COMPARE(moneypaper_test::visibleTexts(page, QStringLiteral("payLeftOut")),
                     QStringList{QStringLiteral("لم تُحسب في المجاميع مبالغ 2 من الصفوف تعذرت قراءتها")});
        QVERIFY(moneypaper_test::visibleTexts(page, QStringLiteral("payClassPercent"))
                    .contains(QStringLiteral("نسبة الدفع الكلية: غير مقروء")));
    }

    // Item 4. Before: an upload stored with a 2xx other than 200 was
    // reported failed (the user uploaded again; no push went out).
    void uploadsByStatus_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        using R = net::AnswerRule;
        using O = net::AnswerOutcome;
        const QByteArray stored = R"({"error":false})";
        const QByteArray refused = R"({"error":true,"msg":"x"})";
        const struct {
            const char* name;
            R rule;
        } uploads[] = {
            {"announcement, photos, video edit, report (multipart)", R::Multipart},
            {"video add", R::BelowServerError},
            {"video poster", R::DecodeFirstBelowServerError},
            {"form post", R::Plain},
            {"form post decoded first", R::DecodeFirst},
        };
        for (const auto& upload : uploads) {
            for (const int status : {201, 202, 299}) {
                QTest::addRow("%s, %d stored", upload.name, status)
                    << int(upload.rule) << status << stored << int(O::Success);
            }
            QTest::addRow("%s, 201 refused", upload.name) << int(upload.rule) << 201 << refused << int(O::Refused);
            QTest::addRow("%s, 204 without a body", upload.name)
                << int(upload.rule) << 204 << QByteArray() << int(O::Unknown);
            QTest::addRow("%s, 200 stored", upload.name) << int(upload.rule) << 200 << stored << int(O::Success);
        }
        QTest::newRow("multipart, 500") << int(R::Multipart) << 500 << stored << int(O::Failure);
        QTest::newRow("form post, 404") << int(R::Plain) << 404 << stored << int(O::OtherStatus);
    }
    void uploadsByStatus()
    {
        QFETCH(int, rule);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        server().setFault(moneypaper_test::kWritePath, admintest::answer(body, status));
        std::optional<net::AdminAnswer> answer;
        const auto handler = [&answer](const net::AdminAnswer& a) { answer = a; };
        const QString url = net::apiAddress(moneypaper_test::kWritePath);
        if (net::AnswerRule(rule) == net::AnswerRule::Multipart) {
            MultipartForm form;
            form.addSeasonCode().addText(QStringLiteral("id"), QStringLiteral("12"));
            form.post(url, this, net::AnswerRule(rule), handler);
        } else {
            net::postFormAnswer(url, FormBody{{QStringLiteral("id"), QStringLiteral("12")}}, this, net::AnswerRule(rule),
                                handler);
        }
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), moneypaper_test::kWaitMs);
        QCOMPARE(int(answer->outcome), outcome);
        QCOMPARE(answer->status, status);
    }

    // Item 7. Before: "حفظ نسخة" of the login cards wrote a file of
    // passwords that every user of the computer could read.
    void savedLoginCardsAreOwnersOnly()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The usual umask: a file made without care is readable by all.
        const mode_t before = ::umask(022);
        auto picker = std::make_shared<moneypaper_test::Picker>();
        setSaveFilePicker(picker);
        QWidget* page = m_world->show(new QWidget);
        const int depth = m_world->navigator->depth();
        logincards::printTableCard({moneypaper_test::cardRow(1, QStringLiteral("Paper1pass"))}, page);
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), depth + 1);
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        QVERIFY(preview);
        const QString fresh = folder.filePath(QStringLiteral("cards.pdf"));
        // A file already there, readable by all, is narrowed too.
        const QString existing = folder.filePath(QStringLiteral("old-cards.pdf"));
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        QVERIFY(QFile::setPermissions(existing, QFile::permissions(existing) | QFileDevice::ReadOther));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (const QString& path : {fresh, existing}) {
            picker->answer = path;
            preview->saveCopy();
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), preview->pdf());
            const QFileDevice::Permissions mode = QFile::permissions(path);
            QVERIFY2(!(mode & others), qPrintable(path));
            QVERIFY(mode & QFileDevice::ReadOwner);
        }
        ::umask(before);
    }

    // Before: a copied login text stayed on the clipboard for up to a
    // minute after signing out.
    void signOutClearsCopiedPasswords_data()
    {
        QTest::addColumn<bool>("copiedSince");
        QTest::newRow("still on the clipboard") << false;
        QTest::newRow("the user copied something else since") << true;
    }
    void signOutClearsCopiedPasswords()
    {
        QFETCH(bool, copiedSince);
        QClipboard* clipboard = QGuiApplication::clipboard();
        QVERIFY(clipboard);
        SessionIdentity::instance().adopt();
        const QString secret = QStringLiteral("اسم المستخدم: paper1\nكلمة المرور: Paper1pass");
        secretclipboard::copy(secret);
        QCOMPARE(clipboard->text(), secret);
        if (copiedSince)
            clipboard->setText(QStringLiteral("a note of the user's"));
        session().resetToSignedOut();
        noteSessionChange();
        QCOMPARE(clipboard->text(), copiedSince ? QStringLiteral("a note of the user's") : QString());
        clipboard->clear();
    }

    // A name mixing Arabic and Latin prints in the order the screen shows it
    // (its first letter's direction), on one line: before, the Arabic line
    // reordered it ("(Science club) عمر - Omar") and wrapped it.
    void mixedNamesKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("combined");
        const QString brackets = QStringLiteral("Omar - عمر (Science club)");
        const QString slash = QStringLiteral("Sara (سارة) - A/B");
        QTest::newRow("brackets, one payment") << brackets << QStringLiteral("Omar") << QStringLiteral("club)") << false;
        QTest::newRow("brackets, combined") << brackets << QStringLiteral("Omar") << QStringLiteral("club)") << true;
        QTest::newRow("slash, one payment") << slash << QStringLiteral("Sara") << QStringLiteral("A/B") << false;
    }
    void mixedNamesKeepTheirOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, combined);
        QVERIFY2(poppler_support::haveTools({QStringLiteral("pdftotext")}), "pdftotext is not installed");
        using moneypaper_test::Payment;
        const std::string student = json::toStd(name);
        QList<Json> rows{moneypaper_test::row(Payment{"2001", student.c_str(), "الثالث", "150000"})};
        if (combined)
            rows << moneypaper_test::row(Payment{"2002", student.c_str(), "الثالث", "55000"});
        QString error;
        const std::optional<QByteArray> pdf = combined ? pay::combinedReceiptPdf(rows, &error)
                                                       : pay::singleReceiptPdf(rows.first(), &error);
        QVERIFY2(pdf, qPrintable(error));
        QTemporaryDir folder;
        const QString path = poppler_support::written(folder.path(), *pdf, QStringLiteral("mixed.pdf"));
        QVERIFY(!path.isEmpty());
        const QList<poppler_support::WordBox> words = poppler_support::wordBoxes(path);
        const auto find = [&words](const QString& text) -> const poppler_support::WordBox* {
            for (const poppler_support::WordBox& word : words) {
                if (word.text == moneypaper_test::normalised(text))
                    return &word;
            }
            return nullptr;
        };
        const poppler_support::WordBox* start = find(first);
        const poppler_support::WordBox* end = find(last);
        QVERIFY2(start && end, qPrintable(first + QStringLiteral(" / ") + last));
        QVERIFY2(qAbs(start->top - end->top) < 1.0, qPrintable(QStringLiteral("on two lines: %1, %2").arg(start->top).arg(end->top)));
        QVERIFY2(start->left < end->left,
                 qPrintable(QStringLiteral("%1 at %2, %3 at %4").arg(first).arg(start->left).arg(last).arg(end->left)));
    }

    // Item 8: a path or file name inside an Arabic line keeps its own order.
    void pathsKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("path");
        const QString saved = QStringLiteral("/home/sara/Documents/velmora/PDF/خطة الأسبوع القادم.pdf");
        QTest::newRow("download saved in")
            << PDFviewerPro::savedMessage(Languages::of(QStringLiteral("ar")), saved) << QDir::toNativeSeparators(saved);
        const QString name = QStringLiteral("../خطة.pdf");
        QTest::newRow("printout with a refused name")
            << pdfkit::saveInFolder(QByteArray("%PDF"), name, QDir::tempPath()).error << name;
    }
    void pathsKeepTheirOrder()
    {
        QFETCH(QString, line);
        QFETCH(QString, path);
        QVERIFY2(line.contains(bidi::isolateLtr(path)), qPrintable(line));
    }
};

VELMORA_TEST_MAIN(TestMoneyPaper)
#include "tst_moneypaper.moc"
