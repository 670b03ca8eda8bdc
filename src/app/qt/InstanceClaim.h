#pragma once
// Whether a start is the program of its library or hands its files to the
// program that is, and ends.
//
// The library's lock, on a file beside the library, is held for the life of
// the program and taken before anything opens the library: two starts at the
// same moment cannot both open it, whatever the timing. A start that finds
// the lock held hands its files over the instance socket (InstanceServer).
// The holder may not listen yet (it is starting) or no longer (it is ending),
// so the start tries the lock and the socket in turn until one of them
// answers or the wait is over: a holder that ends meanwhile leaves the lock
// to this start.
//
// Blocks the calling thread, for at most about `wait` and one connection
// attempt. Any thread; the lock belongs to the caller.

#include <chrono>
#include <filesystem>
#include <vector>

namespace glyphora {

class ProcessLock;

class InstanceClaim {
public:
    enum class Outcome {
        holder,     // this start holds the lock: it is the library's program
        handedOver, // the holder took the files
        noAnswer,   // the lock stayed held and nothing answered within the wait
        lockFailed, // the lock file could not be used (ProcessLock::failure())
    };

    // Long enough for a holder busy starting on a loaded machine, short
    // enough that a user who started the program sees why nothing came.
    static constexpr std::chrono::milliseconds defaultWait{10000};
    // How long a try waits before the next.
    static constexpr std::chrono::milliseconds retryInterval{100};

    // The lock file of the library at `library`: beside it, its name and ".lock".
    static std::filesystem::path lockFileOf(const std::filesystem::path& library);

    static Outcome claim(ProcessLock& lock, const std::filesystem::path& socket,
                         const std::vector<std::filesystem::path>& files,
                         std::chrono::milliseconds wait = defaultWait);
};

} // namespace glyphora
