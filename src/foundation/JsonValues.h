#pragma once
// Untyped values (preferences, system facts) made JSON-encodable without
// losing their structure, for the feedback reports:
//
// - texts and dates as themselves (dates as seconds since 1970), numbers as
//   integers when whole, booleans as the integers 1 and 0 (see encodable());
// - lists and text-keyed maps element by element;
// - bytes holding JSON text as the JSON they hold (a colour preference, kept
//   as a JSON array, comes out as that array); other bytes as their
//   description, "<n> bytes". Archived objects are never decoded.
//
// Nesting is bounded: a list or map deeper than maxJsonDepth comes out as the
// text "<too deep>", and so does JSON inside bytes that nests deeper.
// Free of shared state; any thread.

#include "foundation/AnyEncodable.h"
#include "base/defaults/DefaultsValue.h"

#include <optional>
#include <string>

namespace glyphora {

inline constexpr int maxJsonDepth = 64;

AnyEncodable jsonCompatibleValue(const DefaultsValue& value);

// The JSON text of the value; pretty: indented with the keys of every object
// sorted, else compact. None when the value cannot be encoded.
std::optional<std::string> jsonString(const AnyEncodable& value, bool pretty);

} // namespace glyphora
