#pragma once

#include "base/support/ReportLevel.h"

#include <chrono>
#include <string>

namespace glyphora {

// One step of what the program did before an event, kept to explain it.
struct Breadcrumb {
    ReportLevel level = ReportLevel::info;
    std::string category;
    std::string message;
    std::chrono::system_clock::time_point timestamp;
};

} // namespace glyphora
