/*
 * Lets a local socket decide which process is the running instance. A starting process calls
 * claim: if nothing answers on the socket it becomes the listener, otherwise it can pass its
 * arguments on with sendArguments. The listener gathers the bytes of each connection and decodes
 * them when the sender disconnects, so the disconnect marks the end of a message.
 */
#include "Services/Platform/SingleInstance.h"

#include "Services/Network/Json.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <optional>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

Q_LOGGING_CATEGORY(lcInstance, "velmora.instance")

constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 3000;

} // namespace

QString singleInstanceKey()
{
    return QStringLiteral("tarsk.velmora");
}

LocalSocketSingleInstance::LocalSocketSingleInstance(QObject* parent) : SingleInstance(parent) {}

LocalSocketSingleInstance::~LocalSocketSingleInstance() = default;

QString LocalSocketSingleInstance::socketName(const QString& key)
{
#ifdef Q_OS_UNIX
    // With the runtime folder /run/user/1000 and the key k the name is /run/user/1000/k. claim and
    // sendArguments both take the name from here, or they would miss each other.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(key);
#endif
    return key;
}

bool LocalSocketSingleInstance::peerIsSameUser(const QLocalSocket& socket)
{
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    const int fd = int(socket.socketDescriptor());
    // The length check refuses a partly filled struct; a failed query counts as a different user.
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials))
        return false;
    return credentials.uid == geteuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

std::optional<QStringList> LocalSocketSingleInstance::decodeArguments(const QByteArray& bytes)
{
    const std::optional<Json> value = json::parse(QByteArrayView(bytes));
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList arguments;
    for (const Json& item : *value) {
        // One item that is not a text rejects the whole list: ["a", 1] gives nullopt, not a
        // shortened list.
        if (!item.is_string())
            return std::nullopt;
        arguments.append(json::fromStd(item.get<std::string>()));
    }
    return arguments;
}

QByteArray LocalSocketSingleInstance::encodeArguments(const QStringList& arguments)
{
    // Starts as an array so that an empty list is written as [] and not as null, which
    // decodeArguments rejects.
    Json list = Json::array();
    for (const QString& argument : arguments)
        list.push_back(json::toStd(argument));
    return json::dump(list);
}

bool LocalSocketSingleInstance::claim(const QString& key)
{
    const QString name = socketName(key);
    {
        // An answer means that another instance is listening. The probe leaves without writing,
        // which that instance sees as an empty message. Removing the socket name has to wait for
        // this result, or it would cut off a live listener.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(kConnectTimeoutMs)) {
            probe.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: a socket file left by an instance that crashed goes.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    // Must be set before listen, which applies it when it creates the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // Running on without the guard is better than not starting at all.
        qCWarning(lcInstance).noquote() << "Cannot listen for later instances:" << m_server->errorString();
        m_server.reset();
        return true;
    }
    // Connected only once listen has succeeded, so onNewConnection can use m_server without a null
    // check.
    connect(m_server.get(), &QLocalServer::newConnection, this, &LocalSocketSingleInstance::onNewConnection);
    return true;
}

void LocalSocketSingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsSameUser(*socket)) {
            qCWarning(lcInstance) << "Refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Shared by the two handlers below and freed with the last of them.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes) {
                qCWarning(lcInstance) << "A later instance wrote too much; dropped";
                // Emptied before the abort, so that the disconnected handler finds nothing to
                // decode.
                buffer->clear();
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            socket->deleteLater();
            if (buffer->isEmpty())
                return;
            if (const auto arguments = decodeArguments(*buffer))
                emit argumentsReceived(*arguments);
            else
                qCWarning(lcInstance) << "A later instance wrote something other than a list of texts";
        });
    }
}

// Blocks the caller while it waits, for up to 1000 + 3000 + 3000 = 7000 ms in all. True means that
// the bytes were written; the receiver may still reject them.
bool LocalSocketSingleInstance::sendArguments(const QString& key, const QStringList& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(key));
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(encodeArguments(arguments));
    if (!socket.waitForBytesWritten(kWriteTimeoutMs)) {
        socket.abort();
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWriteTimeoutMs);
    return true;
}
