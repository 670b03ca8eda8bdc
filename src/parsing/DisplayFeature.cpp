#include "parsing/DisplayFeature.h"

#include "parsing/AATFeatureType.h"

namespace glyphora {

namespace {

std::string textOf(const OTFeature& feature) { return std::string(feature.rawValue()); }
std::string textOf(const OTFeature::Ranged& ranged) { return ranged.rawValue(); }
std::string textOf(const std::string& tag) { return tag; }
std::string textOf(const AATFeature& feature) { return feature.rawValue(); }

// Characters, not bytes: a tag read from a font may hold non-ASCII text.
std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

// Exactly one non-empty piece when split at spaces.
bool isOnePiece(std::string_view text)
{
    auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    auto end = text.find(' ', first);
    return end == std::string_view::npos || text.find_first_not_of(' ', end) == std::string_view::npos;
}

} // namespace

DisplayFeature::DisplayFeature(Payload payload)
    : payload_(std::move(payload)),
      rawValue_(std::visit([](const auto& value) { return textOf(value); }, payload_))
{
}

std::optional<OTFeature> DisplayFeature::otFeature() const
{
    if (auto* value = std::get_if<OTFeature>(&payload_))
        return *value;
    return std::nullopt;
}

std::optional<OTFeature::Ranged> DisplayFeature::rangedFeature() const
{
    if (auto* value = std::get_if<OTFeature::Ranged>(&payload_))
        return *value;
    return std::nullopt;
}

std::string DisplayFeature::displayName() const
{
    if (const auto* feature = std::get_if<OTFeature>(&payload_))
        return feature->localizedName();
    if (const auto* ranged = std::get_if<OTFeature::Ranged>(&payload_))
        return ranged->localizedName();
    if (const auto* aat = std::get_if<AATFeature>(&payload_))
        return AATFeature::displayName(aat->aatType, aat->aatSelector);
    return rawValue_;
}

std::optional<std::string> DisplayFeature::customTag() const
{
    if (auto* value = std::get_if<std::string>(&payload_))
        return *value;
    return std::nullopt;
}

std::optional<AATFeature> DisplayFeature::aatFeature() const
{
    if (auto* value = std::get_if<AATFeature>(&payload_))
        return *value;
    return std::nullopt;
}

std::optional<DisplayFeature> DisplayFeature::fromRawValue(std::string_view text)
{
    if (auto feature = OTFeature::fromRawValue(text))
        return ot(*feature);
    if (auto ranged = OTFeature::Ranged::fromRawValue(text))
        return otr(*ranged);
    if (characterCount(text) == 4 && isOnePiece(text))
        return otCustom(std::string(text));
    if (auto feature = AATFeature::fromRawValue(text))
        return aat(*feature);
    return std::nullopt;
}

std::optional<DisplayFeature> AATFeature::openTypeEquivalent(std::int64_t type, std::int64_t selector)
{
    constexpr std::int64_t characterAlternatives = 17;
    constexpr std::int64_t stylisticAlternatives = 35;
    auto found = AATFeature::selector(type, selector);
    if (!found)
        return std::nullopt;
    if (type == stylisticAlternatives) {
        // Selector 0 (no alternates) maps to set 0; set n is switched on by 2n.
        if (selector % 2 != 0)
            return std::nullopt;
        return DisplayFeature::otr(OTFeature::Ranged::ss(selector / 2));
    }
    if (type == characterAlternatives) {
        if (selector == 0)
            return std::nullopt;
        return DisplayFeature::otr(OTFeature::Ranged::cv(selector));
    }
    if (auto feature = found->openTypeFeature())
        return DisplayFeature::ot(*feature);
    return std::nullopt;
}

} // namespace glyphora
