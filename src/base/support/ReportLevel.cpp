#include "base/support/ReportLevel.h"

namespace glyphora {

const char* reportLevelName(ReportLevel level)
{
    switch (level) {
    case ReportLevel::debug: return "debug";
    case ReportLevel::info: return "info";
    case ReportLevel::warning: return "warning";
    case ReportLevel::error: return "error";
    case ReportLevel::fatal: return "fatal";
    }
    return "unknown";
}

} // namespace glyphora
