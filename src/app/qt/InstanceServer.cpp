#include "app/qt/InstanceServer.h"

#include "app/OpenRequests.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/paths/Paths.h"
#include "base/paths/ProcessLock.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

namespace glyphora {

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr int writeTimeoutMs = 10000;

QString socketName(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace

std::filesystem::path InstanceServer::defaultSocketPath()
{
    return paths::runtime() / "instance";
}

bool InstanceServer::isSameUser(int socketDescriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
}

bool InstanceServer::forward(const std::filesystem::path& socketPath, const std::vector<std::filesystem::path>& files)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(socketPath));
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    const std::string message = OpenRequests::encode(files);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(writeTimeoutMs))
            return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(writeTimeoutMs);
    return true;
}

InstanceServer::InstanceServer(std::filesystem::path socketPath, Request onRequest, PeerCheck peerCheck)
    : InstanceServer(std::move(socketPath), std::move(onRequest), std::move(peerCheck), Limits{})
{
}

InstanceServer::InstanceServer(std::filesystem::path socketPath, Request onRequest, PeerCheck peerCheck, Limits limits)
    : socketPath_(std::move(socketPath)), onRequest_(std::move(onRequest)), peerCheck_(std::move(peerCheck)),
      limits_(limits), server_(new QLocalServer(this)), watchdog_(new QTimer(this))
{
    connect(server_, &QLocalServer::newConnection, this, [this] { accept(); });
    watchdog_->setInterval(static_cast<int>(limits_.relistenInterval.count()));
    connect(watchdog_, &QTimer::timeout, this, [this] { keepListening(); });
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const ProcessLock& lock)
{
    if (!lock.held()) {
        Support::logger().warning({"Not the library's program: no instance socket", lock.file().string()});
        return false;
    }
    if (!paths::makePrivateFolder(socketPath_.parent_path())) {
        Support::logger().warning({"Runtime folder is not private: no instance socket", socketPath_.parent_path().string()});
        return false;
    }
    // The folder is ours alone and the lock says no other program of ours
    // runs: a socket file left there is a dead one's.
    QLocalServer::removeServer(socketName(socketPath_));
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketName(socketPath_))) {
        Support::logger().warning({"Could not listen on instance socket", server_->errorString().toStdString()});
        return false;
    }
    wanted_ = true;
    watchdog_->start();
    return true;
}

void InstanceServer::close()
{
    wanted_ = false;
    watchdog_->stop();
    // The toolkit removes the socket file as it stops listening.
    server_->close();
}

void InstanceServer::keepListening()
{
    if (!wanted_ || server_->isListening())
        return;
    // The toolkit closes the server (and removes its socket file) when an
    // accept fails, as it does once every file descriptor is taken.
    Support::logger().warning({"Instance socket stopped listening", server_->errorString().toStdString()});
    // listen() fails on a socket file there now rather than removing it:
    // nothing may take the place of a socket that something serves.
    if (server_->listen(socketName(socketPath_)))
        Support::logger().info({"Listening again on the instance socket"});
}

void InstanceServer::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        if (connections_ >= limits_.maxConnections) {
            Support::logger().warning({"Too many open requests at once: one dropped"});
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (!peerCheck_(static_cast<int>(socket->socketDescriptor()))) {
            Support::logger().warning({"Rejected open request from another user"});
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++connections_;
        struct Connection {
            std::string buffer;
            bool done = false;
        };
        auto state = std::make_shared<Connection>();
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->start(static_cast<int>(limits_.idleTimeout.count()));

        // Ends the connection once: gives its bytes back to the budget.
        const auto finish = [this, state, idle] {
            if (state->done)
                return false;
            state->done = true;
            idle->stop();
            --connections_;
            heldBytes_ -= state->buffer.size();
            return true;
        };
        const auto take = [this, state](const QByteArray& bytes) {
            const std::size_t room = std::min(OpenRequests::maximumMessageBytes - state->buffer.size(),
                                              limits_.maxHeldBytes - std::min(limits_.maxHeldBytes, heldBytes_));
            const std::size_t taken = std::min(room, static_cast<std::size_t>(bytes.size()));
            state->buffer.append(bytes.constData(), taken);
            heldBytes_ += taken;
            return taken == static_cast<std::size_t>(bytes.size());
        };
        const auto drop = [socket, finish](const char* why) {
            Support::logger().warning({why});
            if (finish())
                socket->abort();
            socket->deleteLater();
        };
        connect(idle, &QTimer::timeout, this, [drop] { drop("Open request not completed in time: dropped"); });
        connect(socket, &QLocalSocket::readyRead, this, [socket, state, take] {
            if (state->done)
                return;
            if (!take(socket->readAll())) {
                Support::logger().warning({"Open request too long: the rest is dropped"});
                socket->disconnectFromServer();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, state, take, finish] {
            if (state->done)
                return;
            take(socket->readAll());
            std::string message = std::move(state->buffer);
            heldBytes_ -= message.size();
            state->buffer.clear();
            finish();
            socket->deleteLater();
            const auto paths = OpenRequests::acceptedPaths(OpenRequests::decode(message));
            const bool reopen = message.empty();
            if (paths.empty() && !reopen)
                return;
            onRequest_(paths);
        });
    }
}

} // namespace glyphora
