// Receipt check by QR code: receipts printed by the app read back from a
// picture, the QR text rule (receipt numbers only, nothing sent otherwise),
// the payCheck answers, unreadable files and pictures, a cancelled dialog,
// and the camera screen fed by a fake frame source.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "Admin/LoginQrPayload.h"
#include "Admin/Pay/PayCheck.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Admin/Pay/QRScannerScreen.h"
#include "Model/SessionValues.h"
#include "Services/Network/Json.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Qr/QrPlugin.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "QrPicture.h"
#include "TestMain.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTransform>
#include <QtTest>

#include <memory>
#include <optional>

namespace tst_paycheck {

const QString kCheckPath = QStringLiteral("API/Admin_kw/Pay/payCheck");
const QString kMultiplePath = QStringLiteral("API/Admin_kw/Pay/payCheckMultiple");
// Upper limit for the waits below. They end as soon as their condition holds, so the length only
// costs time when a test fails.
constexpr int kTimeoutMs = 20000;

// A QR code of text drawn by libqrencode: module pixels per module, with the
// four-module quiet zone on white.
QImage qrPicture(const QByteArray& text, int module = 8)
{
    return testqr::picture(text, module);
}

// The code scaled by factor and turned by degrees on a larger white page.
QImage turnedPicture(const QImage& code, qreal factor, qreal degrees)
{
    // A square turned by any angle needs at most 1.414 times its side, so 1.6 keeps the corners on
    // the page with white around them. A 174 pixel code at factor 1.7 is 295.8 wide with a
    // diagonal of about 418, and the page side is int(473.28) = 473.
    const int side = int(code.width() * factor * 1.6);
    QImage page(side, side, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Painter transforms reach the image in reverse order: the code is centred on the origin,
    // scaled, turned about its own centre and last moved to the middle of the page. Moving after
    // turning would swing it off the page.
    painter.translate(side / 2.0, side / 2.0);
    painter.rotate(degrees);
    painter.scale(factor, factor);
    painter.drawImage(QPointF(-code.width() / 2.0, -code.height() / 2.0), code);
    return page;
}

// One payment in the shape payCheck answers with. Every value is a string, the number and the
// amount included; only the number, amount and type vary between callers.
Json paymentRow(int payId, const QString& money, const QString& type)
{
    return Json{{"pay_id", json::toStd(QString::number(payId))},
                {"stud_id", "1001"},
                {"student", "أحمد علي حسن"},
                {"title", "خامس ابتدائي"},
                {"payment_type", json::toStd(type)},
                {"money", json::toStd(money)},
                {"currency", "د.ع"},
                {"payment_method", "نقداً"},
                {"year", "2026-2027"},
                {"date", "2026-03-05 14:07:00"}};
}

// The first page of a PDF as a picture, or a null image without pdftoppm.
QImage renderedPdf(const QByteArray& pdf, const QString& folder)
{
    // A missing tool, a failed write and a failed run all end in the same null image, which
    // callers hand to REQUIRE_INSTALLED before they use the picture.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(QStringLiteral("receipt.pdf"));
    QFile file(path);
    // write returns the number of bytes taken, so a short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closing flushes the buffered bytes; the other process would otherwise read a file that may
    // be cut short.
    file.close();
    const QString stem = QDir(folder).filePath(QStringLiteral("receipt"));
    QProcess process;
    // With -singlefile the tool writes one page and adds no page number to the name, which is why
    // the result can be read back as the stem plus .png.
    process.start(tool, {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                         path, stem});
    // The wait also returns false when the program could not be started or is still running after
    // 60 seconds, so the exit code is read only for a run that ended.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QImage(stem + QStringLiteral(".png"));
}

// Frames handed in by the test instead of a camera.
class FakeFrameSource final : public QrFrameSource {
public:
    // One entry for each start in call order, true for the back camera. The whole history is kept
    // so that a test can tell a restart of this source from a first start of a new one.
    QList<bool> starts;
    int stops = 0;
    void start(bool back) override { starts.append(back); }
    void stop() override { ++stops; }
    // Tests look at the scanner right after send without running the event loop, so they count on
    // the frame being handled inside the emit.
    void send(const QImage& frame) { emit frameReady(frame); }
};

} // namespace tst_paycheck

// Qt Test runs initTestCase once, and init and cleanup around every data row, so each row gets its
// own world, picker and page. The temporary folder and the remembered reader path are shared by
// all rows.
class tst_PayCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void receiptTextRule_data();
    void receiptTextRule();
    void singleReceiptOpensDetails();
    void combinedReceiptOpensCombinedDetails();
    void qrTexts_data();
    void qrTexts();
    void scaledAndTurnedCode();
    void payCheckAnswers_data();
    void payCheckAnswers();
    void unreadablePictures_data();
    void unreadablePictures();
    void cancelledDialog();
    void cameraReadsFirstCode();
    void cameraLongPressSwitches();
    void withoutCamera();
    void withoutTheReader_data();
    void withoutTheReader();
    void registeredByName();

private:
    SchoolServer& server() { return m_world->server(); }
    // Returns null if the world did not come up, so each test verifies the pointer first. The page
    // is handed to the world; tests keep a plain pointer and do not delete it.
    PayCheck* openPage()
    {
        if (!m_world->ready)
            return nullptr;
        return m_world->show(new PayCheck);
    }
    // PNG is lossless, so the module edges reach the reader as drawn. A failed save gives an empty
    // path. The folder is shared, so a repeated name overwrites the earlier picture.
    QString savePicture(const QImage& image, const QString& name)
    {
        const QString path = m_files->filePath(name);
        return image.save(path, "PNG") ? path : QString();
    }
    // Picks path as the picture and waits until its check has ended.
    bool checkPicture(PayCheck* page, const QString& path)
    {
        // The picker answers with this path when the page asks, so it has to be set before the
        // tap.
        m_picker->next = path;
        // The spy has to exist before the tap, or a check that ends during the tap would go unseen
        // and the wait would run into its timeout.
        QSignalSpy finished(page, &PayCheck::checkFinished);
        hometest::tap(page->pictureButton());
        return QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, tst_paycheck::kTimeoutMs);
    }
    QString topScreen() const
    {
        m_world->navigator->finishTransition();
        QWidget* top = m_world->navigator->topPage();
        return top ? top->objectName() : QString();
    }

    std::unique_ptr<hometest::World> m_world;
    // Shared with the platform services; the test keeps its own handle to choose the next answer
    // and to read how often the picker was asked.
    std::shared_ptr<admintest::PresetPicker> m_picker;
    std::unique_ptr<QTemporaryDir> m_files;
    // Lent by address to the message host of every world, so it lives in the test object and not
    // in init.
    ManualScheduler m_scheduler;
    // The reader path as it was before any test changed it; cleanup puts it back.
    QString m_builtReader;
    // Empty means the details screen was not opened. A screen opened with no arguments would still
    // leave a value here, an empty map, so the two cases stay apart.
    std::optional<QVariantMap> m_details;
    std::optional<QVariantMap> m_multiple;
};

void tst_PayCheck::initTestCase()
{
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    // Taken once before the first test, because withoutTheReader points the path elsewhere.
    m_builtReader = qrplugin::pluginPath();
}

void tst_PayCheck::init()
{
    // A world that fails to start ends init here, and Qt Test then does not run the test function.
    m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    new MessageHost(m_world->window.get(), &m_scheduler);
    m_picker = std::make_shared<admintest::PresetPicker>();
    platform().setFilePicker(m_picker);
    // Values left by the row before would make a screen look opened in this one.
    m_details.reset();
    m_multiple.reset();
    // Stand-ins that record what they were opened with.
    screens::registerScreen(QStringLiteral("PayDetails"), [this](const QVariantMap& arguments) -> QWidget* {
        m_details = arguments;
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("detailsStandIn"));
        return page;
    });
    screens::registerScreen(QStringLiteral("PayDetailsMultiple"), [this](const QVariantMap& arguments) -> QWidget* {
        m_multiple = arguments;
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("combinedStandIn"));
        return page;
    });
}

// Runs after failed tests as well, since a failed QVERIFY only returns from the test function.
// Whatever a test changed outside its own world is undone here.
void tst_PayCheck::cleanup()
{
    qrplugin::setPluginPath(m_builtReader);
    // Some factories capture local variables of the test by reference. Those are gone once the
    // test function has returned, so the factory must not be called after this point.
    qrscan::setSourceFactory({});
    // The world, and the page in it, goes before the picker and the screen factories it could call
    // on.
    m_world.reset();
    platform().setFilePicker(nullptr);
    screens::unregisterScreen(QStringLiteral("PayDetails"));
    screens::unregisterScreen(QStringLiteral("PayDetailsMultiple"));
    screens::unregisterScreen(QStringLiteral("PayCheck"));
}

// The rule is all or nothing: one part that is not a plain number rejects the whole text, and the
// good numbers beside it are not returned. Blanks are allowed around the text and around each
// part.
void tst_PayCheck::receiptTextRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<bool>("valid");
    QTest::newRow("one") << QStringLiteral("1043") << QStringList{QStringLiteral("1043")} << true;
    QTest::newRow("one padded") << QStringLiteral("  1043\n") << QStringList{QStringLiteral("1043")} << true;
    QTest::newRow("two") << QStringLiteral("1043,1044") << QStringList{QStringLiteral("1043"), QStringLiteral("1044")}
                         << true;
    QTest::newRow("blanks") << QStringLiteral(" 1043 , 1044 ")
                            << QStringList{QStringLiteral("1043"), QStringLiteral("1044")} << true;
    // Splitting gives 1043, an empty part and 1044. The empty part is not skipped, so the text is
    // refused.
    QTest::newRow("empty part") << QStringLiteral("1043,,1044") << QStringList() << false;
    QTest::newRow("trailing comma") << QStringLiteral("1043,") << QStringList() << false;
    QTest::newRow("letters") << QStringLiteral("a,,b") << QStringList() << false;
    QTest::newRow("sign") << QStringLiteral("-5") << QStringList() << false;
    QTest::newRow("decimal") << QStringLiteral("10.5") << QStringList() << false;
    // Unicode counts these as digits and QChar::isDigit accepts them, so this row holds the rule
    // to 0 to 9.
    QTest::newRow("arabic digits") << QStringLiteral("١٠٤٣") << QStringList() << false;
    QTest::newRow("empty") << QString() << QStringList() << false;
}

void tst_PayCheck::receiptTextRule()
{
    QFETCH(QString, text);
    QFETCH(QStringList, numbers);
    QFETCH(bool, valid);
    // No value means the text was refused, which differs from an empty list. The numbers are
    // compared for valid rows only, as reading an empty optional is undefined.
    const std::optional<QStringList> read = PayCheck::receiptNumbers(text);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, numbers);
}

// Goes the whole way of a printed receipt: the app makes the PDF, it is rendered to pixels, saved,
// picked, decoded and looked up, and the details screen opens with the answer.
void tst_PayCheck::singleReceiptOpensDetails()
{
    PayCheck* page = openPage();
    QVERIFY(page);
    const std::optional<QByteArray> pdf =
        pay::singleReceiptPdf(tst_paycheck::paymentRow(1001, QStringLiteral("250000"), QStringLiteral("tuition")));
    QVERIFY(pdf);
    const QImage receipt = tst_paycheck::renderedPdf(*pdf, m_files->path());
    REQUIRE_INSTALLED(!receipt.isNull(), "pdftoppm");
    const int depth = m_world->navigator->depth();
    QVERIFY(checkPicture(page, savePicture(receipt, QStringLiteral("single.png"))));
    // checkFinished may come before the new screen is on the stack, so the depth is waited for. It
    // is compared with the depth before the tap, not with a fixed number.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, tst_paycheck::kTimeoutMs);
    QCOMPARE(topScreen(), QStringLiteral("detailsStandIn"));

    const QList<RecordedRequest> requests = server().requestsTo(tst_paycheck::kCheckPath);
    // Exactly one request: neither a repeated lookup nor a missing one would pass.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().formValue(QStringLiteral("payId")), QStringLiteral("1001"));
    QCOMPARE(requests.first().formValue(QStringLiteral("code")), session().seasonCodeText());
    QVERIFY(m_details);
    // No server fault is set in this test, so the payment is the server's own row for 1001 and not
    // the row the receipt was printed from.
    const std::optional<Json> payment = screens::row(*m_details, QStringLiteral("paymentJson"));
    QVERIFY(payment && payment->is_object());
    QCOMPARE(json::field(*payment, "pay_id"), QStringLiteral("1001"));
    QCOMPARE(json::field(*payment, "student"), QStringLiteral("أحمد علي حسن"));
    QVERIFY(!page->isBusy());
    QVERIFY(page->pictureButton()->isEnabled());
}

void tst_PayCheck::combinedReceiptOpensCombinedDetails()
{
    PayCheck* page = openPage();
    QVERIFY(page);
    // Two payments on one receipt share a single QR code, which has to bring back both numbers in
    // the printed order.
    const std::optional<QByteArray> pdf =
        pay::combinedReceiptPdf({tst_paycheck::paymentRow(1001, QStringLiteral("250000"), QStringLiteral("tuition")),
                                 tst_paycheck::paymentRow(1002, QStringLiteral("50000"), QStringLiteral("transport"))});
    QVERIFY(pdf);
    const QImage receipt = tst_paycheck::renderedPdf(*pdf, m_files->path());
    REQUIRE_INSTALLED(!receipt.isNull(), "pdftoppm");
    const int depth = m_world->navigator->depth();
    QVERIFY(checkPicture(page, savePicture(receipt, QStringLiteral("combined.png"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, tst_paycheck::kTimeoutMs);
    QCOMPARE(topScreen(), QStringLiteral("combinedStandIn"));
    QVERIFY(m_multiple);
    QCOMPARE(m_multiple->value(QStringLiteral("payIds")).toStringList(),
             (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    // A combined receipt is not looked up by this page; the numbers go on to the combined screen,
    // and payCheck gets no request.
    QVERIFY(server().requestsTo(tst_paycheck::kCheckPath).isEmpty());
    QVERIFY(!m_details);
}

// Each row fills exactly one of sentPayId, combined and message; the two left empty tell the test
// what must not happen.
void tst_PayCheck::qrTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("sentPayId");
    QTest::addColumn<QStringList>("combined");
    QTest::addColumn<QString>("message");
    const QStringList pair{QStringLiteral("1043"), QStringLiteral("1044")};
    QTest::newRow("one number") << QByteArray("1043") << QStringLiteral("1043") << QStringList() << QString();
    QTest::newRow("one number padded") << QByteArray(" 1043 ") << QStringLiteral("1043") << QStringList() << QString();
    QTest::newRow("two numbers") << QByteArray("1043,1044") << QString() << pair << QString();
    QTest::newRow("blanks around commas") << QByteArray(" 1043 , 1044 ") << QString() << pair << QString();
    QTest::newRow("letters and empty part") << QByteArray("a,,b") << QString() << QStringList()
                                            << PayCheck::invalidCodeText();
    // The password holds a comma, the character that also separates receipt numbers. The card must
    // be refused as a whole, so that no part of a login is sent to payCheck.
    loginqr::LoginQrPayload card;
    card.username = Json("ahmed.ali");
    card.password = QStringLiteral("s3cret,pass");
    card.system = QString::fromLatin1(loginqr::kStudentSystem);
    QTest::newRow("login card") << card.toBytes() << QString() << QStringList() << PayCheck::invalidCodeText();
}

void tst_PayCheck::qrTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, sentPayId);
    QFETCH(QStringList, combined);
    QFETCH(QString, message);
    // Whatever the number, the server knows it here.
    server().setFault(tst_paycheck::kCheckPath,
                      admintest::answer(QByteArray("[") + json::dumpText(tst_paycheck::paymentRow(
                                                               1043, QStringLiteral("150000"), QStringLiteral("tuition")))
                                                               .toUtf8()
                                        + QByteArray("]")));
    PayCheck* page = openPage();
    QVERIFY(page);
    const QImage code = tst_paycheck::qrPicture(text);
    QVERIFY(!code.isNull());
    const int depth = m_world->navigator->depth();
    QVERIFY(checkPicture(page, savePicture(code, QStringLiteral("code.png"))));
    QVERIFY(!page->isBusy());

    const QList<RecordedRequest> requests = server().requestsTo(tst_paycheck::kCheckPath);
    // An empty sentPayId is a check too: the other branch demands that nothing at all went to
    // payCheck.
    if (!sentPayId.isEmpty()) {
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().formValue(QStringLiteral("payId")), sentPayId);
        // Only one of the two branches that expect a new screen applies in a row, so both compare
        // with the same starting depth plus one.
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, tst_paycheck::kTimeoutMs);
        QCOMPARE(topScreen(), QStringLiteral("detailsStandIn"));
        const std::optional<Json> payment = screens::row(*m_details, QStringLiteral("paymentJson"));
        QVERIFY(payment);
        QCOMPARE(json::field(*payment, "pay_id"), QStringLiteral("1043"));
    } else {
        QVERIFY(requests.isEmpty());
    }
    if (!combined.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, tst_paycheck::kTimeoutMs);
        QCOMPARE(topScreen(), QStringLiteral("combinedStandIn"));
        QCOMPARE(m_multiple->value(QStringLiteral("payIds")).toStringList(), combined);
    } else {
        QVERIFY(!m_multiple);
    }
    if (!message.isEmpty()) {
        QCOMPARE(admintest::shownMessage(page), message);
        QCOMPARE(m_world->navigator->depth(), depth);
        QVERIFY(server().requestsTo(tst_paycheck::kMultiplePath).isEmpty());
    }
}

void tst_PayCheck::scaledAndTurnedCode()
{
    PayCheck* page = openPage();
    QVERIFY(page);
    // Modules of 6 pixels become 10.2 pixels wide and lie at 33 degrees, so their edges match the
    // pixel grid in neither direction.
    const QImage turned = tst_paycheck::turnedPicture(tst_paycheck::qrPicture("1001", 6), 1.7, 33);
    const int depth = m_world->navigator->depth();
    QVERIFY(checkPicture(page, savePicture(turned, QStringLiteral("turned.png"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, tst_paycheck::kTimeoutMs);
    const QList<RecordedRequest> requests = server().requestsTo(tst_paycheck::kCheckPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().formValue(QStringLiteral("payId")), QStringLiteral("1001"));
    // The local server's own row for that number.
    const std::optional<Json> payment = screens::row(*m_details, QStringLiteral("paymentJson"));
    QVERIFY(payment);
    QCOMPARE(json::field(*payment, "pay_id"), QStringLiteral("1001"));
}

void tst_PayCheck::payCheckAnswers_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    // An empty answer sets no fault, so here the server itself decides about a number it does not
    // know. The next two rows give other forms of the same result, an empty list and null.
    QTest::newRow("unknown number") << QByteArray("987654") << QString() << PayCheck::unknownText();
    QTest::newRow("empty list") << QByteArray("1001") << QStringLiteral("[]") << PayCheck::unknownText();
    QTest::newRow("null") << QByteArray("1001") << QStringLiteral("null") << PayCheck::unknownText();
    // What is not a list of payments is a failure, never "no such payment"
    // nor a payment to open.
    const QString unreadable = QStringLiteral("تعذرت قراءة رد الخادم");
    QTest::newRow("list of a number") << QByteArray("1001") << QStringLiteral("[5]") << unreadable;
    QTest::newRow("list of false") << QByteArray("1001") << QStringLiteral("[false]") << unreadable;
    // Valid JSON and a list of objects, yet without pay_id the row cannot be opened as a payment.
    // The next row has the number but text in place of the amount.
    QTest::newRow("row without its number")
        << QByteArray("1001") << QStringLiteral(R"([{"student":"X","money":"100","currency":"د.ع"}])") << unreadable;
    QTest::newRow("text where the amount is")
        << QByteArray("1001") << QStringLiteral(R"([{"pay_id":"1001","student":"X","money":"مئة"}])") << unreadable;
    QTest::newRow("404") << QByteArray("1001") << QStringLiteral("404") << QStringLiteral("الرابط غير موجود");
    QTest::newRow("dropped connection") << QByteArray("1001") << QStringLiteral("drop")
                                        << QStringLiteral("تعذر الاتصال بالإنترنت");
    QTest::newRow("not JSON") << QByteArray("1001") << QStringLiteral("garbage") << PayCheck::noCodeText();
}

void tst_PayCheck::payCheckAnswers()
{
    QFETCH(QByteArray, number);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    // 404, drop and garbage are keywords for special faults; any other text that is not empty is
    // sent as the response body. The 404 carries an empty list as its body, so the status has to
    // win over the body, or the page would say the payment is unknown.
    if (answer == QStringLiteral("404"))
        server().setFault(tst_paycheck::kCheckPath, admintest::answer("[]", 404));
    else if (answer == QStringLiteral("drop"))
        server().setFault(tst_paycheck::kCheckPath, admintest::dropped());
    else if (answer == QStringLiteral("garbage"))
        server().setFault(tst_paycheck::kCheckPath, admintest::notJson());
    else if (!answer.isEmpty())
        server().setFault(tst_paycheck::kCheckPath, admintest::answer(answer.toUtf8()));
    PayCheck* page = openPage();
    QVERIFY(page);
    const int depth = m_world->navigator->depth();
    QVERIFY(checkPicture(page, savePicture(tst_paycheck::qrPicture(number), QStringLiteral("answer.png"))));
    // A dropped connection may be retried by the network layer.
    if (answer == QStringLiteral("drop"))
        QVERIFY(!server().requestsTo(tst_paycheck::kCheckPath).isEmpty());
    else
        QCOMPARE(server().requestsTo(tst_paycheck::kCheckPath).size(), 1);
    QCOMPARE(admintest::shownMessage(page), message);
    QCOMPARE(m_world->navigator->depth(), depth);
    // None of these answers may open a screen, and both buttons must work again afterwards, so a
    // failed check can be followed by another.
    QVERIFY(!m_details);
    QVERIFY(!page->isBusy());
    QVERIFY(page->cameraButton()->isEnabled());
    QVERIFY(page->pictureButton()->isEnabled());
}

void tst_PayCheck::unreadablePictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The bytes are stored under a .png name in every row, so the message has to come from the
    // content and not from the extension.
    QTest::newRow("text file") << QByteArray("1043 is not a picture\n") << PayCheck::unreadableImageText();
    QTest::newRow("empty file") << QByteArray() << PayCheck::unreadableImageText();
    // A picture that loads well but holds no code must give a different message from a file that
    // cannot be loaded.
    QImage plain(320, 240, QImage::Format_RGB32);
    plain.fill(QColor(40, 120, 200));
    // The painter is a temporary that ends with this statement, so painting is complete before the
    // picture is saved.
    QPainter(&plain).fillRect(40, 40, 120, 80, Qt::white);
    QByteArray png;
    {
        // The inner scope closes the buffer before its bytes go into the data row.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        plain.save(&buffer, "PNG");
    }
    QTest::newRow("picture without a code") << png << PayCheck::noCodeText();
}

void tst_PayCheck::unreadablePictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_files->filePath(QStringLiteral("picked.png"));
    {
        // Every row writes to the same path, so the old content is cut off first. The scope closes
        // the file before the page reads it, so the last bytes are on disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    PayCheck* page = openPage();
    QVERIFY(page);
    const int depth = m_world->navigator->depth();
    QVERIFY(checkPicture(page, path));
    QCOMPARE(admintest::shownMessage(page), message);
    QCOMPARE(m_world->navigator->depth(), depth);
    QVERIFY(server().requestsTo(tst_paycheck::kCheckPath).isEmpty());
    QVERIFY(!page->isBusy());
}

void tst_PayCheck::cancelledDialog()
{
    PayCheck* page = openPage();
    QVERIFY(page);
    // An empty next makes the picker answer as a cancelled dialog does.
    m_picker->next.reset();
    const int depth = m_world->navigator->depth();
    QSignalSpy finished(page, &PayCheck::checkFinished);
    hometest::tap(page->pictureButton());
    // Waiting for the answer itself matters here: the checks below look for things that did not
    // happen, and they would pass trivially before the dialog had ended.
    QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 1, tst_paycheck::kTimeoutMs);
    QCOMPARE(m_picker->lastFilters, PayCheck::imageFilters());
    for (const char* type : {"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.webp", "*.gif", "*.tif", "*.tiff", "*.apng"})
        QVERIFY(PayCheck::imageFilters().first().contains(QString::fromLatin1(type)));
    // A cancelled dialog is not a check that ended: no checkFinished, no message and no request.
    QCOMPARE(finished.count(), 0);
    QVERIFY(!page->isBusy());
    QVERIFY(!admintest::currentMessage(page));
    QCOMPARE(m_world->navigator->depth(), depth);
    QVERIFY(server().requestsTo(tst_paycheck::kCheckPath).isEmpty());
}

void tst_PayCheck::cameraReadsFirstCode()
{
    // The scanner owns the source and deletes it, and QPointer turns null when that happens. The
    // test can therefore tell whether the source is still there before sending to it.
    QPointer<tst_paycheck::FakeFrameSource> source;
    qrscan::setSourceFactory([&source]() -> std::unique_ptr<QrFrameSource> {
        auto made = std::make_unique<tst_paycheck::FakeFrameSource>();
        source = made.get();
        return made;
    });
    PayCheck* page = openPage();
    QVERIFY(page);
    const int depth = m_world->navigator->depth();
    hometest::tap(page->cameraButton());
    QCOMPARE(m_world->navigator->depth(), depth + 1);
    auto* scanner = qobject_cast<QRScannerScreen*>(m_world->navigator->topPage());
    QVERIFY(scanner);
    QVERIFY(source);
    // Opening the screen starts the source once, with the back camera.
    QCOMPARE(source->starts, QList<bool>{true});

    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Frames without a code must leave the scanner open and waiting, not end the scan with a
    // message.
    source->send(blank);
    source->send(blank);
    QVERIFY(!scanner->hasScanned());
    QCOMPARE(m_world->navigator->depth(), depth + 1);

    // The copy shares its pixels until the painter writes to it, so blank stays white.
    QImage framed = blank;
    {
        // The scope ends the painter before the frame is sent. From this corner 440 by 360 pixels
        // remain, so a code up to 360 pixels wide fits in whole.
        QPainter painter(&framed);
        painter.drawImage(200, 120, tst_paycheck::qrPicture("1001", 6));
    }
    QSignalSpy finished(page, &PayCheck::checkFinished);
    source->send(framed);
    // A second frame with the code reaches a scanner that has already read.
    if (source)
        source->send(framed);
    // Read before any wait, while the scanner that has left the stack still exists. The page below
    // is busy at this moment because its lookup has only just begun.
    QVERIFY(scanner->hasScanned());
    QCOMPARE(m_world->navigator->depth(), depth);
    QVERIFY(page->isBusy());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, tst_paycheck::kTimeoutMs);
    QCOMPARE(finished.count(), 1);
    const QList<RecordedRequest> requests = server().requestsTo(tst_paycheck::kCheckPath);
    // Two frames carried the code, and one request proves that the second was ignored.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().formValue(QStringLiteral("payId")), QStringLiteral("1001"));
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, tst_paycheck::kTimeoutMs);
    QCOMPARE(topScreen(), QStringLiteral("detailsStandIn"));
    // The source goes with the closed scanner, which may take a turn of the event loop, so this is
    // waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!source, tst_paycheck::kTimeoutMs);
}

void tst_PayCheck::cameraLongPressSwitches()
{
    QPointer<tst_paycheck::FakeFrameSource> source;
    qrscan::setSourceFactory([&source]() -> std::unique_ptr<QrFrameSource> {
        auto made = std::make_unique<tst_paycheck::FakeFrameSource>();
        source = made.get();
        return made;
    });
    PayCheck* page = openPage();
    QVERIFY(page);
    hometest::tap(page->cameraButton());
    m_world->navigator->finishTransition();
    auto* scanner = qobject_cast<QRScannerScreen*>(m_world->navigator->topPage());
    QVERIFY(scanner);
    QVERIFY(scanner->usesBackCamera());
    // The button is held down while the wait runs the event loop, which gives the press time to
    // become a long one. The release comes only after the switch.
    QTest::mousePress(scanner->preview(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!scanner->usesBackCamera(), tst_paycheck::kTimeoutMs);
    QTest::mouseRelease(scanner->preview(), Qt::LeftButton);
    // Both starts are in one list, so the switch restarts the same source. A second source from
    // the factory would show only the false entry.
    QCOMPARE(source->starts, (QList<bool>{true, false}));
    // A short tap switches nothing.
    QTest::mouseClick(scanner->preview(), Qt::LeftButton);
    QVERIFY(!scanner->usesBackCamera());
    QCOMPARE(source->starts.size(), 2);
}

void tst_PayCheck::withoutCamera()
{
    // A factory that returns null stands for a device with no camera. The page must then say so
    // and open no scanner screen.
    qrscan::setSourceFactory([]() -> std::unique_ptr<QrFrameSource> { return nullptr; });
    PayCheck* page = openPage();
    QVERIFY(page);
    const int depth = m_world->navigator->depth();
    hometest::tap(page->cameraButton());
    QCOMPARE(admintest::shownMessage(page), PayCheck::noCameraText());
    QCOMPARE(m_world->navigator->depth(), depth);
    QVERIFY(!page->isBusy());
}

void tst_PayCheck::withoutTheReader_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("camera");
    // Two unusable readers times two ways to scan give four rows. The test writes text.so but
    // never qrreader.so, so one path leads to a file that is no library and the other to nothing.
    for (const char* reader : {"qrreader.so", "text.so"}) {
        const QString name = QString::fromLatin1(reader) == QLatin1String("text.so") ? QStringLiteral("not a library")
                                                                                      : QStringLiteral("missing");
        QTest::newRow(qPrintable(name + QStringLiteral(", camera"))) << QString::fromLatin1(reader) << true;
        QTest::newRow(qPrintable(name + QStringLiteral(", picture"))) << QString::fromLatin1(reader) << false;
    }
}

// Without a usable QR reader neither the camera nor a picture is asked for:
// the page says why at once and sends nothing.
void tst_PayCheck::withoutTheReader()
{
    QFETCH(QString, reader);
    QFETCH(bool, camera);
    QFile text(m_files->filePath(QStringLiteral("text.so")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();
    // Takes the place of the working reader that earlier tests may have used; cleanup restores it.
    qrplugin::setPluginPath(m_files->filePath(reader));
    int sources = 0;
    qrscan::setSourceFactory([&sources]() -> std::unique_ptr<QrFrameSource> {
        ++sources;
        return std::make_unique<tst_paycheck::FakeFrameSource>();
    });
    // The picker is given a picture with a good code, so nothing but the reader can keep the page
    // from checking it.
    m_picker->next = savePicture(tst_paycheck::qrPicture("1001"), QStringLiteral("reader.png"));
    PayCheck* page = openPage();
    QVERIFY(page);
    const int depth = m_world->navigator->depth();
    hometest::tap(camera ? page->cameraButton() : page->pictureButton());
    QCOMPARE(admintest::shownMessage(page), qrplugin::missingText(AppScope::textsOf(page)));
    // Both counters must stay at zero whichever button was tapped: the reader is tested before a
    // source is made or a file is asked for.
    QCOMPARE(sources, 0);
    QCOMPARE(m_picker->asked, 0);
    QCOMPARE(m_world->navigator->depth(), depth);
    QVERIFY(!page->isBusy());
    // Runs the event loop for a moment so that a request sent late would show up before the next
    // line looks for none.
    QTest::qWait(20);
    QVERIFY(server().requestsTo(tst_paycheck::kCheckPath).isEmpty());
    // What the page would have read is still unreadable here.
    QCOMPARE(qrscan::decode(tst_paycheck::qrPicture("1001")).found, false);
}

void tst_PayCheck::registeredByName()
{
    // Makes the page known to the registry under its name, which is how code without the class at
    // hand creates it. The page made here has no other owner, so the test deletes it.
    registerPayCheck();
    QWidget* made = screens::make(QStringLiteral("PayCheck"));
    QVERIFY(qobject_cast<PayCheck*>(made));
    delete made;
}

// Supplies the program's main. The class uses Q_OBJECT inside a .cpp file, so its moc file has to
// be included after it.
VELMORA_TEST_MAIN(tst_PayCheck)
#include "tst_paycheck.moc"
