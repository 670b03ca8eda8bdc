#pragma once
// The plain values read from one face that its stored record keeps, copied
// onto the record by ManagedFont::update(from:).

#include <cstdint>
#include <optional>
#include <string>

namespace glyphora {

struct StorableFontProps {
    std::string postScriptName;
    std::int64_t digest = 0;
    std::int64_t digest2 = 0;
    std::string displayName;
    std::optional<std::string> localizedDisplayName;
    std::optional<std::string> subFamilyName;
    std::optional<std::string> localizedSubFamilyName;
    std::string familyName;
    std::optional<std::string> manufacturer;
    std::optional<std::string> designer;
    std::optional<std::string> version;
    // Fractions of the font size.
    double ascender = 0;
    double capHeight = 0;
    double xHeight = 0;
    double xRatio = 0;
    double descender = 0;
    double weight = 0;
    double width = 0;
    double slant = 0;
    // The face's own style-ordering value: never negative, below the primary mark.
    double neutral = 0;

    bool operator==(const StorableFontProps&) const = default;
};

} // namespace glyphora
