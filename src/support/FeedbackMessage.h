#pragma once
// The one document the feedback service receives: the user's words and
// contact, the crash event's identifier for an issue report, and a profile
// of the machine, the settings and today's log. Only ever written.

#include "support/SystemInfo.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace glyphora {

struct UserMessage {
    std::optional<std::string> email;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> reference;
};

struct FeedbackMessage {
    enum class Kind { feedback, issue, support };
    static const char* rawValue(Kind kind);

    Kind type = Kind::feedback;
    std::optional<std::string> description;
    std::optional<std::string> reference;
    std::string userid;
    std::optional<std::string> username;
    std::optional<std::string> email;
    std::int64_t version = 0;
    SystemInfo::Release release = SystemInfo::Release::standalone;
    std::string os;
    std::optional<std::string> model;
    std::string locale;
    std::optional<std::string> log;
    nlohmann::json preferences = nlohmann::json::object();

    // One JSON object; absent optional fields are left out.
    nlohmann::json json() const;
};

// The stored userId, made (a new upper-case UUID) and stored when missing.
std::string ensureUserId();
// The short login name of this process's user; empty when unknown.
std::string loginName();
// The settings as a JSON object, secrets left out.
nlohmann::json preferencesJSON();

} // namespace glyphora
