// Every asset the sources name by path ("assets/...") is shipped and loads:
// pictures decode, animations parse in the animation widget, fonts register
// with the application and documents open.

#include "UI/Assets.h"
#include "Widget/LottieWidget.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace assetpaths_test {

// The asset names written in the sources under lib/, with a file that names
// each; comments are left out (they may name a pattern, not an asset).
QMap<QString, QString> namedAssets()
{
    static const QRegularExpression literal(QStringLiteral("\"(assets/[^\"\\\\]+)\""));
    static const QRegularExpression comment(QStringLiteral("(^|\\s)//.*$"));
    QMap<QString, QString> named;
    const QString sources = QStringLiteral(VELMORA_SOURCE_DIR "/lib");
    QDirIterator files(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (QString line : lines) {
            line.remove(comment);
            auto matches = literal.globalMatch(line);
            while (matches.hasNext()) {
                const QString name = matches.next().captured(1);
                if (!named.contains(name))
                    named.insert(name, QDir(sources).relativeFilePath(path));
            }
        }
    }
    return named;
}

} // namespace assetpaths_test

class TestAssetPaths : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The built assets: the sources' plus the fonts copied in at build time.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
    }

    void sourcesNameAssets()
    {
        // The scan finds the assets the sources are known to use.
        const QMap<QString, QString> named = assetpaths_test::namedAssets();
        QVERIFY2(named.size() > 20, qPrintable(QString::number(named.size())));
        QVERIFY(named.contains(QStringLiteral("assets/images/Animation/blue-loading.json")));
    }

    void assetLoads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        const QMap<QString, QString> named = assetpaths_test::namedAssets();
        for (auto it = named.cbegin(); it != named.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
    }
    void assetLoads()
    {
        QFETCH(QString, name);
        QFETCH(QString, source);
        const QString path = assets::path(name);
        QVERIFY2(QFileInfo::exists(path), qPrintable(name + QStringLiteral(" (named in ") + source + QStringLiteral(") is not shipped")));
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("json")) {
            LottieWidget animation(name);
            QVERIFY2(animation.isValid(), qPrintable(name + QStringLiteral(" does not parse as an animation")));
        } else if (suffix == QLatin1String("ttf") || suffix == QLatin1String("otf")) {
            QVERIFY2(!assets::registerFont(name).isEmpty(), qPrintable(name + QStringLiteral(" does not register")));
        } else if (suffix == QLatin1String("pdf")) {
            QPdfDocument document;
            QCOMPARE(document.load(path), QPdfDocument::Error::None);
            QVERIFY(document.pageCount() > 0);
        } else {
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(name + QStringLiteral(" does not decode")));
            QVERIFY(!assets::pixmap(name).isNull());
        }
    }
};

VELMORA_TEST_MAIN(TestAssetPaths)
#include "tst_assetpaths.moc"
