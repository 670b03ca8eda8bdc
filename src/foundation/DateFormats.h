#pragma once
// The two fixed date texts of the program, the same whatever the user's
// language: HTTP dates (RFC 1123, always GMT) and the timestamp in the names
// of backup files (local time).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

// "Thu, 01 Jan 1970 00:00:00 GMT". Fractions of a second are dropped
// (towards the past).
std::string rfc1123String(std::chrono::system_clock::time_point date);

// Reads the text rfc1123String() writes. The zone may be "GMT", "UTC" or a
// numeric offset ("+0100", "GMT+01:00"); an invalid date or a text that does
// not have this form gives nothing.
std::optional<std::chrono::system_clock::time_point> rfc1123Date(std::string_view text);

// "yy-MM-dd-HHmmss" in the local time zone: 5 March 2024, 14:07:09 gives
// "24-03-05-140709".
std::string backupTimestamp(std::chrono::system_clock::time_point date);

} // namespace glyphora
