// Login cards: the QR payload's exact bytes, the QR symbol's size, the print
// menu, the A4 printout (pages, page size, card texts, avatars) read back
// with Qt PDF, every QR code on a page read with zxing, and a printed card
// signing its student in through the QR sign-in at the local school server.

#include "AdminTestSupport.h"
#include "Admin/LoginCards.h"
#include "Admin/LoginQrPayload.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/NotificationService.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "TestSecrets.h"
#include "Widget/Admin/ShowPDF.h"
#include "login/new_login.h"

#define ZX_USE_UTF8 1
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <QBuffer>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

namespace tst_logincards {

using admintest::shownMessage;

// The QR texts on a picture, top to bottom, each as its UTF-8 bytes.
QList<QByteArray> readQrCodes(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::BGRX,
                                int(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    ZXing::Results results = ZXing::ReadBarcodes(view, hints);
    std::sort(results.begin(), results.end(), [](const ZXing::Result& a, const ZXing::Result& b) {
        return a.position().topLeft().y < b.position().topLeft().y;
    });
    QList<QByteArray> texts;
    for (const ZXing::Result& result : results) {
        if (result.isValid())
            texts << QByteArray(reinterpret_cast<const char*>(result.bytes().data()), qsizetype(result.bytes().size()));
    }
    return texts;
}

QImage renderPage(QPdfDocument& document, int page, qreal scale)
{
    const QSizeF points = document.pagePointSize(page);
    return document.render(page, (points * scale).toSize());
}

// Notifications refused: the sign-in stores the account and goes on.
class QuietNotifications final : public NotificationService {
public:
    void initialize(const QString&, const QList<NotificationChannel>&, const QList<NotificationChannelGroup>&,
                    std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, [done = std::move(done)] { done(false); });
    }
    void isNotificationAllowed(std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, [done = std::move(done)] { done(false); });
    }
    void createNotification(const NotificationContent&, std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, [done = std::move(done)] { done(false); });
    }
    void setListeners(Listeners) override {}
    void getInitialNotificationAction(bool, std::function<void(std::optional<ReceivedAction>)> done) override
    {
        QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt); });
    }
};

QString encrypted(const QString& plain)
{
    TestSecrets::add(plain, QStringLiteral("card password"));
    return EncryptData::encryptSalsa20(plain).value_or(QString());
}

Json studentRow(int i, const QString& password, const QString& gender = QStringLiteral("ذكر"))
{
    return Json{{"id", std::to_string(2000 + i)},
                {"stud_name", json::toStd(QStringLiteral("طالب رقم %1").arg(i))},
                {"stud_username", json::toStd(QStringLiteral("pupil%1").arg(i))},
                {"stud_password", json::toStd(encrypted(password))},
                {"class", json::toStd(QStringLiteral("الصف %1").arg(i))},
                {"gender", json::toStd(gender)}};
}

// A loaded document over bytes that stay alive with it.
struct Pdf {
    explicit Pdf(const QByteArray& pdf) : bytes(pdf), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;
};

} // namespace tst_logincards

class TestLoginCards : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // The preview the printout pushed, or null.
    ShowPDF* preview() const { return qobject_cast<ShowPDF*>(m_world->navigator->topPage()); }

    QByteArray printed(const QList<Json>& rows, logincards::CardKind kind)
    {
        QWidget* page = m_world->show(new QWidget);
        const int depth = m_world->navigator->depth();
        if (kind == logincards::CardKind::Student)
            logincards::printTableCard(rows, page);
        else
            logincards::printTableCardStaff(rows, page);
        // Built aside: the preview comes once the cards are painted.
        if (!QTest::qWaitFor([this, depth] { return m_world->navigator->depth() == depth + 1; }, 30000))
            return {};
        m_world->navigator->finishTransition();
        if (m_world->navigator->depth() != depth + 1 || !preview())
            return {};
        return preview()->pdf();
    }

private slots:
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }
    void cleanup()
    {
        platform().reset();
        m_world.reset();
    }

    // The compact JSON text, byte for byte.
    void payloadBytes_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QByteArray>("username");  // JSON of the row's value; empty: no such key
        QTest::addColumn<QString>("password");     // plain, stored encrypted
        QTest::addColumn<QByteArray>("stored");    // stored as is instead, when set
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ascii") << false << QByteArray("\"student1\"") << "Student1pass" << QByteArray()
                               << QByteArray("{\"username\":\"student1\",\"password\":\"Student1pass\",\"system\":\"Qr\"}");
        QTest::newRow("arabic") << false << QByteArray("\"طالب١\"") << "كلمة-سر" << QByteArray()
                                << QByteArray("{\"username\":\"طالب١\",\"password\":\"كلمة-سر\",\"system\":\"Qr\"}");
        QTest::newRow("quote and backslash")
            << false << QByteArray("\"a\\\"b\\\\c\"") << "p\"w\\d" << QByteArray()
            << QByteArray("{\"username\":\"a\\\"b\\\\c\",\"password\":\"p\\\"w\\\\d\",\"system\":\"Qr\"}");
        // A password with control characters is no cipher text: stored so,
        // it is shown as stored, and escaped.
        QTest::newRow("control characters")
            << true << QByteArray("\"t\\u0001x\"") << QString() << QByteArray("\"tab\\there\\n\"")
            << QByteArray("{\"username\":\"t\\u0001x\",\"password\":\"tab\\there\\n\",\"system\":\"QrStaff\"}");
        QTest::newRow("null user name") << false << QByteArray("null") << "Pw+/=1" << QByteArray()
                                        << QByteArray("{\"username\":null,\"password\":\"Pw+/=1\",\"system\":\"Qr\"}");
        QTest::newRow("no user name") << true << QByteArray() << "Pw2x" << QByteArray()
                                      << QByteArray("{\"username\":null,\"password\":\"Pw2x\",\"system\":\"QrStaff\"}");
        QTest::newRow("password that does not decrypt")
            << false << QByteArray("\"s1\"") << QString() << QByteArray("\"not base64 *\"")
            << QByteArray("{\"username\":\"s1\",\"password\":\"not base64 *\",\"system\":\"Qr\"}");
        QTest::newRow("no password") << true << QByteArray("\"t1\"") << QString() << QByteArray("null")
                                     << QByteArray("{\"username\":\"t1\",\"password\":\"\",\"system\":\"QrStaff\"}");
    }
    void payloadBytes()
    {
        QFETCH(bool, staff);
        QFETCH(QByteArray, username);
        QFETCH(QString, password);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, expected);
        Json row = Json::object();
        if (!username.isEmpty())
            row[staff ? "username" : "stud_username"] = *json::parse(QByteArrayView(username));
        row[staff ? "password" : "stud_password"] =
            stored.isEmpty() ? Json(json::toStd(tst_logincards::encrypted(password))) : *json::parse(QByteArrayView(stored));
        const loginqr::LoginQrPayload payload =
            staff ? loginqr::LoginQrPayload::fromStaffRow(row) : loginqr::LoginQrPayload::fromStudentRow(row);
        QCOMPARE(payload.toBytes(), expected);
        // The card's QR symbol carries exactly these bytes.
        const loginqr::QrMatrix matrix = loginqr::encodeQr(expected);
        QVERIFY(!matrix.isNull());
        const int scale = 6;
        QImage picture((matrix.width + 8) * scale, (matrix.width + 8) * scale, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < matrix.width; ++y)
            for (int x = 0; x < matrix.width; ++x)
                if (matrix.dark(x, y))
                    for (int d = 0; d < scale * scale; ++d)
                        picture.setPixel((x + 4) * scale + d % scale, (y + 4) * scale + d / scale, qRgb(0, 0, 0));
        QCOMPARE(tst_logincards::readQrCodes(picture), QList<QByteArray>{expected});
    }

    // Level L in byte mode holds 17 bytes in version 1 (21 modules), 32 in
    // version 2 (25) and 53 in version 3 (29): the smallest that fits is used.
    void smallestVersion_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("width");
        QTest::newRow("17") << 17 << 21;
        QTest::newRow("18") << 18 << 25;
        QTest::newRow("32") << 32 << 25;
        QTest::newRow("33") << 33 << 29;
        QTest::newRow("53") << 53 << 29;
    }
    void smallestVersion()
    {
        QFETCH(int, length);
        QFETCH(int, width);
        // Digits would fit more in numeric mode: byte mode must stay.
        QCOMPARE(loginqr::encodeQr(QByteArray(length, '7')).width, width);
        QVERIFY(loginqr::encodeQr(QByteArray()).isNull());
    }

    void menu()
    {
        QWidget* page = m_world->show(new QWidget);
        QToolButton* button = logincards::buildPopupMenuButton({}, page);
        QCOMPARE(button->objectName(), QStringLiteral("printMenuButton"));
        // One printout: the button prints, with no menu of a single entry.
        QVERIFY(!button->menu());
        QCOMPARE(button->toolTip(), QStringLiteral("طباعة البيانات"));
    }

    // No rows: the message, no document, no preview.
    void emptyListTellsSo_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::newRow("students") << false;
        QTest::newRow("staff") << true;
    }
    void emptyListTellsSo()
    {
        QFETCH(bool, staff);
        QWidget* page = m_world->show(new QWidget);
        QToolButton* button = staff ? logincards::buildPopupMenuButtonStaff({}, page)
                                    : logincards::buildPopupMenuButton({}, page);
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(tst_logincards::shownMessage(page), QStringLiteral("لا توجد بيانات لطباعتها"), 10000);
        QTest::qWait(50);
        QCOMPARE(m_world->navigator->depth(), 1);
        logincards::printTableCard({}, page);
        QCOMPARE(m_world->navigator->depth(), 1);
    }

    // The menu starts the printout without waiting for it; it ends in the
    // preview under the cards' file name.
    void menuOpensPreview()
    {
        QWidget* page = m_world->show(new QWidget);
        QList<Json> rows{tst_logincards::studentRow(1, QStringLiteral("Menu1pass"))};
        QToolButton* button = logincards::buildPopupMenuButton(rows, page);
        rows.clear();  // the list changes afterwards: the button printed what it was given
        button->click();
        QCOMPARE(m_world->navigator->depth(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(preview() != nullptr, 15000);
        QCOMPARE(preview()->fileName(), QStringLiteral("studentCardQr.pdf"));
        tst_logincards::Pdf pdf(preview()->pdf());
        QTRY_COMPARE_WITH_TIMEOUT(pdf.document.status(), QPdfDocument::Status::Ready, 10000);
        QCOMPARE(pdf.document.pageCount(), 1);
    }

    // Four cards a page in row order; each QR code gives its row's payload
    // and each page's text its rows' name, user name, password and class.
    void pages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("cardsPerPage");
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("four") << 4 << QList<int>{4};
        QTest::newRow("five") << 5 << QList<int>{4, 1};
    }
    void pages()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, cardsPerPage);
        QList<Json> rows;
        QStringList passwords;
        for (int i = 1; i <= count; ++i) {
            passwords << QStringLiteral("Pass%1x").arg(i);
            rows << tst_logincards::studentRow(i, passwords.last());
        }
        const QByteArray bytes = printed(rows, logincards::CardKind::Student);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(preview()->fileName(), QStringLiteral("studentCardQr.pdf"));
        tst_logincards::Pdf pdf(bytes);
        QTRY_COMPARE_WITH_TIMEOUT(pdf.document.status(), QPdfDocument::Status::Ready, 10000);
        QCOMPARE(pdf.document.pageCount(), cardsPerPage.size());

        int row = 0;
        for (int page = 0; page < cardsPerPage.size(); ++page) {
            // A4 portrait.
            const QSizeF size = pdf.document.pagePointSize(page);
            QVERIFY2(qAbs(size.width() - 595.28) < 1 && qAbs(size.height() - 841.89) < 1,
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
            QList<QByteArray> expected;
            const QString text = pdf.document.getAllText(page).text();
            for (int card = 0; card < cardsPerPage[page]; ++card, ++row) {
                expected << QByteArray("{\"username\":\"pupil") + QByteArray::number(row + 1) + "\",\"password\":\""
                                + passwords[row].toUtf8() + "\",\"system\":\"Qr\"}";
                for (const QString& shown : {QStringLiteral("pupil%1").arg(row + 1), passwords[row]})
                    QVERIFY2(text.contains(shown), qPrintable(shown));
                for (const QString& shown : {QStringLiteral("طالب رقم %1").arg(row + 1), QStringLiteral("الصف %1").arg(row + 1)})
                    QVERIFY2(text.contains(shown) || QString(text).remove(QChar(0x20)).contains(QString(shown).remove(QChar(0x20))),
                             qPrintable(shown));
            }
            QCOMPARE(tst_logincards::readQrCodes(tst_logincards::renderPage(pdf.document, page, 4.0)), expected);
        }
        // The printed password is the decrypted text, never what the row stores.
        const QString all = pdf.document.getAllText(0).text();
        QVERIFY(!all.contains(QString::fromStdString(rows.first()["stud_password"].get<std::string>())));
    }

    // A staff card: "QrStaff", the raw type, and the second avatar (staff
    // rows carry no "gender"); a student card's avatar follows "gender".
    void staffCardsAndAvatars()
    {
        Json staff{{"id", "9"}, {"name", "مدرس الاختبار"}, {"username", "teach9"},
                   {"password", json::toStd(tst_logincards::encrypted(QStringLiteral("Teach9pw")))},
                   {"type", "employee"}};
        const QList<Json> students{tst_logincards::studentRow(1, QStringLiteral("A1pw"), QStringLiteral("أنثى")),
                                   tst_logincards::studentRow(2, QStringLiteral("A2pw"), QStringLiteral("ذكر")),
                                   tst_logincards::studentRow(3, QStringLiteral("A3pw"), QString())};
        tst_logincards::Pdf staffPdf(printed({staff}, logincards::CardKind::Staff));
        tst_logincards::Pdf studentPdf(printed(students, logincards::CardKind::Student));
        QTRY_COMPARE_WITH_TIMEOUT(staffPdf.document.status(), QPdfDocument::Status::Ready, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(studentPdf.document.status(), QPdfDocument::Status::Ready, 10000);

        const QImage staffPage = tst_logincards::renderPage(staffPdf.document, 0, 4.0);
        QCOMPARE(tst_logincards::readQrCodes(staffPage),
                 QList<QByteArray>{"{\"username\":\"teach9\",\"password\":\"Teach9pw\",\"system\":\"QrStaff\"}"});
        const QString text = staffPdf.document.getAllText(0).text();
        QVERIFY(text.contains(QStringLiteral("employee")));
        QVERIFY(text.contains(QStringLiteral("teach9")));
        QVERIFY(text.contains(QStringLiteral("Teach9pw")));

        // Above the face, the avatars' backgrounds: pink for the first,
        // blue for the second. A card is 190 points tall; its avatar circle
        // is centred 125 points from the card frame's left edge plus 55.
        const qreal cardLeft = 40 + (pdf_width() - 460) / 2;
        auto backdrop = [&](const QImage& image, int card) {
            const QPointF point(cardLeft + 125 + 55, 40 + 5 + card * 190 + 15 + 55 - 36);
            return image.pixelColor((point * 4.0).toPoint());
        };
        auto pinkish = [](const QColor& c) { return c.red() > c.blue() + 10; };
        auto bluish = [](const QColor& c) { return c.blue() > c.red() + 10; };
        QVERIFY(bluish(backdrop(staffPage, 0)));
        const QImage studentPage = tst_logincards::renderPage(studentPdf.document, 0, 4.0);
        QVERIFY(pinkish(backdrop(studentPage, 0)));
        QVERIFY(bluish(backdrop(studentPage, 1)));
        QVERIFY(bluish(backdrop(studentPage, 2)));
    }

    // A printed card signs its student in: the page's QR code, read by the
    // sign-in screen from the picture, with the Arabic password it carries.
    void printedCardSignsIn()
    {
        Json row = tst_logincards::studentRow(2, QStringLiteral("كلمة-سر-2"));
        row["stud_username"] = "student2";
        TestSecrets::add(QStringLiteral("{\"username\":\"student2\",\"password\":\"كلمة-سر-2\",\"system\":\"Qr\"}"),
                         QStringLiteral("QR payload"));
        tst_logincards::Pdf pdf(printed({row}, logincards::CardKind::Student));
        QTRY_COMPARE_WITH_TIMEOUT(pdf.document.status(), QPdfDocument::Status::Ready, 10000);
        const QImage page = tst_logincards::renderPage(pdf.document, 0, 3.0);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("card.png"));
        QVERIFY(page.save(path));
        auto picker = std::make_shared<admintest::PresetPicker>();
        picker->next = path;
        platform().setFilePicker(picker);
        platform().setNotifications(std::make_shared<tst_logincards::QuietNotifications>());
        session().resetToSignedOut();

        QStringList messages;
        Login::setMessageSink([&](const QString& text, QWidget*) { messages << text; });
        Login login;
        bool done = false;
        login.pickAndDecodeQrImage([&] { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
        Login::setMessageSink({});
        QCOMPARE(messages, QStringList{QStringLiteral("تم تسجيل الدخول بنجاح")});
        const QList<RecordedRequest> logins = m_world->server().requestsTo(QStringLiteral("API/login"));
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins.first().formValue("usernamexmoro"), QStringLiteral("student2"));
        QCOMPARE(logins.first().formValue("typexmoro"), QStringLiteral("طالب"));
        QCOMPARE(session().userLoginId, QStringLiteral("1002"));
    }

private:
    static qreal pdf_width() { return 595.28 - 80; }
};

VELMORA_TEST_MAIN(TestLoginCards)
#include "tst_logincards.moc"
