#include "TestSchoolServer.h"

#include "Controllers.h"
#include "ServerSetup.h"
#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Platform/SecureStoreBackend.h"

#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace {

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
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

} // namespace

TestSchoolServer::TestSchoolServer()
{
    m_ready = setUp();
}

TestSchoolServer::~TestSchoolServer()
{
    CacheHelper::close();
    services().reset();
    resetMyHeaders();
}

QString TestSchoolServer::certificateDirectory()
{
    return ServerCertificates::defaultDirectory();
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
    return m_settings.apiBaseUrl + path;
}

QString TestSchoolServer::encryptPassword(const QString& plain) const
{
    return m_server->encryptPassword(plain);
}
