#include "ui/AlertLayout.h"
#include "ui/AlertTexts.h"

#include "foundation/Localization.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

std::vector<std::string> lines(std::size_t count, const std::string& first = "Helvetica")
{
    std::vector<std::string> items(count, "Line");
    if (count > 0)
        items.front() = first;
    return items;
}

TEST(AlertLayout, ListAccessoryGrowsWithALongFirstLineAndWithManyLines)
{
    struct Case {
        const char* name;
        std::vector<std::string> items;
        Size size;
    };
    const std::string forty(40, 'x');
    const Case cases[] = {
        {"empty list", {}, {280, 80}},
        {"first line of 40 characters", lines(1, forty), {280, 80}},
        {"first line of 41 characters", lines(1, forty + "y"), {360, 80}},
        {"only the first line counts", {"short", forty + forty}, {280, 80}},
        // 40 accented letters take 80 bytes but are 40 characters.
        {"characters, not bytes", lines(1, [] {
             std::string text;
             for (int i = 0; i < 40; ++i)
                 text += "\xC3\xA9";
             return text;
         }()),
         {280, 80}},
        {"10 lines", lines(10), {280, 80}},
        {"11 lines", lines(11), {280, 140}},
        {"both", lines(11, forty + "z"), {360, 140}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(alertlayout::listAccessorySize(c.items), c.size);
    }
}

TEST(AlertLayout, OnlyWebLinksOpenAsHelp)
{
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://glyphora.app/help/articles/importing?utm_source=app#limit", true},
        {"http://example.org/", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"glyphora://reset", false},
        {"https:relative", false},
        {"https:///no-host", false},
        {"/help/articles/importing", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(alertlayout::isOpenableHelpLink(c.url), c.opens);
    }
}

TEST(AlertTexts, EveryKeyOnceWithItsEnglishText)
{
    std::set<std::string_view> keys;
    for (const auto& entry : alerttexts::all()) {
        EXPECT_TRUE(keys.insert(entry.key).second) << "twice: " << entry.key;
        EXPECT_FALSE(entry.english.empty()) << entry.key;
        EXPECT_FALSE(entry.comment.empty()) << entry.key;
    }
    struct Case {
        const char* key;
        const char* english;
    };
    const Case cases[] = {
        {"confirm.ok", "Continue"},
        {"confirm.cancel", "Cancel"},
        {"confirm.allow", "Allow"},
        {"import.button", "Import"},
        {"activation.confirm.title", "Are you sure you want to activate %d fonts?"},
        {"support.database.confirm.continue", "Destroy Data"},
        {"trash.protected.title.multi",
         "The following %d files are protected system fonts and cannot be moved to Trash"},
        {"import.error.nameExist", "%@ already exists"},
        {"sync.error.busy.message", "Glyphora is currently syncing this location in the background."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const UiString* entry = alerttexts::find(c.key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->english, c.english);
        EXPECT_EQ(alerttexts::text(c.key), c.english);
    }
    EXPECT_EQ(alerttexts::find("no.such.key"), nullptr);
    EXPECT_EQ(alerttexts::text("no.such.key"), "no.such.key");
}

TEST(AlertTexts, TextsSpeakOfThisDesktop)
{
    const std::regex otherPlatform(R"(\bMac\b|\bmacOS\b|\bFinder\b|\bFont Book\b|\bSystem (Preferences|Settings)\b)");
    for (const auto& entry : alerttexts::all()) {
        EXPECT_FALSE(std::regex_search(std::string(entry.english), otherPlatform)) << entry.key;
        EXPECT_FALSE(std::regex_search(std::string(entry.comment), otherPlatform)) << entry.key;
    }
}

TEST(AlertTexts, ATranslationReplacesTheEnglishText)
{
    installTranslations({{"confirm.ok", "Weiter"}});
    EXPECT_EQ(alerttexts::confirmOk(), "Weiter");
    // The catalogue keeps what it was given: put the English back.
    installTranslations({{"confirm.ok", "Continue"}});
}

} // namespace
