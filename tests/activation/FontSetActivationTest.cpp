#include "FontRegistryTestSupport.h"

#include "activation/ActivationTags.h"
#include "activation/FontManagerDescriptions.h"
#include "activation/FontSetActivation.h"

#include <map>

namespace glyphora::testing {
namespace {

using Kind = CellActivation::Kind;

// Fonts whose id names their state: "a" active, "t" active for the session,
// "i" inactive, "ti" tagged for the session but not active. Their name is
// their file; files under /sys/ stand for protected ones.
FontSetActivation activationOf()
{
    return FontSetActivation(
        [](const ManagedFont& font, const std::string& tag) {
            const std::string& state = font.id;
            if (tag == activationtags::active)
                return state == "a" || state == "t";
            return state.starts_with("t");
        },
        [](const ManagedFont& font) -> std::optional<fs::path> {
            if (font.name.empty())
                return std::nullopt;
            return fs::path(font.name);
        },
        [](const fs::path& file) { return file.string().starts_with("/sys/"); });
}

ManagedFont font(const std::string& state, const std::string& file = "/library/x.otf")
{
    ManagedFont f;
    f.id = state;
    f.name = file;
    return f;
}

TEST(FontSetActivationTest, TheBadgeOfASetOfFonts)
{
    struct Case {
        const char* name;
        std::vector<ManagedFont> fonts;
        CellActivation expected;
    };
    const Case cases[] = {
        {"empty", {}, {Kind::none, false}},
        {"one of three active", {font("a"), font("i"), font("i")}, {Kind::half, false}},
        {"an inactive font tagged for the session", {font("a"), font("ti"), font("i")}, {Kind::half, true}},
        {"all active", {font("a"), font("a")}, {Kind::full, false}},
        {"all active, one for the session", {font("a"), font("t")}, {Kind::full, true}},
        {"an active protected font", {font("a", "/sys/fonts/Sample.ttc")}, {Kind::protectedFonts, false}},
        {"an inactive protected font", {font("i", "/sys/fonts/Sample.ttc")}, {Kind::none, false}},
        {"a font without a file", {font("a", "")}, {Kind::full, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(activationOf().activation(c.fonts), c.expected) << c.name;
    EXPECT_EQ(activationOf().activation(font("a")), (CellActivation{Kind::full, false}));
}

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
