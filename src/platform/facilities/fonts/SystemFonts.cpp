#include "platform/facilities/fonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace glyphora {

namespace {

struct PatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetRelease {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternRelease>;

// The pattern with the configuration's and the default substitutions applied,
// as a match needs it; none when the text does not parse.
PatternPtr preparedPattern(const std::string& text, const std::vector<std::string>& languages)
{
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str())));
    if (!pattern)
        return nullptr;
    for (const auto& language : languages)
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return nullptr;
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

std::optional<SystemFonts::FaceLocation> locationOf(FcPattern* font)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    // The upper bits of a variable font's index name a named instance; the
    // face is the lower 16 bits.
    return SystemFonts::FaceLocation{reinterpret_cast<const char*>(file), index & 0xFFFF};
}

} // namespace

std::optional<SystemFonts::FaceLocation> SystemFonts::match(const std::string& pattern)
{
    PatternPtr prepared = preparedPattern(pattern, {});
    if (!prepared)
        return std::nullopt;
    FcResult result = FcResultNoMatch;
    PatternPtr font(FcFontMatch(nullptr, prepared.get(), &result));
    if (!font || result != FcResultMatch)
        return std::nullopt;
    return locationOf(font.get());
}

std::vector<SystemFonts::FaceLocation> SystemFonts::fallbackList(const std::string& pattern,
                                                                 const std::vector<std::string>& languages)
{
    std::vector<FaceLocation> list;
    PatternPtr prepared = preparedPattern(pattern, languages);
    if (!prepared)
        return list;
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetRelease> set(FcFontSort(nullptr, prepared.get(), FcTrue, nullptr, &result));
    if (!set)
        return list;
    for (int i = 0; i < set->nfont; ++i) {
        auto location = locationOf(set->fonts[i]);
        if (!location)
            continue;
        bool seen = false;
        for (const auto& kept : list)
            seen = seen || kept == *location;
        if (!seen)
            list.push_back(std::move(*location));
    }
    return list;
}

} // namespace glyphora
