#include "AccessibilityBus.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace glyphora::x11test {

namespace {

// Starts the program with its standard output on a pipe whose reading end
// goes to `output`; the child ends with this process.
pid_t spawn(std::vector<std::string> arguments, int& output)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execvp(argv.front(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return -1;
    }
    output = fds[0];
    return child;
}

// What the child writes up to the first line break (or its end).
std::string firstLine(int fd)
{
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

std::string everything(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

} // namespace

AccessibilityBus::AccessibilityBus()
{
    // Nothing of the user's own desktop: no session bus, no accessibility bus.
    for (const char* variable : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE",
                                 "AT_SPI_BUS_ADDRESS"})
        ::unsetenv(variable);
    // The launcher reads whether accessibility is on from the settings
    // store: an empty one in memory, not a settings daemon on the bus.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);

    int output = -1;
    daemon_ = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}, output);
    if (daemon_ < 0) {
        failure_ = "dbus-daemon did not start (scripts/bootstrap installs it)";
        return;
    }
    const std::string session = firstLine(output);
    ::close(output);
    if (session.empty()) {
        failure_ = "dbus-daemon gave no address";
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", session.c_str(), 1);

    // The first request for the accessibility bus's address starts the
    // launcher (org.a11y.Bus), which starts the bus before it answers.
    const pid_t ask = spawn({"dbus-send", "--session", "--print-reply=literal", "--reply-timeout=120000",
                             "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                            output);
    if (ask < 0) {
        failure_ = "dbus-send did not start";
        return;
    }
    std::string reply = everything(output);
    ::close(output);
    int status = 0;
    ::waitpid(ask, &status, 0);
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == ' '))
        reply.pop_back();
    while (!reply.empty() && reply.front() == ' ')
        reply.erase(0, 1);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::string_view(reply).starts_with("unix:")) {
        failure_ = "the accessibility bus did not start (at-spi2-core): " + reply;
        return;
    }
    address_ = reply;
}

AccessibilityBus::~AccessibilityBus()
{
    if (daemon_ > 0) {
        ::kill(daemon_, SIGTERM);
        ::waitpid(daemon_, nullptr, 0);
    }
}

} // namespace glyphora::x11test
