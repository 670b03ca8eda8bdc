#include "locations/GoogleSourceState.h"

#include "foundation/Error.h"

namespace glyphora {

namespace {

using json = nlohmann::json;
using DecodingError = GoogleSourceState::DecodingError;

[[noreturn]] void malformed(const std::string& what) { raise(DecodingError::malformed, what); }

const json& required(const json& object, const char* key, const std::string& where)
{
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        malformed(where + ": \"" + key + "\" is missing");
    return *found;
}

Date dateFrom(const json& value, const std::string& where)
{
    if (!value.is_number())
        malformed(where + " is not a number");
    return stored::fromSeconds(value.get<double>());
}

GoogleSourceState::ItemFormat formatFrom(const json& value, const std::string& where)
{
    if (!value.is_string())
        malformed(where + " is not a text");
    auto format = GoogleSourceState::itemFormat(value.get_ref<const std::string&>());
    if (!format)
        malformed(where + " is not a known format");
    return *format;
}

} // namespace

const char* GoogleSourceState::rawValue(ItemFormat format)
{
    switch (format) {
    case ItemFormat::full: return "full";
    case ItemFormat::static_: return "static";
    case ItemFormat::variable: return "variable";
    }
    return "full";
}

std::optional<GoogleSourceState::ItemFormat> GoogleSourceState::itemFormat(std::string_view rawValue)
{
    for (auto format : {ItemFormat::full, ItemFormat::static_, ItemFormat::variable}) {
        if (rawValue == GoogleSourceState::rawValue(format))
            return format;
    }
    return std::nullopt;
}

json GoogleSourceState::encoded() const
{
    json itemsJSON = json::object();
    for (const auto& [family, item] : items)
        itemsJSON[family] = {{"updated", stored::toSeconds(item.updated)},
                             {"version", item.version},
                             {"format", rawValue(item.format)}};
    json state = {{"preferredFormat", rawValue(preferredFormat)},
                  {"includeForeign", includeForeign},
                  {"items", std::move(itemsJSON)}};
    if (legacySync)
        state["legacySync"] = stored::toSeconds(*legacySync);
    return state;
}

GoogleSourceState GoogleSourceState::decode(const json& value)
{
    if (!value.is_object())
        malformed("state is not an object");
    GoogleSourceState state;
    state.preferredFormat = formatFrom(required(value, "preferredFormat", "state"), "state.preferredFormat");

    if (auto found = value.find("includeForeign"); found != value.end() && !found->is_null()) {
        if (!found->is_boolean())
            malformed("state.includeForeign is not a Boolean");
        state.includeForeign = found->get<bool>();
    }

    const json& items = required(value, "items", "state");
    if (!items.is_object())
        malformed("state.items is not an object");
    for (const auto& [family, item] : items.items()) {
        const std::string where = "state.items[" + family + "]";
        if (!item.is_object())
            malformed(where + " is not an object");
        ItemState itemState;
        itemState.updated = dateFrom(required(item, "updated", where), where + ".updated");
        const json& version = required(item, "version", where);
        if (!version.is_string())
            malformed(where + ".version is not a text");
        itemState.version = version.get<std::string>();
        itemState.format = formatFrom(required(item, "format", where), where + ".format");
        state.items.emplace(family, std::move(itemState));
    }

    if (auto found = value.find("legacySync"); found != value.end() && !found->is_null())
        state.legacySync = dateFrom(*found, "state.legacySync");
    return state;
}

} // namespace glyphora
