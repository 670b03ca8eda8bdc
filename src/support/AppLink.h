#pragma once
// The page bridge of the in-app pages (the welcome page). What a page learns
// of the program goes as query items of its address; what it asks of the
// program comes back as links "glyphora-app:<name>?body=<JSON>", which the
// page's window dispatches to a table of handlers. Pages are remote: every
// message is bounded and checked before it acts. Main thread only.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphora {

class AppLink {
public:
    using Handler = std::function<void(const nlohmann::json& body)>;
    using Handlers = std::map<std::string, Handler>;

    static constexpr const char* linkScheme = "glyphora-app";
    // A message link longer than this is not read.
    static constexpr std::size_t maxLinkBytes = 64 * 1024;

    explicit AppLink(std::string id) : id_(std::move(id)) {}
    const std::string& id() const { return id_; }

    // release, version, displayVersion, theme ("dark" or "light") and locale.
    static nlohmann::json configuration(bool isDark);
    // The configuration's members as query items, in key order.
    static std::vector<std::pair<std::string, std::optional<std::string>>> queryItems(const nlohmann::json& configuration);

    // The name and body of a message link; none for any other link or a
    // malformed one (the body must be JSON; an absent body is null).
    static std::optional<std::pair<std::string, nlohmann::json>> parseMessage(std::string_view link);
    // Calls the handler of the name; an unknown name is logged and dropped.
    static void dispatch(const Handlers& handlers, const std::string& name, const nlohmann::json& body);

    // A page reported an error: logged at error level with the data.
    void handleError(const nlohmann::json& data) const;
    // Opens only http, https and mailto addresses, through the opener;
    // anything else is logged as "Could not open url".
    static void doShowURL(const nlohmann::json& value, const std::function<void(const std::string&)>& open);
    // Stores the entries whose key a page may set (the General and Library
    // settings) and whose value has the key's type; logs the others.
    static void storePreference(const nlohmann::json& data);
    // The keys a page may set, in order.
    static std::vector<std::string> pageSettableKeys();

private:
    std::string id_;
};

} // namespace glyphora
