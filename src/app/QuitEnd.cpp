#include "app/QuitEnd.h"

#include "activation/ActionQueue.h"
#include "activation/Registrar.h"
#include "base/dispatch/DispatchQueue.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "locations/StorageManager.h"
#include "storage/Database.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace glyphora::quitend {

namespace {

// Whether the work queued on the queue before this call has run by `deadline`.
bool reached(const DispatchQueue& queue, std::chrono::steady_clock::time_point deadline)
{
    struct Mark {
        std::mutex mutex;
        std::condition_variable reached;
        bool done = false;
    };
    // Shared with the queue: a mark that comes after the deadline finds it still there.
    auto mark = std::make_shared<Mark>();
    queue.async([mark] {
        std::lock_guard lock(mark->mutex);
        mark->done = true;
        mark->reached.notify_all();
    });
    std::unique_lock lock(mark->mutex);
    return mark->reached.wait_until(lock, deadline, [&] { return mark->done; });
}

} // namespace

bool drainWriteQueues(std::chrono::steady_clock::duration limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::vector<DispatchQueue> queues{StorageManager::storageQueue(), actionQueue(), Registrar::queue()};
    // Storage work queues font actions and those queue registrations: a
    // second round finds what the first one's work queued.
    for (int round = 0; round < 2; ++round)
        for (const DispatchQueue& queue : queues)
            if (!reached(queue, deadline))
                return false;
    return true;
}

void endProcess(int status, std::chrono::steady_clock::duration limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (!drainWriteQueues(limit))
        Support::logger().warning({"The quit ends with library work still under way"});
    Database::closeForExit();
    // Reads under way on other threads (previews, counts) end in a moment;
    // the last of their connections folds the log into the file.
    if (Database::waitUntilAllClosed(deadline))
        Support::logger().info({"Quit: the library is closed"});
    else
        Support::logger().warning({"Quit: a reader of the library was still open; its log stays beside it"});
    Support::logger().flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace glyphora::quitend
