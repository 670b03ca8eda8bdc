#pragma once
// What the logger needs of the issue tracker: a way to send one event, and
// one to record an error.

#include "base/support/ReportLevel.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace glyphora {

class Reporting {
public:
    virtual ~Reporting() = default;
    // Sends an event with the message, the extras (a JSON object) and the
    // level. Never fails and never throws; callable from any thread.
    virtual void report(const std::string& message, const nlohmann::json& extra, ReportLevel level) = 0;
    // Records an error whose description is `description`, the extras (a JSON
    // object) set on the scope of that one event. By default the program's
    // crash reporter records it. Never throws; callable from any thread.
    virtual void captureError(const std::string& description, const nlohmann::json& extras);
};

} // namespace glyphora
