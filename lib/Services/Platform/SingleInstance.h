#pragma once
// One running instance per user. The first instance listens on a local
// socket named after the key; a later one connects, writes its argument list
// as a JSON array of texts (UTF-8) and ends. The listening socket is reachable
// by its owner only, and every connection is checked to come from the same
// user before anything is read.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SingleInstance() override = default;

    // True when this is the only instance for key; it then listens for later
    // instances. False when another instance answered.
    virtual bool claim(const QString& key) = 0;
    // Hands the argument list to the running instance; true when delivered.
    virtual bool sendArguments(const QString& key, const QStringList& arguments) = 0;

signals:
    // The argument list of a later instance, on the UI thread.
    void argumentsReceived(const QStringList& arguments);
};

// The key of the application ("tarsk.velmora").
QString singleInstanceKey();

class LocalSocketSingleInstance final : public SingleInstance {
    Q_OBJECT
public:
    explicit LocalSocketSingleInstance(QObject* parent = nullptr);
    ~LocalSocketSingleInstance() override;

    bool claim(const QString& key) override;
    bool sendArguments(const QString& key, const QStringList& arguments) override;

    // Where the socket of a key lives: the user's runtime folder when there
    // is one (so two users never share a name), else the key itself.
    static QString socketName(const QString& key);
    // Whether the peer of a connected local socket runs as this process's
    // user (SO_PEERCRED on Linux; elsewhere the socket's access rights are
    // the check).
    static bool peerIsSameUser(const QLocalSocket& socket);
    // Decodes what a later instance wrote; none when it is not a JSON array
    // of texts.
    static std::optional<QStringList> decodeArguments(const QByteArray& bytes);
    static QByteArray encodeArguments(const QStringList& arguments);

    // The most a later instance may write; more is dropped.
    static constexpr qint64 kMaxMessageBytes = 1024 * 1024;

private:
    void onNewConnection();

    std::unique_ptr<QLocalServer> m_server;
};
