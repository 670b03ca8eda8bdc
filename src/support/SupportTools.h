#pragma once
// The repair tools of the support window, without their window: resetting
// the settings, deleting the library store with its companion files, and
// clearing the font cache with fc-cache, and the integrity check of the
// library's tags. The system-wide cache ("clearAll")
// and restarting the machine ("restart") are not for a user program to do on
// Linux: they are reported as unavailable.

#include "storage/DatabaseConfiguration.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// Starts a program with an argument list (never through a shell) and waits.
class ProcessRunning {
public:
    virtual ~ProcessRunning() = default;
    // The exit status; none when the program could not be started or did not exit normally.
    virtual std::optional<int> run(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

class ProcessRunner final : public ProcessRunning {
public:
    std::optional<int> run(const std::string& program, const std::vector<std::string>& arguments) override;
};

class SupportTools {
public:
    enum class CacheHandler { clear, clearAll, restart };

    // The store file and the companions its engine may leave: "-wal", "-shm", "-journal".
    static std::vector<std::filesystem::path> databaseFiles(const std::filesystem::path& store);
    // Deletes them in order, logging a warning for each: "Removed" or the failure.
    static void resetDatabase(const std::filesystem::path& store);
    // Removes every stored setting; the defaults apply from then on, and
    // whatever follows a setting hears of it at once.
    static void resetPreferences();

    // The integrity check: rebuilds the library's tags that still list fonts
    // no longer stored, opening the store with the given configuration (the
    // library's own, so that an older library is brought up to date first).
    // A missing store is not created. The result is the title the user sees:
    // "Integrity check done", or "Integrity check failed" after a warning.
    static std::string checkIntegrity(const DatabaseConfiguration& library);

    // Runs the handler on a worker; the completion gets the failure text,
    // none for success, on the main queue. clear runs "fc-cache -r";
    // clearAll and restart complete at once as unavailable.
    static void clearFontCache(std::shared_ptr<ProcessRunning> runner, CacheHandler handler,
                               std::function<void(std::optional<std::string> failure)> completion);
};

} // namespace glyphora
