#include "app/qt/InstanceServer.h"

#include "app/OpenRequests.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "platform/paths/Paths.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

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
    : socketPath_(std::move(socketPath)), onRequest_(std::move(onRequest)), peerCheck_(std::move(peerCheck)),
      server_(new QLocalServer(this))
{
    connect(server_, &QLocalServer::newConnection, this, [this] { accept(); });
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen()
{
    if (!paths::makePrivateFolder(socketPath_.parent_path())) {
        Support::logger().warning({"Runtime folder is not private: no instance socket", socketPath_.parent_path().string()});
        return false;
    }
    // The folder is ours alone: a socket file left there is one of ours that nobody serves.
    QLocalServer::removeServer(socketName(socketPath_));
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketName(socketPath_))) {
        Support::logger().warning({"Could not listen on instance socket", server_->errorString().toStdString()});
        return false;
    }
    return true;
}

void InstanceServer::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        if (!peerCheck_(static_cast<int>(socket->socketDescriptor()))) {
            Support::logger().warning({"Rejected open request from another user"});
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<std::string>();
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
            const QByteArray bytes = socket->readAll();
            const std::size_t room = OpenRequests::maximumMessageBytes - buffer->size();
            buffer->append(bytes.constData(), std::min(room, static_cast<std::size_t>(bytes.size())));
            if (static_cast<std::size_t>(bytes.size()) > room) {
                Support::logger().warning({"Open request too long: the rest is dropped"});
                socket->disconnectFromServer();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            const QByteArray rest = socket->readAll();
            const std::size_t room = OpenRequests::maximumMessageBytes - buffer->size();
            buffer->append(rest.constData(), std::min(room, static_cast<std::size_t>(rest.size())));
            socket->deleteLater();
            const auto paths = OpenRequests::acceptedPaths(OpenRequests::decode(*buffer));
            const bool reopen = buffer->empty();
            if (paths.empty() && !reopen)
                return;
            onRequest_(paths);
        });
    }
}

} // namespace glyphora
