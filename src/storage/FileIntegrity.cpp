#include "storage/FileIntegrity.h"

#include "foundation/Error.h"
#include "foundation/Locks.h"
#include "foundation/Logger.h"
#include "storage/Database.h"
#include "storage/LibrarySchema.h"
#include "storage/Sqlite.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <system_error>

namespace glyphora {

namespace fs = std::filesystem;
using DbError = Database::DatabaseError;

namespace {

// quick_check stops after this many findings: enough to tell what is damaged.
constexpr int maxFindings = 20;
// The findings are logged in one line of at most this many characters.
constexpr std::size_t maxLoggedFindings = 2000;

MutexProtected<std::function<void()>>& beforeBackgroundCheck()
{
    static MutexProtected<std::function<void()>> hook;
    return hook;
}

std::string joined(const std::vector<std::string>& findings)
{
    std::string text;
    for (const auto& finding : findings) {
        if (!text.empty())
            text += "; ";
        text += finding;
    }
    if (text.size() > maxLoggedFindings)
        text.resize(maxLoggedFindings);
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::shared_ptr<FileIntegrity> FileIntegrity::of(const fs::path& file)
{
    // Never destroyed: a check's thread may outlive the static objects.
    using Files = std::map<fs::path, std::weak_ptr<FileIntegrity>>;
    static auto* registry = new MutexProtected<Files>();
    return registry->withLock([&](Files& files) -> std::shared_ptr<FileIntegrity> {
        std::erase_if(files, [](const auto& entry) { return entry.second.expired(); });
        if (auto found = files.find(file); found != files.end())
            return found->second.lock();
        auto integrity = std::make_shared<FileIntegrity>(file);
        files[file] = integrity;
        return integrity;
    });
}

FileIntegrity::FileIntegrity(fs::path file) : file_(std::move(file)) {}

FileIntegrity::~FileIntegrity() { stop(); }

void FileIntegrity::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (checker_)
            sqlite3_interrupt(checker_); // safe from another thread while the connection is open
    }
    if (thread_.joinable())
        thread_.join();
}

FileIntegrity::Verdict FileIntegrity::verdict() const
{
    std::lock_guard lock(mutex_);
    return verdict_;
}

void FileIntegrity::setSound()
{
    std::lock_guard lock(mutex_);
    if (state_ != State::unchecked)
        return;
    state_ = State::checked;
    verdict_ = Verdict::sound;
}

FileIntegrity::Verdict FileIntegrity::checkNow(sqlite::Connection& connection)
{
    {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [&] { return state_ != State::checking; });
        if (state_ == State::checked)
            return verdict_;
        state_ = State::checking;
    }
    Verdict verdict = Verdict::unknown;
    try {
        verdict = judge(connection);
    } catch (...) {
        finish(Verdict::unknown);
        throw;
    }
    finish(verdict);
    return verdict;
}

void FileIntegrity::checkInBackground(std::chrono::milliseconds busyTimeout)
{
    std::lock_guard lock(mutex_);
    if (state_ != State::unchecked || stopping_)
        return;
    state_ = State::checking;
    thread_ = std::thread([this, busyTimeout] { checkOnOwnThread(busyTimeout); });
}

void FileIntegrity::setBeforeBackgroundCheckForTesting(std::function<void()> hook)
{
    beforeBackgroundCheck().setValue(std::move(hook));
}

namespace {

std::int64_t integerValue(sqlite::Connection& connection, std::string_view sql)
{
    const StoredValue value = connection.queryValue(sql);
    const auto* integer = std::get_if<std::int64_t>(&value);
    return integer ? *integer : -1;
}

// Whether the file itself holds every page the database has, each whole. A
// page cut short reads as zeros, which quick_check accepts where a blob
// spills over pages of its own, as the search tables' index does. When the
// log holds pages the file lacks, this cannot tell.
bool holdsEveryPage(sqlite::Connection& connection)
{
    const char* name = sqlite3_db_filename(connection.handle(), "main");
    if (!name || !*name)
        return false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(name, error);
    const std::int64_t pageSize = integerValue(connection, "PRAGMA page_size"),
                       pageCount = integerValue(connection, "PRAGMA page_count");
    if (error || pageSize <= 0 || pageCount < 0)
        return false;
    return size % static_cast<std::uintmax_t>(pageSize) == 0 &&
           size / static_cast<std::uintmax_t>(pageSize) >= static_cast<std::uintmax_t>(pageCount);
}

// Reads every term of each search table's index, which parses every blob of
// it: what quick_check does not look inside. Throws the database's error.
void readSearchIndexes(sqlite::Connection& connection)
{
    for (const auto& cls : LibrarySchema::shared().classes()) {
        const std::string search = cls.searchTable();
        if (search.empty())
            continue;
        auto present = connection.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
        present.bind(1, search);
        if (!present.step())
            continue;
        const std::string terms = sqlName("glyphora_check_" + search);
        connection.execute("CREATE VIRTUAL TABLE IF NOT EXISTS temp." + terms + " USING fts5vocab(main, " +
                           sqlName(search) + ", 'row')");
        try {
            connection.queryValue("SELECT count(*) FROM temp." + terms);
        } catch (...) {
            connection.execute("DROP TABLE temp." + terms);
            throw;
        }
        connection.execute("DROP TABLE temp." + terms);
    }
}

} // namespace

std::vector<std::string> FileIntegrity::quickCheck(sqlite::Connection& connection)
{
    std::vector<std::string> findings;
    try {
        auto statement = connection.prepare("PRAGMA quick_check(" + std::to_string(maxFindings) + ")");
        while (statement.step()) {
            const StoredValue value = statement.column(0);
            const auto* text = std::get_if<std::string>(&value);
            if (!text || *text != "ok")
                findings.push_back(text ? *text : "?");
        }
        // Reading the whole search index costs as much again as quick_check
        // on a large library: only a file that lacks pages, or whose log the
        // size cannot be judged without, is read through.
        if (findings.empty() && !holdsEveryPage(connection))
            readSearchIndexes(connection);
    } catch (const Error<DbError>& error) {
        if (error.code != DbError::damaged)
            throw;
        findings.push_back(error.message());
    }
    return findings;
}

FileIntegrity::Verdict FileIntegrity::judge(sqlite::Connection& connection)
{
    auto findings = quickCheck(connection);
    if (findings.empty())
        return Verdict::sound;
    Logger::error({"The library file is damaged", file_, joined(findings)});
    return Verdict::damaged;
}

void FileIntegrity::checkOnOwnThread(std::chrono::milliseconds busyTimeout)
{
    if (auto hook = beforeBackgroundCheck().value())
        hook();
    Verdict verdict = Verdict::unknown;
    // Outside the try, so that it is still open when a failure is handled.
    std::unique_ptr<sqlite::Connection> connection;
    try {
        // Read-only: the check never writes, and it is never the file's last
        // connection, which would fold the log into the file.
        connection = std::make_unique<sqlite::Connection>(file_, sqlite::Connection::Mode::readOnly);
        // Another connection may hold the file for a moment (the last one of
        // another process folding its log in, a writer in exclusive mode):
        // without a wait the check would fail and writes go ahead unchecked.
        connection->setBusyTimeout(busyTimeout);
        bool stopped = false;
        {
            std::lock_guard lock(mutex_);
            stopped = stopping_;
            if (!stopped)
                checker_ = connection->handle();
        }
        if (!stopped)
            verdict = judge(*connection);
    } catch (const std::exception& error) {
        std::lock_guard lock(mutex_);
        if (!stopping_)
            Logger::warning({"The library file could not be checked", file_, error.what()});
    }
    {
        std::lock_guard lock(mutex_);
        checker_ = nullptr;
    }
    connection.reset();
    finish(verdict);
}

void FileIntegrity::finish(Verdict verdict)
{
    {
        std::lock_guard lock(mutex_);
        // An interrupted check found nothing: whoever writes next checks again.
        const bool interrupted = stopping_ && verdict == Verdict::unknown;
        state_ = interrupted ? State::unchecked : State::checked;
        verdict_ = verdict;
    }
    ended_.notify_all();
}

} // namespace glyphora
