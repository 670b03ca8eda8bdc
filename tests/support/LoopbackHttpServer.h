#pragma once
// A small HTTP/1.1 server on 127.0.0.1 inside the test process: one thread per
// connection, one response per connection. Routes answer by request target;
// an answer can wait before it is sent or stall after its headers, and the
// server counts the requests it is answering at once.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glyphora::testing {

class LoopbackHttpServer {
public:
    struct Answer {
        Answer(int status = 200, std::string body = {}) : status(status), body(std::move(body)) {}
        static Answer stalling(std::string body)
        {
            Answer answer(200, std::move(body));
            answer.stall = true;
            return answer;
        }
        static Answer redirect(std::string location)
        {
            Answer answer(302);
            answer.location = std::move(location);
            return answer;
        }
        static Answer delayed(std::string body, std::chrono::milliseconds delay)
        {
            Answer answer(200, std::move(body));
            answer.delay = delay;
            return answer;
        }

        int status = 200;
        std::string body;
        // Waits this long before answering (to keep transfers open together).
        std::chrono::milliseconds delay{0};
        // Sends the headers and a first byte, then nothing until the server stops.
        bool stall = false;
        // Sent as the Location header when not empty.
        std::string location;
    };
    using Route = std::function<Answer(const std::string& target)>;

    LoopbackHttpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 128);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackHttpServer() { stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Answers requests whose path (the target without its query) is `path`.
    void route(const std::string& path, Answer answer)
    {
        route(path, [answer](const std::string&) { return answer; });
    }
    void route(const std::string& path, Route route)
    {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(route);
    }

    std::vector<std::string> targets() const
    {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    int mostAtOnce() const { return mostAtOnce_.load(); }

    // A request as received: method, target, header lines and body.
    struct Request {
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The value of the first header of that name (case-insensitive); empty when none.
        std::string header(const std::string& name) const
        {
            for (const auto& [key, value] : headers)
                if (key.size() == name.size()
                    && std::equal(key.begin(), key.end(), name.begin(),
                                  [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                    return value;
            return {};
        }
    };
    std::vector<Request> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            if (stopped_)
                return;
            stopped_ = true;
        }
        stopping_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& connection : connections)
            connection.join();
    }

private:
    void acceptLoop()
    {
        for (;;) {
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            std::lock_guard lock(mutex_);
            if (stopped_) {
                ::close(client);
                return;
            }
            connections_.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client)
    {
        const int open = ++open_;
        int seen = mostAtOnce_.load();
        while (open > seen && !mostAtOnce_.compare_exchange_weak(seen, open)) {
        }
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        Request received = parse(request);
        // The body, as long as Content-Length says (bounded for a test).
        const std::string length = received.header("Content-Length");
        const std::size_t wanted = length.empty() ? 0 : std::min<std::size_t>(std::stoul(length), 64u << 20);
        while (received.body.size() < wanted) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.body.append(buffer, size_t(n));
        }
        const auto firstSpace = request.find(' ');
        const auto secondSpace = request.find(' ', firstSpace + 1);
        std::string target = firstSpace == std::string::npos || secondSpace == std::string::npos
                                 ? std::string()
                                 : request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        Answer answer(404, "not found");
        {
            std::lock_guard lock(mutex_);
            targets_.push_back(target);
            requests_.push_back(received);
            auto found = routes_.find(target.substr(0, target.find('?')));
            if (found != routes_.end())
                answer = found->second(target);
        }
        if (answer.delay.count() > 0) {
            std::unique_lock lock(mutex_);
            stopping_.wait_for(lock, answer.delay, [this] { return stopped_; });
        }
        // Counted until the answer starts: the client cannot finish before that.
        --open_;
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " Status\r\nContent-Length: " +
                           std::to_string(answer.stall ? answer.body.size() + 1 : answer.body.size()) +
                           "\r\nConnection: close\r\n" +
                           (answer.location.empty() ? std::string() : "Location: " + answer.location + "\r\n") +
                           "\r\n";
        sendAll(client, head);
        if (answer.stall) {
            sendAll(client, answer.body.substr(0, 1));
            std::unique_lock lock(mutex_);
            stopping_.wait(lock, [this] { return stopped_; });
        } else {
            sendAll(client, answer.body);
        }
        ::shutdown(client, SHUT_WR);
        while (::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        ::close(client);
    }

    static Request parse(const std::string& text)
    {
        Request request;
        const auto headEnd = text.find("\r\n\r\n");
        const std::string head = text.substr(0, headEnd);
        if (headEnd != std::string::npos)
            request.body = text.substr(headEnd + 4);
        std::size_t position = 0;
        bool first = true;
        while (position <= head.size()) {
            const auto end = std::min(head.find("\r\n", position), head.size());
            const std::string line = head.substr(position, end - position);
            position = end + 2;
            if (first) {
                const auto space = line.find(' ');
                request.method = line.substr(0, space);
                const auto second = line.find(' ', space + 1);
                if (space != std::string::npos)
                    request.target = line.substr(space + 1, second == std::string::npos ? std::string::npos : second - space - 1);
                first = false;
                continue;
            }
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::size_t valueStart = colon + 1;
            while (valueStart < line.size() && line[valueStart] == ' ')
                ++valueStart;
            request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
        }
        return request;
    }

    static void sendAll(int client, const std::string& data)
    {
        size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::send(client, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::map<std::string, Route> routes_;
    std::vector<std::string> targets_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
    std::atomic<int> open_{0};
    std::atomic<int> mostAtOnce_{0};
};

} // namespace glyphora::testing
