#pragma once
// An exclusive lock on a file (flock), held from a successful tryLock() until
// the lock object ends or its process does: the system releases it however
// the process ends, a crash and SIGKILL included, so a lock is never left
// behind by a program that is gone. The file itself stays; only its lock
// matters.
//
// Two locks on one file conflict even inside one process (each opens its own
// description of the file). The descriptor is closed across exec, so programs
// started by the holder never inherit the lock.
//
// The file is opened without following a symbolic link and without waiting
// (O_NONBLOCK), and must be a regular file: anything else in its place is a
// failure, never a hang. Not thread-safe: one owner.

#include <filesystem>
#include <string>

namespace glyphora {

class ProcessLock {
public:
    enum class State {
        free,          // not asked yet, or released
        held,          // this object holds the lock
        heldElsewhere, // another open file description holds it (another process, as a rule)
        failed,        // the file could not be opened or locked: see failure()
    };

    explicit ProcessLock(std::filesystem::path file);
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Makes the file when it is missing (mode 0600) and tries once to lock it,
    // without waiting. Answers held at once when this object holds it already.
    State tryLock();
    // Gives the lock up (nothing when not held).
    void release();

    State state() const { return state_; }
    bool held() const { return state_ == State::held; }
    const std::filesystem::path& file() const { return file_; }
    // Why the last tryLock() failed (the system's error), for the log.
    const std::string& failure() const { return failure_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    State state_ = State::free;
    std::string failure_;
};

} // namespace glyphora
