#pragma once
// The lines the program's logger writes to its log file while a LogCapture
// lives, for tests that check what is logged.

#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace glyphora::testing {

// The lines the program logger writes while an instance lives. The logger is
// made anew in debug mode, so debug lines are kept and written at once.
class LogCapture {
public:
    LogCapture()
    {
        Preferences::shared().set(true, Preferences::debug());
        Support::resetLoggerForTesting();
        file_ = Support::logger().currentLogFile().value_or(std::filesystem::path());
        std::error_code error;
        start_ = std::filesystem::exists(file_, error) ? std::filesystem::file_size(file_, error) : 0;
    }
    ~LogCapture()
    {
        Preferences::shared().set(false, Preferences::debug());
        Support::resetLoggerForTesting();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        Support::logger().flush();
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(start_));
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);)
            found.push_back(line);
        return found;
    }
    // The lines whose message begins with text (after the time, level and thread).
    std::vector<std::string> linesStartingWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const auto& line : lines()) {
            auto message = line.find("] ");
            if (message != std::string::npos && line.compare(message + 2, text.size(), text) == 0)
                found.push_back(line.substr(message + 2));
        }
        return found;
    }

    // How many lines hold `text`.
    std::size_t count(const std::string& text) const
    {
        std::size_t n = 0;
        for (const std::string& line : lines())
            n += line.find(text) != std::string::npos;
        return n;
    }


private:
    std::filesystem::path file_;
    std::uintmax_t start_ = 0;
};

} // namespace glyphora::testing
