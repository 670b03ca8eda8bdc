#pragma once

namespace glyphora {

// The crash reporter's levels of events and breadcrumbs, lowest first.
enum class ReportLevel { debug, info, warning, error, fatal };

const char* reportLevelName(ReportLevel level);

} // namespace glyphora
