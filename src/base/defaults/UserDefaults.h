#pragma once
// The user-defaults domain: the program's settings as named values. A read
// sees the value the user stored, else the default registered for the name.
// Stored values live in a JSON file ($XDG_CONFIG_HOME/glyphora/preferences.json
// for the standard domain) that is rewritten atomically after every change;
// registered defaults live only in memory. Safe to use from any thread.
//
// The file is read with a bound: one larger than maxBytes (a real preferences
// file is a few kilobytes) is never read into memory. A file that is too
// large, is not a regular file, cannot be read or holds no JSON object is
// never silently replaced: it is renamed to "<file>.unreadable-<UTC time>"
// before anything is written, the defaults answer, and setAside() says so
// once (the program tells the user at start). A value that cannot be decoded
// or read as the kind its setting expects makes a copy of the file under such
// a name. Each of these events is reported as a problem (a message for the
// log) to the problem handler, or kept until one is set.

#include "base/defaults/DefaultsValue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

class UserDefaults {
public:
    using ProblemHandler = std::function<void(const std::string& message)>;

    // The largest file read; tests make it small.
    static constexpr std::uintmax_t defaultMaxBytes = 1024 * 1024;

    // The file as a whole was not used.
    struct SetAside {
        std::filesystem::path file;
        // Why, in a few words ("it is larger than 1048576 bytes").
        std::string reason;
        // Where the file went; none when it could not be renamed.
        std::optional<std::filesystem::path> keptAs;
    };

    // Loads `file` when it exists; a missing file is an empty domain.
    explicit UserDefaults(std::filesystem::path file, std::uintmax_t maxBytes = defaultMaxBytes);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // $XDG_CONFIG_HOME/glyphora/preferences.json
    static std::filesystem::path standardFile();
    // The program's domain over standardFile(), created on first use.
    static std::shared_ptr<UserDefaults> standard();
    // Tests only: the next standard() reads the file again. Registered
    // defaults carry over, as they belong to the process rather than the file.
    static void resetStandardForTesting();

    const std::filesystem::path& file() const { return file_; }

    // The stored value, else the registered default, else nothing.
    std::optional<DefaultsValue> object(const std::string& key) const;
    // Every stored value, without the registered defaults.
    DefaultsValue::Dictionary persistentDomain() const;
    // Stores the value and rewrites the file (unless the value is unchanged).
    void set(const std::string& key, DefaultsValue value);
    // Removes the stored value; reads then see the registered default.
    void remove(const std::string& key);
    // Adds to the registered defaults (in memory only; never written).
    void registerDefaults(const DefaultsValue::Dictionary& defaults);

    // The preferences found that the value stored under `key` cannot be read
    // as the setting's kind (`reason` says why) and uses the setting's default.
    // The first such report keeps a copy of the file; each key is reported once.
    void reportUnreadable(const std::string& key, const std::string& reason);

    // The file set aside when it was loaded, once: later calls answer none.
    std::optional<SetAside> takeSetAside();

    // Receives every problem from now on, and at once those kept so far. The
    // handler is called without the domain's lock held, on the reporting thread.
    void setProblemHandler(ProblemHandler handler);

private:
    void load();
    // The file's bytes, or false (the file missing, or set aside).
    bool readBounded(std::string& bytes);
    void persistLocked();
    void setAsideLocked(const std::string& reason);
    // A copy of the file as it stands, made once; returns where it went.
    std::optional<std::filesystem::path> preserveCopyLocked(std::string& error);
    void problemLocked(std::string message);
    void deliverProblems(std::unique_lock<std::mutex>& lock);

    const std::filesystem::path file_;
    const std::uintmax_t maxBytes_;
    mutable std::mutex mutex_;
    std::optional<SetAside> setAside_;
    DefaultsValue::Dictionary persistent_;
    DefaultsValue::Dictionary registered_;
    std::set<std::string> reportedKeys_;
    std::optional<std::filesystem::path> preservedCopy_;
    std::vector<std::string> pendingProblems_;
    std::shared_ptr<ProblemHandler> handler_;
};

} // namespace glyphora
