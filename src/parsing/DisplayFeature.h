#pragma once
// One feature setting as a preview applies it: a registered OpenType feature,
// a numbered one (cvNN, ssNN), any other OpenType tag found in a font, or an
// AAT type with one selector. Its identity is its text form: two values with
// the same text are equal, whatever their kind.

#include "parsing/AATFeature.h"
#include "parsing/OTFeature.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace glyphora {

class DisplayFeature {
public:
    enum class Kind : std::uint8_t {
        ot,
        otr,
        otCustom,
        aat,
    };

    static DisplayFeature ot(OTFeature feature) { return DisplayFeature(feature); }
    static DisplayFeature otr(OTFeature::Ranged ranged) { return DisplayFeature(ranged); }
    static DisplayFeature otCustom(std::string tag) { return DisplayFeature(std::move(tag)); }
    static DisplayFeature aat(AATFeature feature) { return DisplayFeature(feature); }

    Kind kind() const noexcept { return static_cast<Kind>(payload_.index()); }

    // The payload of the matching kind; nothing for another kind.
    std::optional<OTFeature> otFeature() const;
    std::optional<OTFeature::Ranged> rangedFeature() const;
    std::optional<std::string> customTag() const;
    std::optional<AATFeature> aatFeature() const;

    // The tag for ot, "cv"/"ss" and the number with at least two digits for
    // otr, the text itself for otCustom, "type selector" for aat.
    const std::string& rawValue() const noexcept { return rawValue_; }
    // The name the program shows: the localised name of a registered or
    // numbered feature, the tag of any other, the selector's name (else its
    // type's) for aat.
    std::string displayName() const;
    // In this order: a registered tag, a numbered tag in range, any other
    // four-character text that is one piece between spaces, two decimal
    // integers separated by spaces; otherwise nothing.
    static std::optional<DisplayFeature> fromRawValue(std::string_view text);

    friend bool operator==(const DisplayFeature& a, const DisplayFeature& b) noexcept
    {
        return a.rawValue_ == b.rawValue_;
    }

private:
    using Payload = std::variant<OTFeature, OTFeature::Ranged, std::string, AATFeature>;
    explicit DisplayFeature(Payload payload);

    Payload payload_;
    std::string rawValue_;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::DisplayFeature> {
    std::size_t operator()(const glyphora::DisplayFeature& feature) const noexcept
    {
        return std::hash<std::string>{}(feature.rawValue());
    }
};
