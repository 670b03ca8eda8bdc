#include "preview/MissingGlyphsFallback.h"

#include "library/FontLoader.h"
#include "platform/facilities/fonts/SystemFonts.h"

#include <mutex>

namespace glyphora {

namespace {

// The thin sans-serif face, then the system's list without it.
const std::vector<SystemFonts::FaceLocation>& thinCascade()
{
    static std::once_flag once;
    static std::vector<SystemFonts::FaceLocation> cascade;
    std::call_once(once, [] {
        if (auto thin = SystemFonts::match("sans-serif:weight=thin"))
            cascade.push_back(*thin);
        for (const auto& face : *FontLoader::sharedCascade())
            if (cascade.empty() || !(face == cascade.front()))
                cascade.push_back(face);
    });
    return cascade;
}

} // namespace

void MissingGlyphsFallback::apply(DisplayConfig::MissingGlyphs mode, TextLine::Settings& settings)
{
    using Mode = DisplayConfig::MissingGlyphs;
    settings.cascade.clear();
    switch (mode) {
    case Mode::systemCascade:
        settings.fallback = TextLine::Fallback::cascade;
        settings.cascade = *FontLoader::sharedCascade();
        return;
    case Mode::thinCascade:
        settings.fallback = TextLine::Fallback::cascade;
        settings.cascade = thinCascade();
        return;
    case Mode::lastResort:
        settings.fallback = TextLine::Fallback::box;
        return;
    case Mode::gap:
        settings.fallback = TextLine::Fallback::gap;
        return;
    case Mode::skip:
        settings.fallback = TextLine::Fallback::skip;
        return;
    }
}

} // namespace glyphora
