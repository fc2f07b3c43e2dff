// school-server: the local stand-in for the school's web server, for running
// the application against sample content.
//
//   school-server [--port N] [--certs DIR | --cert F --key F --ca F] [--files DIR] [--data DIR]
//                 [--secrets FILE] [--credential U:P] [--api-key K] [--cipher-key B64] [--cipher-nonce B64]
//                 [--settings-out FILE] [--faults RULES]
//
// Certificates are made in the certificates folder when missing. The test
// secrets are kept in server-secrets.json beside the certificate unless given.

#include "SampleData.h"
#include "SchoolServer.h"
#include "ServerSetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Returns the exit code so that main can report and leave in one statement, "return fail(...)".
// The message goes to stderr, which keeps stdout for the fault and "listening on" lines.
int fail(const QString& message)
{
    std::fprintf(stderr, "school-server: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// The order of the steps matters: certificate paths are settled first because the secrets file is
// looked for beside the certificate, then the options are filled and the server started, and only
// then are the settings written, since they need the real port. A failing step ends the program
// with exit code 1.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("school-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the school's web server (HTTPS on 127.0.0.1)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption certsOption(QStringLiteral("certs"),
                                         QStringLiteral("Folder of ca.pem, server.pem and server.key (made when missing)."),
                                         QStringLiteral("dir"), ServerCertificates::defaultDirectory());
    // This option and most of those after it have no default, so value() is empty when they are
    // not given; isSet() is used below where "not given" has to be told apart.
    const QCommandLineOption certOption(QStringLiteral("cert"), QStringLiteral("Server certificate (PEM)."), QStringLiteral("file"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Server private key (PEM)."), QStringLiteral("file"));
    const QCommandLineOption caOption(QStringLiteral("ca"), QStringLiteral("CA certificate the application trusts (PEM)."),
                                      QStringLiteral("file"));
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Folder served as the upload folders."),
                                         QStringLiteral("dir"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Folder of the sample content (*.json)."),
                                        QStringLiteral("dir"));
    const QCommandLineOption secretsOption(QStringLiteral("secrets"),
                                           QStringLiteral("File of the test secrets (made when missing)."), QStringLiteral("file"));
    const QCommandLineOption credentialOption(QStringLiteral("credential"), QStringLiteral("API credential user:password."),
                                              QStringLiteral("text"));
    const QCommandLineOption apiKeyOption(QStringLiteral("api-key"), QStringLiteral("API key."), QStringLiteral("text"));
    const QCommandLineOption cipherKeyOption(QStringLiteral("cipher-key"), QStringLiteral("Cipher key, Base64 of 32 bytes."),
                                             QStringLiteral("base64"));
    const QCommandLineOption cipherNonceOption(QStringLiteral("cipher-nonce"), QStringLiteral("Cipher nonce, Base64 of 8 bytes."),
                                               QStringLiteral("base64"));
    const QCommandLineOption settingsOption(QStringLiteral("settings-out"),
                                            QStringLiteral("Write the application's settings for this server to this file."),
                                            QStringLiteral("file"));
    const QCommandLineOption announceOption(QStringLiteral("announce-version"),
                                            QStringLiteral("Announce this version in the update manifest (e.g. 1.1.0)."),
                                            QStringLiteral("version"));
    const QCommandLineOption hostileOption(
        QStringLiteral("hostile-text"),
        QStringLiteral("Decorate the sample's human texts with markup, a mnemonic and a direction mark "
                       "(also with VELMORA_HOSTILE_TEXT=1)."));
    const QCommandLineOption faultOption(
        QStringLiteral("faults"),
        QStringLiteral("Fault rules \"path=rule;...\" (close, drop, delay:<ms>, cut:<bytes>, status:<code>, malformed); "
                       "default: the environment variable VELMORA_SERVER_FAULTS."),
        QStringLiteral("rules"));
    parser.addOption(faultOption);
    parser.addOptions({portOption, certsOption, certOption, keyOption, caOption, filesOption, dataOption, secretsOption,
                       credentialOption, apiKeyOption, cipherKeyOption, cipherNonceOption, settingsOption,
                       announceOption, hostileOption});
    // Handles --help and unknown options by ending the process itself, so the code below sees only
    // a command line that could be parsed.
    parser.process(app);

    bool portOk = false;
    // toUInt() refuses "abc" and "-1", but accepts 70000, so the range is tested as well. Without
    // that test the later cast to quint16 would turn 70000 into 4464.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("--port must be a number from 0 to 65535"));

    QString error;
    ServerCertificates certificates;
    const QString certsDir = parser.value(certsOption);
    // The folder is left alone only when all three files are given. With just --cert, for example,
    // ensure() still runs to supply the key and the CA certificate, and the given path then
    // replaces the folder's certificate.
    if (!parser.isSet(certOption) || !parser.isSet(keyOption) || !parser.isSet(caOption)) {
        const auto made = ServerCertificates::ensure(certsDir, &error);
        if (!made)
            return fail(error);
        certificates = *made;
    }
    if (parser.isSet(certOption))
        certificates.certificate = parser.value(certOption);
    if (parser.isSet(keyOption))
        certificates.privateKey = parser.value(keyOption);
    if (parser.isSet(caOption))
        certificates.caCertificate = parser.value(caOption);

    // Has to follow the overrides above, because it uses the final certificate path: with --cert
    // /tmp/a/server.pem the default is /tmp/a/server-secrets.json, not the file in the --certs
    // folder.
    const QString secretsPath = parser.isSet(secretsOption)
        ? parser.value(secretsOption)
        : QFileInfo(certificates.certificate).absoluteDir().filePath(QStringLiteral("server-secrets.json"));
    // Runs even when all four values are given on the command line, so an absent file is still
    // made and an unreadable one still stops the start.
    const auto secrets = ServerSecrets::loadOrCreate(secretsPath, &error);
    if (!secrets)
        return fail(error);

    SchoolServer::Options options;
    options.certificateFile = certificates.certificate;
    options.privateKeyFile = certificates.privateKey;
    // Left empty when --files is not given, which selects the sample files; an empty dataDirectory
    // likewise selects the built-in sample data.
    options.filesDirectory = parser.value(filesOption);
    options.dataDirectory = parser.value(dataOption);
    // Cannot lose digits, as the value was held to 65535 above.
    options.port = quint16(port);
    // A value from the command line replaces the stored one for this run only; it is not written
    // back to the secrets file. The same goes for the three values below.
    options.credential = parser.isSet(credentialOption) ? parser.value(credentialOption) : secrets->credential;
    options.apiKey = parser.isSet(apiKeyOption) ? parser.value(apiKeyOption) : secrets->apiKey;
    options.cipherKey = parser.isSet(cipherKeyOption) ? parser.value(cipherKeyOption) : secrets->cipherKey;
    options.cipherNonce = parser.isSet(cipherNonceOption) ? parser.value(cipherNonceOption) : secrets->cipherNonce;

    // The variable counts only when its value is the number 1; unset or non-numeric text reads as
    // 0.
    options.hostileText = parser.isSet(hostileOption) || qEnvironmentVariableIntValue("VELMORA_HOSTILE_TEXT") == 1;

    SchoolServer server(options);
    if (!server.start())
        return fail(server.errorString());
    // Done after start() so that it changes the sample content once that is loaded.
    if (parser.isSet(announceOption))
        server.data().value("update")["version"] = parser.value(announceOption).toStdString();

    // Comes after start() because with --port 0 the port is chosen only then, and the settings
    // contain it in every URL of this server. They are built from the server's options, so
    // command-line secrets reach the application too.
    if (parser.isSet(settingsOption)) {
        QString error;
        if (!writeClientSettings(parser.value(settingsOption), clientSettingsJson(server, certificates.caCertificate),
                                 &error))
            return fail(error);
    }

    // The option wins over the environment even when its text is empty, so --faults "" switches
    // off rules set in VELMORA_SERVER_FAULTS.
    const QString faultText = parser.isSet(faultOption) ? parser.value(faultOption)
                                                        : qEnvironmentVariable("VELMORA_SERVER_FAULTS");
    if (!faultText.trimmed().isEmpty()) {
        QString error;
        const QList<QPair<QString, Fault>> rules = Fault::parseRules(faultText, &error);
        // An empty list comes back when a rule cannot be read, with error saying why. If no error
        // was set, the text simply held no rule, and a message is made here. Either way the
        // program stops instead of running without the faults that were asked for.
        if (rules.isEmpty())
            return fail(error.isEmpty() ? QStringLiteral("no fault rule in \"%1\"").arg(faultText) : error);
        for (const auto& [path, fault] : rules) {
            server.setFault(path, fault);
            std::printf("fault on %s\n", qPrintable(path));
        }
    }

    // Printed last, so a script that waits for this line finds the settings file written and the
    // faults set. It also tells the chosen port when --port was 0.
    std::printf("listening on %s\n", qPrintable(server.baseUrl()));
    // Output to a pipe or file is buffered, and exec() does not return while the server runs, so
    // without the flush a waiting script might not see the line.
    std::fflush(stdout);
    return app.exec();
}
