#pragma once

#include <string>

namespace glyphora {

// Writes one line to the system log (syslog, as "glyphora") and to standard
// error: the place for messages about the log itself.
void writeToSystemLog(const std::string& message);

} // namespace glyphora
