#include "platform/facilities/fontrequests/FontRequestServer.h"

#include "foundation/BoundedJson.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace glyphora {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

std::string malformed(std::string_view reason)
{
    return "malformed request: " + std::string(reason);
}

std::string errorLine(const std::string& error)
{
    return json{{"error", error}}.dump() + "\n";
}

// A text field of at most maxNameBytes; nothing when absent, the reason when wrong.
std::variant<std::optional<std::string>, std::string> textField(const json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::optional<std::string>();
    if (!found->is_string())
        return malformed(std::string(key) + " is not a text");
    auto text = found->get<std::string>();
    if (text.size() > FontRequestServer::maxNameBytes)
        return malformed(std::string(key) + " is too long");
    return std::optional<std::string>(std::move(text));
}

std::optional<PeerCredentials> socketCredentials(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return PeerCredentials{credentials.pid, credentials.uid};
}

// The folder of the socket, only the user's: made with 0700, or an existing
// one of the user's narrowed to it.
bool prepareFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Support::logger().warning({"Could not create font request folder", folder.string(), std::strerror(errno)});
        return false;
    }
    struct stat info{};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        Support::logger().warning({"Font request folder is not the user's own", folder.string()});
        return false;
    }
    if ((info.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        Support::logger().warning({"Could not restrict font request folder", folder.string(), std::strerror(errno)});
        return false;
    }
    return true;
}

bool fillAddress(const fs::path& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const auto& text = path.native();
    if (text.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Whether another process answers on the socket file.
bool isServed(const sockaddr_un& address)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool served = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    return served;
}

void sendAll(int connection, const std::string& text)
{
    std::size_t sent = 0;
    while (sent < text.size()) {
        const auto written = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        sent += static_cast<std::size_t>(written);
    }
}

} // namespace

std::string requesterName(pid_t pid)
{
    std::error_code error;
    const auto exe = fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "exe", error);
    if (error || exe.filename().empty())
        return "unknown " + std::to_string(pid);
    return exe.filename().string();
}

FontRequestServer::FontRequestServer(Handlers handlers) : FontRequestServer(std::move(handlers), Options{}) {}

FontRequestServer::FontRequestServer(Handlers handlers, Options options)
    : handlers_(std::move(handlers)), options_(std::move(options))
{
    if (!options_.credentials)
        options_.credentials = socketCredentials;
}

FontRequestServer::~FontRequestServer()
{
    stop();
}

fs::path FontRequestServer::defaultSocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && fs::path(runtime).is_absolute())
        return fs::path(runtime) / "glyphora" / "requests.sock";
    return fs::path("/tmp") / ("glyphora-" + std::to_string(::geteuid())) / "requests.sock";
}

std::variant<FontRequest, std::string> FontRequestServer::parse(std::string_view line)
{
    if (line.size() > maxLineBytes)
        return malformed("line too long");
    // A request is one object holding one list of names.
    const JsonReadResult read = readBoundedJson(line, {maxLineBytes, 2, 2 * maxNames + 16});
    if (!read)
        return malformed(read.failure->refusal == JsonRefusal::invalid ? "not JSON" : read.failure->message);
    const json& object = read.document;
    if (!object.is_object())
        return malformed("not an object");
    const auto op = object.find("op");
    if (op == object.end() || !op->is_string())
        return malformed("no op");
    FontRequest request;
    const auto opName = op->get<std::string>();
    if (opName == "ping") {
        request.op = FontRequest::Op::ping;
    } else if (opName == "request") {
        request.op = FontRequest::Op::request;
        auto name = textField(object, "name");
        if (auto* why = std::get_if<std::string>(&name))
            return *why;
        auto family = textField(object, "family");
        if (auto* why = std::get_if<std::string>(&family))
            return *why;
        request.name = std::get<0>(std::move(name));
        request.family = std::get<0>(std::move(family));
        if (!request.name && !request.family)
            return malformed("no name or family");
    } else if (opName == "activate") {
        request.op = FontRequest::Op::activate;
        const auto names = object.find("postScriptNames");
        if (names == object.end() || !names->is_array())
            return malformed("postScriptNames is not a list");
        if (names->size() > maxNames)
            return malformed("too many names");
        for (const auto& name : *names) {
            if (!name.is_string())
                return malformed("a name is not a text");
            if (name.get_ref<const std::string&>().size() > maxNameBytes)
                return malformed("a name is too long");
            request.postScriptNames.push_back(name.get<std::string>());
        }
        auto app = textField(object, "requestingApp");
        if (auto* why = std::get_if<std::string>(&app))
            return *why;
        request.requestingApp = std::get<0>(std::move(app));
    } else {
        return malformed("unknown op");
    }
    return request;
}

std::string FontRequestServer::answer(std::string_view line, const PeerCredentials& peer) const
{
    if (peer.uid != ::geteuid()) {
        Support::logger().warning({"Refused font request of another user", static_cast<std::int64_t>(peer.uid),
                                   static_cast<std::int64_t>(peer.pid)});
        return errorLine("refused: another user");
    }
    auto parsed = parse(line);
    if (auto* why = std::get_if<std::string>(&parsed)) {
        Support::logger().warning({"Malformed font request", *why, static_cast<std::int64_t>(peer.pid)});
        return errorLine(*why);
    }
    const auto& request = std::get<FontRequest>(parsed);
    switch (request.op) {
    case FontRequest::Op::ping:
        Support::logger().debug({"ping pong"});
        return json{{"result", "pong"}}.dump() + "\n";
    case FontRequest::Op::activate: {
        Support::logger().debug({"Receiving activate request", request.requestingApp});
        std::vector<std::string> unknown;
        {
            std::lock_guard lock(handlerMutex_);
            if (handlers_.activate) {
                if (auto refusal = handlers_.activate(request)) {
                    Support::logger().warning(
                        {"Refused activation request", *refusal, static_cast<std::int64_t>(peer.pid)});
                    return errorLine("refused: " + *refusal);
                }
            }
            if (handlers_.unknownNames)
                unknown = handlers_.unknownNames(request);
        }
        // A request all of whose names were found keeps the plain answer that
        // clients have always read as "taken".
        if (unknown.empty())
            return "{}\n";
        std::vector<std::string> once;
        for (auto& name : unknown)
            if (std::find(once.begin(), once.end(), name) == once.end())
                once.push_back(std::move(name));
        return json{{"notFound", once}}.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    }
    case FontRequest::Op::request:
        break;
    }
    std::vector<std::string> paths;
    // Requests of this very program are never answered.
    if (peer.pid != ::getpid() && handlers_.request) {
        const std::string requester = requesterName(peer.pid);
        std::lock_guard lock(handlerMutex_);
        paths = handlers_.request(request, requester, peer.pid);
    }
    return json{{"paths", paths}}.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

bool FontRequestServer::start()
{
    if (isListening())
        return true;
    const auto& path = options_.socketPath;
    sockaddr_un address{};
    if (!fillAddress(path, address)) {
        Support::logger().warning({"Font request socket path is too long", path.string()});
        return false;
    }
    if (!prepareFolder(path.parent_path()))
        return false;
    struct stat info{};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || isServed(address)) {
            Support::logger().warning({"Font requests are served elsewhere", path.string()});
            return false;
        }
        ::unlink(path.c_str());
    }
    // Not blocking: the listener takes every waiting connection, then reads.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listening < 0 || ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::chmod(path.c_str(), 0600) != 0 || ::listen(listening, 16) != 0) {
        Support::logger().warning({"Could not serve font requests", path.string(), std::strerror(errno)});
        if (listening >= 0)
            ::close(listening);
        return false;
    }
    socket_ = listening;
    wakeup_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    listener_ = std::jthread([this](std::stop_token stop) { listen(std::move(stop)); });
    return true;
}

void FontRequestServer::stop()
{
    if (!listener_.joinable())
        return;
    listener_.request_stop();
    if (wakeup_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeup_, &one, sizeof(one));
    }
    listener_.join();
    {
        // The answers under way end with their handlers, or when their
        // client has not read them within the read time.
        std::unique_lock lock(clientsMutex_);
        clientsDone_.wait(lock, [this] { return clients_ == 0; });
    }
    ::close(socket_);
    socket_ = -1;
    if (wakeup_ >= 0)
        ::close(wakeup_);
    wakeup_ = -1;
    ::unlink(options_.socketPath.c_str());
}

void FontRequestServer::listen(std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    std::vector<Waiting> waiting;
    std::vector<pollfd> watched;
    while (!stop.stop_requested()) {
        watched.assign({{socket_, POLLIN, 0}, {wakeup_, POLLIN, 0}});
        auto timeout = options_.slice;
        const auto now = Clock::now();
        for (const auto& client : waiting) {
            watched.push_back({client.connection, POLLIN, 0});
            timeout = std::min(timeout, std::chrono::duration_cast<std::chrono::milliseconds>(client.deadline - now) +
                                            std::chrono::milliseconds(1));
        }
        timeout = std::max(timeout, std::chrono::milliseconds(0));
        const int ready = ::poll(watched.data(), static_cast<nfds_t>(watched.size()), static_cast<int>(timeout.count()));
        if (stop.stop_requested())
            break;
        if (ready < 0 && errno != EINTR)
            continue;
        // The connections that sent something, from the last so that the
        // indexes of the others stay.
        for (std::size_t index = waiting.size(); index-- > 0;) {
            if (ready <= 0 || !(watched[index + 2].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ReadState state = readSome(waiting[index]);
            if (state == ReadState::waiting)
                continue;
            Waiting client = std::move(waiting[index]);
            waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(index));
            if (state == ReadState::complete) {
                dispatch(std::move(client));
            } else {
                Support::logger().warning({"Font request not read in time", static_cast<std::int64_t>(client.peer.pid)});
                answerNow(client.connection, errorLine(malformed("no complete line in time")));
            }
        }
        // The read time is for the whole line: a client that trickles it in
        // is cut off as one that sends nothing.
        const auto after = Clock::now();
        std::erase_if(waiting, [&](const Waiting& client) {
            if (client.deadline > after)
                return false;
            Support::logger().warning({"Font request not read in time", static_cast<std::int64_t>(client.peer.pid)});
            answerNow(client.connection, errorLine(malformed("no complete line in time")));
            return true;
        });
        if (ready > 0 && (watched[0].revents & POLLIN)) {
            // The connections waiting to be taken, a bounded number a turn so
            // that the waiting ones are read in between.
            for (int taken = 0; taken < maxClients && acceptOne(waiting); ++taken) {
            }
        }
    }
    for (const auto& client : waiting)
        ::close(client.connection);
}

bool FontRequestServer::acceptOne(std::vector<Waiting>& waiting)
{
    const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) {
        // Out of descriptors: wait a moment rather than spin on the
        // connection still waiting in the queue.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            pollfd wake{wakeup_, POLLIN, 0};
            ::poll(&wake, wakeup_ >= 0 ? 1 : 0, 100);
        }
        return false;
    }
    const auto peer = options_.credentials(connection);
    if (!peer) {
        Support::logger().warning({"Font request without peer credentials"});
        ::close(connection);
        return true;
    }
    if (peer->uid != ::geteuid()) {
        answerNow(connection, answer({}, *peer));
        return true;
    }
    if (waiting.size() >= maxWaiting) {
        // The one that has waited longest makes room: clients that hold
        // their connections open without a line cannot keep others out.
        const auto longest = std::min_element(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
            return a.deadline < b.deadline;
        });
        Support::logger().warning({"Too many font requests waiting: the longest waiting one was cut",
                                   static_cast<std::int64_t>(longest->peer.pid)});
        answerNow(longest->connection, errorLine("busy"));
        waiting.erase(longest);
    }
    Waiting client{connection, *peer, {}, std::chrono::steady_clock::now() + options_.readTimeout};
    // A client that wrote its line before it was taken is answered now.
    switch (readSome(client)) {
    case ReadState::waiting: waiting.push_back(std::move(client)); break;
    case ReadState::complete: dispatch(std::move(client)); break;
    case ReadState::incomplete:
        Support::logger().warning({"Font request not read in time", static_cast<std::int64_t>(peer->pid)});
        answerNow(connection, errorLine(malformed("no complete line in time")));
        break;
    }
    return true;
}

FontRequestServer::ReadState FontRequestServer::readSome(Waiting& client)
{
    char buffer[4096];
    while (client.line.size() <= maxLineBytes) {
        const auto got = ::recv(client.connection, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return ReadState::waiting;
        if (got <= 0)
            // The client closed its side: what it sent before is its line.
            return got == 0 && !client.line.empty() ? ReadState::complete : ReadState::incomplete;
        client.line.append(buffer, static_cast<std::size_t>(got));
        if (const auto end = client.line.find('\n'); end != std::string::npos) {
            client.line.resize(end);
            return ReadState::complete;
        }
    }
    // More than the limit is malformed at once.
    return ReadState::complete;
}

void FontRequestServer::dispatch(Waiting client)
{
    {
        std::lock_guard lock(clientsMutex_);
        if (clients_ >= maxClients) {
            Support::logger().warning({"Too many font requests at once: one refused"});
            answerNow(client.connection, errorLine("busy"));
            return;
        }
        ++clients_;
    }
    // The answer is written on the client's own thread, waiting at most the
    // read time for a client that does not read it.
    const int flags = ::fcntl(client.connection, F_GETFL);
    if (flags >= 0)
        ::fcntl(client.connection, F_SETFL, flags & ~O_NONBLOCK);
    const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(options_.readTimeout);
    timeval sendTimeout{static_cast<time_t>(limit.count() / 1'000'000),
                        static_cast<suseconds_t>(limit.count() % 1'000'000)};
    ::setsockopt(client.connection, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
    try {
        std::thread([this, connection = client.connection, peer = client.peer, line = std::move(client.line)] {
            sendAll(connection, answer(line, peer));
            clientDone(connection);
        }).detach();
    } catch (const std::system_error& error) {
        Support::logger().warning({"Could not serve a font request", error.what()});
        clientDone(client.connection);
    }
}

void FontRequestServer::answerNow(int connection, const std::string& text)
{
    // A short line into the socket's empty buffer; never waits on the client.
    [[maybe_unused]] const auto sent = ::send(connection, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(connection);
}

void FontRequestServer::clientDone(int connection)
{
    ::close(connection);
    std::lock_guard lock(clientsMutex_);
    --clients_;
    clientsDone_.notify_all();
}

} // namespace glyphora
