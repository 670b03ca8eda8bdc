#include "foundation/Logger.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace glyphora {

namespace {

struct FacadeState {
    std::mutex mutex;
    std::unique_ptr<Logger::Channels> configured;
    std::atomic<const Logger::Channels*> inUse{nullptr};
    // Snapshots are never freed while the process runs: a thread may still be
    // calling a hook of a snapshot that a test reset has replaced.
    std::vector<std::unique_ptr<Logger::Channels>> snapshots;
};

FacadeState& state()
{
    static FacadeState* facade = new FacadeState;
    return *facade;
}

void consoleHook(const LogItems& items, std::string_view, std::string_view, std::int64_t)
{
    std::string line = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += items[i].description();
    }
    line += "]\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::int64_t lineOf(const SourceLocation& where) { return static_cast<std::int64_t>(where.line()); }

} // namespace

Logger::Channels Logger::Channels::console()
{
    return Channels{consoleHook, consoleHook, consoleHook, consoleHook, consoleHook};
}

void Logger::setDefault(Hook error, Hook warning, Hook info, Hook debug, Hook verbose)
{
    auto& facade = state();
    std::lock_guard lock(facade.mutex);
    auto replaced = std::move(facade.configured);
    facade.configured = std::make_unique<Channels>(
        Channels{std::move(error), std::move(warning), std::move(info), std::move(debug), std::move(verbose)});
    replaced.reset(); // the previous hooks go while the lock is still held
}

const Logger::Channels& Logger::channelsInUse()
{
    auto& facade = state();
    if (const Channels* channels = facade.inUse.load(std::memory_order_acquire))
        return *channels;
    std::lock_guard lock(facade.mutex);
    if (const Channels* channels = facade.inUse.load(std::memory_order_acquire))
        return *channels;
    auto snapshot = std::make_unique<Channels>(facade.configured ? *facade.configured : Channels::console());
    const Channels* frozen = snapshot.get();
    facade.snapshots.push_back(std::move(snapshot));
    facade.inUse.store(frozen, std::memory_order_release);
    return *frozen;
}

void Logger::resetForTesting()
{
    auto& facade = state();
    std::lock_guard lock(facade.mutex);
    facade.configured.reset();
    facade.inUse.store(nullptr, std::memory_order_release);
}

void Logger::error(const LogItems& items, SourceLocation where)
{
    error(items, where.file_name(), where.function_name(), lineOf(where));
}

void Logger::error(const LogItems& items, std::string_view file, std::string_view function, std::int64_t line)
{
    if (const Hook& hook = channelsInUse().error)
        hook(items, file, function, line);
}

void Logger::warning(const LogItems& items, SourceLocation where)
{
    warning(items, where.file_name(), where.function_name(), lineOf(where));
}

void Logger::warning(const LogItems& items, std::string_view file, std::string_view, std::int64_t line)
{
    if (const Hook& hook = channelsInUse().warning)
        hook(items, file, {}, line);
}

void Logger::info(const LogItems& items, SourceLocation where)
{
    info(items, where.file_name(), where.function_name(), lineOf(where));
}

void Logger::info(const LogItems& items, std::string_view file, std::string_view, std::int64_t line)
{
    if (const Hook& hook = channelsInUse().info)
        hook(items, file, {}, line);
}

void Logger::verbose(const LogItems& items, SourceLocation where)
{
    verbose(items, where.file_name(), where.function_name(), lineOf(where));
}

void Logger::verbose(const LogItems& items, std::string_view file, std::string_view, std::int64_t line)
{
    if (const Hook& hook = channelsInUse().verbose)
        hook(items, file, {}, line);
}

void Logger::debug(const LogItems& items, SourceLocation where)
{
    debug(items, where.file_name(), lineOf(where));
}

void Logger::debug(const LogItems& items, std::string_view file, std::int64_t line)
{
    if (const Hook& hook = channelsInUse().debug)
        hook(items, file, {}, line);
}

void Logger::debugMessage(std::string_view message, std::string_view file, std::string_view function,
                          std::int64_t line)
{
    if (const Hook& hook = channelsInUse().debug)
        hook(LogItems{LogItem(message)}, file, function, line);
}

} // namespace glyphora
