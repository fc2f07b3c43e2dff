// The sign-in screen: the form's checks, the QR sign-in from a picked image
// file (cards made here with libqrencode) against the local school server,
// and the screen closing once the account is stored.

#include "StartupFakes.h"
#include "TestSchoolServer.h"
#include "TestSecrets.h"

#include "Services/AppServices.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Qr/QrPlugin.h"
#include "Services/Scheduler.h"
#include "localization/Languages.h"
#include "UI/Navigator.h"
#include "login/new_login.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <qrencode.h>

namespace {

// A login card's QR code as a picture: black modules on white, with the
// quiet zone, error correction L and the smallest version, byte mode.
QImage qrImage(const QByteArray& text, int scale = 6)
{
    // The length is passed along, so the UTF-8 bytes of an Arabic password go in unchanged. The
    // result is null if the text is too long for a code or memory runs out; the caller then gets a
    // null image.
    QRcode* code = QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0,
                                     QR_ECLEVEL_L);
    if (!code)
        return {};
    const int quiet = 4;
    // Four light modules on each side: the smallest code, 21 modules wide, gives (21 + 8) * 6 =
    // 174 pixels at scale 6.
    const int side = (code->width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of the byte is the module's colour, 1 for black. The other bits tell
            // the module's role in the code and have to be masked out.
            if (code->data[y * code->width + x] & 1) {
                // Paints the module as a block of scale by scale pixels. At scale 6, module (0, 0)
                // covers pixels 24 to 29 in both directions, just inside the quiet zone.
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        image.setPixel((x + quiet) * scale + dx, (y + quiet) * scale + dy, qRgb(0, 0, 0));
            }
        }
    }
    // The library allocated the code, so it has to free it, and not before the last module has
    // been read.
    QRcode_free(code);
    return image;
}

} // namespace

// The tests drive the real Login widget through its object names and replace what surrounds it:
// the server, the file picker, the message display and the clock. What the screen did is then read
// from m_messages, from the requests on m_school and from session().
class TestLoginScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;
    // next is the path the picker will hand over, asked counts how often the screen opened it.
    std::shared_ptr<FakeFilePicker> m_picker;
    // Lives for the whole run, so files of earlier tests remain and a name used again, such as
    // card.png, is overwritten.
    QTemporaryDir m_dir;
    QStringList m_messages;
    // Time stands still until a test calls advance(), which lets it look at the screen both before
    // and after a delay.
    ManualScheduler m_scheduler;
    // Path of the real QR reader, kept so that tests can point the application elsewhere and
    // cleanup() can undo it.
    QString m_builtReader;

    // The format follows from the suffix. PNG is lossless, so the edges of the modules stay sharp
    // for the reader.
    QString save(const QImage& image, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        image.save(path);
        return path;
    }

    QList<RecordedRequest> logins() const { return m_school->server().requestsTo(QStringLiteral("API/login")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Has to be read before any test calls setPluginPath().
        m_builtReader = qrplugin::pluginPath();
        // Sink and scheduler are static on Login and hold for all screens made later, so setting
        // them once is enough. Both refer to this object, which outlives the screens.
        Login::setMessageSink([this](const QString& text, QWidget*) { m_messages << text; });
        Login::setScheduler(&m_scheduler);
    }
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        m_picker = std::make_shared<FakeFilePicker>();
        platform().setFilePicker(m_picker);
        platform().setNotifications(std::make_shared<FakeNotificationService>());
        m_messages.clear();
    }
    void cleanup()
    {
        // Done here and not at the end of the test, because cleanup() runs after a failed check as
        // well.
        qrplugin::setPluginPath(m_builtReader);
        platform().reset();
        m_school.reset();
    }

    void layout()
    {
        Login login;
        QVERIFY(!login.findChild<QPushButton*>("smartLoginButton")->isEnabled());
        QVERIFY(login.findChild<QPushButton*>("qrImageButton")->isEnabled());
        // These texts are more than labels: the selected one is sent to the server as typexmoro,
        // as qrSignIn() checks, so rewording them changes the request.
        auto* type = login.findChild<QComboBox*>("accountTypeCombo");
        QCOMPARE(type->count(), 2);
        QCOMPARE(type->itemText(0), QStringLiteral("طالب"));
        QCOMPARE(type->itemText(1), QStringLiteral("استاذ"));
        QCOMPARE(type->currentIndex(), 0);
        auto* password = login.findChild<QLineEdit*>("passwordEdit");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QTest::mouseClick(login.findChild<QToolButton*>("passwordVisibilityButton"), Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
    }

    void emptyFieldAsksToFillIn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("no password") << "student1" << "";
        QTest::newRow("no user name") << "" << "Student1pass";
    }
    void emptyFieldAsksToFillIn()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        Login login;
        login.findChild<QLineEdit*>("userNameEdit")->setText(user);
        login.findChild<QLineEdit*>("passwordEdit")->setText(password);
        QTest::mouseClick(login.findChild<QPushButton*>("loginButton"), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{Languages::of().fillInFirst()});
        // Gives a request sent by mistake the time to arrive; checked at once, the list would be
        // empty in any case.
        QTest::qWait(20);
        QVERIFY(logins().isEmpty());
    }

    // The form: loading while the request runs, the success message once the
    // account is stored, then the screen goes.
    void formSignsInAndCloses()
    {
        Navigator navigator;
        navigator.resize(800, 600);
        // A page underneath, so that the sign-in screen has something to go back to and the depth
        // can fall from 2 to 1.
        navigator.push(SlideRightRoute(new QWidget));
        auto* login = new Login;
        navigator.push(SlideRightRoute(login));
        navigator.finishTransition();
        QCOMPARE(navigator.depth(), 2);
        // Connected before the click, so that the signal cannot be missed.
        QSignalSpy signedIn(login, &Login::signedIn);
        // The blanks are deliberate: the server must receive "student1", checked further down.
        login->findChild<QLineEdit*>("userNameEdit")->setText(QStringLiteral("  student1 "));
        login->findChild<QLineEdit*>("passwordEdit")->setText(QStringLiteral("Student1pass"));
        QTest::mouseClick(login->findChild<QPushButton*>("loginButton"), Qt::LeftButton);
        // Loading is set within the click itself, before the event loop runs again, so there is no
        // moment in which a second click could start another request.
        QVERIFY(login->isLoading());
        QVERIFY(signedIn.wait(15000));
        QCOMPARE(m_messages, QStringList{QStringLiteral("تم تسجيل الدخول بنجاح")});
        QVERIFY(!login->isLoading());
        // Loading is over but the button stays off: the account is stored, and a second sign-in
        // must not start while the screen waits to close.
        QVERIFY(!login->findChild<QPushButton*>("loginButton")->isEnabled());
        QCOMPARE(logins().first().formValue("usernamexmoro"), QStringLiteral("student1"));
        QCOMPARE(session().userLoginId, QStringLiteral("1001"));
        // The screen goes only once its close delay has passed.
        QCOMPARE(navigator.depth(), 2);
        // Moves the clock past the close delay. login is not used after this, since the navigator
        // has taken the screen down.
        m_scheduler.advance(2);
        QCOMPARE(navigator.depth(), 1);
    }

    // userId has three forms: an id is the account expected in the session, "-" means that the
    // request went out and was refused, and empty means that the card was rejected on the device.
    void qrSignIn_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("userId");  // empty: no request
        // The card's system field selects the account type: Qr sets the combo box to the student
        // entry, QrStaff to the staff entry. The password is not ASCII, which tests the UTF-8 path
        // from the picture to the server.
        QTest::newRow("student card, Arabic password")
            << QByteArray("{\"username\":\"student2\",\"password\":\"كلمة-سر-2\",\"system\":\"Qr\"}") << "طالب"
            << "تم تسجيل الدخول بنجاح" << "1002";
        QTest::newRow("staff card")
            << QByteArray("{\"username\":\"teacher\",\"password\":\"Teacher1pass\",\"system\":\"QrStaff\"}") << "استاذ"
            << "تم تسجيل الدخول بنجاح" << "3";
        QTest::newRow("wrong password on the card")
            << QByteArray("{\"username\":\"student1\",\"password\":\"old\",\"system\":\"Qr\"}") << "طالب"
            << "تاكد من كلمة المرور او اسم المستخدم" << "-";
        // Name and password would be accepted, so the unknown system is the sole reason for the
        // refusal. The combo box keeps its initial student entry.
        QTest::newRow("another system")
            << QByteArray("{\"username\":\"student1\",\"password\":\"Student1pass\",\"system\":\"Web\"}") << "طالب"
            << "الباركود غير صالح" << "";
        // The staff entry is expected although the card is refused: the account type is set before
        // the missing password stops the sign-in.
        QTest::newRow("no password") << QByteArray("{\"username\":\"teacher\",\"system\":\"QrStaff\"}") << "استاذ"
                                     << "الباركود غير صالح" << "";
        // The code can be read but holds no card, and the user gets the same message as for a
        // picture without any code.
        QTest::newRow("not JSON") << QByteArray("https://example.org/receipt/77") << "طالب"
                                  << "لم يتم العثور على باركود صالح بالصورة" << "";
    }
    void qrSignIn()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, typeText);
        QFETCH(QString, message);
        QFETCH(QString, userId);
        TestSecrets::add(QString::fromUtf8(payload), QStringLiteral("QR payload"));
        m_picker->next = save(qrImage(payload), QStringLiteral("card.png"));
        Login login;
        // Created before the decoding starts, so it sees all that is logged on the way.
        LogCapture log;
        bool done = false;
        // The callback marks the end of the whole road, sign-in included; that is why message,
        // session and loading state can be checked right after it.
        login.pickAndDecodeQrImage([&] { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 15000));
        QCOMPARE(m_messages, QStringList{message});
        QCOMPARE(login.findChild<QComboBox*>("accountTypeCombo")->currentText(), typeText);
        QVERIFY(!login.isLoading());
        if (userId.isEmpty()) {
            QVERIFY(logins().isEmpty());
        } else {
            QCOMPARE(logins().size(), 1);
            QCOMPARE(logins().first().formValue("typexmoro"), typeText);
            if (userId != QLatin1String("-"))
                QCOMPARE(session().userLoginId, userId);
        }
        // The card's text and password never reach the log.
        QVERIFY(!log.contains(QString::fromUtf8(payload)));
        // Searched for separately, since a password could be logged without the JSON around it.
        // Both passwords are looked for in all rows, whichever card is used.
        QVERIFY(!log.contains(QStringLiteral("كلمة-سر-2")));
        QVERIFY(!log.contains(QStringLiteral("Teacher1pass")));
    }

    void pictureProblems_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // empty: nothing picked
        QTest::addColumn<QStringList>("messages");
        // "white" is a marker for the test and not file content: a blank picture is painted for
        // it.
        QTest::newRow("no code in the picture") << QByteArray("white") << QStringList{"لم يتم العثور على باركود صالح بالصورة"};
        // Begins like a PNG file but is no picture, so reading fails before any search for a code
        // and the message is a different one.
        QTest::newRow("not a picture") << QByteArray("\x89PNG broken") << QStringList{"تعذر قراءة الصورة"};
        QTest::newRow("nothing picked") << QByteArray() << QStringList{};
    }
    void pictureProblems()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, messages);
        if (bytes.isEmpty()) {
            // An empty next is the user closing the dialog: no message, no request, and the
            // callback still comes.
            m_picker->next.reset();
        } else if (bytes == "white") {
            QImage blank(300, 300, QImage::Format_RGB32);
            blank.fill(Qt::white);
            m_picker->next = save(blank, QStringLiteral("blank.png"));
        } else {
            const QString path = m_dir.filePath(QStringLiteral("broken.png"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            m_picker->next = path;
        }
        Login login;
        bool done = false;
        login.pickAndDecodeQrImage([&] { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
        QCOMPARE(m_picker->asked, 1);
        QCOMPARE(m_messages, messages);
        QVERIFY(!login.isLoading());
        QVERIFY(logins().isEmpty());
    }

    // Without a usable QR reader the screen says so at once, asks for no
    // picture and sends nothing; the reader coming back reads cards again.
    void qrSignInWithoutTheReader_data()
    {
        QTest::addColumn<QString>("reader");
        // No file of this name is ever written to m_dir, whereas text.so is created by the test
        // and exists without being a library.
        QTest::newRow("missing") << QStringLiteral("qrreader.so");
        QTest::newRow("not a library") << QStringLiteral("text.so");
    }
    void qrSignInWithoutTheReader()
    {
        QFETCH(QString, reader);
        QFile text(m_dir.filePath(QStringLiteral("text.so")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
        // Writes the buffered bytes out, so the loader finds the text and not an empty file.
        text.close();
        qrplugin::setPluginPath(m_dir.filePath(reader));
        const QByteArray payload("{\"username\":\"student2\",\"password\":\"كلمة-سر-2\",\"system\":\"Qr\"}");
        TestSecrets::add(QString::fromUtf8(payload), QStringLiteral("QR payload"));
        // A good card lies ready, so the picker staying unasked below is due to the missing reader
        // and not to a lack of pictures.
        m_picker->next = save(qrImage(payload), QStringLiteral("card.png"));
        {
            // In a block of its own, so the first screen is gone before the reader comes back and
            // the second one starts from nothing.
            Login login;
            bool done = false;
            login.pickAndDecodeQrImage([&] { done = true; });
            QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
            QCOMPARE(m_messages, QStringList{qrplugin::missingText(Languages::of())});
            QCOMPARE(m_picker->asked, 0);
            QVERIFY(!login.isLoading());
            QVERIFY(login.findChild<QPushButton*>("qrImageButton")->isEnabled());
            QTest::qWait(20);
            QVERIFY(logins().isEmpty());
        }

        m_messages.clear();
        // Same process, new path: the failed load must not be remembered, or cards would stay
        // unreadable until a restart.
        qrplugin::setPluginPath(m_builtReader);
        Login login;
        bool done = false;
        login.pickAndDecodeQrImage([&] { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 15000));
        // The picker was made afresh in init() and not asked in the first half, so this one call
        // belongs to the second screen. The same holds for the single login request.
        QCOMPARE(m_picker->asked, 1);
        QCOMPARE(m_messages, QStringList{QStringLiteral("تم تسجيل الدخول بنجاح")});
        QCOMPARE(logins().size(), 1);
    }
};

VELMORA_TEST_MAIN(TestLoginScreen)
#include "tst_loginscreen.moc"
