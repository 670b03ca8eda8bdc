#include "parsing/FormatExtractor.h"

#include "platform/facilities/fonts/FontFace.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace glyphora {

namespace {

using Tag = FormatExtractor::Tag;
using TagSet = FormatExtractor::TagSet;

constexpr Tag tagOf(std::string_view text)
{
    Tag tag = 0;
    for (char c : text)
        tag = (tag << 8) | static_cast<std::uint8_t>(c);
    return tag;
}

constexpr std::array<std::string_view, 50> openTypeList = {
    "avar", "BASE", "CBDT", "CBLC", "CFF ", "CFF2", "cmap", "COLR", "CPAL", "cvar", "cvt ", "DSIG", "EBDT",
    "EBLC", "EBSC", "fpgm", "fvar", "gasp", "GDEF", "glyf", "GPOS", "GSUB", "gvar", "hdmx", "head", "hhea",
    "hmtx", "HVAR", "JSTF", "kern", "loca", "LTSH", "MATH", "maxp", "MERG", "meta", "MVAR", "name", "OS/2",
    "PCLT", "post", "prep", "sbix", "STAT", "SVG ", "VDMX", "vhea", "vmtx", "VORG", "VVAR",
};

constexpr std::array<std::string_view, 47> appleList = {
    "acnt", "ankr", "avar", "bdat", "bhed", "bloc", "bsln", "cmap", "cvar", "cvt ", "EBSC", "fdsc",
    "feat", "fmtx", "fond", "fpgm", "fvar", "gasp", "gcid", "glyf", "gvar", "hdmx", "head", "hhea",
    "hmtx", "just", "kern", "kerx", "lcar", "loca", "ltag", "maxp", "meta", "mort", "morx", "name",
    "opbd", "OS/2", "post", "prep", "prop", "sbix", "trak", "vhea", "vmtx", "xref", "Zapf",
};

template <std::size_t N>
TagSet setOf(const std::array<std::string_view, N>& list)
{
    TagSet tags;
    for (std::string_view text : list)
        tags.insert(tagOf(text));
    return tags;
}

TagSet minus(const TagSet& from, const TagSet& without)
{
    TagSet result;
    for (Tag tag : from)
        if (!without.contains(tag))
            result.insert(tag);
    return result;
}

std::vector<Tag> listOf(std::initializer_list<std::string_view> texts)
{
    std::vector<Tag> tags;
    for (std::string_view text : texts)
        tags.push_back(tagOf(text));
    return tags;
}

bool containsAny(const TagSet& tags, const std::vector<Tag>& wanted)
{
    return std::any_of(wanted.begin(), wanted.end(), [&](Tag tag) { return tags.contains(tag); });
}

bool containsAny(const TagSet& tags, const TagSet& wanted)
{
    return std::any_of(tags.begin(), tags.end(), [&](Tag tag) { return wanted.contains(tag); });
}

} // namespace

FormatExtractor::FormatExtractor()
    : CFFTables(listOf({"CFF ", "CFF2"}))
    , TTTables(listOf({"glyf"}))
    , colorTables(listOf({"sbix", "SVG ", "CBDT", "COLR"}))
    , variableTables(listOf({"fvar"}))
    , bitmapTables(listOf({"EBSC", "EBDT", "EBLC", "bhed", "bdat", "bloc"}))
    , OpenTypeFeatureTables(listOf({"GPOS", "GSUB"}))
    , AATFeatureTables(listOf({"feat"}))
{
}

// Function-local statics: built once, under the language's own one-time
// guard, and read-only afterwards.
const TagSet& FormatExtractor::openTypeTags()
{
    static const TagSet tags = setOf(openTypeList);
    return tags;
}

const TagSet& FormatExtractor::appleTags()
{
    static const TagSet tags = setOf(appleList);
    return tags;
}

const TagSet& FormatExtractor::commonTags()
{
    static const TagSet tags = minus(openTypeTags(), minus(openTypeTags(), appleTags()));
    return tags;
}

const TagSet& FormatExtractor::openTypeOnlyTags()
{
    static const TagSet tags = minus(openTypeTags(), commonTags());
    return tags;
}

const TagSet& FormatExtractor::appleOnlyTags()
{
    static const TagSet tags = minus(appleTags(), commonTags());
    return tags;
}

std::vector<Tag> FormatExtractor::tableTags(const FontFace& font) { return font.tableTags(); }

FontFormat FormatExtractor::extract(const FontFace& font) const
{
    std::vector<Tag> tags = tableTags(font);
    return extract(tags);
}

FontFormat FormatExtractor::extract(std::span<const Tag> tagList) const
{
    FontFormat format;
    if (tagList.empty())
        return format;
    TagSet tags(tagList.begin(), tagList.end());

    format.hasTables = true;
    if (containsAny(tags, openTypeOnlyTags()))
        format.tableTypes.insert(FontFormat::TableType::OpenType);
    if (containsAny(tags, appleOnlyTags()))
        format.tableTypes.insert(FontFormat::TableType::AppleAdvancedTypography);

    if (containsAny(tags, colorTables))
        format.display.insert(FontFormat::Display::color);
    if (containsAny(tags, variableTables))
        format.display.insert(FontFormat::Display::variable);
    if (containsAny(tags, bitmapTables))
        format.display.insert(FontFormat::Display::bitmap);

    if (containsAny(tags, CFFTables))
        format.outline = FontFormat::Outline::CompactFontFormat;
    else if (containsAny(tags, TTTables))
        format.outline = FontFormat::Outline::TrueType;

    if (containsAny(tags, OpenTypeFeatureTables))
        format.featureTypes.insert(FontFormat::FeatureType::OpenType);
    if (containsAny(tags, AATFeatureTables))
        format.featureTypes.insert(FontFormat::FeatureType::AppleAdvancedTypography);
    return format;
}

} // namespace glyphora
