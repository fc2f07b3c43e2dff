// Payment receipts: the QR text, the 80 mm page growing with its rows, the
// printed texts read back with pdftotext, the QR code read back from the
// page rendered by pdftoppm, the amount-in-words rules, the print header
// left out when unset, builds that fail with a reason, and the temporary
// file and preview of a print.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "Admin/Pay/PaymentItem.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/Data/number_to_word_arabic.h"
#include "TestMain.h"
#include "UI/Theme/BidiText.h"
#include "Widget/Admin/ShowPDF.h"

// Has to stand before the ZXing headers, which read it to make Result::text() a UTF-8 std::string;
// readQrCodes passes that result to QString::fromStdString, which takes no wide string.
#define ZX_USE_UTF8 1
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace tst_receipts {


// The fixed values are what the tests look for later: 14:07 on 2026-03-05 has to come out as
// 05/03/2026 and 2:07 م, and the year 2025-2026 differs from the one setHeader configures. Money
// is passed as text, so a test can also give one that does not parse.
Json paymentRow(int payId, const QString& money, const QString& type = QStringLiteral("tuition"))
{
    return Json{{"pay_id", payId},
                {"student", "أحمد علي حسن"},
                {"title", "الصف الخامس"},
                {"payment_type", json::toStd(type)},
                {"money", json::toStd(money)},
                {"currency", "د.ع"},
                {"payment_method", "نقداً"},
                {"year", "2025-2026"},
                {"date", "2026-03-05 14:07:00"}};
}

// Rows differ in number, amount and type, while student, date and year stay the same.
// paymentRows(3) gives 1043, 1044 and 1045 with 10000, 20000 and 30000, which is why qrCodes
// expects "1043,1044,1045".
QList<Json> paymentRows(int count)
{
    static const QStringList types{QStringLiteral("tuition"), QStringLiteral("books"), QStringLiteral("clothes"),
                                   QStringLiteral("exam")};
    QList<Json> rows;
    // The modulo starts the four types over from the fifth row on, so a count of 50 stays inside
    // the list.
    for (int i = 0; i < count; ++i)
        rows << paymentRow(1043 + i, QString::number(10000 * (i + 1)), types[i % types.size()]);
    return rows;
}

// True only when the three programs are all on the search path; one missing tool is enough to make
// it false, even for a test that needs just one of the others.
bool havePoppler()
{
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    }
    return true;
}

// The tool's standard output; empty when it fails.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Three failures are told apart from success here: no end within 60 seconds (or no start at
    // all), a crash, and a non-zero exit code. A crash needs its own check because the exit code
    // means nothing then.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The PDF in a file of its own inside dir.
QString written(const QTemporaryDir& dir, const QByteArray& pdf, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure, so a truncated PDF never reaches a tool. The file is
    // closed, and its buffer written out, when the QFile goes out of scope, which is before the
    // caller hands the path on.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    return path;
}

// Page width and height in points, as pdfinfo reads them.
QSizeF pageSize(const QString& path)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    // A line such as "Page size: 226.77 x 400 pts" gives 226.77 and 400. Without a match the
    // result is an invalid size of -1 x -1, which fails the width checks of the callers.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// Text as pdftotext and the document can both give it: compatibility forms
// (the shaped letters) as their plain letters; without the direction marks
// pdftotext adds, the Arabic vowel marks (it hangs them on a neighbouring
// letter) and the blanks (it moves them across the edge of a run of the
// other direction: "150,000 د.ع" comes out as " 150,000د.ع").
QString normalised(const QString& text)
{
    QString result;
    // Normalising comes before the filter on purpose: an alef followed by a separate hamza above
    // (U+0654) is first composed into one letter, so the hamza survives although U+0654 lies in
    // the range dropped below.
    for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
        const char16_t u = c.unicode();
        const bool directionMark =
            u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
        const bool arabicMark = (u >= 0x064b && u <= 0x065f) || u == 0x0670;
        // Line breaks count as blanks too, so a phrase wrapped over two lines is still found. The
        // price is that neighbouring texts run together, and that a searched text holding blanks
        // or marks has to go through this function as well.
        if (!directionMark && !arabicMark && !c.isSpace())
            result += c;
    }
    return result;
}

// The final "-" sends the text to standard output, where run collects it, and the encoding matches
// fromUtf8. A failed tool gives an empty text, so a search for any non-empty part fails.
QString pageText(const QString& path)
{
    return normalised(QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                                          path, QStringLiteral("-")})));
}

// The page at 300 dots per inch.
QImage rendered(const QString& path)
{
    // Drops the four characters of ".pdf", so the path has to end in a three-letter extension:
    // "receipt.pdf" becomes "receipt". With -singlefile pdftoppm appends just ".png" and no page
    // number, which gives the name read back below.
    const QString stem = path.chopped(4);
    // pdftoppm writes its picture to a file and not to standard output, so the output of run
    // cannot prove success; the page counts as missing only when there is no PNG either.
    if (run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), path, stem})
            .isNull()
        && !QFile::exists(stem + QStringLiteral(".png")))
        return {};
    return QImage(stem + QStringLiteral(".png"));
}

// The QR texts on a picture.
QStringList readQrCodes(const QImage& picture)
{
    // ARGB32 pixels lie in memory as blue, green, red, alpha on a little-endian machine, which is
    // the BGRX layout named to ZXing. The view only points into this image, so the image has to
    // live until the codes are read.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // The row length in bytes is passed along because QImage may pad its lines; computing it from
    // the width is not something to rely on.
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::BGRX,
                                int(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    QStringList texts;
    // Every valid code on the page is returned, not just the first, so a caller comparing with a
    // one-element list also checks that there is no second code.
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            texts << QString::fromStdString(result.text());
    }
    return texts;
}

} // namespace tst_receipts

// Qt Test calls init before and cleanup after every data row, so each row gets its own world and
// folder. Most tests build a PDF in memory, store it through file(), and compare what the
// command-line tools read from it; the print tests go through the navigator of m_world and look at
// the page on top.
class TestReceipts : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // New for each data row, so fixed names such as single.pdf cannot meet a file left by an
    // earlier row.
    std::unique_ptr<QTemporaryDir> m_files;

    // Changes a copy of the current settings and puts the whole back, so the other settings keep
    // their values. The academic year is set on each call to one that no payment row carries, so a
    // test can tell from the page which of the two years was printed.
    void setHeader(const QString& title, const QString& subtitle)
    {
        AppSettings settings = appSettings();
        settings.printHeaderTitle = title;
        settings.printHeaderSubtitle = subtitle;
        settings.academicYear = QStringLiteral("2030-2031");
        services().setSettings(settings);
    }

    QString file(const QByteArray& pdf, const QString& name) { return tst_receipts::written(*m_files, pdf, name); }

    // Null while the top page is of another type, which lets the print tests poll it until the
    // preview appears.
    ShowPDF* preview() const { return qobject_cast<ShowPDF*>(m_world->navigator->topPage()); }

private slots:
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
        // The subtitle and the phone number set here are searched for in singleTexts; the subtitle
        // is expected there behind the words قسم الحسابات.
        setHeader(QStringLiteral("مدارس النخبة"), QStringLiteral("الفرع الثاني"));
        session().theAddress = QStringLiteral("بغداد - المنصور");
        session().thePhone = QStringLiteral("07701234567");
    }
    void cleanup()
    {
        // Also runs after a failed test, so no page or file is carried over to the next one.
        m_world.reset();
        m_files.reset();
    }

    void qrText_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << QStringList{QStringLiteral("1043")} << QStringLiteral("1043");
        QTest::newRow("three") << QStringList{QStringLiteral("1043"), QStringLiteral("1044"), QStringLiteral("1045")}
                               << QStringLiteral("1043,1044,1045");
        QTest::newRow("none") << QStringList() << QString();
    }
    void qrText()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, expected);
        // The numbers are joined by a comma without a blank, in the order given; an empty list
        // gives an empty text and not a lone separator.
        QCOMPARE(pay::ReceiptQrText(ids), expected);
    }

    // 80 mm wide; the combined receipt grows by one line a row.
    void pageSizes()
    {
        REQUIRE_INSTALLED(tst_receipts::havePoppler(), "pdfinfo, pdftotext or pdftoppm");
        const std::optional<QByteArray> single = pay::singleReceiptPdf(tst_receipts::paymentRow(1043, QStringLiteral("150000")));
        QVERIFY(single);
        const QSizeF singleSize = tst_receipts::pageSize(file(*single, QStringLiteral("single.pdf")));
        // 80 mm / 25.4 * 72 = 226.77 points; the tolerance covers the rounding in the printed
        // size.
        QVERIFY2(std::abs(singleSize.width() - 226.77) < 0.01, qPrintable(QString::number(singleSize.width())));
        QVERIFY(singleSize.height() > 300);
        qreal previous = 0;
        // The counts have to stay in ascending order, because each height is compared with the one
        // before it and has to be strictly greater.
        for (int rows : {1, 3, 10, 50}) {
            const std::optional<QByteArray> combined = pay::combinedReceiptPdf(tst_receipts::paymentRows(rows));
            QVERIFY(combined);
            const QSizeF size = tst_receipts::pageSize(file(*combined, QStringLiteral("combined%1.pdf").arg(rows)));
            QVERIFY2(std::abs(size.width() - 226.77) < 0.01, qPrintable(QString::number(size.width())));
            QVERIFY2(size.height() > previous, qPrintable(QStringLiteral("%1 rows: %2").arg(rows).arg(size.height())));
            previous = size.height();
        }
    }

    void singleTexts_data()
    {
        QTest::addColumn<QString>("money");
        QTest::addColumn<bool>("words");
        QTest::newRow("whole") << QStringLiteral("150000") << true;
        // 150000.00 is 150,000 exactly: printed so, with its words.
        QTest::newRow("decimal text") << QStringLiteral("150000.00") << true;
    }
    void singleTexts()
    {
        REQUIRE_INSTALLED(tst_receipts::havePoppler(), "pdfinfo, pdftotext or pdftoppm");
        QFETCH(QString, money);
        QFETCH(bool, words);
        const std::optional<QByteArray> pdf = pay::singleReceiptPdf(tst_receipts::paymentRow(1043, money));
        QVERIFY(pdf);
        const QString text = tst_receipts::pageText(file(*pdf, QStringLiteral("single.pdf")));
        // The page text has no blanks left, so each part is normalised the same way before the
        // search; "150,000 د.ع" would not be found as written.
        const auto holds = [&text](const QString& part) {
            return text.contains(tst_receipts::normalised(part));
        };
        QVERIFY2(holds(QStringLiteral("إيصال دفع")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("150,000 د.ع")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("05/03/2026")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("2:07 م")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("1043")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("أحمد علي حسن")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("قسم الحسابات الفرع الثاني")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("07701234567")), qPrintable(text));
        // The payment's own year, not the configured one.
        QVERIFY2(holds(QStringLiteral("2025-2026")), qPrintable(text));
        QVERIFY(!holds(QStringLiteral("2030-2031")));
        // The words are always made from "150000", whatever the row's money is, so the "150000.00"
        // row has to print the same words as the whole number.
        const QString inWords = Tafqeet::convert(QStringLiteral("150000")).trimmed();
        // An empty text is contained in every text, so without this check a conversion that
        // returns nothing would let the comparison below pass.
        QVERIFY(!inWords.isEmpty());
        QCOMPARE(holds(inWords), words);
    }

    void singleWithoutYear()
    {
        REQUIRE_INSTALLED(tst_receipts::havePoppler(), "pdfinfo, pdftotext or pdftoppm");
        Json row = tst_receipts::paymentRow(1043, QStringLiteral("150000"));
        // With the key gone the receipt has to fall back on the configured year, the 2030-2031 set
        // by setHeader in init.
        row.erase("year");
        const std::optional<QByteArray> pdf = pay::singleReceiptPdf(row);
        QVERIFY(pdf);
        const QString text = tst_receipts::pageText(file(*pdf, QStringLiteral("single.pdf")));
        // Searched without normalising, since digits and a plain hyphen pass through it unchanged.
        QVERIFY2(text.contains(QStringLiteral("2030-2031")), qPrintable(text));
    }

    void combinedTexts()
    {
        REQUIRE_INSTALLED(tst_receipts::havePoppler(), "pdfinfo, pdftotext or pdftoppm");
        // Two amounts carry decimals so that rounding would show, and the last row has a payment
        // type that the receipt does not know.
        QList<Json> rows{tst_receipts::paymentRow(1043, QStringLiteral("100000.4")),
                         tst_receipts::paymentRow(1044, QStringLiteral("50000.2"), QStringLiteral("books")),
                         tst_receipts::paymentRow(1045, QStringLiteral("7500"), QStringLiteral("xyz"))};
        rows[1]["money"] = 50000.2;  // a JSON number counts as its text
        // One differing year is enough to make the receipt print a year for each row, checked
        // further down.
        rows[1]["year"] = "2026-2027";
        const std::optional<QByteArray> pdf = pay::combinedReceiptPdf(rows);
        QVERIFY(pdf);
        const QString text = tst_receipts::pageText(file(*pdf, QStringLiteral("combined.pdf")));
        const auto holds = [&text](const QString& part) {
            return text.contains(tst_receipts::normalised(part));
        };
        QVERIFY2(holds(QStringLiteral("إيصال دفع مجمّع")), qPrintable(text));
        // Every amount exact, and the total the sum of the lines:
        // 100000.4 + 50000.2 + 7500 = 157500.6.
        QVERIFY2(holds(QStringLiteral("100,000.4 د.ع")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("50,000.2 د.ع")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("7,500 د.ع")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("157,500.6 د.ع")), qPrintable(text));
        // Rounding 157500.6 to a whole number would give 157,501, so this text on the page would
        // mean that the fraction was lost.
        QVERIFY2(!holds(QStringLiteral("157,501")), qPrintable(text));
        // The total in words, fraction included: one hundred and fifty-seven thousand five
        // hundred, point six.
        QVERIFY2(holds(QStringLiteral("مائة وسبعة وخمسون ألفًا وخمسمائة فاصلة ستة")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("كتب")), qPrintable(text));
        // The numbers of all rows are also printed as text, in row order, in the same form that
        // ReceiptQrText gives.
        QVERIFY2(holds(QStringLiteral("1043,1044,1045")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("05/03/2026")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("2:07 م")), qPrintable(text));
        // The years differ: each row's own.
        QVERIFY2(holds(QStringLiteral("2025-2026")), qPrintable(text));
        QVERIFY2(holds(QStringLiteral("2026-2027")), qPrintable(text));
        // The unknown code and the tuition row both read as tuition.
        QCOMPARE(text.count(tst_receipts::normalised(QStringLiteral("قسط دراسي"))), 2);
    }

    // The QR code of the rendered page holds the receipt numbers.
    void qrCodes_data()
    {
        QTest::addColumn<int>("rows");  // 0: the single receipt
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("artifact");
        // The pictures go to one artifacts folder, so each row needs a file name of its own or it
        // would overwrite another's.
        QTest::newRow("single") << 0 << QStringLiteral("1043") << QStringLiteral("receipt_single.png");
        QTest::newRow("combined of one") << 1 << QStringLiteral("1043") << QStringLiteral("receipt_combined_1.png");
        QTest::newRow("combined of three")
            << 3 << QStringLiteral("1043,1044,1045") << QStringLiteral("receipt_combined_3.png");
    }
    void qrCodes()
    {
        REQUIRE_INSTALLED(tst_receipts::havePoppler(), "pdfinfo, pdftotext or pdftoppm");
        QFETCH(int, rows);
        QFETCH(QString, expected);
        QFETCH(QString, artifact);
        const std::optional<QByteArray> pdf =
            rows == 0 ? pay::singleReceiptPdf(tst_receipts::paymentRow(1043, QStringLiteral("150000")))
                      : pay::combinedReceiptPdf(tst_receipts::paymentRows(rows));
        QVERIFY(pdf);
        const QImage page = tst_receipts::rendered(file(*pdf, QStringLiteral("receipt.pdf")));
        QVERIFY(!page.isNull());
        // Saved before the code is read, so the picture is there to look at when the comparison
        // below fails.
        QVERIFY(page.save(QDir(hometest::artifactsDir()).filePath(artifact)));
        // Compares the whole list: exactly one QR code, holding the numbers and nothing more.
        QCOMPARE(tst_receipts::readQrCodes(page), QStringList{expected});
    }

    void headerLeftOutWhenUnset()
    {
        REQUIRE_INSTALLED(tst_receipts::havePoppler(), "pdfinfo, pdftotext or pdftoppm");
        const Json row = tst_receipts::paymentRow(1043, QStringLiteral("150000"));
        const std::optional<QByteArray> full = pay::singleReceiptPdf(row);
        // The order matters: the settings take effect when a receipt is built, so the full one is
        // built before they are cleared and the bare one after, from the same row.
        setHeader(QString(), QString());
        const std::optional<QByteArray> bare = pay::singleReceiptPdf(row);
        QVERIFY(full && bare);
        const QString fullPath = file(*full, QStringLiteral("full.pdf"));
        const QString barePath = file(*bare, QStringLiteral("bare.pdf"));
        const QString text = tst_receipts::pageText(barePath);
        // The label in front of the subtitle has to go with it; leaving only the subtitle empty
        // would still print these words.
        QVERIFY2(!text.contains(tst_receipts::normalised(QStringLiteral("قسم الحسابات"))), qPrintable(text));
        QVERIFY2(text.contains(tst_receipts::normalised(QStringLiteral("إيصال دفع"))), qPrintable(text));
        // The header must not leave a gap behind: the page itself gets shorter, not just emptier.
        QVERIFY(tst_receipts::pageSize(barePath).height() < tst_receipts::pageSize(fullPath).height());
    }

    void buildFailures_data()
    {
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("badMoney");
        QTest::newRow("money not a number") << QStringLiteral("abc") << QStringLiteral("2026-03-05 14:07:00") << true;
        // Well formed as a number, but beyond the range of a double, where it would become
        // infinite; it has to be refused like a text that is no number.
        QTest::newRow("money not finite") << QStringLiteral("1e999") << QStringLiteral("2026-03-05 14:07:00") << true;
        QTest::newRow("date not a date") << QStringLiteral("150000") << QStringLiteral("05-03-2026 later") << false;
        // The date key stays in the row and only its text is empty, unlike the erased year in
        // singleWithoutYear.
        QTest::newRow("no date") << QStringLiteral("150000") << QString() << false;
    }
    void buildFailures()
    {
        QFETCH(QString, money);
        QFETCH(QString, date);
        QFETCH(bool, badMoney);
        Json row = tst_receipts::paymentRow(1043, money);
        row["date"] = json::toStd(date);
        QString error;
        QVERIFY(!pay::singleReceiptPdf(row, &error));
        QVERIFY(!error.isEmpty());
        // A combined receipt reads every row's money and every row's date,
        // and names the payment whose one does not read.
        error.clear();
        // The good row comes first, so a builder that looked only at the first row would succeed
        // here. The call further down swaps the two, so the faulty row is caught in either place.
        QVERIFY(!pay::combinedReceiptPdf({tst_receipts::paymentRow(1044, QStringLiteral("5")), row}, &error));
        // This comparison is exact, with no normalising, so the expected text needs the same
        // direction characters around the number that bidi::isolate puts there. The number has to
        // be 1043, the faulty row, and not 1044.
        QCOMPARE(error, badMoney ? pay::unreadableAmountText(QStringLiteral("1043"))
                                 : QStringLiteral("تاريخ الدفعة رقم ") + bidi::isolate(QStringLiteral("1043"))
                                       + QStringLiteral(" غير صالح"));
        error.clear();
        QVERIFY(!pay::combinedReceiptPdf({row, tst_receipts::paymentRow(1044, QStringLiteral("5"))}, &error));
        QVERIFY(!error.isEmpty());

        // Printing shows the failure and opens nothing.
        error.clear();
        // Fetches the single receipt's own reason again, because error last held that of the
        // combined one and printSingleReceipt is expected to show this text.
        QVERIFY(!pay::singleReceiptPdf(row, &error));
        QWidget* page = m_world->show(new QWidget);
        // Taken after the page is shown, so the comparison below sees only what the print call
        // itself would add.
        const int depth = m_world->navigator->depth();
        QVERIFY(!pay::printSingleReceipt(page, row));
        // Any page change still under way is completed first, so that the depth compared next is
        // the final one.
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), depth);
        QVERIFY(admintest::shownMessage(page).contains(error));
    }

    void combinedWithoutRows()
    {
        QString error;
        // An empty list is refused with a reason and does not give a receipt with a total of zero.
        QVERIFY(!pay::combinedReceiptPdf({}, &error));
        QVERIFY(!error.isEmpty());
        QWidget* page = m_world->show(new QWidget);
        const int depth = m_world->navigator->depth();
        QVERIFY(!pay::printCombinedReceipt(page, {}));
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), depth);
        QVERIFY(!admintest::shownMessage(page).isEmpty());
    }

    // The student's name becomes one safe file name in the private printout
    // folder; the preview gets the name as it is.
    void fileNames_data()
    {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("singleFile");
        QTest::addColumn<QString>("combinedFile");
        // Only the slash is replaced, the dots stay: "../x" becomes ".._x", which no longer leads
        // out of the folder.
        QTest::newRow("parent folder") << QStringLiteral("../x") << QStringLiteral("pay_.._x.pdf")
                                       << QStringLiteral("pay_multi_.._x.pdf");
        QTest::newRow("separator") << QStringLiteral("a/b") << QStringLiteral("pay_a_b.pdf")
                                   << QStringLiteral("pay_multi_a_b.pdf");
        // The lone colon becomes an underscore, which follows the one of the prefix: "pay_" + "_"
        // + ".pdf".
        QTest::newRow("colon") << QStringLiteral(":") << QStringLiteral("pay__.pdf") << QStringLiteral("pay_multi__.pdf");
        QTest::newRow("arabic") << QStringLiteral("أحمد علي") << QStringLiteral("pay_أحمد علي.pdf")
                                << QStringLiteral("pay_multi_أحمد علي.pdf");
    }
    void fileNames()
    {
        QFETCH(QString, student);
        QFETCH(QString, singleFile);
        QFETCH(QString, combinedFile);
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        // The cache folder of this run only.
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        // Has to be set before printoutDirectory is asked for, as the folder is looked up below
        // this path.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(temporary.path()));
        // Restores the variable on every way out, including the early return of a failed check.
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing, so the two are put back differently. Declared after the temporary folder, the
        // guard runs before that folder is removed.
        const auto restore = qScopeGuard([&oldCache] {
            if (oldCache.isNull())
                qunsetenv("XDG_CACHE_HOME");
            else
                qputenv("XDG_CACHE_HOME", oldCache);
        });
        const QString folder = privatestorage::printoutDirectory();
        QVERIFY(folder.startsWith(temporary.path()));

        Json row = tst_receipts::paymentRow(1043, QStringLiteral("150000"));
        row["student"] = json::toStd(student);
        QWidget* page = m_world->show(new QWidget);

        QVERIFY(pay::printSingleReceipt(page, row));
        // The preview may appear only after the print call has returned, so it is waited for, up
        // to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(preview(), 30000);
        m_world->navigator->finishTransition();
        // The preview keeps the raw name: for "../x" it is "../x.pdf", while the file on disk is
        // pay_.._x.pdf.
        QCOMPARE(preview()->fileName(), student + QStringLiteral(".pdf"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{singleFile});
        QFile single(QDir(folder).filePath(singleFile));
        QVERIFY(single.open(QIODevice::ReadOnly));
        // The file on disk and the preview have to hold the same bytes, so what is printed is what
        // was shown.
        QCOMPARE(single.readAll(), preview()->pdf());

        QVERIFY(pay::printCombinedReceipt(preview(), {row}));
        // A preview is already on top from the first print, so waiting for one to exist would
        // succeed at once; the "_multi" name tells the new one apart.
        QTRY_COMPARE_WITH_TIMEOUT(preview()->fileName(), student + QStringLiteral("_multi.pdf"), 30000);
        m_world->navigator->finishTransition();
        QVERIFY(QFile::exists(QDir(folder).filePath(combinedFile)));
        // Nothing was written beside the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
        // The system's temporary folder is checked under the same names, since a receipt holds
        // personal data and belongs in the private folder only.
        QVERIFY(!QFile::exists(QDir::temp().filePath(singleFile)));
        QVERIFY(!QFile::exists(QDir::temp().filePath(combinedFile)));
    }

    // Printing again replaces the file of the same name.
    void sameNameReplaced()
    {
        QTemporaryDir cache;
        QVERIFY(cache.isValid());
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const auto restore = qScopeGuard([&oldCache] {
            if (oldCache.isNull())
                qunsetenv("XDG_CACHE_HOME");
            else
                qputenv("XDG_CACHE_HOME", oldCache);
        });
        // Looked up after the variable is changed, so that it points into this test's own cache.
        const QDir folder(privatestorage::printoutDirectory());
        QWidget* page = m_world->show(new QWidget);
        QVERIFY(pay::printSingleReceipt(page, tst_receipts::paymentRow(1043, QStringLiteral("150000"))));
        QTRY_VERIFY_WITH_TIMEOUT(preview(), 30000);
        m_world->navigator->finishTransition();
        // Printed again (from the page now shown) under the same name.
        ShowPDF* first = preview();
        // Another payment of the same student: the file name comes from the name alone, so 1043
        // and 1099 share it although their contents differ.
        QVERIFY(pay::printSingleReceipt(first, tst_receipts::paymentRow(1099, QStringLiteral("20000"))));
        // The old page is only compared by its address here and not used again, as it may be gone
        // once the new preview is on top.
        QTRY_VERIFY_WITH_TIMEOUT(preview() != first, 30000);
        m_world->navigator->finishTransition();
        const QString path = folder.filePath(QStringLiteral("pay_أحمد علي حسن.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(preview());
        // The file has to match the second preview, so the later print won and left no rest of the
        // earlier content.
        QCOMPARE(file.readAll(), preview()->pdf());
        // One file left shows that the second print replaced the first and did not add a numbered
        // copy.
        QCOMPARE(folder.entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
    }
};

// The .moc include after it is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
VELMORA_TEST_MAIN(TestReceipts)
#include "tst_receipts.moc"
