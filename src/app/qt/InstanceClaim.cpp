#include "app/qt/InstanceClaim.h"

#include "app/qt/InstanceServer.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/paths/ProcessLock.h"

#include <thread>

namespace glyphora {

std::filesystem::path InstanceClaim::lockFileOf(const std::filesystem::path& library)
{
    std::filesystem::path file = library;
    file += ".lock";
    return file;
}

InstanceClaim::Outcome InstanceClaim::claim(ProcessLock& lock, const std::filesystem::path& socket,
                                            const std::vector<std::filesystem::path>& files,
                                            std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool waiting = false;
    for (;;) {
        switch (lock.tryLock()) {
        case ProcessLock::State::held: return Outcome::holder;
        case ProcessLock::State::failed:
            Support::logger().error({"Could not take the library's lock", lock.file().string(), lock.failure()});
            return Outcome::lockFailed;
        case ProcessLock::State::free:
        case ProcessLock::State::heldElsewhere: break;
        }
        if (InstanceServer::forward(socket, files))
            return Outcome::handedOver;
        if (std::chrono::steady_clock::now() >= deadline) {
            Support::logger().error({"The library's program did not answer", lock.file().string()});
            return Outcome::noAnswer;
        }
        if (!waiting) {
            Support::logger().info({"The library's program does not listen: waiting for it"});
            waiting = true;
        }
        std::this_thread::sleep_for(retryInterval);
    }
}

} // namespace glyphora
