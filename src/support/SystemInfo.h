#pragma once
// The facts about the program and the machine that reports carry: the crash
// reporter takes the version for its release name, the feedback form shows
// the rest to the user before it is sent. Computed on every call; no member
// throws; any thread.

#include "base/defaults/DefaultsValue.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

struct SystemInfo {
    // The channels the program is distributed through, by raw value. Only
    // the exact raw values (case and blanks included) make a Release.
    enum class Release { debug, beta, mas, standalone, setapp };
    static std::string_view rawValue(Release release);
    static std::optional<Release> release(std::string_view rawValue);

    // The program's version, "major.minor.patch", fixed at build time.
    static std::string version();
    // The user's first preferred language as a tag ("de-CH"), from LANGUAGE,
    // LC_ALL, LC_MESSAGES or LANG; "C" when none is set.
    static std::string language();
    // The distribution's version as "major.minor.patch".
    static std::string osVersion();
    // The machine's maker and model; none when the firmware does not say.
    static std::optional<std::string> model();
    // The stored preferences, without the settings that hold a key, a
    // password or a token, which must never leave the machine in a report.
    static DefaultsValue::Dictionary preferences();
    // Whether a setting's name says that it holds such a secret.
    static bool holdsSecret(std::string_view preferenceName);
    // The whole text of the current log file; none when the logger writes
    // no file or it cannot be read.
    static std::optional<std::string> logContents();
};

// Written and read as the raw value; reading any other text throws
// nlohmann::json::type_error.
void to_json(nlohmann::json& json, SystemInfo::Release release);
void from_json(const nlohmann::json& json, SystemInfo::Release& release);

} // namespace glyphora
