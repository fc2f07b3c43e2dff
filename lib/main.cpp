#include "main.h"

#include "Services/AppServices.h"
#include "Services/Data/SessionRestore.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Platform/KeychainSecureStore.h"

#include <corvel/app_entry.h>

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QVBoxLayout>

#include <cstdio>

namespace velmora {

namespace {

// Trusts the extra CA certificates the settings name (the local school
// server's); the system's own CAs stay trusted and verification stays on.
bool trustCertificates(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    for (const QString& path : paths) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path, QSsl::Pem);
        if (certificates.isEmpty()) {
            std::fprintf(stderr, "velmora: the setting \"caCertificates\" names a file without a PEM certificate: %s\n",
                         qUtf8Printable(path));
            return false;
        }
        configuration.addCaCertificates(certificates);
    }
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

QWidget* emptyMainWindow(const QString& title)
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("mainWindow"));
    auto* layout = new QVBoxLayout(root);
    auto* label = new QLabel(title, root);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return root;
}

} // namespace

int main(corvel::EngineContext& context)
{
    QCoreApplication::setOrganizationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));

    const QString settingsPath = AppSettings::defaultPath();
    AppSettings::LoadResult loaded = AppSettings::load(settingsPath);
    if (!loaded) {
        std::fprintf(stderr, "velmora: cannot start: %s\n", qUtf8Printable(loaded.error));
        return 2;
    }
    services().setSettings(std::move(*loaded.settings));
    if (!trustCertificates(appSettings().caCertificates))
        return 2;

    // The response cache store is opened once, before anything reads.
    if (!CacheHelper::open(CacheHelper::defaultPath()))
        qWarning() << "The response cache is unavailable for this run";

    context.window()->setWindowTitle(appSettings().displayTitle);

    // The session comes back from the keychain (or lives in memory for this
    // run when none answers) before the first screen shows.
    corvel::EngineContext* engine = &context;
    installSecureStore([engine](bool) {
        restoreSession([engine] {
            engine->setRootWidget(emptyMainWindow(appSettings().displayTitle));
        });
    });
    return 0;
}

} // namespace velmora
