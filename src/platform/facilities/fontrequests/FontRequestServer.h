#pragma once
// The local socket through which programs of the same user ask for fonts:
// $XDG_RUNTIME_DIR/glyphora/requests.sock, in a folder only the user may
// enter (0700). One UTF-8 JSON object per line, one request per connection,
// read within 2 seconds:
//
//   {"op":"request","name":"…"} or {"op":"request","family":"…"} → {"paths":[…]}
//   {"op":"activate","postScriptNames":[…],"requestingApp":"…"}  → {}, or
//                                        {"notFound":[…]} naming, as sent and
//                                        once each, the names that match no
//                                        font of the library (the others are
//                                        activated), or
//                                        {"error":"refused: …"} when refused
//   {"op":"ping"}                                                 → {"result":"pong"}
//
// A peer of another user gets {"error":"refused: another user"}; a line that
// is not such an object (not JSON, over 64 KiB, unknown op, wrong types, over
// 1000 names or a name over 512 bytes) gets {"error":"malformed request: …"}.
// Either way a warning is logged, the handlers are not called and the
// connection closes. Requests of the program's own process are answered with
// no paths.
//
// The listener's own thread accepts connections, reads them and waits in
// slices of 10 seconds until stopped. Each connection has the read time for
// its whole line from the moment it is accepted, however it trickles in; the
// listener reads every connection as its bytes arrive, so that a client
// that sends nothing, or a byte now and then, delays no other and a line
// sent at once is read at once. At most maxWaiting connections wait for
// their line: a connection past them takes the place of the one that has
// waited longest, which is answered {"error":"busy"}. A complete line is
// answered on a thread of its own, at most maxClients at once (a line past
// them is answered {"error":"busy"} at once); the handlers run on those
// threads, one at a time, and an answer the client does not read within the
// read time is dropped.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace glyphora {

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
};

// One parsed request line.
struct FontRequest {
    enum class Op { request, activate, ping };
    Op op = Op::ping;
    // request: a name wins over a family.
    std::optional<std::string> name;
    std::optional<std::string> family;
    // activate.
    std::vector<std::string> postScriptNames;
    std::optional<std::string> requestingApp;
};

class FontRequestServer {
public:
    static constexpr std::size_t maxLineBytes = 64 * 1024;
    static constexpr std::size_t maxNames = 1000;
    static constexpr std::size_t maxNameBytes = 512;
    static constexpr int maxClients = 32;
    static constexpr std::size_t maxWaiting = 128;

    struct Handlers {
        // The font files for a name or family request; on the listener's thread.
        std::function<std::vector<std::string>(const FontRequest& request, const std::string& requester, pid_t pid)>
            request;
        // An activation request; on the listener's thread. Returns why it is
        // refused (the program is not one that may ask, or asking is off for
        // it), or nothing when it is taken.
        std::function<std::optional<std::string>(const FontRequest& request)> activate;
        // The names of a taken activation request that match no font; on
        // the listener's thread, after activate. None answers every name as found.
        std::function<std::vector<std::string>(const FontRequest& request)> unknownNames;
    };

    struct Options {
        std::filesystem::path socketPath = defaultSocketPath();
        // The peer of a connection; SO_PEERCRED unless replaced (tests).
        std::function<std::optional<PeerCredentials>(int socket)> credentials;
        std::chrono::milliseconds readTimeout{2000};
        std::chrono::milliseconds slice{10000};
    };

    // On the default socket.
    explicit FontRequestServer(Handlers handlers);
    FontRequestServer(Handlers handlers, Options options);
    ~FontRequestServer();
    FontRequestServer(const FontRequestServer&) = delete;
    FontRequestServer& operator=(const FontRequestServer&) = delete;

    // $XDG_RUNTIME_DIR/glyphora/requests.sock, or /tmp/glyphora-<uid>/requests.sock
    // without a runtime folder.
    static std::filesystem::path defaultSocketPath();

    // Makes the folder and the socket and starts the listener. False, after
    // logging why, when the socket cannot be served (another instance serves
    // it, the folder belongs to someone else, the path is too long). A second
    // start while listening returns true and changes nothing.
    bool start();
    // Stops listening and removes the socket; waits for the listener.
    void stop();
    bool isListening() const { return listener_.joinable(); }
    const std::filesystem::path& socketPath() const { return options_.socketPath; }

    // The request of one line, or the reason it is malformed.
    static std::variant<FontRequest, std::string> parse(std::string_view line);
    // The answer line (with its line break) to one line from a peer.
    std::string answer(std::string_view line, const PeerCredentials& peer) const;

private:
    // A connection whose line is still arriving; the listener's own.
    struct Waiting {
        int connection = -1;
        PeerCredentials peer;
        std::string line;
        std::chrono::steady_clock::time_point deadline;
    };
    enum class ReadState { waiting, complete, incomplete };

    void listen(std::stop_token stop);
    // Takes a new connection; false when there was none to take.
    bool acceptOne(std::vector<Waiting>& waiting);
    // Reads what has arrived, without waiting.
    static ReadState readSome(Waiting& client);
    // Answers a complete line (or one past the limit) on a thread of its own.
    void dispatch(Waiting client);
    // Answers a connection from the listener, without waiting, and closes it.
    static void answerNow(int connection, const std::string& text);
    // Ends one client's thread: closes its connection and counts it out.
    void clientDone(int connection);

    Handlers handlers_;
    Options options_;
    int socket_ = -1;
    int wakeup_ = -1;
    std::jthread listener_;
    // Serialises the handlers across the clients' threads.
    mutable std::mutex handlerMutex_;
    // The clients' threads running now; stop() waits until none is.
    std::mutex clientsMutex_;
    std::condition_variable clientsDone_;
    int clients_ = 0;
};

// The name of the program of a process: the basename of /proc/<pid>/exe, or
// "unknown <pid>" when it cannot be read.
std::string requesterName(pid_t pid);

} // namespace glyphora
