#pragma once
// The JSON form of defaults values in the preferences file. Booleans, numbers,
// texts, lists and maps are plain JSON; bytes are {"$data": "<base64>"} and
// dates {"$date": <seconds since 1970>}. A map whose only key begins with "$"
// is written as {"$object": {...}} so that it is never mistaken for a tag.

#include "base/defaults/DefaultsValue.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace glyphora::defaultsjson {

nlohmann::json encode(const DefaultsValue& value);

// Nothing when the JSON cannot stand for a defaults value (null, a malformed
// tag, nesting deeper than 64 levels); `why` then says what was wrong.
std::optional<DefaultsValue> decode(const nlohmann::json& json, std::string* why = nullptr);

} // namespace glyphora::defaultsjson
