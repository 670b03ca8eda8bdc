#pragma once
// What the program's logger has written so far in this test process, for
// tests that check a warning: a line is found by its message and by an item
// that names the case (a face's PostScript name). LogCapture also keeps
// debug lines and counts what is written while it lives.

#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"

#include "TestEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora::testing {

// Whether one written line holds both texts.
inline bool logged(std::string_view message, std::string_view item)
{
    LogWrapper& logger = Support::logger();
    logger.flush();
    const auto file = logger.currentLogFile();
    if (!file)
        return false;
    std::istringstream lines(readFile(*file));
    for (std::string line; std::getline(lines, line);)
        if (line.find(message) != std::string::npos && line.find(item) != std::string::npos)
            return true;
    return false;
}

// The lines the program logger writes while an instance lives. The logger
// is made anew in debug mode, so debug lines are kept and written at once.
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
