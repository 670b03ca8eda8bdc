#include "base/defaults/UserDefaults.h"

#include "base/defaults/DefaultsJson.h"
#include "base/paths/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace glyphora {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string tooLarge(std::uintmax_t bound)
{
    constexpr std::uintmax_t mebibyte = 1024 * 1024;
    return "it is larger than " +
           (bound % mebibyte == 0 ? std::to_string(bound / mebibyte) + " MiB" : std::to_string(bound) + " bytes");
}

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &parts);
    return buffer;
}

// "<file>.unreadable-<stamp>", with "-2", "-3"... when that name is taken.
fs::path unreadableName(const fs::path& file)
{
    const std::string base = file.string() + ".unreadable-" + utcStamp();
    fs::path candidate = base;
    std::error_code error;
    for (int n = 2; fs::exists(candidate, error) || error; ++n) {
        if (n > 1000)
            break;
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

bool writeAll(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Writes through a temporary file in the same folder, flushed to disk before
// it replaces the old file, so a crash leaves either the old or the new file.
bool writeAtomically(const fs::path& file, const std::string& bytes, std::string& error)
{
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok)
        error = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

std::mutex standardMutex;
std::shared_ptr<UserDefaults> standardInstance;

} // namespace

UserDefaults::UserDefaults(fs::path file, std::uintmax_t maxBytes) : file_(std::move(file)), maxBytes_(maxBytes)
{
    std::lock_guard lock(mutex_);
    load();
}

fs::path UserDefaults::standardFile() { return paths::config() / "preferences.json"; }

std::shared_ptr<UserDefaults> UserDefaults::standard()
{
    std::lock_guard lock(standardMutex);
    if (!standardInstance)
        standardInstance = std::make_shared<UserDefaults>(standardFile());
    return standardInstance;
}

void UserDefaults::resetStandardForTesting()
{
    std::lock_guard lock(standardMutex);
    DefaultsValue::Dictionary registered;
    if (standardInstance) {
        std::lock_guard instanceLock(standardInstance->mutex_);
        registered = standardInstance->registered_;
    }
    standardInstance = std::make_shared<UserDefaults>(standardFile());
    standardInstance->registerDefaults(registered);
}

// Opens without following the file's size on trust: the kind and the size
// are those of the file opened (a FIFO is never read, so never waited on), and
// at most one byte past the bound is read, should the file grow meanwhile.
bool UserDefaults::readBounded(std::string& bytes)
{
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A missing file, or a missing folder on its way, is an empty domain.
        if (error != ENOENT && error != ENOTDIR)
            setAsideLocked(std::string("it could not be opened (") + std::strerror(error) + ")");
        return false;
    }
    struct stat status {};
    std::string problem;
    if (::fstat(fd, &status) != 0)
        problem = std::string("it could not be examined (") + std::strerror(errno) + ")";
    else if (!S_ISREG(status.st_mode))
        problem = "it is not a regular file";
    else if (static_cast<std::uintmax_t>(status.st_size) > maxBytes_)
        problem = tooLarge(maxBytes_);
    if (problem.empty()) {
        const std::size_t limit = static_cast<std::size_t>(maxBytes_) + 1;
        bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(status.st_size), limit));
        char buffer[16384];
        while (bytes.size() < limit) {
            const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                problem = std::string("it could not be read (") + std::strerror(errno) + ")";
                break;
            }
            if (got == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        if (problem.empty() && bytes.size() > maxBytes_)
            problem = tooLarge(maxBytes_);
    }
    ::close(fd);
    if (!problem.empty()) {
        bytes = std::string();
        setAsideLocked(problem);
        return false;
    }
    return true;
}

void UserDefaults::load()
{
    std::string bytes;
    if (!readBounded(bytes))
        return;
    json document;
    try {
        document = json::parse(bytes);
        bytes = std::string(); // the tree holds what is needed
    } catch (const json::parse_error& parseError) {
        setAsideLocked(std::string("it is not valid JSON (") + parseError.what() + ")");
        return;
    }
    if (!document.is_object()) {
        setAsideLocked("it does not hold a JSON object");
        return;
    }

    std::vector<std::pair<std::string, std::string>> unreadable;
    for (auto it = document.begin(); it != document.end(); ++it) {
        std::string why;
        if (auto value = defaultsjson::decode(it.value(), &why))
            persistent_.emplace(it.key(), std::move(*value));
        else
            unreadable.emplace_back(it.key(), why);
    }
    if (unreadable.empty())
        return;
    std::string copyError;
    const auto copy = preserveCopyLocked(copyError);
    for (const auto& [key, why] : unreadable) {
        reportedKeys_.insert(key);
        std::string message = "Could not read the preference " + quoted(key) + " in " + file_.string() + ": " +
                              why + "; using its default.";
        message += copy ? " The file was kept as " + copy->string() + "."
                        : " The file could not be kept: " + copyError + ".";
        problemLocked(std::move(message));
    }
}

void UserDefaults::setAsideLocked(const std::string& reason)
{
    const fs::path aside = unreadableName(file_);
    std::error_code error;
    fs::rename(file_, aside, error);
    std::string message = "Could not read the preferences file " + file_.string() + ": " + reason +
                          ". Starting from the defaults";
    setAside_ = SetAside{file_, reason, std::nullopt};
    if (!error) {
        preservedCopy_ = aside;
        setAside_->keptAs = aside;
        message += "; the file was kept as " + aside.string() + ".";
    } else {
        message += "; the file could not be set aside (" + error.message() + ").";
    }
    problemLocked(std::move(message));
}

std::optional<fs::path> UserDefaults::preserveCopyLocked(std::string& error)
{
    if (preservedCopy_)
        return preservedCopy_;
    std::error_code ec;
    if (!fs::exists(file_, ec)) {
        error = "there is no file";
        return std::nullopt;
    }
    const fs::path copy = unreadableName(file_);
    if (!fs::copy_file(file_, copy, ec)) {
        error = ec.message();
        return std::nullopt;
    }
    preservedCopy_ = copy;
    return copy;
}

std::optional<UserDefaults::SetAside> UserDefaults::takeSetAside()
{
    std::lock_guard lock(mutex_);
    return std::exchange(setAside_, std::nullopt);
}

void UserDefaults::problemLocked(std::string message) { pendingProblems_.push_back(std::move(message)); }

void UserDefaults::deliverProblems(std::unique_lock<std::mutex>& lock)
{
    if (!handler_ || pendingProblems_.empty())
        return;
    auto handler = handler_;
    auto problems = std::move(pendingProblems_);
    pendingProblems_.clear();
    lock.unlock();
    for (const auto& problem : problems)
        (*handler)(problem);
}

std::optional<DefaultsValue> UserDefaults::object(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    if (auto it = persistent_.find(key); it != persistent_.end())
        return it->second;
    if (auto it = registered_.find(key); it != registered_.end())
        return it->second;
    return std::nullopt;
}

DefaultsValue::Dictionary UserDefaults::persistentDomain() const
{
    std::lock_guard lock(mutex_);
    return persistent_;
}

void UserDefaults::set(const std::string& key, DefaultsValue value)
{
    std::unique_lock lock(mutex_);
    auto it = persistent_.find(key);
    if (it != persistent_.end()) {
        if (it->second == value)
            return;
        it->second = std::move(value);
    } else {
        persistent_.emplace(key, std::move(value));
    }
    persistLocked();
    deliverProblems(lock);
}

void UserDefaults::remove(const std::string& key)
{
    std::unique_lock lock(mutex_);
    if (persistent_.erase(key) == 0)
        return;
    persistLocked();
    deliverProblems(lock);
}

void UserDefaults::registerDefaults(const DefaultsValue::Dictionary& defaults)
{
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults)
        registered_.insert_or_assign(key, value);
}

void UserDefaults::persistLocked()
{
    json document = json::object();
    for (const auto& [key, value] : persistent_)
        document[key] = defaultsjson::encode(value);
    const std::string bytes = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    std::string error;
    if (!writeAtomically(file_, bytes, error))
        problemLocked("Could not save the preferences to " + file_.string() + ": " + error);
}

void UserDefaults::reportUnreadable(const std::string& key, const std::string& reason)
{
    std::unique_lock lock(mutex_);
    if (!reportedKeys_.insert(key).second)
        return;
    std::string copyError;
    const auto copy = preserveCopyLocked(copyError);
    std::string message = "The preference " + quoted(key) + " " + reason + "; using its default.";
    if (copy)
        message += " The preferences file was kept as " + copy->string() + ".";
    problemLocked(std::move(message));
    deliverProblems(lock);
}

void UserDefaults::setProblemHandler(ProblemHandler handler)
{
    std::unique_lock lock(mutex_);
    handler_ = handler ? std::make_shared<ProblemHandler>(std::move(handler)) : nullptr;
    deliverProblems(lock);
}

} // namespace glyphora
