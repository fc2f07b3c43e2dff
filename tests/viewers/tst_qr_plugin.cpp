// The QR plug-in, loaded with the first code read: before it the barcode
// library is not in the process; without a usable plug-in nothing is read
// (no crash) and the screens have a message in both languages; with it the
// sign-in's picture reader and the receipt check's reader read the codes
// they read before, through it.

#include "FixtureStarted.h"
#include "QrPicture.h"
#include "TestMain.h"
#include "ViewerTestSupport.h"

#include "Admin/LoginQrPayload.h"
#include "Admin/Pay/QRScannerScreen.h"
#include "Services/Qr/QrPlugin.h"
#include "localization/Languages.h"
#include "login/QrImageReader.h"

#include <QPainter>

using namespace viewertest;

namespace tst_qr_plugin {

// Whether a library whose file name contains part is mapped into this process.
bool mapped(const QByteArray& part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// The QR code of bytes (byte mode), module pixels per module, on white with
// its quiet zone, turned by degrees on a larger white page when not zero.
QImage code(const QByteArray& bytes, int module = 6, qreal degrees = 0)
{
    const QImage image = testqr::picture(bytes, module);
    if (image.isNull() || degrees == 0)
        return image;
    const int side = image.width();
    QImage page(side * 2, side * 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(side, side);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-side / 2.0, -side / 2.0), image);
    return page;
}

} // namespace tst_qr_plugin

class TestQrPlugin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutThePluginNothingIsRead_data();
    void withoutThePluginNothingIsRead();
    // These load the plug-in into the process, so they come last.
    void theFirstCodeReadLoadsThePlugin();
    void readsTheCodesThroughThePlugin_data();
    void readsTheCodesThroughThePlugin();

private:
    QString m_builtPlugin;
};

void TestQrPlugin::init()
{
    m_builtPlugin = qrplugin::pluginPath();
}

void TestQrPlugin::cleanup()
{
    qrplugin::setPluginPath(m_builtPlugin);
}

void TestQrPlugin::withoutThePluginNothingIsRead_data()
{
    viewertest::addUnusablePluginRows(QStringLiteral("qrreader.so"));
}

void TestQrPlugin::withoutThePluginNothingIsRead()
{
    QFETCH(QString, plugin);
    QTemporaryDir dir;
    plugin = viewertest::placeUnusablePlugin(plugin, dir);
    REQUIRE_INSTALLED(!plugin.isEmpty(), "the offscreen platform plug-in (as a file)");
    qrplugin::setPluginPath(plugin);
    const QImage card = tst_qr_plugin::code("{\"username\":\"student1\",\"system\":\"Qr\"}");
    QVERIFY(!card.isNull());

    QCOMPARE(qrplugin::reader(), nullptr);
    QVERIFY(!qrplugin::available());
    QCOMPARE(qrimage::decodeQrText(card), std::nullopt);
    const qrscan::Decoded decoded = qrscan::decode(card);
    QVERIFY(!decoded.found);
    QVERIFY(decoded.text.isEmpty());
    QVERIFY(!decoded.error.isEmpty());
    // Asked again, the slot does not try the file a second time.
    QCOMPARE(qrplugin::reader(), nullptr);

    // The screens' message, in each language.
    const QString english = qrplugin::missingText(Languages::of(QStringLiteral("en")));
    const QString arabic = qrplugin::missingText(Languages::of(QStringLiteral("ar")));
    QVERIFY(english.contains(QStringLiteral("QR")));
    QVERIFY(arabic.contains(QStringLiteral("QR")));
    QVERIFY(arabic.contains(QChar(0x0642)));  // Arabic letters
    QVERIFY(english != arabic);

    QVERIFY(!tst_qr_plugin::mapped("qrreader.so"));
    QVERIFY(!tst_qr_plugin::mapped("libZXing"));
}

void TestQrPlugin::theFirstCodeReadLoadsThePlugin()
{
    QVERIFY(!tst_qr_plugin::mapped("qrreader.so"));
    QVERIFY(!tst_qr_plugin::mapped("libZXing"));
    // A null picture is nothing to read: the plug-in waits.
    QCOMPARE(qrimage::decodeQrText(QImage()), std::nullopt);
    QVERIFY(!qrscan::decode(QImage()).found);
    QVERIFY(!tst_qr_plugin::mapped("libZXing"));

    QCOMPARE(qrimage::decodeQrText(tst_qr_plugin::code("1043")), std::optional<QString>(QStringLiteral("1043")));
    QVERIFY(tst_qr_plugin::mapped("qrreader.so"));
    QVERIFY(tst_qr_plugin::mapped("libZXing"));
    QVERIFY(qrplugin::available());
}

void TestQrPlugin::readsTheCodesThroughThePlugin_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QString>("signInText");  // null: nothing read
    QTest::addColumn<QString>("receiptText");
    const QByteArray card("{\"username\":\"student2\",\"password\":\"كلمة-سر-2\",\"system\":\"Qr\"}");
    QTest::newRow("receipt numbers") << tst_qr_plugin::code("1043,1044") << QStringLiteral("1043,1044")
                                     << QStringLiteral("1043,1044");
    QTest::newRow("login card in UTF-8")
        << tst_qr_plugin::code(card) << QString::fromUtf8(card) << QString::fromUtf8(card);
    QTest::newRow("small and turned") << tst_qr_plugin::code("1001", 3, 33) << QStringLiteral("1001")
                                      << QStringLiteral("1001");
    QTest::newRow("turned a quarter") << tst_qr_plugin::code("1001", 6, 90) << QStringLiteral("1001")
                                      << QStringLiteral("1001");
    // Not UTF-8: the sign-in takes the reader's own guess of the text.
    QTest::newRow("Latin-1 bytes") << tst_qr_plugin::code("caf\xe9 cr\xe8me") << QStringLiteral("café crème")
                                   << QString::fromUtf8("caf\xe9 cr\xe8me");
    QImage argb = tst_qr_plugin::code("1043").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("premultiplied pixels") << argb << QStringLiteral("1043") << QStringLiteral("1043");
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QTest::newRow("no code") << blank << QString() << QString();
}

void TestQrPlugin::readsTheCodesThroughThePlugin()
{
    QFETCH(QImage, picture);
    QFETCH(QString, signInText);
    QFETCH(QString, receiptText);
    QVERIFY(!picture.isNull());

    const std::optional<QString> signIn = qrimage::decodeQrText(picture);
    QCOMPARE(signIn.has_value(), !signInText.isNull());
    if (signIn)
        QCOMPARE(*signIn, signInText);

    const qrscan::Decoded receipt = qrscan::decode(picture);
    QCOMPARE(receipt.found, !receiptText.isNull());
    QCOMPARE(receipt.text, receiptText.isNull() ? QString() : receiptText);
    QCOMPARE(receipt.error.isEmpty(), receipt.found);
}

VELMORA_TEST_MAIN(TestQrPlugin)
#include "tst_qr_plugin.moc"
