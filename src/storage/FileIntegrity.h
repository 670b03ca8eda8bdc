#pragma once
// Whether the pages of a library file are sound, checked once while the file
// is open in this process, so that a damaged file is never written: a write
// into damaged pages spreads the damage and leaves a file that no tool can
// repair. SQLite's quick_check reads every page of the file, about 0.1 s for
// a library of 10,000 faces and 1 s for 100,000 (bench_library_open), too
// long for the main thread at launch. So an opening that has nothing to write
// reads at once while the check runs on a thread of its own, and every write
// waits for its verdict; an opening that must write (a new schema, a repair)
// checks first.
//
// One FileIntegrity serves every database instance of a file in the process;
// the instances hold it. When the last lets go, a check still running is
// interrupted and its thread joined, so that the check is never the last
// connection of the file (the last one folds the log into the file).

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace glyphora {

namespace sqlite {
class Connection;
}

class FileIntegrity {
public:
    enum class Verdict {
        unknown, // not checked yet, or the check could not finish (an I/O error, interrupted)
        sound,
        damaged,
    };

    // The one of this file (an absolute, normalised path), made when no
    // instance of the file holds one.
    static std::shared_ptr<FileIntegrity> of(const std::filesystem::path& file);
    explicit FileIntegrity(std::filesystem::path file);
    ~FileIntegrity();
    FileIntegrity(const FileIntegrity&) = delete;
    FileIntegrity& operator=(const FileIntegrity&) = delete;

    // The verdict so far, without waiting.
    Verdict verdict() const;
    // Records that the file holds nothing to check, unless a check has begun:
    // it is new and empty.
    void setSound();
    // The verdict of the file's check: waits for a check that is running, and
    // when none has run, checks now over the connection, which belongs to the
    // calling thread and is not writing.
    Verdict checkNow(sqlite::Connection& connection);
    // Starts the check on a thread of its own with a connection of its own,
    // unless a check has begun or stop() was called. The connection waits up
    // to `busyTimeout` for a lock another connection holds, as the
    // program's own connections do.
    void checkInBackground(std::chrono::milliseconds busyTimeout);
    // Interrupts a check running in the background and waits for its thread;
    // the file counts as unchecked again. For the holder that lets go last.
    void stop();

    // The findings of SQLite's quick_check over the connection, and, when the
    // file lacks some of its pages or may (its log holds pages beyond it), of
    // a read of every term of the search tables' indexes: empty when the file
    // is sound. Damage that stops the check itself is one finding. Throws
    // the database's error for any other failure.
    static std::vector<std::string> quickCheck(sqlite::Connection& connection);

    // Runs on the check's thread before every check in the background
    // begins; tests hold a check with it. Empty: nothing runs.
    static void setBeforeBackgroundCheckForTesting(std::function<void()> hook);

private:
    enum class State { unchecked, checking, checked };

    // Runs the check over the connection and records its verdict; logs damage.
    Verdict judge(sqlite::Connection& connection);
    void checkOnOwnThread(std::chrono::milliseconds busyTimeout);
    void finish(Verdict verdict);

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    State state_ = State::unchecked;
    Verdict verdict_ = Verdict::unknown;
    bool stopping_ = false;
    sqlite3* checker_ = nullptr; // the background check's connection while it runs, to interrupt it
    std::thread thread_;
};

} // namespace glyphora
