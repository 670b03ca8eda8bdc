#include "support/SystemInfo.h"

#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "platform/facilities/desktop/SystemFacts.h"
#include "platform/facilities/fonts/FontFace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

namespace glyphora {

namespace {

constexpr std::array<std::pair<SystemInfo::Release, std::string_view>, 5> releases{{
    {SystemInfo::Release::debug, "debug"},
    {SystemInfo::Release::beta, "beta"},
    {SystemInfo::Release::mas, "mas"},
    {SystemInfo::Release::standalone, "standalone"},
    {SystemInfo::Release::setapp, "setapp"},
}};

} // namespace

std::string_view SystemInfo::rawValue(Release release)
{
    for (const auto& [each, raw] : releases)
        if (each == release)
            return raw;
    return {};
}

std::optional<SystemInfo::Release> SystemInfo::release(std::string_view rawValue)
{
    for (const auto& [each, raw] : releases)
        if (raw == rawValue)
            return each;
    return std::nullopt;
}

std::string SystemInfo::version()
{
    return GLYPHORA_VERSION;
}

std::string SystemInfo::language()
{
    const auto languages = FontFace::userLanguages();
    return languages.empty() ? std::string("C") : languages.front();
}

std::string SystemInfo::osVersion()
{
    return desktop::osVersion();
}

std::optional<std::string> SystemInfo::model()
{
    return desktop::machineModel();
}

bool SystemInfo::holdsSecret(std::string_view preferenceName)
{
    std::string name(preferenceName);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    constexpr std::array<std::string_view, 10> secretWords{
        "password", "passwd", "passphrase", "secret", "token", "credential", "apikey", "api_key", "api-key",
        "authorization"};
    if (std::ranges::any_of(secretWords, [&](std::string_view word) { return name.find(word) != std::string::npos; }))
        return true;
    // "key", "licenseKey", "signing_key": a name that ends in the word key.
    return name == "key" || preferenceName.ends_with("Key") || name.ends_with("_key") || name.ends_with("-key")
        || name.ends_with(".key");
}

DefaultsValue::Dictionary SystemInfo::preferences()
{
    DefaultsValue::Dictionary stored = Preferences::shared().storage()->persistentDomain();
    std::erase_if(stored, [](const auto& entry) { return holdsSecret(entry.first); });
    return stored;
}

std::optional<std::string> SystemInfo::logContents()
{
    LogWrapper& logger = Support::logger();
    const auto file = logger.currentLogFile();
    if (!file)
        return std::nullopt;
    logger.flush();
    std::ifstream in(*file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void to_json(nlohmann::json& json, SystemInfo::Release release)
{
    json = std::string(SystemInfo::rawValue(release));
}

void from_json(const nlohmann::json& json, SystemInfo::Release& release)
{
    const auto found = json.is_string() ? SystemInfo::release(json.get_ref<const std::string&>()) : std::nullopt;
    if (!found)
        throw nlohmann::json::type_error::create(302, "not a release channel: " + json.dump(), &json);
    release = *found;
}

} // namespace glyphora
