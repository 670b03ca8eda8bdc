#pragma once
// One design axis of a variable font (weight, width, optical size...) as the
// program carries it everywhere: previews, the variation rows, the stored
// axis records. The id is the axis tag packed big-endian into the low 32 bits
// ("wght" is 0x77676874); its text form is made only for display.

#include <cstdint>
#include <optional>
#include <string>

namespace glyphora {

struct FontVarAxis {
    std::int64_t id = 0;
    std::string name;  // the font's own name for the axis; empty when it gives none
    double min = 0;
    double max = 0;
    double defaultValue = 0;
    bool isHidden = false;

    // An axis as the font reader reports it, each field absent when the
    // reader had none or could not convert it.
    struct Record {
        std::optional<std::int64_t> identifier;
        std::optional<double> minimum;
        std::optional<double> maximum;
        std::optional<double> defaultValue;
        std::optional<std::string> name;
        std::optional<bool> hidden;
    };

    // None without an identifier, a minimum or a maximum. A missing default
    // is the minimum (not 0, not the middle), a missing name empty, a missing
    // hidden flag false. Values are taken as they are, without range checks.
    static std::optional<FontVarAxis> make(const Record& record);

    // The display name of the axis tag: the six registered axes (ital, opsz,
    // slnt, wdth, wght, GRAD) localised, the known parametric and custom
    // axes in English; none for any other tag, an id outside 0...2^32-1 or a
    // tag with a byte of 0x80 or above. The tag is compared exactly.
    std::optional<std::string> localizedName() const;
    static std::optional<std::string> localizedName(std::int64_t id);

    friend bool operator==(const FontVarAxis&, const FontVarAxis&) = default;
};

} // namespace glyphora
