#pragma once
// A random (version 4) universally unique identifier, written as 36
// characters: upper-case hexadecimal digits in groups of 8-4-4-4-12 joined by
// hyphens ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").

#include <array>
#include <cstdint>
#include <string>

namespace glyphora {

class UUID {
public:
    // A new identifier from the system's source of randomness.
    UUID();

    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    std::string uuidString() const;

    bool operator==(const UUID&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace glyphora
