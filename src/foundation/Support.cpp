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
// The program logger's hold on the debug preference.
SimpleNotifier<Void>::SubscriptionPtr debugSubscription;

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

// Makes a logger for the debug setting the current one; the caller holds
// loggerMutex. The issue tracker goes over from the previous logger.
LogWrapper& makeCurrent(Preferences& preferences, bool debugMode)
{
    LogWrapper::Options options;
    options.minimumSeverity = debugMode ? LogWrapper::Severity::debug : LogWrapper::Severity::info;
    options.synchronous = debugMode;
    std::shared_ptr<Reporting> reporter = current ? current->reporter() : nullptr;
    loggers->push_back(std::make_unique<LogWrapper>(options));
    current = loggers->back().get();
    if (reporter)
        current->setReporter(std::move(reporter));
    LogWrapper* created = current;
    preferences.storage()->setProblemHandler([created](const std::string& message) { created->warning({message}); });
    return *current;
}

// Debug logging starts and stops with the preference, not at the next
// launch: a logger of the new setting takes over once the previous one has
// written what it holds. Runs on the thread that changed the preference.
void followDebugPreference(Preferences& preferences)
{
    const bool debugMode = preferences.boolValue(Preferences::debug());
    LogWrapper* previous = nullptr;
    {
        std::lock_guard lock(loggerMutex);
        if (!current || (current->minimumSeverity() == LogWrapper::Severity::debug) == debugMode)
            return;
        previous = current;
    }
    previous->flush();
    std::lock_guard lock(loggerMutex);
    if (current == previous)
        makeCurrent(preferences, debugMode);
}

} // namespace

LogWrapper& logger()
{
    std::lock_guard lock(loggerMutex);
    if (current)
        return *current;
    Preferences& preferences = Preferences::shared();
    LogWrapper& made = makeCurrent(preferences, preferences.boolValue(Preferences::debug()));
    static const bool registered = [] { return std::atexit(flushAtExit) == 0; }();
    (void)registered;
    Preferences* store = &preferences;
    debugSubscription =
        preferences.notifier(Preferences::debug()).subscribe([store](const Void&) { followDebugPreference(*store); });
    return made;
}

void resetLoggerForTesting()
{
    std::lock_guard lock(loggerMutex);
    if (current)
        Preferences::shared().storage()->setProblemHandler(nullptr);
    current = nullptr;
    debugSubscription.reset();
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
