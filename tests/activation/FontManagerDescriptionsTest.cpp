#include "FontRegistryTestSupport.h"

#include "activation/FontManagerDescriptions.h"

#include <map>

namespace glyphora::testing {
namespace {

TEST(FontManagerDescriptionsTest, ScopesAndFormatsReadAsText)
{
    EXPECT_EQ(description(FontRegistry::Scope::none), "None");
    EXPECT_EQ(description(FontRegistry::Scope::process), "Process");
    EXPECT_EQ(description(FontRegistry::Scope::persistent), "Persistent");
    EXPECT_EQ(description(FontRegistry::Scope::session), "Session");
    EXPECT_EQ(description(static_cast<FontRegistry::Scope>(7)), "Unknown");
    const std::map<int, std::string> formats{{0, "Unknown"},    {1, "OpenType PostScript"}, {2, "OpenType TrueType"},
                                             {3, "TrueType"},   {4, "PostScript"},          {5, "Bitmap"},
                                             {6, "Unknown"}};
    for (const auto& [value, text] : formats)
        EXPECT_EQ(description(static_cast<FontManagerFormat>(value)), text) << value;
}

} // namespace
} // namespace glyphora::testing
