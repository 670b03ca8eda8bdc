#include "foundation/FontLanguage.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace glyphora;

namespace {

std::string verdict(const FontLanguage::Significance& significance)
{
    if (const auto* redundant = std::get_if<FontLanguage::Redundant>(&significance))
        return "redundant:" + redundant->generic;
    return std::holds_alternative<FontLanguage::Significant>(significance) ? "significant" : "invalid";
}

} // namespace

TEST(FontLanguage, Verdicts)
{
    struct Case {
        std::string code;
        std::unordered_set<std::string> codes; // the other codes of the font
        bool allowInvalid;
        std::string expected;
    };
    const Case cases[] = {
        {"en", {}, false, "significant"},
        {"haw", {}, false, "significant"},
        {"en-GB", {"en", "fr"}, false, "redundant:en"},
        {"en-GB", {}, false, "significant"},
        {"es-419", {"es"}, false, "redundant:es"},
        {"zh-Hant", {"zh"}, false, "significant"}, // a script subtag is never reduced
        {"zh-Hant-HK", {"zh-Hant"}, false, "redundant:zh-Hant"},
        {"zh-Hant-HK", {"zh"}, false, "significant"},
        {"sr-Latn-RS", {}, false, "significant"},
        {"sr-Latn-RS", {"sr-Latn"}, false, "redundant:sr-Latn"},
        {"english", {}, false, "invalid"},
        {"x", {}, false, "invalid"},
        {"", {}, false, "invalid"},
        {"en-US-POSIX", {"en-US"}, false, "invalid"}, // US is not a 4-letter script
        {"sr-Latn-RS-x", {}, false, "invalid"},       // RS-x has 4 characters
        {"en_GB", {"en"}, false, "invalid"},          // only "-" separates
        {"en-", {"en"}, false, "invalid"},
        {"en-abcde", {"en"}, false, "invalid"},
        {"EN-gb", {"EN"}, false, "redundant:EN"},
        {"en-GB", {"EN"}, false, "significant"},      // exact, case-sensitive
        // Lengths are user-perceived characters, not bytes.
        {"\xC3\xA9\xC3\xA9", {}, false, "significant"},
        {"e\xCC\x81n-GB", {"e\xCC\x81n"}, false, "redundant:e\xCC\x81n"},
        // allowInvalid keeps the shape checks out of the way, not the reduction.
        {"english", {}, true, "significant"},
        {"x", {}, true, "significant"},
        {"en-abcde", {"en"}, true, "significant"},
        {"en-GB", {"en"}, true, "redundant:en"},
        {"english-GB", {"english"}, true, "redundant:english"},
        {"en-US-POSIX", {"en-US"}, true, "redundant:en-US"},
    };
    for (const auto& c : cases) {
        auto codes = c.codes;
        codes.insert(c.code);
        EXPECT_EQ(verdict(FontLanguage::significance(c.code, codes, c.allowInvalid)), c.expected)
            << c.code << (c.allowInvalid ? " allowing invalid" : "");
    }
}

TEST(FontLanguage, FilterRedundant)
{
    struct Case {
        std::vector<std::string> codes;
        bool allowInvalid;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"en", "en-GB", "fr"}, false, {"en", "fr"}},
        {{"en-GB", "en", "fr"}, false, {"en", "fr"}}, // the generic code may come later
        {{"en-GB"}, false, {"en-GB"}},
        {{"fr", "de", "fr"}, false, {"fr", "de"}},
        {{"english", "x", "de", "zh-Hant", "zh-Hant-TW"}, false, {"de", "zh-Hant"}},
        {{"english", "de"}, true, {"english", "de"}},
        {{}, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontLanguage::filterRedundant(c.codes, c.allowInvalid), c.expected);
}

TEST(FontLanguage, PredicateSelectsFontsListingTheCode)
{
    const FontLanguage language("de");
    const FontPredicatable& filter = language;
    const StorePredicate predicate = filter.predicate();
    EXPECT_EQ(predicate, StorePredicate::any("languages.name", StorePredicate::Operator::equal, std::string("de")));

    auto fontWith = [](std::vector<PredicateScalar> names) {
        return [names](const std::string& keyPath) {
            return keyPath == "languages.name" ? names : std::vector<PredicateScalar>{};
        };
    };
    EXPECT_TRUE(predicate.evaluate(fontWith({std::string("en"), std::string("de")})));
    EXPECT_FALSE(predicate.evaluate(fontWith({std::string("DE"), std::string("de-AT")})));
    EXPECT_FALSE(predicate.evaluate(fontWith({})));

    EXPECT_EQ(FontLanguage("de"), FontLanguage("de"));
    EXPECT_NE(FontLanguage("de"), FontLanguage("DE"));
    EXPECT_EQ(std::hash<FontLanguage>()(FontLanguage("de")), std::hash<FontLanguage>()(FontLanguage("de")));
}
