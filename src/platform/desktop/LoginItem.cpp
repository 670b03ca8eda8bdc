#include "platform/desktop/LoginItem.h"

#include "platform/paths/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace glyphora::desktop {

namespace fs = std::filesystem;

namespace {

fs::path runningExecutable()
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

LoginItem::LoginItem() : LoginItem(defaultFolder(), runningExecutable()) {}

LoginItem::LoginItem(fs::path autostartFolder, fs::path executable, std::string fileName)
    : folder_(std::move(autostartFolder)), fileName_(std::move(fileName))
{
    std::error_code error;
    executable_ = executable.empty() ? executable : fs::absolute(executable, error).lexically_normal();
}

fs::path LoginItem::defaultFolder()
{
    return paths::configHome() / "autostart";
}

std::string LoginItem::execLine(const fs::path& executable)
{
    // Inside double quotes the entry format reserves " ` $ and \, each
    // escaped by a backslash; the value as a whole then escapes every
    // backslash once more, and field codes start with "%".
    std::string quoted = "\"";
    for (char c : executable.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string line;
    for (char c : quoted) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '%')
            line += "%%";
        else
            line += c;
    }
    return line + " --background";
}

LoginItem::Status LoginItem::status() const
{
    std::ifstream in(entryFile());
    if (!in)
        return Status::notRegistered;
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntry || equals == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if ((key == "Hidden" || key == "X-GNOME-Autostart-enabled") && value == (key == "Hidden" ? "true" : "false"))
            return Status::notRegistered;
    }
    return Status::enabled;
}

void LoginItem::registerItem()
{
    const std::string path = executable_.string();
    if (path.empty() || !executable_.is_absolute())
        throw Failure("The program's own path is unknown");
    if (path.find_first_of("\n\r") != std::string::npos)
        throw Failure("The program's path holds a line break");

    std::error_code error;
    fs::create_directories(folder_, error);
    if (error)
        throw Failure("Could not create " + folder_.string() + ": " + error.message());

    std::ostringstream entry;
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=Glyphora\n"
          << "Comment=Font manager\n"
          << "Exec=" << execLine(executable_) << "\n"
          << "Terminal=false\n"
          << "X-GNOME-Autostart-enabled=true\n";
    const std::string bytes = entry.str();

    std::string temporary = (folder_ / ("." + fileName_ + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw Failure("Could not write " + entryFile().string() + ": " + std::strerror(errno));
    bool written = ::fchmod(fd, 0644) == 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        if (written)
            done += static_cast<std::size_t>(count);
    }
    const int writeErrno = errno;
    written = written && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), entryFile().c_str()) != 0) {
        const int failure = written ? errno : writeErrno;
        ::unlink(temporary.c_str());
        throw Failure("Could not write " + entryFile().string() + ": " + std::strerror(failure));
    }
}

void LoginItem::unregisterItem()
{
    std::error_code error;
    fs::remove(entryFile(), error);
    if (error)
        throw Failure("Could not remove " + entryFile().string() + ": " + error.message());
}

} // namespace glyphora::desktop
