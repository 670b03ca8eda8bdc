#include "foundation/Support.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace glyphora::Support {

namespace {

std::mutex loggerMutex;
LogWrapper* current = nullptr;
// Never destroyed, not even at exit: other threads may log until the very end.
auto* loggers = new std::vector<std::unique_ptr<LogWrapper>>;

void flushAtExit()
{
    LogWrapper* logger;
    {
        std::lock_guard lock(loggerMutex);
        logger = current;
    }
    if (logger)
        logger->flush();
}

} // namespace

LogWrapper& logger()
{
    std::lock_guard lock(loggerMutex);
    if (current)
        return *current;
    Preferences& preferences = Preferences::shared();
    const bool debugMode = preferences.boolValue(Preferences::debug());
    LogWrapper::Options options;
    options.minimumSeverity = debugMode ? LogWrapper::Severity::debug : LogWrapper::Severity::info;
    options.synchronous = debugMode;
    loggers->push_back(std::make_unique<LogWrapper>(options));
    current = loggers->back().get();
    static const bool registered = [] { return std::atexit(flushAtExit) == 0; }();
    (void)registered;
    LogWrapper* created = current;
    preferences.storage()->setProblemHandler([created](const std::string& message) { created->warning({message}); });
    return *current;
}

void resetLoggerForTesting()
{
    std::lock_guard lock(loggerMutex);
    if (current)
        Preferences::shared().storage()->setProblemHandler(nullptr);
    current = nullptr;
}

namespace {

rlimit openFileLimits()
{
    rlimit limits{};
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0)
        raise(LimitError::couldNotGetRLimit, std::string("getrlimit: ") + std::strerror(errno));
    return limits;
}

} // namespace

void raiseFileDescriptorLimit(std::uint64_t wanted)
{
    rlimit limits = openFileLimits();
    const std::uint64_t old = limits.rlim_cur;
    if (old >= wanted)
        return;
    limits.rlim_cur = std::min<std::uint64_t>(wanted, limits.rlim_max);
    if (::setrlimit(RLIMIT_NOFILE, &limits) != 0)
        raise(LimitError::couldNotSetRLimit, std::string("setrlimit: ") + std::strerror(errno));
    const std::uint64_t now = openFileLimits().rlim_cur;
    logger().debug({"Set RLimit", wanted, old, "=>", now});
}

void increaseFileDescriptorLimit() noexcept
{
    try {
        raiseFileDescriptorLimit(2048);
    } catch (const std::exception& error) {
        logger().error({"Could not set resource limit", error.what()});
    }
}

} // namespace glyphora::Support
