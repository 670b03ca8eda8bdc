#include "foundation/JsonValues.h"

#include <map>
#include <vector>

namespace glyphora {

namespace {

const char* const tooDeep = "<too deep>";

AnyEncodable convert(const DefaultsValue& value, int depth);

// Parsed JSON, bounded by the depth it starts at.
bool withinDepth(const nlohmann::json& json, int depth)
{
    if (depth > maxJsonDepth)
        return false;
    if (json.is_array() || json.is_object()) {
        for (const auto& element : json)
            if (!withinDepth(element, depth + 1))
                return false;
    }
    return true;
}

std::optional<nlohmann::json> parsedJson(const DefaultsValue::Data& data, int depth)
{
    // The parser itself refuses to go deeper than the bound, so a crafted
    // "[[[[..." never builds a deep tree.
    int level = depth;
    bool tooDeepSeen = false;
    const auto limit = [&](int, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) {
            if (++level > maxJsonDepth)
                tooDeepSeen = true;
        } else if (event == nlohmann::json::parse_event_t::object_end ||
                   event == nlohmann::json::parse_event_t::array_end) {
            --level;
        }
        return !tooDeepSeen;
    };
    auto json = nlohmann::json::parse(data.begin(), data.end(), limit, /*allow_exceptions*/ false);
    if (json.is_discarded() || tooDeepSeen || !withinDepth(json, depth))
        return std::nullopt;
    return json;
}

AnyEncodable convert(const DefaultsValue& value, int depth)
{
    switch (value.kind()) {
    // The stored scalars take their plain encodable form: a boolean is the
    // integer 1 or 0 and a whole number an integer, as the reports' readers
    // expect of the preferences segment.
    case DefaultsValue::Kind::boolean:
    case DefaultsValue::Kind::integer:
    case DefaultsValue::Kind::real:
    case DefaultsValue::Kind::string:
    case DefaultsValue::Kind::date:
        return *encodable(value);
    case DefaultsValue::Kind::array: {
        if (depth >= maxJsonDepth)
            return AnyEncodable(std::string(tooDeep));
        std::vector<AnyEncodable> list;
        list.reserve(value.array()->size());
        for (const auto& element : *value.array())
            list.push_back(convert(element, depth + 1));
        return AnyEncodable(std::move(list));
    }
    case DefaultsValue::Kind::dictionary: {
        if (depth >= maxJsonDepth)
            return AnyEncodable(std::string(tooDeep));
        std::map<std::string, AnyEncodable> map;
        for (const auto& [key, element] : *value.dictionary())
            map.emplace(key, convert(element, depth + 1));
        return AnyEncodable(std::move(map));
    }
    case DefaultsValue::Kind::data: {
        const auto& data = *value.data();
        if (auto json = parsedJson(data, depth))
            return AnyEncodable(std::move(*json));
        return AnyEncodable("<" + std::to_string(data.size()) + " bytes>");
    }
    }
    return AnyEncodable(std::string());
}

} // namespace

AnyEncodable jsonCompatibleValue(const DefaultsValue& value)
{
    return convert(value, 0);
}

std::optional<std::string> jsonString(const AnyEncodable& value, bool pretty)
{
    try {
        // nlohmann's objects keep their keys sorted, so pretty output only
        // adds the indentation.
        const nlohmann::json json = value;
        return pretty ? json.dump(2) : json.dump();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace glyphora
