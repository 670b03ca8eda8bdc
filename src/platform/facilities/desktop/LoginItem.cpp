#include "platform/facilities/desktop/LoginItem.h"

#include "platform/facilities/desktop/TextTrim.h"

#include "base/paths/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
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

// The keys and values of an entry file's [Desktop Entry] group; none when it cannot be read.
std::optional<std::map<std::string, std::string>> desktopEntry(const fs::path& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    std::map<std::string, std::string> values;
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        line = std::string(trimmed(line));
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntry || equals == std::string::npos)
            continue;
        // The first of a key given twice counts.
        values.emplace(std::string(trimmed(line.substr(0, equals))), std::string(trimmed(line.substr(equals + 1))));
    }
    return values;
}

fs::path programToStart()
{
    if (auto installed = LoginItem::installedProgram(LoginItem::applicationFolders()))
        return std::move(*installed);
    return runningExecutable();
}

} // namespace

LoginItem::LoginItem() : LoginItem(defaultFolder(), programToStart()) {}

LoginItem::LoginItem(fs::path autostartFolder, fs::path executable, std::string fileName)
    : folder_(std::move(autostartFolder)), fileName_(std::move(fileName))
{
    std::error_code error;
    const bool bareName = executable.native().find('/') == std::string::npos;
    executable_ = executable.empty() || bareName ? executable : fs::absolute(executable, error).lexically_normal();
}

fs::path LoginItem::defaultFolder()
{
    return paths::configHome() / "autostart";
}

std::vector<fs::path> LoginItem::applicationFolders()
{
    std::vector<fs::path> folders{paths::dataHome() / "applications"};
    for (const auto& folder : paths::dataDirs())
        folders.push_back(folder / "applications");
    return folders;
}

std::optional<fs::path> LoginItem::installedProgram(const std::vector<fs::path>& folders, const std::string& fileName)
{
    for (const auto& folder : folders) {
        const auto entry = desktopEntry(folder / fileName);
        if (!entry)
            continue;
        // The first entry of the name hides the others, also when it is itself hidden.
        if (auto hidden = entry->find("Hidden"); hidden != entry->end() && hidden->second == "true")
            return std::nullopt;
        const auto exec = entry->find("Exec");
        if (exec == entry->end())
            return std::nullopt;
        auto program = programOfExec(exec->second);
        if (!program)
            return std::nullopt;
        return fs::path(std::move(*program));
    }
    return std::nullopt;
}

std::optional<std::string> LoginItem::programOfExec(const std::string& value)
{
    // The escapes of every string value first: \s \n \t \r and \\.
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: text += '\\'; text += next; break;
        }
    }
    // Then the first argument: a quoted one, whose backslashes escape the
    // next character, or everything up to the first blank.
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return std::nullopt;
    std::string program;
    if (text[at] == '"') {
        bool closed = false;
        for (++at; at < text.size(); ++at) {
            if (text[at] == '\\' && at + 1 < text.size()) {
                program += text[++at];
            } else if (text[at] == '"') {
                closed = true;
                break;
            } else {
                program += text[at];
            }
        }
        if (!closed)
            return std::nullopt;
    } else {
        program = text.substr(at, text.find_first_of(" \t", at) - at);
    }
    // A literal "%" is written "%%"; a program is never a field code.
    std::string unescaped;
    for (std::size_t i = 0; i < program.size(); ++i) {
        unescaped += program[i];
        if (program[i] == '%' && i + 1 < program.size() && program[i + 1] == '%')
            ++i;
    }
    if (unescaped.empty() || unescaped.front() == '%' || unescaped.find_first_of("\n\r") != std::string::npos)
        return std::nullopt;
    return unescaped;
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
    const auto entry = desktopEntry(entryFile());
    if (!entry)
        return Status::notRegistered;
    const auto valueOf = [&](const char* key) {
        const auto found = entry->find(key);
        return found == entry->end() ? std::string() : found->second;
    };
    if (valueOf("Hidden") == "true" || valueOf("X-GNOME-Autostart-enabled") == "false")
        return Status::notRegistered;
    return Status::enabled;
}

void LoginItem::registerItem()
{
    const std::string path = executable_.string();
    if (path.empty() || (!executable_.is_absolute() && path.find('/') != std::string::npos))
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
