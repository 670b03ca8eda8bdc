#pragma once
// Small SQLite libraries made by the tests, and a capture of logged lines.

#include "../library/TagTestLibrary.h"
#include "foundation/Logger.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glyphora::testing {

// A database file built from SQL text; the connection stays open while the
// object lives (so a WAL database keeps its -wal file).
class FixtureDatabase {
public:
    FixtureDatabase(const std::filesystem::path& file, const std::string& sql) : path(file)
    {
        EXPECT_EQ(sqlite3_open(file.c_str(), &handle_), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        sqlite3_free(message);
    }
    ~FixtureDatabase() { sqlite3_close(handle_); }
    FixtureDatabase(const FixtureDatabase&) = delete;
    FixtureDatabase& operator=(const FixtureDatabase&) = delete;

    std::filesystem::path path;

private:
    sqlite3* handle_ = nullptr;
};

inline std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The items of every line logged while it lives.
class LoggedLines {
public:
    LoggedLines()
    {
        Logger::resetForTesting();
        auto hook = [state = state_](const LogItems& items, std::string_view, std::string_view, std::int64_t) {
            Names line;
            for (const auto& item : items)
                line.push_back(item.description());
            std::lock_guard lock(state->mutex);
            state->lines.push_back(std::move(line));
        };
        Logger::setDefault(hook, hook, hook, hook, hook);
    }
    ~LoggedLines() { Logger::resetForTesting(); }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // How many lines begin with these items.
    std::size_t count(const Names& prefix) const
    {
        std::lock_guard lock(state_->mutex);
        return static_cast<std::size_t>(std::count_if(state_->lines.begin(), state_->lines.end(), [&](const Names& line) {
            return line.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), line.begin());
        }));
    }
    // The first items of every line, in order.
    Names messages() const
    {
        std::lock_guard lock(state_->mutex);
        Names found;
        for (const auto& line : state_->lines)
            found.push_back(line.empty() ? std::string() : line.front());
        return found;
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<Names> lines;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace glyphora::testing
