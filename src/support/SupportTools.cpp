#include "support/SupportTools.h"

#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/migrations/TagMigrator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace glyphora {

std::optional<int> ProcessRunner::run(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (auto& each : argv)
        pointers.push_back(each.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

std::vector<std::filesystem::path> SupportTools::databaseFiles(const std::filesystem::path& store)
{
    return {store, store.string() + "-wal", store.string() + "-shm", store.string() + "-journal"};
}

void SupportTools::resetDatabase(const std::filesystem::path& store)
{
    auto& logger = Support::logger();
    logger.warning({"Clearing database..."});
    for (const auto& file : databaseFiles(store)) {
        std::error_code error;
        if (std::filesystem::remove(file, error))
            logger.warning({"Removed", file.string()});
        else
            logger.warning({"Could not remove", error ? error.message() : std::string("no such file"), file.string()});
    }
}

namespace {

// A setting known by its stored name only, which is all that its followers
// are told by (its kind is never read).
class StoredName final : public Preferences::AnyKey {
public:
    explicit StoredName(std::string name) : AnyKey(std::move(name)) {}
    Preferences::Kind kind() const override { return Preferences::Kind::boolean; }
};

} // namespace

void SupportTools::resetPreferences()
{
    Support::logger().warning({"Clearing preferences..."});
    Preferences& preferences = Preferences::shared();
    const auto storage = preferences.storage();
    std::vector<std::string> removed;
    for (const auto& [key, value] : storage->persistentDomain()) {
        storage->remove(key);
        removed.push_back(key);
    }
    // Then each setting's followers hear of it, so that what shows or follows
    // a setting (the debug logging box, the logger itself) takes its default
    // now rather than at the next launch.
    for (const auto& name : removed)
        preferences.notifyObservers(StoredName(name));
}

std::string SupportTools::checkIntegrity(const DatabaseConfiguration& library)
{
    auto& logger = Support::logger();
    logger.warning({"Integrity check..."});
    std::error_code error;
    if (!std::filesystem::is_regular_file(library.file, error)) {
        // Opening would make an empty library where there is none to check.
        logger.warning({"Could not perform integrity check", "no library file", library.file.string()});
        return "Integrity check failed";
    }
    try {
        TagMigrator(library).fixInvalidTags();
    } catch (const std::exception& failure) {
        logger.warning({"Could not perform integrity check", failure.what()});
        return "Integrity check failed";
    }
    return "Integrity check done";
}

void SupportTools::clearFontCache(std::shared_ptr<ProcessRunning> runner, CacheHandler handler,
                                  std::function<void(std::optional<std::string>)> completion)
{
    if (handler != CacheHandler::clear) {
        const std::string text =
            handler == CacheHandler::clearAll
                ? tr("support.cache.unavailable.system", "Clearing the system's font cache needs administrator rights.",
                     "Clearing the system font cache is not available")
                : tr("support.cache.unavailable.restart", "Restart your computer yourself when you are ready.",
                     "Restarting the computer is not available");
        DispatchQueue::main().async([completion, text] { completion(text); });
        return;
    }
    std::thread([runner, completion] {
        const auto status = runner->run("fc-cache", {"-r"});
        std::optional<std::string> failure;
        if (!status)
            failure = tr("support.cache.fail.run", "fc-cache could not be run.", "Font cache tool missing");
        else if (*status != 0)
            failure = tr("support.cache.fail.status", "fc-cache ended with status ", "Font cache tool failed")
                      + std::to_string(*status) + ".";
        DispatchQueue::main().async([completion, failure] { completion(failure); });
    }).detach();
}

} // namespace glyphora
