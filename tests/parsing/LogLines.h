#pragma once
// What the program's logger has written so far in this test process, for
// tests that check a warning: a line is found by its message and by an item
// that names the case (a face's PostScript name). LogCapture also keeps
// debug lines and counts what is written while it lives.

#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"

#include "LogFileCapture.h"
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


} // namespace glyphora::testing
