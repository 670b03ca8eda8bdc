#include "ImportFixtures.h"
#include "import/ImportCandidate.h"
#include "import/ImportTag.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

TEST(ImportCandidateTest, kindsComeFromTheExtensionElseFromTheContent)
{
    const auto folder = scratchFolder("candidates");
    const std::string ttf = readFile(fixture("fonts/GlyphoraTestWide-Regular.ttf"));
    struct Case {
        std::string name;
        std::string content;
        std::optional<FontType> expected;
    };
    const Case cases[] = {
        {"X.OTF", "not read at all", FontType::otf}, // the extension alone decides
        {"a.woff2", "", FontType::woff2},
        {"noextension", ttf, FontType::ttf},         // sniffed
        {"font.suit", ttf, FontType::ttf},
        {"noextension2", "plain data", std::nullopt},
        {"type1.pfb", std::string("\x80\x01", 2) + "rest", std::nullopt}, // not importable
        {"notes.txt", ttf, std::nullopt},            // not a font extension: never opened
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        writeFile(folder / c.name, c.content);
        auto candidate = ImportCandidate::candidate(folder / c.name, {"tag"});
        ASSERT_EQ(candidate.has_value(), c.expected.has_value()) << c.name;
        if (candidate) {
            EXPECT_EQ(candidate->type, *c.expected) << c.name;
            EXPECT_EQ(candidate->tags, std::vector<std::string>{"tag"});
        }
    }
    EXPECT_FALSE(ImportCandidate::candidate(folder / "missing", {}));
}

TEST(ImportCandidateTest, theFirstEightKindsAreImportable)
{
    for (auto type : FontType::allCases())
        EXPECT_EQ(ImportCandidate::isImportable(type), type.value() <= FontType::suit) << type.rawValue();
}

TEST(ImportTagTest, onlyTagsStoredByMembershipAreKept)
{
    const std::vector<std::string> ids{"style/serif", "Clients/ Acme ", "//home/u/Fonts", "//home/u/Fonts///sub",
                                       "glyphora/recent", "quick-collection", "glyphora/active",
                                       "glyphora/active/temporary", "glyphora/all", "glyphora/tagged",
                                       "glyphora/system", "glyphora/user", "//font-book", "//manual", "!style/sans",
                                       " \n ", "style/unknown"};
    const std::vector<SanitizedTag> expected{
        {"style/serif", true},          {"Clients/Acme", true},      {"//home/u/Fonts", false},
        {"//home/u/Fonts///sub", false}, {"glyphora/recent", false}, {"quick-collection", false},
        {"glyphora/active", false},     {"glyphora/active/temporary", false},
        {"style/unknown", true}, // no style of that name: a user's tag
    };
    EXPECT_EQ(ImportTag::storableTags(ids), expected);
    EXPECT_EQ(ImportTag::directory("/home/u/Fonts"), "//home/u/Fonts");
    EXPECT_EQ(ImportTag::style(FontTrait::Style::monospaced), "style/monospaced");
}
