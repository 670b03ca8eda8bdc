#include "base/support/SystemLog.h"

#include <cstdio>
#include <syslog.h>

namespace glyphora {

void writeToSystemLog(const std::string& message)
{
    ::syslog(LOG_USER | LOG_WARNING, "glyphora: %s", message.c_str());
    std::fprintf(stderr, "glyphora: %s\n", message.c_str());
}

} // namespace glyphora
