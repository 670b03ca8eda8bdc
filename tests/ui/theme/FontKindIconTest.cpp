#include "parsing/FontExtension.h"
#include "ui/theme/FontKindIcon.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace glyphora;

namespace {

TEST(FontKindIcon, NamesThePictureOfEachFormatForDarkAndLight)
{
    using B = BasicFontFormat;
    const struct {
        const char* name;
        BasicFontFormat format;
        std::string dark;
        std::string light;
    } cases[] = {
        {"woff 1", {B::woff{1}}, "kindWoffDark", "kindWoffLight"},
        {"woff 2", {B::woff{2}}, "kindWoffDark", "kindWoffLight"},
        {"opentype with cff outlines", {B::opentype{FontFormat::Outline::CompactFontFormat}}, "kindOpenTypeDark",
         "kindOpenTypeLight"},
        {"opentype with truetype outlines", {B::opentype{FontFormat::Outline::TrueType}}, "kindTrueTypeDark",
         "kindTrueTypeLight"},
        {"truetype", {B::truetype{}}, "kindTrueTypeDark", "kindTrueTypeLight"},
        {"postscript", {B::postscript{}}, "kindPostScriptDark", "kindPostScriptLight"},
        {"variable", {B::variable{}}, "kindVarDark", "kindVarLight"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kindIcon(c.format, true).name, c.dark);
        EXPECT_EQ(kindIcon(c.format, false).name, c.light);
        // Shown as they are: never a template image that the view would tint.
        EXPECT_EQ(c.dark.find("Template"), std::string::npos);
    }
}

TEST(FontKindIcon, TheMixedIconAndTheListOfEveryIcon)
{
    EXPECT_EQ(mixedKindIcon(true).name, "kindMixedDark");
    EXPECT_EQ(mixedKindIcon(false).name, "kindMixedLight");
    // Every picture once, the mixed pair among them, each in the program's own icons.
    std::set<std::string> names;
    for (const ImageResource& icon : allKindIcons()) {
        names.insert(icon.name);
        EXPECT_EQ(icon.bundle, ImageResource::mainBundle);
    }
    EXPECT_EQ(names.size(), allKindIcons().size());
    EXPECT_EQ(names.size(), 12u);
    EXPECT_TRUE(names.contains("kindMixedDark"));
    EXPECT_TRUE(names.contains(kindIcon(BasicFontFormat{BasicFontFormat::variable{}}, false).name));
}

TEST(FontKindIcon, AskingAgainAnswersTheSameResource)
{
    const BasicFontFormat cff{BasicFontFormat::opentype{FontFormat::Outline::CompactFontFormat}};
    EXPECT_EQ(&kindIcon(cff, true), &kindIcon(cff, true));
    // Plain TrueType and OpenType with TrueType outlines share one picture.
    EXPECT_EQ(&kindIcon(BasicFontFormat{BasicFontFormat::truetype{}}, false),
              &kindIcon(BasicFontFormat{BasicFontFormat::opentype{FontFormat::Outline::TrueType}}, false));
}

// The extensions the import reads kinds from: only seven name a kind by
// themselves; the Type 1 and suitcase extensions leave it to the file's type.
TEST(FontKindIcon, ExtensionsNameTheirKindOnlyForTheSevenOpenTypeFamilies)
{
    const struct {
        const char* text;
        std::optional<FontType> type;
    } cases[] = {
        {"otf", FontType::otf}, {"ttf", FontType::ttf},     {"ttc", FontType::ttc},
        {"otc", FontType::otc}, {"dfont", FontType::dfont}, {"woff", FontType::woff},
        {"woff2", FontType::woff2}, {"pfb", std::nullopt}, {"pfa", std::nullopt},
        {"suit", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FontExtension> extension = FontExtension::fromRawValue(c.text);
        ASSERT_TRUE(extension);
        EXPECT_EQ(extension->fontType(), c.type);
    }
    EXPECT_EQ(FontExtension(FontExtension::none).rawValue(), "");
    EXPECT_EQ(FontExtension::allCases().size(), 22u);
}

} // namespace
