#pragma once
// A started school server for one test, with the application pointed at it.
//
//   TestSchoolServer school;
//   QVERIFY2(school.isReady(), qPrintable(school.errorString()));
//   school.server().setFault(QStringLiteral("API/News_show.php"), Fault{503});
//   ... code under test reads appSettings().apiBaseUrl ...
//
// It listens on a free port of 127.0.0.1 with the build's certificates (made
// on first use), under fresh random test secrets, and installs in services():
// the matching AppSettings (myHeaders recomputed), preferences and the
// response cache in a temporary folder, and an in-memory secure store. The
// CA is added to the default TLS configuration, so verification stays on.
// Its secrets and the sample accounts' passwords and season codes are
// registered with TestSecrets, so no log line of the run may hold them.
// The destructor closes the cache and resets services().

#include "SampleData.h"
#include "SchoolServer.h"
#include "Services/Data/AppSettings.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// Those of names that request carried, in the order it carried them (each
// as spelled in names; header names compare case-insensitively).
QList<QByteArray> headerOrder(const RecordedRequest& request, const QList<QByteArray>& names);

class TestSchoolServer {
public:
    TestSchoolServer();
    ~TestSchoolServer();
    TestSchoolServer(const TestSchoolServer&) = delete;
    TestSchoolServer& operator=(const TestSchoolServer&) = delete;

    bool isReady() const { return m_ready; }
    QString errorString() const { return m_error; }

    SchoolServer& server() { return *m_server; }
    SampleData& data() { return m_server->data(); }
    const AppSettings& settings() const { return m_settings; }

    // apiBaseUrl + path.
    QString url(const QString& path) const;
    // The folder holding the client's stores for this test.
    QString storeDirectory() const { return m_stores.path(); }
    // A sign-in password as the client sends it ("passxmoro").
    QString encryptPassword(const QString& plain) const;
    // Writes the application's settings for this server to path, readable
    // and writable by the owner only (as the application demands).
    bool writeSettingsFile(const QString& path, QString* error = nullptr) const;

    // The build's certificates folder (or the one set below) and its CA
    // certificate.
    static QString certificateDirectory();
    static QString caCertificatePath();
    // Servers started from now on make and use their certificates in
    // directory (empty: the build's folder again); benchmarks pass a
    // temporary one, so they leave nothing in the build folder.
    static void setCertificateDirectory(const QString& directory);

private:
    bool setUp();

    QTemporaryDir m_stores;
    std::unique_ptr<SchoolServer> m_server;
    AppSettings m_settings;
    QString m_error;
    bool m_ready = false;
};
