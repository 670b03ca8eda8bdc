// Which built-in sample a font's dynamic preview starts from: by name, by the
// user's languages among the font's, by the font's languages, by the
// characters that identify a symbol set, and by the user's languages alone.

#include "preview/SampleCatalog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

CharacterSet sampleCatalogCharacters(std::initializer_list<std::pair<char32_t, char32_t>> ranges)
{
    CharacterSet set;
    for (auto [first, last] : ranges)
        set.insert(first, last);
    return set;
}

const CharacterSet latin = sampleCatalogCharacters({{0x20, 0x7E}, {0xC0, 0x17F}});

} // namespace

TEST(SampleCatalogTest, LanguageVariants)
{
    struct Case {
        std::string identifier;
        std::vector<std::string> variants;
    };
    for (const Case& c : std::vector<Case>{
             {"zh-Hans-CN", {"zh-Hans", "zh"}},
             {"zh-Hant-TW", {"zh-Hant", "zh-TW"}},
             {"en-US", {"en"}},
             {"en", {"en"}},
             {"de-CH", {"de", "de-CH"}},
             {"sr-Latn", {"sr-Latn"}},
             {"not a tag", {"not a tag"}},
         })
        EXPECT_EQ(SampleCatalog::languageVariants(c.identifier), c.variants) << c.identifier;
}

TEST(SampleCatalogTest, ExpandedLanguagesEndWithEnglishOnce)
{
    EXPECT_EQ(SampleCatalog({"de-CH", "fr"}).languages(), (std::vector<std::string>{"de", "de-CH", "fr", "en"}));
    EXPECT_EQ(SampleCatalog::expandLanguages({"en-GB", "en"}), (std::vector<std::string>{"en", "en-GB", "en"}));
    EXPECT_EQ(SampleCatalog::expandLanguages({}), std::vector<std::string>{"en"});
    EXPECT_EQ(SampleCatalog({"de-CH", "fr"}).preferredLanguages(), (std::vector<std::string>{"de-CH", "fr"}));
}

TEST(SampleCatalogTest, ChineseFontsReadAsBothScripts)
{
    EXPECT_EQ(SampleCatalog::fontLanguages(std::vector<std::string>{"en", "zh-tw"}),
              (std::vector<std::string>{"en", "zh-tw", "zh-Hans", "zh-Hant"}));
    EXPECT_EQ(SampleCatalog::fontLanguages(std::vector<std::string>{"zh", "zh-Hant"}),
              (std::vector<std::string>{"zh", "zh-Hant", "zh-Hans"}));
    EXPECT_EQ(SampleCatalog::fontLanguages(std::vector<std::string>{"de", "zu"}), (std::vector<std::string>{"de", "zu"}));
    EXPECT_TRUE(SampleCatalog::fontLanguages(std::nullopt).empty());
}

TEST(SampleCatalogTest, SampleChoice)
{
    const CharacterSet cyrillicOnly = sampleCatalogCharacters({{0x400, 0x4FF}});
    const CharacterSet hanzi = sampleCatalogCharacters({{0x20, 0x7E}, {0x3105, 0x3129}, {0x4E00, 0x9FFF}, {0x58F9, 0x58F9}});
    const CharacterSet none;
    const CharacterSet symbols = sampleCatalogCharacters({{0x0621, 0x064A}, {0x2701, 0x27BF}});
    struct Case {
        const char* what;
        std::vector<std::string> user;
        std::string postScriptName;
        std::optional<std::vector<std::string>> fontLanguages;
        const CharacterSet& characters;
        const char* key; // nullptr: no sample
    };
    const std::vector<Case> cases{
        {"German through its alias", {"de-CH", "fr"}, "Latin-Regular", {{"de", "fr"}}, latin, "en"},
        {"emoji by name without coverage", {"en-US"}, "NotoColorEmoji", std::nullopt, none, "emoji"},
        {"name not in the table", {"en-US"}, "NotoColorEmojiX", std::nullopt, none, nullptr},
        {"font's own language", {"en-US"}, "Cyr", {{"ru"}}, cyrillicOnly, "ru"},
        {"alias of a font language", {"en-US"}, "Cyr", {{"uk"}}, cyrillicOnly, "ru"},
        {"user language declared but not drawable", {"ru"}, "Lat", {{"ru", "de"}}, latin, "en"},
        {"traditional Chinese user", {"zh-Hant-TW"}, "Han", {{"zh-tw"}}, hanzi, "zh-Hant"},
        {"simplified Chinese user", {"zh-Hans-CN"}, "Han", {{"zh"}}, hanzi, "zh-Hans"},
        {"the first covered probe", {"en-US"}, "Dings", std::nullopt, symbols, "dingbats"},
        {"preferred language tried last", {"en"}, "Lat", std::nullopt, latin, "en"},
        {"no language of the user has a sample", {"en-US"}, "Lat", std::nullopt, latin, nullptr},
    };
    for (const Case& c : cases) {
        SampleCatalog catalog(c.user);
        const Sample* expected = c.key ? catalog.sampleForKey(c.key) : nullptr;
        ASSERT_TRUE(!c.key || expected) << c.what;
        EXPECT_EQ(catalog.sample(c.postScriptName, SampleCatalog::fontLanguages(c.fontLanguages), c.characters), expected)
            << c.what;
    }
}

TEST(SampleCatalogTest, TextForSizeFallsBackOnLongerTexts)
{
    SampleCatalog catalog({});
    using Size = DisplayContent::Size;
    struct Case {
        const char* key;
        Size size;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {"en", Size::small, "AgG"},
             {"en", Size::medium, "AaBbGgORS"},
             {"en", Size::large, "ABCDEFGHIJKabcdefghijk1234"},
             {"he", Size::medium, "אבגדהוזחטיכלמנסעפצקרשתףךץןם"},
             {"ko", Size::small, "동해물과백두산이마르고닳도록하느님이보우하사天地玄黃宇宙洪荒日月盈仄"},
             {"ar", Size::small, "ض خ"},
         }) {
        const Sample* sample = catalog.sampleForKey(c.key);
        ASSERT_TRUE(sample) << c.key;
        EXPECT_EQ(sample->text(c.size), c.text) << c.key;
    }
}

TEST(SampleCatalogTest, TextsBuiltFromCodePointRuns)
{
    SampleCatalog catalog({});
    // Spaced runs: one space between characters, none at the ends.
    const std::string& arabic = catalog.sampleForKey("ar")->large;
    EXPECT_TRUE(arabic.starts_with("\u0621 \u0622 \u0623"));
    EXPECT_TRUE(arabic.ends_with("\u0669 \u0660"));
    // Plain runs: every character of each run, in the order listed.
    EXPECT_EQ(catalog.sampleForKey("Tagb")->large,
              "\u1760\u1761\u1762\u1763\u1764\u1765\u1766\u1767\u1768\u1769\u176A\u176B\u176C"
              "\u176E\u176F\u1770\u1772\u1773");
    EXPECT_FALSE(catalog.sampleForKey("fr"));
}
