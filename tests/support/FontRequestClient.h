#pragma once
// A client of the font request socket for tests: one line out, one line back.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace glyphora::testing {

// Sends the text as it is (add the line break yourself) and returns the whole
// answer; "connect failed" when nothing listens. With closeAfterSending false
// the writing side stays open.
inline std::string askFontRequests(const std::filesystem::path& socketPath, const std::string& text,
                                   bool closeAfterSending = true)
{
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(connection);
        return "connect failed";
    }
    std::size_t sent = 0;
    while (sent < text.size()) {
        const auto written = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            break;
        sent += static_cast<std::size_t>(written);
    }
    if (closeAfterSending)
        ::shutdown(connection, SHUT_WR);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(connection, buffer, sizeof(buffer), 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(connection);
    return answer;
}

} // namespace glyphora::testing
