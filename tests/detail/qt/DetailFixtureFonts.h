#pragma once
// A fixture font (a name under tests/fixtures/fonts) as the item a detail tab shows.

#include "TestEnvironment.h"
#include "library/FontItem.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"

#include <memory>
#include <string>

namespace glyphora::testing {

inline FontItem detailFixtureItem(const std::string& file)
{
    const auto path = fixture("fonts/" + file);
    auto face = std::make_shared<const FontFace>(path);
    FontItem::Descriptor descriptor;
    descriptor.file = path;
    descriptor.name = face->postScriptName();
    FontDataExtractor extractor(face, path);
    return FontItem(file, face, descriptor, path, FontItem::CachedFontProps::fromExtractor(extractor));
}

} // namespace glyphora::testing
