#include "LocationsTestSupport.h"
#include "TestEnvironment.h"
#include "library/UTIParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glyphora {
namespace {

struct DecodeCase {
    std::string identifier;
    std::optional<std::string> decoded;
    const char* warning; // the start of the warning logged, or null
};

TEST(UTIParser, decodesDynamicIdentifiers)
{
    const DecodeCase cases[] = {
        {"dyn.aqfvgg", "abc", nullptr},
        {"dyn.a", "", nullptr},
        // One pending bit of value 1 is left.
        {"dyn.aqfvgh", std::nullopt, "UTI decode: 1 leftover bits: 1"},
        {"dyn.aqfvgi", std::nullopt, "UTI decode: unrecognized encoded character 'i'"},
        {"dyn.aQfvgg", std::nullopt, "UTI decode: unrecognized encoded character 'Q'"},
        // 0xFF alone is not UTF-8.
        {"dyn.a96", std::nullopt, nullptr},
        {"dyn", std::nullopt, nullptr},
        // The tags of a file of extension "xyz": "?0=6:1=xyz".
        {"dyn.ah62d4rv4ge81u8p4", "?0=6:1=xyz", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        testing::LogCapture log;
        EXPECT_EQ(UTIParser::decodeDynamicUTI(c.identifier), c.decoded);
        if (c.warning) {
            EXPECT_EQ(log.linesStartingWith(c.warning).size(), 1u);
        }
    }
}

TEST(UTIParser, tagValueIsTheTextAfterTheFirstZeroTag)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"a0=b:c", "b"},
        {"a0=b", std::nullopt},
        {"0=:", ""},
        {"x:0=b", std::nullopt},
        {":y0=otf:1=z", "otf"},
        {"no tag", std::nullopt},
    };
    for (const auto& [decoded, value] : cases) {
        SCOPED_TRACE(decoded);
        EXPECT_EQ(UTIParser::tagValue(decoded), value);
    }
}

TEST(UTIParser, typeIdentifierFromExtensionElseContent)
{
    const auto folder = testing::makeTempDir("uti");
    const auto sniffed = folder / "no-extension";
    testing::writeFile(sniffed, testing::readFile(testing::fixture("fonts/GlyphoraTestCFF-Regular.otf")));
    const auto text = folder / "notes.txt";
    testing::writeFile(text, "plain words");

    EXPECT_EQ(UTIParser::typeIdentifier(testing::fixture("fonts/GlyphoraTest.ttc")), "public.truetype-collection-font");
    EXPECT_EQ(UTIParser::typeIdentifier(sniffed), "public.opentype-font");
    EXPECT_EQ(UTIParser::typeIdentifier(text), "public.data");

    testing::LogCapture log;
    EXPECT_EQ(UTIParser::typeIdentifier(folder / "missing"), std::nullopt);
    EXPECT_EQ(log.linesStartingWith("Failed getting UTI").size(), 1u);
}

} // namespace
} // namespace glyphora
