#include "base/defaults/DefaultsJson.h"

#include "base/defaults/Base64.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace glyphora::defaultsjson {

namespace {

using json = nlohmann::json;

constexpr int maximumDepth = 64;
// About ±285 years around 1970: the clock counts nanoseconds in 64 bits and
// cannot hold dates much further out.
constexpr double maximumDateSeconds = 9.0e9;

json encodeDate(DefaultsValue::Date date)
{
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

std::optional<DefaultsValue::Date> decodeDate(const json& seconds)
{
    if (!seconds.is_number())
        return std::nullopt;
    const double value = seconds.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > maximumDateSeconds)
        return std::nullopt;
    // To the microsecond, the precision a double of seconds keeps for today's dates.
    return DefaultsValue::Date(std::chrono::microseconds(std::llround(value * 1e6)));
}

std::optional<DefaultsValue> decodeAt(const json& value, int depth, std::string* why);

std::optional<DefaultsValue> decodeMembers(const json& object, int depth, std::string* why)
{
    DefaultsValue::Dictionary entries;
    for (const auto& [key, member] : object.items()) {
        auto decoded = decodeAt(member, depth + 1, why);
        if (!decoded)
            return std::nullopt;
        entries.emplace(key, std::move(*decoded));
    }
    return DefaultsValue(std::move(entries));
}

std::optional<DefaultsValue> fail(std::string* why, std::string reason)
{
    if (why)
        *why = std::move(reason);
    return std::nullopt;
}

std::optional<DefaultsValue> decodeAt(const json& value, int depth, std::string* why)
{
    if (depth > maximumDepth)
        return fail(why, "nested too deeply");
    switch (value.type()) {
    case json::value_t::boolean:
        return DefaultsValue(value.get<bool>());
    case json::value_t::number_integer:
        return DefaultsValue(value.get<std::int64_t>());
    case json::value_t::number_unsigned:
        return DefaultsValue(value.get<std::uint64_t>());
    case json::value_t::number_float:
        return DefaultsValue(value.get<double>());
    case json::value_t::string:
        return DefaultsValue(value.get<std::string>());
    case json::value_t::array: {
        DefaultsValue::Array elements;
        elements.reserve(value.size());
        for (const auto& element : value) {
            auto decoded = decodeAt(element, depth + 1, why);
            if (!decoded)
                return std::nullopt;
            elements.push_back(std::move(*decoded));
        }
        return DefaultsValue(std::move(elements));
    }
    case json::value_t::object:
        if (value.size() == 1) {
            const auto first = value.begin();
            const std::string& key = first.key();
            const json& member = first.value();
            if (key == "$data") {
                if (!member.is_string())
                    return fail(why, "\"$data\" does not hold a text");
                auto bytes = base64::decode(member.get_ref<const std::string&>());
                if (!bytes)
                    return fail(why, "\"$data\" is not valid Base64");
                return DefaultsValue(std::move(*bytes));
            }
            if (key == "$date") {
                auto date = decodeDate(member);
                if (!date)
                    return fail(why, "\"$date\" is not a number of seconds");
                return DefaultsValue(*date);
            }
            if (key == "$object") {
                if (!member.is_object())
                    return fail(why, "\"$object\" does not hold an object");
                return decodeMembers(member, depth + 1, why);
            }
        }
        return decodeMembers(value, depth, why);
    default:
        return fail(why, std::string("a JSON ") + value.type_name() + " is not a preference value");
    }
}

} // namespace

json encode(const DefaultsValue& value)
{
    switch (value.kind()) {
    case DefaultsValue::Kind::boolean:
        return *value.boolean();
    case DefaultsValue::Kind::integer:
        return *value.integer();
    case DefaultsValue::Kind::real:
        return *value.real();
    case DefaultsValue::Kind::string:
        return *value.string();
    case DefaultsValue::Kind::data:
        return json{{"$data", base64::encode(*value.data())}};
    case DefaultsValue::Kind::date:
        return json{{"$date", encodeDate(*value.date())}};
    case DefaultsValue::Kind::array: {
        json elements = json::array();
        for (const auto& element : *value.array())
            elements.push_back(encode(element));
        return elements;
    }
    case DefaultsValue::Kind::dictionary: {
        json members = json::object();
        for (const auto& [key, element] : *value.dictionary())
            members[key] = encode(element);
        if (members.size() == 1 && !members.begin().key().empty() && members.begin().key().front() == '$')
            return json{{"$object", std::move(members)}};
        return members;
    }
    }
    return nullptr;
}

std::optional<DefaultsValue> decode(const json& json, std::string* why)
{
    return decodeAt(json, 0, why);
}

} // namespace glyphora::defaultsjson
