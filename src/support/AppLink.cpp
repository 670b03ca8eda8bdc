#include "support/AppLink.h"

#include "support/SystemInfo.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "window/VersionChecker.h"

#include <algorithm>
#include <cctype>
#include <variant>

namespace glyphora {

namespace {

using Setting = std::variant<const Preferences::Key<bool>*, const Preferences::Key<std::int64_t>*,
                             const Preferences::Key<std::string>*>;

// The General and Library panes' settings.
const std::vector<std::pair<std::string, Setting>>& pageSettings()
{
    static const std::vector<std::pair<std::string, Setting>> settings = [] {
        std::vector<std::pair<std::string, Setting>> list;
        auto add = [&](const auto& key) { list.emplace_back(key.name, Setting(&key)); };
#define GLYPHORA_SETTING_ON_PANE(accessor) add(Preferences::accessor());
#include "foundation/SettingsList.h"
        return list;
    }();
    return settings;
}

// Stores the value when it has the setting's type; false otherwise.
bool store(const Setting& setting, const nlohmann::json& value)
{
    auto& prefs = Preferences::shared();
    if (const auto* key = std::get_if<const Preferences::Key<bool>*>(&setting)) {
        if (!value.is_boolean())
            return false;
        prefs.set(value.get<bool>(), **key);
        return true;
    }
    if (const auto* key = std::get_if<const Preferences::Key<std::int64_t>*>(&setting)) {
        if (!value.is_number_integer())
            return false;
        prefs.set(value.get<std::int64_t>(), **key);
        return true;
    }
    const auto* key = std::get<const Preferences::Key<std::string>*>(setting);
    if (!value.is_string())
        return false;
    const std::string text = value.get<std::string>();
    // A page names the theme by one of its three settings.
    if (key == &Preferences::displayTheme() && text != "system" && text != "day" && text != "night")
        return false;
    prefs.set(text, *key);
    return true;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string lowercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

nlohmann::json AppLink::configuration(bool isDark)
{
    return {{"release", SystemInfo::Release::standalone},
            {"version", VersionChecker::shared().newVersion()},
            {"displayVersion", SystemInfo::version()},
            {"theme", isDark ? "dark" : "light"},
            {"locale", SystemInfo::language()}};
}

std::vector<std::pair<std::string, std::optional<std::string>>> AppLink::queryItems(const nlohmann::json& configuration)
{
    std::vector<std::pair<std::string, std::optional<std::string>>> items;
    for (const auto& [key, value] : configuration.items())
        items.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
    return items;
}

std::optional<std::pair<std::string, nlohmann::json>> AppLink::parseMessage(std::string_view link)
{
    const std::string prefix = std::string(linkScheme) + ":";
    if (link.size() > maxLinkBytes || !link.starts_with(prefix))
        return std::nullopt;
    std::string_view rest = link.substr(prefix.size());
    const std::size_t question = rest.find('?');
    const std::string name(rest.substr(0, question));
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); }))
        return std::nullopt;
    nlohmann::json body;
    if (question != std::string_view::npos) {
        const std::string_view query = rest.substr(question + 1);
        if (!query.starts_with("body="))
            return std::nullopt;
        body = nlohmann::json::parse(percentDecoded(query.substr(5)), nullptr, false);
        if (body.is_discarded())
            return std::nullopt;
    }
    return std::make_pair(name, std::move(body));
}

void AppLink::dispatch(const Handlers& handlers, const std::string& name, const nlohmann::json& body)
{
    const auto found = handlers.find(name);
    if (found == handlers.end()) {
        Support::logger().warning({"Could not handle unregistered handle", name});
        return;
    }
    found->second(body);
}

void AppLink::handleError(const nlohmann::json& data) const
{
    Support::logger().error({"Web error " + id_, data.dump()});
}

void AppLink::doShowURL(const nlohmann::json& value, const std::function<void(const std::string&)>& open)
{
    auto& logger = Support::logger();
    logger.info({"Open url", value.dump()});
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        const std::string lower = lowercased(text);
        const bool web = (lower.starts_with("https://") || lower.starts_with("http://")) && text.size() > 8
                         && text.find_first_of(" \t\r\n") == std::string::npos;
        const bool mail = lower.starts_with("mailto:") && text.size() > 7 && text.find('@') != std::string::npos
                          && text.find_first_of(" \t\r\n") == std::string::npos;
        if (web || mail) {
            open(text);
            return;
        }
    }
    logger.error({"Could not open url", value.dump()});
}

void AppLink::storePreference(const nlohmann::json& data)
{
    auto& logger = Support::logger();
    if (!data.is_object()) {
        logger.warning({"Could not extract preference data from scriptHandler", data.dump()});
        return;
    }
    const auto& settings = pageSettings();
    for (const auto& [key, value] : data.items()) {
        const auto found = std::find_if(settings.begin(), settings.end(), [&](const auto& each) { return each.first == key; });
        if (found == settings.end()) {
            logger.warning({"Could not store dynamic preference", "not settable by a page", key, value.dump()});
            continue;
        }
        if (!store(found->second, value))
            logger.warning({"Could not store dynamic preference", "preferenceTypeMismatch", key, value.dump()});
    }
}

std::vector<std::string> AppLink::pageSettableKeys()
{
    std::vector<std::string> keys;
    for (const auto& [key, setting] : pageSettings())
        keys.push_back(key);
    return keys;
}

} // namespace glyphora
