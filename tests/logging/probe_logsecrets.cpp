// Logs a registered secret on purpose; run by tst_logsecrets, which expects
// each leaking function to fail and the clean one to pass.

#include "LogProbe.h"
#include "TestMain.h"
#include "TestSecrets.h"

#include <QtTest>

#include <thread>

class ProbeLogSecrets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSecrets::add(QString::fromLatin1(kProbeSecret), QString::fromLatin1(kProbeSecretName)); }

    void leak_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("debug") << int(QtDebugMsg);
        QTest::newRow("info") << int(QtInfoMsg);
        QTest::newRow("warning") << int(QtWarningMsg);
        QTest::newRow("critical") << int(QtCriticalMsg);
    }
    // Everything else passes: only the handler can make it fail.
    void leak()
    {
        QFETCH(int, type);
        const QString line = QStringLiteral("GET https://127.0.0.1/API/x.php?code=%1").arg(QLatin1String(kProbeSecret));
        switch (QtMsgType(type)) {
        case QtDebugMsg: qDebug().noquote() << line; break;
        case QtInfoMsg: qInfo().noquote() << line; break;
        case QtWarningMsg: qWarning().noquote() << line; break;
        default: qCritical().noquote() << line; break;
        }
        QVERIFY(true);
    }

    void cleanLines()
    {
        qDebug() << "GET https://127.0.0.1/API/x.php";
        qWarning() << "the secret itself is not here:" << QByteArray(kProbeSecret).left(6);
    }

    void leakOffTheMainThread()
    {
        std::thread([] { qWarning() << kProbeSecret; }).join();
    }
};

VELMORA_TEST_GUILESS_MAIN(ProbeLogSecrets)
#include "probe_logsecrets.moc"
