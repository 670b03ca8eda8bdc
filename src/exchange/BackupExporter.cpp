#include "exchange/BackupExporter.h"

#include "foundation/DateFormats.h"
#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "base/paths/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

namespace glyphora::exchange {

namespace fs = std::filesystem;

namespace {

constexpr const char* backupSuffix = ".glyphora-backup";

[[noreturn]] void raiseFileError(int code, const std::string& what)
{
    const std::string message = what + ": " + std::strerror(code);
    if (code == ENOSPC || code == EDQUOT)
        raise(BackupExporter::BackupError::outOfSpace, message);
    raise(BackupExporter::BackupError::couldNotWrite, message);
}

// Writes the bytes to a new private file beside the target, flushes it and
// renames it over the target.
void writeReplacing(const fs::path& target, const std::string& bytes)
{
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        raiseFileError(errno, "Could not create a file beside " + target.string());
    const fs::path temporary = pattern;
    const auto fail = [&](const std::string& what) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        raiseFileError(code, what);
    };
    ::fchmod(fd, 0600);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Could not write " + temporary.string());
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        fail("Could not flush " + temporary.string());
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        raiseFileError(code, "Could not close " + temporary.string());
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        raiseFileError(code, "Could not move the backup to " + target.string());
    }
}

// Whether the file holds the encoded document apart from its date. A file
// that cannot be read, or is much longer than the document, holds another.
bool holdsDocument(const fs::path& file, const std::string& document)
{
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error || size > document.size() + 64)
        return false;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return false;
    return TagBackup::sameApartFromDate(bytes, document);
}

bool sameLocalDay(std::time_t a, std::time_t b)
{
    std::tm ta{};
    std::tm tb{};
    ::localtime_r(&a, &ta);
    ::localtime_r(&b, &tb);
    return ta.tm_year == tb.tm_year && ta.tm_yday == tb.tm_yday;
}

} // namespace

BackupExporter::BackupExporter(bool prettyExport, std::shared_ptr<BackupDataProviding> dataProvider,
                               std::string autoBackupPrefix, std::optional<fs::path> autoBackupFolder, Clock now)
    : prettyExport_(prettyExport), dataProvider_(std::move(dataProvider)), autoBackupPrefix_(std::move(autoBackupPrefix)),
      autoBackupFolder_(std::move(autoBackupFolder)), now_(std::move(now))
{
}

std::string BackupExporter::dateString(std::chrono::system_clock::time_point time)
{
    return backupTimestamp(time);
}

std::optional<std::chrono::system_clock::time_point> BackupExporter::parseDateString(const std::string& text)
{
    // yy-MM-dd-HHmmss
    static constexpr std::string_view shape = "00-00-00-000000";
    if (text.size() != shape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if ((shape[i] == '0') != digit || (!digit && text[i] != '-'))
            return std::nullopt;
    }
    const auto number = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    std::tm local{};
    local.tm_year = 100 + number(0);
    local.tm_mon = number(3) - 1;
    local.tm_mday = number(6);
    local.tm_hour = number(9);
    local.tm_min = number(11);
    local.tm_sec = number(13);
    local.tm_isdst = -1;
    const std::tm asked = local;
    const std::time_t seconds = ::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    // mktime normalises out-of-range fields (month 13, day 32): such a name is no date.
    if (local.tm_year != asked.tm_year || local.tm_mon != asked.tm_mon || local.tm_mday != asked.tm_mday
        || local.tm_min != asked.tm_min || local.tm_sec != asked.tm_sec)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds);
}

bool BackupExporter::isAutoBackupName(const std::string& fileName) const
{
    const std::string_view suffix = backupSuffix;
    if (fileName.size() <= autoBackupPrefix_.size() + suffix.size() || !fileName.starts_with(autoBackupPrefix_)
        || !fileName.ends_with(suffix))
        return false;
    return parseDateString(fileName.substr(autoBackupPrefix_.size(),
                                           fileName.size() - autoBackupPrefix_.size() - suffix.size()))
        .has_value();
}

fs::path BackupExporter::autoBackupDirectory()
{
    const fs::path folder = autoBackupFolder_ ? *autoBackupFolder_ : paths::applicationSupport() / "backups";
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (error)
            raise(BackupError::couldNotWrite, "Could not create " + folder.string() + ": " + error.message());
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    return folder;
}

fs::path BackupExporter::autoBackup()
{
    Logger::info({"Export backup"});
    return autoBackup(dataProvider_->backup().encoded(prettyExport_));
}

fs::path BackupExporter::autoBackup(const std::string& document)
{
    const auto now = now_();
    const fs::path folder = autoBackupDirectory();
    if (const auto today = todaysAutoBackup(folder); today && holdsDocument(*today, document)) {
        Logger::info({"The backup of today holds the library as it is", today->string()});
        pruneAutoBackups(folder, autoBackupsKept - 1, *today);
        return *today;
    }
    const fs::path file = folder / (autoBackupPrefix_ + dateString(now) + backupSuffix);
    writeReplacing(file, TagBackup::redated(document, now));
    Logger::info({"Exported", file.string()});
    pruneAutoBackups(folder, autoBackupsKept - 1, file);
    return file;
}

std::optional<fs::path> BackupExporter::todaysAutoBackup(const fs::path& folder)
{
    const std::time_t today = std::chrono::system_clock::to_time_t(now_());
    std::optional<fs::path> newest;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error) || !isAutoBackupName(entry.path().filename().string()))
            continue;
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) != 0 || !sameLocalDay(info.st_mtim.tv_sec, today))
            continue;
        if (!newest || entry.path().filename() > newest->filename())
            newest = entry.path();
    }
    return newest;
}

std::vector<fs::path> BackupExporter::autoBackups(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == backupSuffix)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), std::greater<>());
    return files;
}

std::optional<std::chrono::system_clock::time_point> BackupExporter::dateOfBackup(const fs::path& file)
{
    const std::string stem = file.stem().string();
    if (!stem.starts_with(autoBackupPrefix_))
        return std::nullopt;
    return parseDateString(stem.substr(autoBackupPrefix_.size()));
}

void BackupExporter::write(const fs::path& file)
{
    Logger::info({"Export backup"});
    const TagBackup document = dataProvider_->backup();
    writeReplacing(file, document.encoded(prettyExport_));
    Logger::info({"Exported", file.string()});
}

void BackupExporter::pruneAutoBackups(const fs::path& folder, std::size_t count, const fs::path& keep)
{
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path() != keep && entry.is_regular_file() && isAutoBackupName(entry.path().filename().string()))
            backups.push_back(entry.path());
    }
    std::sort(backups.begin(), backups.end());

    const std::time_t today = std::chrono::system_clock::to_time_t(now_());
    std::vector<fs::path> older;
    for (const auto& backup : backups) {
        struct stat info {};
        if (::stat(backup.c_str(), &info) != 0)
            raiseFileError(errno, "Could not read the date of " + backup.string());
        if (sameLocalDay(info.st_mtim.tv_sec, today)) {
            fs::remove(backup);
            continue;
        }
        older.push_back(backup);
    }
    const std::size_t excess = older.size() > count ? older.size() - count : 0;
    for (std::size_t i = 0; i < excess; ++i)
        fs::remove(older[i]);
}

std::string BackupExporter::suggestedFileName(const std::string& suggestion) const
{
    std::string name = suggestion;
    for (char& c : name) {
        if (std::string_view("/*<>?%:|\"\\").find(c) != std::string_view::npos)
            c = '-';
    }
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    const auto first = std::find_if_not(name.begin(), name.end(), isSpace);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isSpace).base();
    name = first < last ? std::string(first, last) : std::string();
    if (name.empty())
        return "export-" + dateString(now_());
    return name;
}

} // namespace glyphora::exchange
