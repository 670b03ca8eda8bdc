// The dynamic sample over fixture fonts: the built-in sample cut to what the
// face draws, the ink test of its first character, the generated sample and
// the glyph walk, and what each kind of content resolves to.

#include "preview/DynamicSample.h"

#include "library/FontItem.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/SampleCatalog.h"
#include "TestEnvironment.h"
#include "foundation/UnicodeScalars.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;
using Size = DisplayContent::Size;

namespace {

// GlyphoraTest-Regular maps space (an empty glyph), A-F, a, e, f, i, é and
// U+1F600 in 20 glyphs.
FontFace dynamicSampleFace(const std::string& file, int index = 0)
{
    return FontFace(glyphora::testing::fixture("fonts/" + file), index);
}

std::vector<char32_t> dynamicSampleScalars(const std::string& text)
{
    std::vector<char32_t> scalars;
    for (std::size_t offset = 0; offset < text.size();)
        scalars.push_back(nextScalar(text, offset));
    return scalars;
}

} // namespace

TEST(DynamicSampleTest, BlankCharacters)
{
    FontFace face = dynamicSampleFace("GlyphoraTest-Regular.ttf");
    for (auto [scalar, blank] : std::vector<std::pair<char32_t, bool>>{
             {U'A', false}, {U'\u00E9', false}, {U'\U0001F600', false}, {U' ', true}, {U'z', true}, {U'\u0416', true}})
        EXPECT_EQ(DynamicSample::isBlank(scalar, face), blank) << static_cast<std::uint32_t>(scalar);
}

// A colour bitmap face without outlines draws its characters: its sample is
// its text, never the placeholder of a face without ink.
TEST(DynamicSampleTest, ColourBitmapFacesHaveInk)
{
    FontFace face = dynamicSampleFace("GlyphoraTestCBDT-Regular.ttf");
    EXPECT_FALSE(DynamicSample::isBlank(U'A', face));
    EXPECT_TRUE(DynamicSample::isBlank(U'B', face));
    auto shared = std::make_shared<const FontFace>(dynamicSampleFace("GlyphoraTestCBDT-Regular.ttf"));
    FontItem item("cbdt", shared, {}, {}, {});
    SampleCatalog catalog({"en"});
    EXPECT_EQ(resolve(DisplayContent::dynamic(Size::small), item, catalog), (ResolvedContent{ResolvedContent::Characters{"A"}}));
    const auto glyphs = DynamicSample::glyphs(face, 4, false);
    ASSERT_TRUE(glyphs);
    EXPECT_FALSE(glyphs->empty());
}

TEST(DynamicSampleTest, OnlyTheFirstNonSpaceCharacterIsTestedForInk)
{
    FontFace face = dynamicSampleFace("GlyphoraTest-Regular.ttf");
    // A set that claims 'z', which the face does not draw.
    CharacterSet claimed = face.characterSet();
    claimed.insert(U'z');
    using Ink = DynamicSample::InkState;

    Ink ink = Ink::unknown;
    EXPECT_TRUE(DynamicSample::keeps(U' ', claimed, false, ink, face));
    EXPECT_EQ(ink, Ink::unknown);
    EXPECT_TRUE(DynamicSample::keeps(U'A', claimed, false, ink, face));
    EXPECT_EQ(ink, Ink::hasInk);
    EXPECT_TRUE(DynamicSample::keeps(U'z', claimed, false, ink, face)) << "kept untested after ink";
    EXPECT_FALSE(DynamicSample::keeps(U'q', claimed, false, ink, face)) << "not in the set";
    EXPECT_FALSE(DynamicSample::keeps(U' ', claimed, true, ink, face)) << "spaces dropped";

    ink = Ink::unknown;
    EXPECT_FALSE(DynamicSample::keeps(U'z', claimed, false, ink, face));
    EXPECT_EQ(ink, Ink::blank);
    EXPECT_TRUE(DynamicSample::keeps(U'A', claimed, false, ink, face));
    EXPECT_EQ(ink, Ink::blank) << "the first character decides";
    EXPECT_FALSE(DynamicSample::keeps(U'z', claimed, false, ink, face)) << "still tested";
}

TEST(DynamicSampleTest, BuiltInSampleCutToWhatTheFaceDraws)
{
    FontFace latin = dynamicSampleFace("GlyphoraTestSymbolLatin-Regular.ttf");
    FontFace small = dynamicSampleFace("GlyphoraTest-Regular.ttf");
    SampleCatalog english({"en-US"});
    // A Latin-1 face: the first characters with two, six, 26 non-space characters.
    EXPECT_EQ(DynamicSample::text(latin, Size::small, false, english), "Ag");
    EXPECT_EQ(DynamicSample::text(latin, Size::medium, false, english), "AaBbGg");
    EXPECT_EQ(DynamicSample::text(latin, Size::large, false, english), "ABCDEFGHIJKabcdefghijk1234");
    // The face covers U+1F600, so the emoji probe wins over the user's
    // language; the emoji sample draws nothing here, so the large sample is
    // generated: the eleven letters, then the one symbol.
    const std::string generated = DynamicSample::text(small, Size::large, false, SampleCatalog({"en"}));
    EXPECT_EQ(generated, DynamicSample::generate(small, small.characterSet(), Size::large));
    const std::vector<char32_t> scalars = dynamicSampleScalars(generated);
    ASSERT_EQ(scalars.size(), 12u);
    EXPECT_EQ(std::set<char32_t>(scalars.begin(), scalars.end() - 1),
              (std::set<char32_t>{U'A', U'B', U'C', U'D', U'E', U'F', U'a', U'e', U'f', U'i', U'\u00E9'}));
    EXPECT_EQ(scalars.back(), U'\U0001F600');
}

TEST(DynamicSampleTest, TooFewDrawableCharactersGiveAGeneratedSample)
{
    FontFace face = dynamicSampleFace("GlyphoraTest-Regular.ttf");
    const CharacterSet characters = face.characterSet();
    for (Size size : {Size::small, Size::medium}) {
        // Only "A" of "AgG" and "AaB" of "AaBbGgORS" are drawn.
        const std::string text = DynamicSample::text(face, size, false, SampleCatalog({"en"}));
        EXPECT_EQ(text, DynamicSample::generate(face, characters, size));
        const std::vector<char32_t> scalars = dynamicSampleScalars(text);
        ASSERT_EQ(scalars.size(), static_cast<std::size_t>(DisplayContent::length(size)));
        for (char32_t c : scalars) {
            EXPECT_TRUE(characters.contains(c)) << static_cast<std::uint32_t>(c);
            EXPECT_FALSE(DynamicSample::isBlank(c, face)) << static_cast<std::uint32_t>(c);
            EXPECT_NE(c, U' ');
        }
    }
}

TEST(DynamicSampleTest, GeneratedSampleTakesLettersFirstThenOtherBuckets)
{
    FontFace face = dynamicSampleFace("GlyphoraTest-Regular.ttf");
    CharacterSet symbolsOnly;
    symbolsOnly.insert(U'\U0001F600'); // other symbol, drawn
    symbolsOnly.insert(U' ');          // space: never taken
    symbolsOnly.insert(U'z');          // a letter the face does not draw
    EXPECT_EQ(DynamicSample::generate(face, symbolsOnly, Size::small), "\U0001F600");

    // Letters fill the sample before the symbol of another bucket.
    CharacterSet mixed = symbolsOnly;
    mixed.insert(U'A');
    mixed.insert(U'B');
    const std::vector<char32_t> generated = dynamicSampleScalars(DynamicSample::generate(face, mixed, Size::small));
    EXPECT_EQ(std::set<char32_t>(generated.begin(), generated.end()), (std::set<char32_t>{U'A', U'B'}));
    // One letter is below the small threshold of two: the symbol joins it.
    CharacterSet oneLetter = symbolsOnly;
    oneLetter.insert(U'A');
    const std::vector<char32_t> joined = dynamicSampleScalars(DynamicSample::generate(face, oneLetter, Size::small));
    EXPECT_EQ(std::set<char32_t>(joined.begin(), joined.end()), (std::set<char32_t>{U'A', U'\U0001F600'}));

    EXPECT_EQ(DynamicSample::generate(face, CharacterSet(), Size::large), "");
}

TEST(DynamicSampleTest, GlyphWalk)
{
    FontFace face = dynamicSampleFace("GlyphoraTest-Regular.ttf");
    ASSERT_EQ(face.glyphCount(), 20u);
    // 502687 mod 20 = 7: the walk visits 7, 14, 1 (no ink), 8, 15, 2 ...
    EXPECT_EQ(DynamicSample::glyphs(face, 4, false), (std::vector<std::uint16_t>{7, 14, 8, 15}));
    EXPECT_EQ(DynamicSample::glyphs(face, 0, false), std::vector<std::uint16_t>{});
    // Every glyph but 0 and the space comes round once.
    std::optional<std::vector<std::uint16_t>> all = DynamicSample::glyphs(face, 0, true);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 18u);
    EXPECT_EQ(std::set<std::uint16_t>(all->begin(), all->end()).size(), 18u);
}

TEST(DynamicSampleTest, ResolvingContent)
{
    auto face = std::make_shared<const FontFace>(dynamicSampleFace("GlyphoraTestSymbol-Regular.ttf"));
    ASSERT_EQ(face->characterSet().codePoints().size(), 0u) << "a symbol map is not a Unicode map";
    ASSERT_EQ(face->glyphCount(), 2u) << ".notdef and one box";
    FontItem symbol("symbol", face, {}, {}, {});
    FontItem placeholder("placeholder", nullptr, {}, {}, {});
    SampleCatalog catalog({"en"});
    using R = ResolvedContent;
    struct Case {
        const char* what;
        DisplayContent content;
        const FontItem& item;
        R resolved;
    };
    const std::vector<Case> cases{
        {"text", DisplayContent::text("Ab c"), symbol, R{R::Characters{"Ab c"}}},
        {"character", DisplayContent::character(U'\u00E9'), symbol, R{R::Characters{"\u00E9"}}},
        {"glyphs", DisplayContent::glyphs({3, 1}), symbol, R{R::Glyphs{{3, 1}}}},
        {"glyph", DisplayContent::glyph(9), symbol, R{R::Glyphs{{9}}}},
        {"no characters: the glyph walk", DisplayContent::dynamic(Size::small), symbol, R{R::Glyphs{{1}}}},
        {"no face", DisplayContent::dynamic(Size::medium), placeholder, R{R::Characters{""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve(c.content, c.item, catalog), c.resolved) << c.what;
}
