#include "parsing/FeatureExtractor.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"
#include "parsing/OTFeature.h"
#include "platform/facilities/fonts/FontFace.h"

#include <algorithm>
#include <array>
#include <utility>

namespace glyphora {

namespace {

using Ligature = FontFeature::Ligature;
using Fraction = FontFeature::Fraction;
using Alternate = FontFeature::Alternate;
using Vertical = FontFeature::Vertical;
using SmallCap = FontFeature::SmallCap;
using FigureSpacing = FontFeature::FigureSpacing;
using FigureStyle = FontFeature::FigureStyle;

constexpr std::uint32_t featTag = FontFace::tag("feat");
constexpr std::uint32_t gsubTag = FontFace::tag("GSUB");
constexpr std::uint32_t gposTag = FontFace::tag("GPOS");

// The selectors of the AAT types whose settings are read, and their keys.
std::optional<FontFeature> aatSelectorFeature(std::uint16_t type, std::uint16_t selector)
{
    switch (type) {
    case FeatureExtractor::ligatureKey:
        if (selector == 2)
            return FontFeature::ligature(Ligature::commonLigatures);
        if (selector == 4)
            return FontFeature::ligature(Ligature::rareLigatures);
        if (selector == 10 || selector == 18 || selector == 20 || selector == 22)
            return FontFeature::ligature(Ligature::otherLigatures);
        return std::nullopt;
    case FeatureExtractor::figureSpacingKey:
        if (selector == 0)
            return FontFeature::figureSpacing(FigureSpacing::monospacedFigures);
        if (selector == 1)
            return FontFeature::figureSpacing(FigureSpacing::proportionalFigures);
        return std::nullopt;
    case FeatureExtractor::verticalKey:
        if (selector == 1)
            return FontFeature::vertical(Vertical::superiors);
        if (selector == 2)
            return FontFeature::vertical(Vertical::inferiors);
        if (selector == 3)
            return FontFeature::vertical(Vertical::ordinals);
        if (selector == 4)
            return FontFeature::vertical(Vertical::scientificInferiors);
        return std::nullopt;
    case FeatureExtractor::fractionKey:
        if (selector == 1)
            return FontFeature::fraction(Fraction::verticalFractions);
        if (selector == 2)
            return FontFeature::fraction(Fraction::diagonalFractions);
        return std::nullopt;
    case FeatureExtractor::figureStyleKey:
        if (selector == 0)
            return FontFeature::figureStyle(FigureStyle::traditionalFigures);
        if (selector == 1)
            return FontFeature::figureStyle(FigureStyle::liningFigures);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool hasMappedSelectors(std::uint16_t type)
{
    return type == FeatureExtractor::ligatureKey || type == FeatureExtractor::figureSpacingKey
        || type == FeatureExtractor::verticalKey || type == FeatureExtractor::fractionKey
        || type == FeatureExtractor::figureStyleKey;
}

// The AAT types that count by their presence alone.
std::optional<FontFeature> aatTypeFeature(std::uint16_t type)
{
    switch (type) {
    case FeatureExtractor::characterAltKey: return FontFeature::alternate(Alternate::characterAlternates);
    case FeatureExtractor::stylisticAltKey: return FontFeature::alternate(Alternate::stylisticAlternates);
    case FeatureExtractor::contextualAltKey: return FontFeature::alternate(Alternate::contextualAlternates);
    case FeatureExtractor::lowerSmallCapsKey: return FontFeature::smallCap(SmallCap::lowerSmallCaps);
    case FeatureExtractor::upperSmallCapsKey: return FontFeature::smallCap(SmallCap::upperSmallCaps);
    default: return std::nullopt;
    }
}

// A table of the face, or none; a table the face lists but cannot hand
// over is logged with `failure` and counts as none.
std::optional<Parser::Bytes> copyTable(const FontFace& font, std::uint32_t tableTag, std::string_view failure)
{
    try {
        return font.copyTable(tableTag);
    } catch (const Error<FontFace::FaceError>& error) {
        Support::logger().warning({failure, loggableText(font.postScriptName()), error.message()});
        return std::nullopt;
    }
}

std::string tagText(std::uint32_t tag)
{
    std::string text(4, ' ');
    for (int index = 0; index < 4; ++index)
        text[index] = static_cast<char>((tag >> (24 - 8 * index)) & 0xFF);
    return text;
}

bool containsTag(const std::vector<std::uint32_t>& tags, std::uint32_t tag)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

} // namespace

FeatureExtractor::Features FeatureExtractor::extract(const FontFace& font)
{
    Features features;
    std::vector<std::uint32_t> tags;
    try {
        tags = font.tableTags();
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not extract features", loggableText(font.postScriptName()), error.what()});
        return features;
    }
    if (containsTag(tags, featTag))
        features = extractAATFeatures(font);
    if (containsTag(tags, gsubTag) || containsTag(tags, gposTag))
        features.merge(extractOpenTypeFeatures(font));
    return features;
}

FeatureExtractor::Features FeatureExtractor::extractAATFeatures(const FontFace& font)
{
    return aatFeatures(copyTable(font, featTag, "Could not extract features"), font.postScriptName());
}

FeatureExtractor::Features FeatureExtractor::aatFeatures(std::optional<Parser::Bytes> featTable,
                                                         std::string_view postScriptName)
{
    Features features;
    if (!featTable)
        return features;
    try {
        Parser table(std::move(*featTable));
        const std::uint16_t majorVersion = table.readUInt16();
        const std::uint16_t minorVersion = table.readUInt16();
        if (majorVersion != 1 || minorVersion != 0) {
            Support::logger().warning({"Unsupported Feat table version", majorVersion, minorVersion, loggableText(postScriptName)});
            return features;
        }
        const std::uint16_t count = table.readUInt16();
        table.skip(6);
        for (std::uint16_t index = 0; index < count; ++index) {
            const std::uint16_t type = table.readUInt16();
            const std::uint16_t settingCount = table.readUInt16();
            const std::uint32_t settingsOffset = table.readUInt32();
            table.skip(4);  // feature flags, name index
            if (std::optional<FontFeature> feature = aatTypeFeature(type)) {
                features.insert(*feature);
                continue;
            }
            if (!hasMappedSelectors(type))
                continue;
            for (std::uint16_t selector : readSelectors(table, settingsOffset, settingCount))
                if (std::optional<FontFeature> feature = aatSelectorFeature(type, selector))
                    features.insert(*feature);
        }
    } catch (const ErrorBase& error) {
        Support::logger().warning({"Could not extract features", loggableText(postScriptName), error.message()});
    }
    return features;
}

std::vector<std::uint16_t> FeatureExtractor::readSelectors(const Parser& table, std::int64_t offset,
                                                           std::uint16_t count)
{
    Parser settings = table.subParser(offset);
    std::vector<std::uint16_t> selectors;
    // Reserve no more than the bytes left can hold.
    selectors.reserve(std::min<std::int64_t>(count, settings.remaining() / 4));
    for (std::uint16_t index = 0; index < count; ++index) {
        selectors.push_back(settings.readUInt16());
        settings.skip(2);  // name index
    }
    return selectors;
}

FeatureExtractor::Features FeatureExtractor::extractOpenTypeFeatures(const FontFace& font)
{
    std::set<std::string> tags = featureTags(font, gposTag);
    tags.merge(featureTags(font, gsubTag));
    Features features;
    for (const std::string& tag : tags)
        if (std::optional<FontFeature> found = feature(tag))
            features.insert(*found);
    return features;
}

std::set<std::string> FeatureExtractor::featureTags(const FontFace& font, std::uint32_t tableTag)
{
    return featureTags(copyTable(font, tableTag, "Could not extract OpenType Features"), tableTag,
                       font.postScriptName());
}

std::set<std::string> FeatureExtractor::featureTags(std::optional<Parser::Bytes> bytes, std::uint32_t tableTag,
                                                    std::string_view postScriptName)
{
    std::set<std::string> tags;
    if (!bytes)
        return tags;
    try {
        Parser table(std::move(*bytes));
        const std::uint16_t majorVersion = table.readUInt16();
        const std::uint16_t minorVersion = table.readUInt16();
        if (majorVersion != 1 || minorVersion >= 2) {
            Support::logger().warning(
                {"Unsupported table version", loggableTag(tableTag), majorVersion, minorVersion, loggableText(postScriptName)});
            return tags;
        }
        table.skip(2);  // script list offset
        const std::uint16_t featureListOffset = table.readUInt16();
        // Zero: the table has no feature list (and reading at its start would
        // take the version for a feature count and the offsets for tags).
        if (featureListOffset == 0)
            return tags;
        table.seek(featureListOffset);
        const std::uint16_t count = table.readUInt16();
        for (std::uint16_t index = 0; index < count; ++index) {
            std::string tag = table.readString(4, TextEncoding::utf8);
            table.skip(2);  // feature offset
            tags.insert(std::move(tag));
        }
    } catch (const ErrorBase& error) {
        Support::logger().warning({"Could not extract OpenType Features", loggableText(postScriptName), error.message()});
    }
    return tags;
}

std::optional<FontFeature> FeatureExtractor::feature(std::string_view tag)
{
    struct Entry {
        std::string_view tag;
        bool isPrefix;
        FontFeature feature;
    };
    // Tried in this order; the first match decides.
    static const std::array<Entry, 25> entries = {{
        {"aalt", false, FontFeature::alternate(Alternate::characterAlternates)},
        {"afrc", false, FontFeature::fraction(Fraction::verticalFractions)},
        {"calt", false, FontFeature::alternate(Alternate::contextualAlternates)},
        {"clig", false, FontFeature::ligature(Ligature::otherLigatures)},
        {"cswh", false, FontFeature::alternate(Alternate::contextualAlternates)},
        {"cv", true, FontFeature::alternate(Alternate::characterAlternates)},
        {"c2pc", false, FontFeature::smallCap(SmallCap::upperSmallCaps)},
        {"c2sc", false, FontFeature::smallCap(SmallCap::upperSmallCaps)},
        {"dlig", false, FontFeature::ligature(Ligature::rareLigatures)},
        {"frac", false, FontFeature::fraction(Fraction::diagonalFractions)},
        {"hlig", false, FontFeature::ligature(Ligature::otherLigatures)},
        {"liga", false, FontFeature::ligature(Ligature::commonLigatures)},
        {"lnum", false, FontFeature::figureStyle(FigureStyle::liningFigures)},
        {"onum", false, FontFeature::figureStyle(FigureStyle::traditionalFigures)},
        {"ordn", false, FontFeature::vertical(Vertical::ordinals)},
        {"pcap", false, FontFeature::smallCap(SmallCap::lowerSmallCaps)},
        {"pnum", false, FontFeature::figureSpacing(FigureSpacing::proportionalFigures)},
        {"salt", false, FontFeature::alternate(Alternate::stylisticAlternates)},
        {"sinf", false, FontFeature::vertical(Vertical::scientificInferiors)},
        {"smcp", false, FontFeature::smallCap(SmallCap::lowerSmallCaps)},
        {"ss", true, FontFeature::alternate(Alternate::stylisticAlternates)},
        {"subs", false, FontFeature::vertical(Vertical::inferiors)},
        {"sups", false, FontFeature::vertical(Vertical::superiors)},
        {"swsh", false, FontFeature::alternate(Alternate::contextualAlternates)},
        {"tnum", false, FontFeature::figureSpacing(FigureSpacing::monospacedFigures)},
    }};
    for (const Entry& entry : entries)
        if (entry.isPrefix ? tag.starts_with(entry.tag) : tag == entry.tag)
            return entry.feature;
    return std::nullopt;
}

std::vector<RawFontFeature> FeatureExtractor::transformFeatures(const FontFace& font)
{
    std::vector<RawFontFeature> features;
    try {
        for (const FontFace::AATFeatureDescription& aat : font.aatFeatures()) {
            if (!aat.name)
                continue;
            RawFontFeature feature;
            feature.id = std::to_string(aat.type);
            feature.name = *aat.name;
            feature.isExclusive = aat.isExclusive;
            for (const FontFace::AATFeatureSetting& setting : aat.settings)
                if (setting.name)
                    feature.selectors.push_back({setting.selector, *setting.name, setting.isDefault});
            features.push_back(std::move(feature));
        }
        for (const FontFace::OpenTypeFeatureDescription& openType : font.openTypeFeatures()) {
            RawFontFeature feature;
            feature.id = tagText(openType.tag);
            feature.name = openType.name ? *openType.name : "'" + feature.id + "'";
            feature.isOpenType = true;
            const std::optional<OTFeature> registered = OTFeature::fromRawValue(feature.id);
            const bool onByDefault = registered && registered->usage() == OTFeature::Usage::onByDefault;
            feature.selectors.push_back({1, feature.name, onByDefault});
            features.push_back(std::move(feature));
        }
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not transform font features", loggableText(font.postScriptName()), error.what()});
        return {};
    }
    return features;
}

} // namespace glyphora
