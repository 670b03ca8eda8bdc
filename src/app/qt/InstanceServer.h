#pragma once
// One program per library: the start that holds the library's lock (see
// InstanceClaim) listens on a local socket in the user's runtime folder
// ($XDG_RUNTIME_DIR/glyphora/instance, the folder private to the user); a
// later start hands its files over it (none asks for the window) and ends.
// Only the holder of the lock ever removes the socket file, so a start can
// never take the socket from the program that serves it.
//
// What arrives is outside input. A connection is served only when its peer
// runs as the same user (SO_PEERCRED on the socket); at most
// OpenRequests::maximumMessageBytes are read of one request, and only the
// absolute paths of existing files, 10,000 at most and 4 KiB each, are
// handed on. Everything else is dropped and logged.
//
// Any local program of the user's can connect, so what connections may hold
// is bounded too: at most `maxConnections` at once (more are closed on
// arrival, so idle connections never exhaust the file descriptors), at most
// `maxHeldBytes` buffered across them, and each is closed after
// `idleTimeout` without a complete request. Should accepting fail all the
// same (no descriptor left), the toolkit stops listening and removes the
// socket file: the server notices and listens again, so that a later start
// still finds this program rather than running as a second one.
// Main thread only.

#include <QObject>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

class QLocalServer;
class QTimer;

namespace glyphora {

class ProcessLock;

class InstanceServer final : public QObject {
public:
    struct Limits {
        int maxConnections = 16;
        std::size_t maxHeldBytes = std::size_t(64) << 20;
        std::chrono::milliseconds idleTimeout{10000};
        // How often a server that stopped listening tries again.
        std::chrono::milliseconds relistenInterval{1000};
    };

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
    InstanceServer(std::filesystem::path socketPath, Request onRequest, PeerCheck peerCheck, Limits limits);
    ~InstanceServer() override;

    // Listens, replacing a socket file that nobody serves: while `lock` is
    // held no other program of the library runs, so a socket file left there
    // is a dead one's. False (and logged) without the lock, when the folder
    // is not private to the user or when the socket cannot be made.
    bool listen(const ProcessLock& lock);
    // Stops listening for good and removes the socket, as a program that is
    // ending does: a start meanwhile waits for the lock instead of handing
    // its files to a program that would not open them. Requests already
    // taken are still delivered.
    void close();

    // Connections open now (tests).
    int connectionCount() const { return connections_; }

private:
    void accept();
    void keepListening();

    std::filesystem::path socketPath_;
    Request onRequest_;
    PeerCheck peerCheck_;
    Limits limits_;
    QLocalServer* server_;
    QTimer* watchdog_;
    bool wanted_ = false;
    int connections_ = 0;
    std::size_t heldBytes_ = 0;
};

} // namespace glyphora
