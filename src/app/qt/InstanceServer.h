#pragma once
// One program per user: the first start listens on a local socket in the
// user's runtime folder ($XDG_RUNTIME_DIR/glyphora/instance, the folder
// private to the user); a second start hands its files over it (none asks
// for the window) and ends.
//
// What arrives is outside input. A connection is served only when its peer
// runs as the same user (SO_PEERCRED on the socket); at most
// OpenRequests::maximumMessageBytes are read of one request, and only the
// absolute paths of existing files, 10,000 at most and 4 KiB each, are
// handed on. Everything else is dropped and logged. Main thread only.

#include <QObject>

#include <filesystem>
#include <functional>
#include <vector>

class QLocalServer;

namespace glyphora {

class InstanceServer final : public QObject {
public:
    using Request = std::function<void(const std::vector<std::filesystem::path>&)>;
    // Whether the peer at the other end of the connected socket may send
    // requests.
    using PeerCheck = std::function<bool(int socketDescriptor)>;

    // The program's socket.
    static std::filesystem::path defaultSocketPath();
    // True when the peer's user id (SO_PEERCRED) is this process's.
    static bool isSameUser(int socketDescriptor);

    // A second start's side: sends the files to the program listening at
    // the path and waits until they are written. False when nothing listens.
    static bool forward(const std::filesystem::path& socketPath, const std::vector<std::filesystem::path>& files);

    InstanceServer(std::filesystem::path socketPath, Request onRequest, PeerCheck peerCheck = isSameUser);
    ~InstanceServer() override;

    // Listens, replacing a socket file that nobody serves. False (and
    // logged) when the folder is not private to the user or the socket
    // cannot be made.
    bool listen();

private:
    void accept();

    std::filesystem::path socketPath_;
    Request onRequest_;
    PeerCheck peerCheck_;
    QLocalServer* server_;
};

} // namespace glyphora
