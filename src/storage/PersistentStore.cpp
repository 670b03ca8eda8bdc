#include "storage/PersistentStore.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "storage/Database.h"
#include "storage/Sqlite.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace glyphora {

namespace {

// "R" readable, "W" writable, "L" immutable (each "-" when not), a blank and
// the permission bits in octal; "?" alone when nothing is there.
std::string permissionSummary(const std::filesystem::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return "?";
    bool immutable = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL);
        ::close(fd);
    }
    char bits[8];
    std::snprintf(bits, sizeof bits, "%o", static_cast<unsigned>(status.st_mode & 07777));
    return std::string(::access(path.c_str(), R_OK) == 0 ? "R" : "-") +
           (::access(path.c_str(), W_OK) == 0 ? "W" : "-") + (immutable ? "L" : "-") + " " + bits;
}

} // namespace

PersistentStore::PersistentStore(std::optional<std::filesystem::path> userScriptsDir, std::filesystem::path file)
    : userScriptsDir_(std::move(userScriptsDir))
{
    config_.file = std::move(file);
    DatabaseConfiguration::setDefaultConfiguration(config_);
    // SQLite's own messages, each as one item on the channel of its level.
    sqlite::setLogHandler([](int resultCode, const std::string& message) {
        switch (logLevel(resultCode)) {
        case LogLevel::info: Logger::info({message}); break;
        case LogLevel::warning: Logger::warning({message}); break;
        case LogLevel::debug: Logger::debug({message}); break;
        case LogLevel::verbose: Logger::verbose({message}); break;
        case LogLevel::error: Logger::error({message}); break;
        }
    });
}

PersistentStore::LogLevel PersistentStore::logLevel(int sqliteResultCode)
{
    switch (sqliteResultCode & 0xff) {
    case SQLITE_NOTICE: return LogLevel::info;
    case SQLITE_WARNING: return LogLevel::warning;
    default: return LogLevel::error;
    }
}

std::string PersistentStore::fileListing() const
{
    std::string listing;
    for (const char* extension : {"", "-wal", "-shm"}) {
        std::filesystem::path path = config_.file;
        path += extension;
        if (!listing.empty())
            listing += ", ";
        listing += std::string(extension) + " " + permissionSummary(path);
    }
    return listing;
}

void PersistentStore::createIfNeeded()
{
    std::error_code error;
    if (std::filesystem::exists(config_.file, error))
        return;
    create();
}

std::unique_ptr<PersistentStore::Store> PersistentStore::create()
{
    try {
        return std::make_unique<Store>(Database::open(config_));
    } catch (const Error<Database::DatabaseError>& error) {
        if (error.code == Database::DatabaseError::unsupportedVersion) {
            Logger::warning({"Could not load newer realm schema version", error.message()});
            raise(StoreError::unsupportedVersion, error.message());
        }
        Logger::error({"Could not load realm", static_cast<int>(error.code), error.message()});
        raise(StoreError::couldNotInitialise, error.message() + " [" + fileListing() + "]");
    } catch (const std::exception& error) {
        const std::string listing = fileListing();
        Logger::error({"Could not load realm unknown", listing, error.what()});
        raise(StoreError::couldNotInitialise, std::string(error.what()) + " [" + listing + "]");
    }
}

} // namespace glyphora
