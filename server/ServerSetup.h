#pragma once
// What it takes to run the school server and point the application at it:
// test secrets (API credential and key, cipher key and nonce), certificates
// signed by a local CA, and the application's settings file for a running
// server. Nothing here is a production value.

#include <QByteArray>
#include <QString>

#include <optional>

class SchoolServer;

struct ServerSecrets {
    QString credential;   // "user:password", 12 + 1 + 12 characters
    QString apiKey;       // 15 characters, two parts joined by ":"
    QString cipherKey;    // Base64 of 32 random bytes
    QString cipherNonce;  // Base64 of 8 random bytes

    // Fresh random values.
    static ServerSecrets generate();
    // The values kept in the file at path; made and written (readable by the
    // owner only) when the file is absent.
    static std::optional<ServerSecrets> loadOrCreate(const QString& path, QString* error);
};

struct ServerCertificates {
    QString caCertificate;  // ca.pem: the CA the application is told to trust
    QString certificate;    // server.pem, for IP 127.0.0.1 and DNS localhost
    QString privateKey;     // server.key

    // The certificates folder of the build.
    static QString defaultDirectory();
    // The certificates in directory, made with scripts/make-cert.sh when
    // any is missing.
    static std::optional<ServerCertificates> ensure(const QString& directory, QString* error);
};

// The application's settings (JSON) for a started server: its address, the
// server's secrets, sample school details, and the CA certificate to trust.
QByteArray clientSettingsJson(const SchoolServer& server, const QString& caCertificate);

// Writes settings to path (folders made as needed) as a file only its owner
// can read and write (0600), whatever the umask.
bool writeClientSettings(const QString& path, const QByteArray& settings, QString* error = nullptr);
