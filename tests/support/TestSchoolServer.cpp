/*
 * Runs a school server with fresh secrets for one test and points the application's process-wide
 * services at it. The constructor calls setUp, which goes from temporary folder to certificates,
 * server, settings, TLS trust and client stores; a step that fails ends it with a reason in
 * m_error and m_ready left false. m_server may still be null then, so a test checks isReady()
 * before it touches the server. Two of these must not overlap, as they share services() and the
 * response cache.
 */
#include "TestSchoolServer.h"

#include "Controllers.h"
#include "ServerSetup.h"
#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Platform/SecureStoreBackend.h"
#include "TestSecrets.h"

#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace {

// Extends the process-wide default TLS configuration, which later connections start from. The CA
// stays there after the TestSchoolServer is gone, so the contains check keeps a second server in
// the same process from adding it twice.
bool trustCertificateAuthority(const QString& path, QString* error)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certificates.isEmpty()) {
        *error = QStringLiteral("no CA certificate in %1").arg(path);
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> trusted = configuration.caCertificates();
    for (const QSslCertificate& certificate : certificates) {
        if (!trusted.contains(certificate))
            configuration.addCaCertificate(certificate);
    }
    // The configuration above is a copy; nothing changes until it is set back here.
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

// This server's secrets and the sample accounts' passwords (also as they are
// sent: encrypted, and that percent-encoded) and season codes.
void registerSecrets(SchoolServer& server)
{
    const SchoolServer::Options& options = server.options();
    TestSecrets::add(options.credential, QStringLiteral("API credential"));
    TestSecrets::add(QString::fromLatin1(options.credential.toUtf8().toBase64()), QStringLiteral("Basic authorization"));
    TestSecrets::add(options.apiKey, QStringLiteral("API key"));
    TestSecrets::add(options.cipherKey, QStringLiteral("cipher key"));
    TestSecrets::add(options.cipherNonce, QStringLiteral("cipher nonce"));
    const Json& accounts = server.data().value("accounts");
    if (!accounts.is_array())
        return;
    for (const Json& account : accounts) {
        if (const auto password = account.find("password"); password != account.end() && password->is_string()) {
            // Both encrypted forms share one name, so a report lists it once; where
            // percent-encoding changes nothing, TestSecrets::add drops the repeated text.
            const QString plain = QString::fromStdString(password->get<std::string>());
            const QString encrypted = server.encryptPassword(plain);
            TestSecrets::add(plain, QStringLiteral("password"));
            TestSecrets::add(encrypted, QStringLiteral("encrypted password"));
            TestSecrets::add(QString::fromLatin1(QUrl::toPercentEncoding(encrypted)), QStringLiteral("encrypted password"));
        }
        const auto answer = account.find("answer");
        if (answer == account.end() || !answer->is_object())
            continue;
        if (const auto code = answer->find("code"); code != answer->end() && code->is_string())
            TestSecrets::add(QString::fromStdString(code->get<std::string>()), QStringLiteral("season code"));
    }
}

} // namespace

// The outer loop walks the request, so its order decides: headers Host, ACCEPT with names {Accept,
// Host} give {Host, Accept}. A header sent twice is listed twice.
QList<QByteArray> headerOrder(const RecordedRequest& request, const QList<QByteArray>& names)
{
    QList<QByteArray> order;
    for (const auto& [name, value] : request.headers) {
        for (const QByteArray& wanted : names) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                order.append(wanted);
        }
    }
    return order;
}

TestSchoolServer::TestSchoolServer()
{
    m_ready = setUp();
}

TestSchoolServer::~TestSchoolServer()
{
    // The cache file lies in m_stores, whose folder is removed only after this body has run, so
    // the cache is closed first.
    CacheHelper::close();
    services().reset();
    resetMyHeaders();
}

namespace {

// Returned by reference so that the setter can write it; being a local static, it is built on
// first use, whatever the order of static initialisation.
QString& chosenCertificateDirectory()
{
    static QString directory;
    return directory;
}

} // namespace

QString TestSchoolServer::certificateDirectory()
{
    const QString& chosen = chosenCertificateDirectory();
    return chosen.isEmpty() ? ServerCertificates::defaultDirectory() : chosen;
}

void TestSchoolServer::setCertificateDirectory(const QString& directory)
{
    chosenCertificateDirectory() = directory;
}

QString TestSchoolServer::caCertificatePath()
{
    return QDir(certificateDirectory()).filePath(QStringLiteral("ca.pem"));
}

bool TestSchoolServer::setUp()
{
    if (!m_stores.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_stores.errorString());
        return false;
    }
    const auto certificates = ServerCertificates::ensure(certificateDirectory(), &m_error);
    if (!certificates)
        return false;

    const ServerSecrets secrets = ServerSecrets::generate();
    SchoolServer::Options options;
    options.certificateFile = certificates->certificate;
    options.privateKeyFile = certificates->privateKey;
    options.credential = secrets.credential;
    options.apiKey = secrets.apiKey;
    options.cipherKey = secrets.cipherKey;
    options.cipherNonce = secrets.cipherNonce;
    m_server = std::make_unique<SchoolServer>(options);
    if (!m_server->start()) {
        m_error = m_server->errorString();
        return false;
    }
    // Needs m_server, which encrypts the sample passwords, and comes before the settings load so
    // that lines logged from there on are checked.
    registerSecrets(*m_server);

    const AppSettings::LoadResult loaded =
        AppSettings::fromJson(clientSettingsJson(*m_server, certificates->caCertificate), certificateDirectory());
    if (!loaded) {
        m_error = QStringLiteral("the server's settings do not load: %1").arg(loaded.error);
        return false;
    }
    m_settings = *loaded.settings;
    if (!trustCertificateAuthority(certificates->caCertificate, &m_error))
        return false;

    const QDir stores(m_stores.path());
    // The settings go in before resetMyHeaders, which recomputes the headers from them.
    services().setSettings(m_settings);
    resetMyHeaders();
    services().setPreferences(std::make_shared<Preferences>(stores.filePath(QStringLiteral("preferences.ini"))));
    services().setSecureStore(std::make_shared<MemorySecureStore>());
    if (!CacheHelper::open(stores.filePath(QStringLiteral("response-cache.sqlite")))) {
        m_error = QStringLiteral("the response cache cannot be opened in %1").arg(stores.path());
        return false;
    }
    return true;
}

QString TestSchoolServer::url(const QString& path) const
{
    // Joined as it stands: no slash is added between the two.
    return m_settings.apiBaseUrl + path;
}

QString TestSchoolServer::encryptPassword(const QString& plain) const
{
    return m_server->encryptPassword(plain);
}

bool TestSchoolServer::writeSettingsFile(const QString& path, QString* error) const
{
    // Looks the CA path up at this moment, so the file matches the server only while the
    // certificate directory is still the one it started with.
    return writeClientSettings(path, clientSettingsJson(*m_server, caCertificatePath()), error);
}
