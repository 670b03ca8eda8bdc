#pragma once
// Font items for the text layout tests: a fixture font, or a font of the
// machine's corpus (DejaVu Sans, which every test machine has) where the
// text needs real letters.

#include "library/FontItem.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"

#include "TestEnvironment.h"

#include <filesystem>
#include <memory>
#include <string>

namespace glyphora::testing {

inline std::shared_ptr<const FontItem> textLayoutFontItem(const std::filesystem::path& path, const std::string& id)
{
    auto face = std::make_shared<const FontFace>(path);
    FontItem::Descriptor descriptor;
    descriptor.file = path;
    descriptor.name = face->postScriptName();
    descriptor.cascade = std::make_shared<const std::vector<SystemFonts::FaceLocation>>();
    FontDataExtractor extractor(face, path);
    return std::make_shared<const FontItem>(id, face, descriptor, path,
                                            FontItem::CachedFontProps::fromExtractor(extractor));
}

// GlyphoraTest-Regular: the space, A to F, a, e, f and i; no x.
inline std::shared_ptr<const FontItem> textLayoutFixtureItem(const std::string& id = "fixture")
{
    return textLayoutFontItem(fixture("fonts/GlyphoraTest-Regular.ttf"), id);
}

inline std::shared_ptr<const FontItem> textLayoutReadableItem()
{
    const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return std::filesystem::exists(dejavu) ? textLayoutFontItem(dejavu, "dejavu") : textLayoutFixtureItem();
}

} // namespace glyphora::testing
