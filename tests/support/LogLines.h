#pragma once
// What the Logger receives, kept in memory while a capture lives, for tests
// that check what is logged without the program's log file.

#include "foundation/Logger.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glyphora::testing {

// Collects what the Logger receives, from any thread, while it lives; the
// Logger is back to its console hooks afterwards.
class LogLines {
public:
    enum class Level { error, warning, info, debug, verbose };
    struct Line {
        Level level;
        std::vector<std::string> items;
    };

    LogLines()
    {
        Logger::resetForTesting();
        Logger::setDefault(hook(Level::error), hook(Level::warning), hook(Level::info), hook(Level::debug),
                           hook(Level::verbose));
    }
    ~LogLines() { Logger::resetForTesting(); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<Line> lines() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->lines;
    }
    // Whether a line with exactly these items was logged, at any level.
    bool has(const std::vector<std::string>& items) const
    {
        for (const auto& line : lines())
            if (line.items == items)
                return true;
        return false;
    }
    // The lines whose first item is this text.
    std::vector<Line> linesStartingWith(const std::string& text) const
    {
        std::vector<Line> found;
        for (auto& line : lines())
            if (!line.items.empty() && line.items.front() == text)
                found.push_back(line);
        return found;
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<Line> lines;
    };

    Logger::Hook hook(Level level)
    {
        return [state = state_, level](const LogItems& items, std::string_view, std::string_view, std::int64_t) {
            Line line{level, {}};
            for (const auto& item : items)
                line.items.push_back(item.description());
            std::lock_guard lock(state->mutex);
            state->lines.push_back(std::move(line));
        };
    }

    // Shared with the hooks, which the Logger may keep after the capture ends.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace glyphora::testing
