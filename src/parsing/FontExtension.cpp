#include "parsing/FontExtension.h"

#include <array>
#include <string>

namespace glyphora {

namespace {

constexpr std::array<std::string_view, 22> rawValues = {
    "otf", "ttf",  "ttc",  "otc",  "dfont", "woff", "woff2", "pfb", "pfm", "pfa", "afm",
    "ofm", "sfnt", "ffil", "tfil", "suit",  "bmap", "scr",   "t1",  "tt",  "mrf", "",
};

constexpr std::array<FontExtension, 22> cases = {
    FontExtension::otf,  FontExtension::ttf,  FontExtension::ttc,  FontExtension::otc,   FontExtension::dfont,
    FontExtension::woff, FontExtension::woff2, FontExtension::pfb, FontExtension::pfm,   FontExtension::pfa,
    FontExtension::afm,  FontExtension::ofm,  FontExtension::sfnt, FontExtension::ffil,  FontExtension::tfil,
    FontExtension::suit, FontExtension::bmap, FontExtension::scr,  FontExtension::t1,    FontExtension::tt,
    FontExtension::mrf,  FontExtension::none,
};

static_assert([] {
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (static_cast<std::size_t>(cases[i].value()) != i)
            return false;
    return true;
}(), "the raw values follow the declaration order");

} // namespace

std::string_view FontExtension::rawValue() const noexcept { return rawValues[static_cast<std::size_t>(value_)]; }

std::optional<FontExtension> FontExtension::fromRawValue(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < rawValues.size(); ++i)
        if (rawValues[i] == text)
            return cases[i];
    return std::nullopt;
}

std::optional<FontExtension> FontExtension::fromPath(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);  // the dot
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return fromRawValue(extension);
}

std::span<const FontExtension> FontExtension::allCases() noexcept { return cases; }

std::optional<FontType> FontExtension::fontType() const noexcept
{
    switch (value_) {
    case otf: return FontType::otf;
    case ttf: return FontType::ttf;
    case ttc: return FontType::ttc;
    case otc: return FontType::otc;
    case dfont: return FontType::dfont;
    case woff: return FontType::woff;
    case woff2: return FontType::woff2;
    default: return std::nullopt;
    }
}

} // namespace glyphora
