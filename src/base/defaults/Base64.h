#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora::base64 {

std::string encode(const std::vector<std::uint8_t>& bytes);

// Strict: the length is a multiple of 4, every character is in the alphabet,
// and "=" appears only as one or two final padding characters. Anything else
// (white space, line breaks, URL-safe letters) gives nothing.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

} // namespace glyphora::base64
