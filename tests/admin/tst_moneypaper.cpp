// Money documents that cannot mislead, read back as a reader meets them: the
// combined receipt read from its PDF with pdftotext (one student, each
// payment's own method, date, time and year, every amount from its exact
// decimal, the total in words); amounts in words against Arabic grammar; the
// payment statistics with an amount that does not read; the answers of
// uploads and form writes by status; the file mode of a saved copy of the
// login cards and the clipboard at sign-out; paths in Arabic lines.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "Admin/LoginCards.h"
#include "Admin/LoginQrPayload.h"
#include "Admin/Pay/PayDashboard.h"
#include "Admin/Pay/PayDashboardModel.h"
#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/PaymentItem.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Admin/SecretClipboard.h"
#include "Admin/StaffEdit.h"
#include "Admin/StudentEdit.h"
#include "Admin/StudentItem.h"
#include "PopplerSupport.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Data/number_to_word_arabic.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/WriteTransport.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Pdf/PdfKit.h"
#include "Services/Pdf/PdfPrinting.h"
#include "Services/Platform/SaveFilePicker.h"
#include "TestMain.h"
#include "TestSecrets.h"
#include "FileModes.h"
#include "UI/Design/TextField.h"
#include "UI/Theme/BidiText.h"
#include "Widget/Admin/ShowPDF.h"
#include "UI/Design/StateView.h"
#include "Widget/TextMoney.h"
#include "localization/Languages.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrinter>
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

// Every amount followed by the currency in a receipt's text, in the order
// read ("100.5", "250,000.4").
QStringList printedAmounts(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("([0-9][0-9,]*(?:\\.[0-9]+)?)") + normalised(QStringLiteral("د.ع")));
    QStringList amounts;
    for (auto it = amount.globalMatch(text); it.hasNext();)
        amounts << it.next().captured(1);
    return amounts;
}

// An amount as printed, back to an exact decimal.
std::optional<pay::Money> printedMoney(QString text)
{
    return pay::Money::parse(text.remove(u','));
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
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdftoppm")}), "pdftotext or pdftoppm");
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
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdftoppm")}), "pdftotext or pdftoppm");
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
        // Arabic paper marks the morning ص and the afternoon م.
        for (const QString& time : {QStringLiteral("9:15 ص"), QStringLiteral("10:30 ص"), QStringLiteral("1:45 م")})
            QVERIFY2(occurrences(text, time) == 1, qPrintable(time));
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
            << QStringList{QStringLiteral("8:05 ص"), QStringLiteral("12:40 م")};
        QTest::newRow("two years")
            << QList<Json>{row(Payment{"1", "هدى", "الرابع", "1000", "نقداً", "2026-03-05 08:05:00", "2025-2026"}),
                           row(Payment{"2", "هدى", "الرابع", "2000", "نقداً", "2026-03-05 08:05:00", "2026-2027"})}
            << QStringList{QStringLiteral("05/03/2026"), QStringLiteral("8:05 ص")}
            << QStringList{QStringLiteral("2025-2026"), QStringLiteral("2026-2027")};
    }
    void detailsThatDiffer()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext")}), "pdftotext");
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
            {"21000", u"واحد وعشرون ألفًا"},
            {"22000", u"اثنان وعشرون ألفًا"},
            // A round hundred is in construct with the singular, the dual
            // hundred without its nūn; one and two after a hundred are the
            // counted word itself and its dual, after the round hundred's
            // words; three to ninety-nine after a hundred decide the form of
            // the word nearest them.
            {"100000", u"مائة ألف"},
            {"100100", u"مائة ألف ومائة"},
            {"101000", u"مائة ألف وألف"},
            {"101500", u"مائة ألف وألف وخمسمائة"},
            {"102000", u"مائة ألف وألفان"},
            {"103000", u"مائة وثلاثة آلاف"},
            {"110000", u"مائة وعشرة آلاف"},
            {"111000", u"مائة وأحد عشر ألفًا"},
            {"112000", u"مائة واثنى عشر ألفًا"},
            {"121000", u"مائة وواحد وعشرون ألفًا"},
            {"150000", u"مائة وخمسون ألفًا"},
            {"200000", u"مئتا ألف"},
            {"200200", u"مئتا ألف ومئتان"},
            {"200500", u"مئتا ألف وخمسمائة"},
            {"201000", u"مئتا ألف وألف"},
            {"202000", u"مئتا ألف وألفان"},
            {"203000", u"مئتان وثلاثة آلاف"},
            {"205000", u"مئتان وخمسة آلاف"},
            {"250000", u"مئتان وخمسون ألفًا"},
            {"300000", u"ثلاثمائة ألف"},
            {"301000", u"ثلاثمائة ألف وألف"},
            {"302000", u"ثلاثمائة ألف وألفان"},
            {"305000", u"ثلاثمائة وخمسة آلاف"},
            {"450000", u"أربعمائة وخمسون ألفًا"},
            {"510000", u"خمسمائة وعشرة آلاف"},
            {"700001", u"سبعمائة ألف وواحد"},
            {"900000", u"تسعمائة ألف"},
            {"999000", u"تسعمائة وتسعة وتسعون ألفًا"},
            // Millions, by the same rules.
            {"1000000", u"مليون"},
            {"1000001", u"مليون وواحد"},
            {"1001000", u"مليون وألف"},
            {"1100000", u"مليون ومائة ألف"},
            {"1200000", u"مليون ومئتا ألف"},
            {"1201000", u"مليون ومئتا ألف وألف"},
            {"1500000", u"مليون وخمسمائة ألف"},
            {"2000000", u"مليونان"},
            {"2002000", u"مليونان وألفان"},
            {"2200000", u"مليونان ومئتا ألف"},
            {"2500000", u"مليونان وخمسمائة ألف"},
            {"3000000", u"ثلاثة ملايين"},
            {"3003000", u"ثلاثة ملايين وثلاثة آلاف"},
            {"3200000", u"ثلاثة ملايين ومئتا ألف"},
            {"4010005", u"أربعة ملايين وعشرة آلاف وخمسة"},
            {"10000000", u"عشرة ملايين"},
            {"11000000", u"أحد عشر مليونًا"},
            {"12345678", u"اثنى عشر مليونًا وثلاثمائة وخمسة وأربعون ألفًا وستمائة وثمانية وسبعون"},
            {"25000000", u"خمسة وعشرون مليونًا"},
            {"100000000", u"مائة مليون"},
            {"101000000", u"مائة مليون ومليون"},
            {"102000000", u"مائة مليون ومليونان"},
            {"105000000", u"مائة وخمسة ملايين"},
            {"200000000", u"مئتا مليون"},
            {"201000000", u"مئتا مليون ومليون"},
            {"202200000", u"مئتا مليون ومليونان ومئتا ألف"},
            {"203000000", u"مئتان وثلاثة ملايين"},
            {"210000000", u"مئتان وعشرة ملايين"},
            {"300000000", u"ثلاثمائة مليون"},
            {"350000000", u"ثلاثمائة وخمسون مليونًا"},
            {"999999999", u"تسعمائة وتسعة وتسعون مليونًا وتسعمائة وتسعة وتسعون ألفًا وتسعمائة وتسعة وتسعون"},
            // Billions and trillions.
            {"1000000000", u"مليار"},
            {"1001001001", u"مليار ومليون وألف وواحد"},
            {"1200000000", u"مليار ومئتا مليون"},
            {"2000000000", u"ملياران"},
            {"3000000000", u"ثلاثة مليارات"},
            {"11000000000", u"أحد عشر مليارًا"},
            {"101000000000", u"مائة مليار ومليار"},
            {"200000000000", u"مئتا مليار"},
            {"202000000000", u"مئتا مليار وملياران"},
            {"1000000000000", u"تريليون"},
            {"10000000000000", u"عشرة تريليونات"},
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
        QTest::newRow("just below half") << QStringLiteral("100000.49999999999999999")
                                         << QStringLiteral("100,000.49999999999999999");
        QTest::newRow("just above half") << QStringLiteral("50000.50000000000000001")
                                         << QStringLiteral("50,000.50000000000000001");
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
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext")}), "pdftotext");
        using moneypaper_test::Payment;
        const QList<Json> rows{moneypaper_test::row(Payment{"1", "هدى", "الرابع", "100000.49999999999999999"}),
                               moneypaper_test::row(Payment{"2", "هدى", "الرابع", "50000.50000000000000001"})};
        const std::optional<QByteArray> pdf = pay::combinedReceiptPdf(rows);
        QVERIFY(pdf);
        const QString text = moneypaper_test::receiptText(*pdf, QStringLiteral("moneypaper-exact"));
        // Each line exact, and their exact sum 150,001 the total.
        QCOMPARE(moneypaper_test::printedAmounts(text),
                 (QStringList{QStringLiteral("100,000.49999999999999999"), QStringLiteral("50,000.50000000000000001"),
                              QStringLiteral("150,001")}));
        QVERIFY2(!text.contains(QStringLiteral("100,001")), qPrintable(text));
    }

    // Fractional amounts: every amount printed exact, the total the sum of
    // the lines printed above it, and the words those of the total printed.
    // Before: 100.5 + 100.5 printed 101 + 101 under 201; 0.5 × 3 printed
    // 1 + 1 + 1 under 2; 250,000.4 × 2 printed 250,000 + 250,000 under 500,001.
    void fractionalLinesAddUp_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("printed");  // each line, then the total
        QTest::addColumn<QString>("words");
        QTest::newRow("100.5 + 100.5") << QStringList{QStringLiteral("100.5"), QStringLiteral("100.5")}
                                       << QStringList{QStringLiteral("100.5"), QStringLiteral("100.5"), QStringLiteral("201")}
                                       << QStringLiteral("مئتان وواحد");
        QTest::newRow("0.5 × 3") << QStringList{QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5")}
                                 << QStringList{QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5"),
                                                QStringLiteral("1.5")}
                                 << QStringLiteral("واحد فاصلة خمسة");
        QTest::newRow("250,000.4 × 2") << QStringList{QStringLiteral("250000.4"), QStringLiteral("250000.4")}
                                       << QStringList{QStringLiteral("250,000.4"), QStringLiteral("250,000.4"),
                                                      QStringLiteral("500,000.8")}
                                       << QStringLiteral("خمسمائة ألف فاصلة ثمانية");
        QTest::newRow("whole amounts written with decimals")
            << QStringList{QStringLiteral("150000.00"), QStringLiteral("50000.50")}
            << QStringList{QStringLiteral("150,000"), QStringLiteral("50,000.5"), QStringLiteral("200,000.5")}
            << QStringLiteral("مئتا ألف فاصلة خمسة");
    }
    void fractionalLinesAddUp()
    {
        QVERIFY2(poppler_support::haveTools({QStringLiteral("pdftotext")}), "pdftotext is not installed");
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, printed);
        QFETCH(QString, words);
        QList<Json> rows;
        for (qsizetype i = 0; i < amounts.size(); ++i) {
            const QByteArray id = QByteArray::number(2000 + i);
            const QByteArray money = amounts.at(i).toLatin1();
            rows << moneypaper_test::row(moneypaper_test::Payment{id.constData(), "هدى", "الرابع", money.constData()});
        }
        QString error;
        const std::optional<QByteArray> pdf = pay::combinedReceiptPdf(rows, &error);
        QVERIFY2(pdf, qPrintable(error));
        const QString text = moneypaper_test::receiptText(*pdf, QStringLiteral("moneypaper-fractions"));
        // What the reader sees: the lines and the total, exactly these.
        const QStringList seen = moneypaper_test::printedAmounts(text);
        QCOMPARE(seen, printed);
        // And they add up.
        pay::Money lines;
        for (qsizetype i = 0; i + 1 < seen.size(); ++i) {
            const std::optional<pay::Money> line = moneypaper_test::printedMoney(seen.at(i));
            QVERIFY(line);
            lines += *line;
        }
        const std::optional<pay::Money> total = moneypaper_test::printedMoney(seen.last());
        QVERIFY(total);
        QCOMPARE(lines.plainText(), total->plainText());
        QVERIFY2(text.contains(moneypaper_test::normalised(words)), qPrintable(text));

        // A single receipt prints its amount exact too, with its words.
        const std::optional<QByteArray> single = pay::singleReceiptPdf(rows.first(), &error);
        QVERIFY2(single, qPrintable(error));
        const QString singleText = moneypaper_test::receiptText(*single, QStringLiteral("moneypaper-fraction-single"));
        QCOMPARE(moneypaper_test::printedAmounts(singleText), QStringList{printed.first()});
    }

    // Fractions in words: the whole part, "فاصلة", the digits after the
    // point as one number, each leading zero "صفر".
    void fractionsInWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("100.5") << QStringLiteral("100.5") << QStringLiteral("مائة فاصلة خمسة");
        QTest::newRow("1.25") << QStringLiteral("1.25") << QStringLiteral("واحد فاصلة خمسة وعشرون");
        QTest::newRow("0.05") << QStringLiteral("0.05") << QStringLiteral("صفر فاصلة صفر خمسة");
        QTest::newRow("200000.75") << QStringLiteral("200000.75") << QStringLiteral("مئتا ألف فاصلة خمسة وسبعون");
        QTest::newRow("150000.00 is whole") << QStringLiteral("150000.00") << QStringLiteral("مائة وخمسون ألفًا");
        QTest::newRow("negative") << QStringLiteral("-5") << QString();
    }
    void fractionsInWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        const std::optional<pay::Money> money = pay::Money::parse(amount);
        QVERIFY(money);
        QCOMPARE(pay::amountInWords(*money), words);
    }

    // Three payments ticked, one deleted on the server since: the page names
    // it and offers no receipt of the other two. Before: a receipt of the
    // two (370,000 د.ع) without a word.
    void deletedPaymentIsNamed()
    {
        using moneypaper_test::Payment;
        Json answer = Json::array();
        answer.push_back(moneypaper_test::row(Payment{"1043", "زينب علي", "الثالث", "250000"}));
        answer.push_back(moneypaper_test::row(Payment{"1045", "زينب علي", "الثالث", "120000"}));
        server().setFault(moneypaper_test::kCheckPath, admintest::answer(QByteArray::fromStdString(answer.dump())));
        // A number is matched as the server reads it: blanks and leading zeros aside.
        auto* page = m_world->show(
            new PayDetailsMultiple({QStringLiteral("01043"), QStringLiteral("1044"), QStringLiteral(" 1045 ")}));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), moneypaper_test::kWaitMs);
        QCOMPARE(page->rows().size(), 2);
        QCOMPARE(page->missingIds(), QStringList{QStringLiteral("1044")});
        QVERIFY(!page->canCombine());
        QVERIFY(page->totalText().isEmpty());
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("combinedPrintButton")));
        const QString named = PayDetailsMultiple::missingText({QStringLiteral("1044")});
        QVERIFY(named.contains(QStringLiteral("1044")));
        QCOMPARE(page->refusalText(), named);
        QTRY_VERIFY(moneypaper_test::visibleTexts(page, QStringLiteral("combinedMixed"))
                        .contains(admintest::plain(named)));
        // Asked anyway, nothing prints.
        const int depth = m_world->navigator->depth();
        page->_generatePdf();
        QCOMPARE(m_world->navigator->depth(), depth);
        page->grab().save(QDir(hometest::artifactsDir()).filePath(QStringLiteral("moneypaper-deleted-page.png")));
    }

    // An answer that cannot be read whole is a failure with its retry, never
    // "deleted": rows without their number, texts where the numbers are.
    // Before: "الدفعات رقم 8810، 8811 لم تعد موجودة" with no way to try again.
    void unreadableAnswerIsNoDeletion_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("named");  // a number the page must not call gone
        QTest::newRow("rows without pay_id")
            << QByteArray(R"([{"student":"زينب علي","title":"الثالث","payment_type":"tuition","money":"250000",)"
                          R"("currency":"د.ع"},{"student":"زينب علي","money":"120000","currency":"د.ع"}])")
            << QStringLiteral("8810");
        QTest::newRow("pay_id null")
            << QByteArray(R"([{"pay_id":null,"student":"زينب علي","money":"250000","currency":"د.ع"}])")
            << QStringLiteral("8810");
        QTest::newRow("text where the number is")
            << QByteArray(R"([{"pay_id":"رقم","student":"زينب علي","money":"250000","currency":"د.ع"},)"
                          R"({"pay_id":"8811","student":"زينب علي","money":"120000","currency":"د.ع"}])")
            << QStringLiteral("8810");
        QTest::newRow("text where the amount is")
            << QByteArray(R"([{"pay_id":"8810","student":"زينب علي","money":"مئة","currency":"د.ع"},)"
                          R"({"pay_id":"8811","student":"زينب علي","money":"120000","currency":"د.ع"}])")
            << QStringLiteral("8810");
        QTest::newRow("a list where a row is")
            << QByteArray(R"([[8810],{"pay_id":"8811","student":"زينب علي","money":"120000","currency":"د.ع"}])")
            << QStringLiteral("8810");
    }
    void unreadableAnswerIsNoDeletion()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, named);
        Fault once = admintest::answer(answer);
        once.times = 1;
        server().setFault(moneypaper_test::kCheckPath, once);
        auto* page = m_world->show(new PayDetailsMultiple({QStringLiteral("8810"), QStringLiteral("8811")}));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), moneypaper_test::kWaitMs);
        QVERIFY(page->rows().isEmpty());
        QVERIFY(page->missingIds().isEmpty());
        QVERIFY(!page->failureText().isEmpty());
        auto* state = page->findChild<StateView*>(QStringLiteral("combinedState"));
        QVERIFY(state);
        QTRY_VERIFY(state->isVisible());
        QCOMPARE(state->state(), StateView::Failure);
        QVERIFY(state->retryButton()->isVisible());
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (label->isVisible())
                QVERIFY2(!label->text().contains(named), qPrintable(label->text()));
        }
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("combinedPrintButton")));

        // Retried, the server's whole answer shows the payments.
        Json good = Json::array();
        good.push_back(moneypaper_test::row({"8810", "زينب علي", "الثالث", "250000"}));
        good.push_back(moneypaper_test::row({"8811", "زينب علي", "الثالث", "120000.5"}));
        server().setFault(moneypaper_test::kCheckPath, admintest::answer(QByteArray::fromStdString(good.dump())));
        state->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && page->rows().size() == 2, moneypaper_test::kWaitMs);
        QVERIFY(page->canCombine());
        // 250,000 + 120,000.5
        QCOMPARE(page->totalText(), QStringLiteral("370,000.5 د.ع"));
    }

    // Every ticked payment deleted since: the answer is an empty list, which
    // the page names payment by payment instead of a bare "nothing to show".
    void everyTickedPaymentDeletedIsNamed()
    {
        server().setFault(moneypaper_test::kCheckPath, admintest::answer(QByteArrayLiteral("[]")));
        auto* page = m_world->show(new PayDetailsMultiple({QStringLiteral("1044"), QStringLiteral("1046")}));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), moneypaper_test::kWaitMs);
        QVERIFY(page->rows().isEmpty());
        QCOMPARE(page->missingIds(), (QStringList{QStringLiteral("1044"), QStringLiteral("1046")}));
        QVERIFY(!page->canCombine());
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("combinedPrintButton")));
        QStringList shown;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (label->isVisible())
                shown << admintest::plain(label->text());
        }
        const QString joined = shown.join(QLatin1Char('\n'));
        QVERIFY2(joined.contains(QStringLiteral("1044")) && joined.contains(QStringLiteral("1046")), qPrintable(joined));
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
        // The classes whose amounts read; one whose paid amount is absent
        // is left out too (absent is not 0).
        const pay_dashboard::Totals totals = pay_dashboard::totalsOf(*cards);
        QCOMPARE(totals.students, qint64(21));
        QCOMPARE(totals.required.plainText(), QStringLiteral("1000.0"));
        QCOMPARE(totals.paid.plainText(), QStringLiteral("500.0"));
        QCOMPARE(totals.remaining().plainText(), QStringLiteral("500.0"));
        // A class whose amount does not read has no share to show.
        QCOMPARE(cards->at(0).percentText(), QStringLiteral("50.0%"));
        QCOMPARE(cards->at(1).percentText(), QStringLiteral("غير مقروء"));
        QCOMPARE(cards->at(2).percentText(), QStringLiteral("غير مقروء"));
        QCOMPARE(cards->at(3).percentText(), QStringLiteral("—"));

        // The page names the classes the sums leave out.
        server().setFault(moneypaper_test::kDashboardPath, admintest::answer(QByteArray::fromStdString(answer->dump())));
        auto* page = m_world->show(new PayDashboard());
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), moneypaper_test::kWaitMs);
        QTRY_COMPARE(moneypaper_test::visibleTexts(page, QStringLiteral("payLeftOut")),
                     QStringList{QStringLiteral("لم تُحسب في المجاميع أرقام 3 من الصفوف ناقصة أو تعذرت قراءتها: "
                                                "الثاني، الثالث، الرابع")});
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
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, 30000);
        m_world->navigator->finishTransition();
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

    // A stored password is shown one way wherever it is shown: the login
    // QR code and card, the share text, the edit forms. A legacy value stored
    // as plain text (Base64 by chance, or digits) is shown as stored; one the
    // application encrypted, decrypted. Before: the cards, QR codes and share
    // texts printed noise for "Student1pass", "abcd" and some PINs.
    void storedPasswordsShownOneWay_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        for (const char* legacy : {"Student1pass", "12345678", "Owner1pass", "abcd", "1420", "0000", "P52445"})
            QTest::newRow(legacy) << QString::fromLatin1(legacy) << QString::fromLatin1(legacy);
        for (const QString& plain : {QStringLiteral("Student1pass"), QStringLiteral("كلمة-سر-2"), QStringLiteral("1420"),
                                     QStringLiteral("abcd")}) {
            // Encrypted under the key of the run, once it is set up.
            QTest::addRow("encrypted %s", qPrintable(plain)) << QStringLiteral("enc:") + plain << plain;
        }
    }
    void storedPasswordsShownOneWay()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        if (stored.startsWith(QLatin1String("enc:")))
            stored = EncryptData::encryptSalsa20(stored.mid(4)).value_or(QString());
        QVERIFY(!stored.isEmpty());
        const Json student{{"stud_id", "3001"},         {"stud_name", "سارة"},   {"class_id", "5"},
                           {"stud_username", "sara1"},  {"stud_password", json::toStd(stored)},
                           {"class", "الأول"},          {"state", "1"}};
        const Json staff{{"id", "11"}, {"name", "أحمد"}, {"username", "ahmad"}, {"password", json::toStd(stored)},
                         {"type", "staff"}, {"description", "مدرس"}};
        QCOMPARE(loginqr::LoginQrPayload::fromStudentRow(student).password, shown);
        QCOMPARE(loginqr::LoginQrPayload::fromStaffRow(staff).password, shown);
        QCOMPARE(logincards::cardContent(student, logincards::CardKind::Student).password, shown);
        QCOMPARE(logincards::cardContent(staff, logincards::CardKind::Staff).password, shown);
        QCOMPARE(studentitem::shareArguments(student).value(QStringLiteral("password")).toString(), shown);

        // The edit forms show it too, and send back what they read while it
        // is left as shown.
        auto* studentForm = admintest::pushOver(*m_world, StudentEdit::fromRow(student));
        auto* studentField = studentForm->findChild<TextField*>(QStringLiteral("studentPasswordField"));
        QVERIFY(studentField);
        QCOMPARE(studentField->text(), shown);
        auto* staffForm = admintest::pushOver(*m_world, new StaffEdit(staff));
        QCOMPARE(staffForm->passwordField()->text(), shown);
        studentForm->submit();
        const QString editPath = QStringLiteral("API/Admin_kw/Student/Student_Edit");
        QTRY_VERIFY_WITH_TIMEOUT(!server().requestsTo(editPath).isEmpty(), moneypaper_test::kWaitMs);
        const QString sent = server().requestsTo(editPath).first().formValue(QStringLiteral("pass"));
        if (stored == shown)
            QCOMPARE(sent, stored);  // byte for byte, not encrypted anew
        else
            QCOMPARE(sent, EncryptData::encryptSalsa20(shown).value_or(QString()));
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, moneypaper_test::kWaitMs);
    }

    // No place decrypts a stored password on its own: the one rule above is
    // the only caller of the cipher's decryption.
    void onlyOneRuleDecryptsPasswords()
    {
        const QDir root(QStringLiteral(VELMORA_SOURCE_DIR "/lib"));
        QVERIFY(root.exists());
        QStringList places;
        int files = 0;
        for (QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            ++files;
            if (QFileInfo(path).completeBaseName() == QLatin1String("encrypt_data"))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString code = QString::fromUtf8(file.readAll());
            if (code.contains(QLatin1String("decryptSalsa20(")) || code.contains(QLatin1String("DecryptSalsa20(")))
                places << root.relativeFilePath(path);
        }
        QVERIFY(files > 100);
        QVERIFY2(places.isEmpty(), qPrintable(places.join(u' ')));
    }

    // The print dialog's "print to file" writes login cards readable by
    // their owner only, as a saved copy is, whether the file is new or was
    // there, readable by all. Before: the file kept the default mode.
    void loginCardsPrintedToFileAreOwnersOnly()
    {
        const std::optional<QByteArray> cards = logincards::buildCardsPdf(
            {moneypaper_test::cardRow(2, QStringLiteral("Paper2pass"))}, logincards::CardKind::Student);
        QVERIFY(cards);
        QBuffer buffer;
        buffer.setData(*cards);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QPdfDocument document;
        document.load(&buffer);
        QTRY_COMPARE(document.status(), QPdfDocument::Status::Ready);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const mode_t before = ::umask(022);
        const QString fresh = folder.filePath(QStringLiteral("cards.pdf"));
        const QString existing = folder.filePath(QStringLiteral("old-cards.pdf"));
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        QVERIFY(QFile::setPermissions(existing, permissionsOfMode(0644)));
        for (const QString& path : {fresh, existing}) {
            // As the dialog leaves the printer when "print to file" is chosen.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            QVERIFY(pdfprinting::printDocument(document, printer));
            QVERIFY2(QFileInfo(path).size() > 1000, qPrintable(path));
            QCOMPARE(QFile::permissions(path) & permissionsOfMode(0777), permissionsOfMode(0600));
        }
        ::umask(before);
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
