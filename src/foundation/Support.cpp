#include "foundation/Support.h"

#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"

#include <cstdlib>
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

} // namespace glyphora::Support
