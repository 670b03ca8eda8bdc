// Names of the language codes fonts declare, in the language of a locale,
// with the program's table where the locale has no name, and the codes of
// the user's preferred languages.

#include "library/LanguageLocalizer.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// A table that names one language the locale cannot name.
LanguageLocalizer::NameTable smallTable()
{
    return [](const std::string& code) -> std::optional<std::string> {
        if (code == "qaa")
            return "private language";
        return std::nullopt;
    };
}

} // namespace

TEST(LanguageLocalizer, LocaleNamesThenTableNamesWithScriptAndRegion)
{
    struct Case {
        const char* locale;
        const char* code;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"en", "de", "German"},
        {"en", "en-GB", "English (United Kingdom)"},
        {"en", "sr_Latn", "Serbian (Latin)"},
        {"de", "fr", "Französisch"},
        {"fr", "de", "Allemand"}, // capitalised by the locale's rules
        // The table's name as it is, then the parts the locale names.
        {"en", "qaa", "private language"},
        {"en", "qaa-Cyrl-RU", "private language (Cyrillic, Russia)"},
        {"fr", "qaa-Latn", "private language (Latin)"},
        // Neither knows it.
        {"en", "qzz", std::nullopt},
        {"en", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageLocalizer(c.locale, smallTable()).localizedName(c.code), c.name) << c.locale << " " << c.code;
}

TEST(LanguageLocalizer, ScriptNames)
{
    LanguageLocalizer english("en", smallTable());
    EXPECT_EQ(english.localizedScriptName("sr-Latn"), "Latin");
    EXPECT_EQ(english.localizedScriptName("zh_Hant_TW"), "Traditional Han");
    EXPECT_EQ(english.localizedScriptName("de"), std::nullopt);
    EXPECT_EQ(english.localizedScriptName("de-Qxyz"), std::nullopt);
}

TEST(LanguageLocalizer, PreferredLanguageCodesKeepRepeats)
{
    EXPECT_EQ(LanguageLocalizer::preferredLanguageCodes({"en-GB", "en_US", "de"}),
              (std::vector<std::string>{"en", "en", "de"}));
    EXPECT_EQ(LanguageLocalizer::preferredLanguageCodes({"pt_BR.UTF-8", "zh-Hant-TW"}),
              (std::vector<std::string>{"pt", "zh"}));
}
