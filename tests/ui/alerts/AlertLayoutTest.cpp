#include "ui/alerts/AlertLayout.h"
#include "ui/alerts/AlertTexts.h"

#include "TestEnvironment.h"
#include "foundation/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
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

// Return never presses, and Escape never answers, the button that destroys.
TEST(AlertLayout, TheDefaultAndEscapeAnswersAreNeverTheDestructiveOne)
{
    struct Case {
        const char* name;
        std::vector<std::string> buttons;
        std::optional<std::size_t> defaultButton;
        std::optional<std::size_t> destructiveButton;
        std::optional<std::size_t> preferred;
        std::size_t escape;
    };
    const Case cases[] = {
        {"single OK", {}, std::nullopt, std::nullopt, 0, 0},
        {"plain question", {"Import", "Cancel"}, std::nullopt, std::nullopt, 0, 1},
        {"destructive first, safe named", {"Move to Trash", "Cancel"}, 1, 0, 1, 1},
        // A question that forgot to name its safe answer still gets one.
        {"destructive first, none named", {"Move to Trash", "Cancel"}, std::nullopt, 0, 1, 1},
        {"destructive named as default", {"Delete", "Keep"}, 0, 0, 1, 1},
        // Escape answers the last button unless that one destroys.
        {"destructive last", {"Cancel", "Remove All Tags"}, std::nullopt, 1, 0, 0},
        {"destructive in the middle", {"Save", "Discard", "Cancel"}, std::nullopt, 1, 0, 2},
        {"default out of range", {"OK", "Cancel"}, 7, std::nullopt, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Alert alert;
        alert.buttons = c.buttons;
        alert.defaultButton = c.defaultButton;
        alert.destructiveButton = c.destructiveButton;
        const alertlayout::AlertAnswers answers = alertlayout::alertAnswers(alert);
        EXPECT_EQ(answers.preferred, c.preferred);
        EXPECT_EQ(answers.escape, c.escape);
        EXPECT_EQ(answers.destructive, c.destructiveButton);
    }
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

TEST(AlertLayout, OnlyWebLinksAndShippedArticlesOpenAsHelp)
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
        {"glyphora-help:importing", true},
        {"Glyphora-Help:importing#limit", true},
        {"glyphora-help:", false},
        {"glyphora-help:../../etc/passwd", false},
        {"glyphora-help:/etc/passwd", false},
        {"glyphora-helper:importing", false},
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

// A string literal's text as the compiler reads it: the escapes this
// program's sources use (quotes, backslashes, new lines, universal
// character names) resolved, in UTF-8.
std::string literalText(const std::string& literal)
{
    std::string text;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            text += literal[i];
            continue;
        }
        const char escape = literal[++i];
        if (escape == 'n') {
            text += '\n';
        } else if (escape == 't') {
            text += '\t';
        } else if ((escape == 'u' || escape == 'U') && i + (escape == 'u' ? 4 : 8) < literal.size()) {
            const std::size_t digits = escape == 'u' ? 4 : 8;
            const auto code = static_cast<char32_t>(std::stoul(literal.substr(i + 1, digits), nullptr, 16));
            i += digits;
            if (code < 0x80) {
                text += static_cast<char>(code);
            } else if (code < 0x800) {
                text += static_cast<char>(0xC0 | (code >> 6));
                text += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                text += static_cast<char>(0xE0 | (code >> 12));
                text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                text += static_cast<char>(0xF0 | (code >> 18));
                text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            text += escape;
        }
    }
    return text;
}

// Every English text given with a key, at each place the key is looked up
// and in the table above: one key, one text. A key that reads one way in a
// dialog and another in the table (or that names two different things)
// leaves translators one entry for two meanings.
TEST(AlertTexts, EachKeyHasOneEnglishTextWhereverItIsLookedUp)
{
    // tr("key", "English" "continued", ...) and uiText(...) with literal strings.
    const std::regex call(R"re(\b(?:tr|uiText)\(\s*"([^"]+)"\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    const std::regex piece(R"re("((?:[^"\\]|\\.)*)")re");
    std::map<std::string, std::map<std::string, std::string>> textsByKey;
    for (const auto& entry : alerttexts::all())
        textsByKey[std::string(entry.key)][std::string(entry.english)] = "the alert texts table";
    std::size_t calls = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(glyphora::testing::sourceDir() / "src")) {
        if (file.path().extension() != ".cpp")
            continue;
        std::ifstream in(file.path());
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each look-up is read from where its name starts (a search over
        // whole files with std::regex would take minutes).
        for (const std::string name : {"tr(\"", "uiText(\""}) {
            for (std::size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
                const std::size_t start = at >= 1 ? at - 1 : at;
                const std::string window = source.substr(start, 2000);
                std::smatch found;
                if (!std::regex_search(window, found, call) || found.position(0) > 1)
                    continue;
                std::string english;
                const std::string literals = found[2];
                for (auto part = std::sregex_iterator(literals.begin(), literals.end(), piece);
                     part != std::sregex_iterator(); ++part)
                    english += literalText((*part)[1]);
                textsByKey[found[1]].emplace(english, file.path().filename().string());
                ++calls;
            }
        }
    }
    ASSERT_GT(calls, 500u) << "the look-ups were not found";
    for (const auto& [key, texts] : textsByKey) {
        if (texts.size() < 2)
            continue;
        std::string seen;
        for (const auto& [english, where] : texts)
            seen += "\n  " + where + ": " + english;
        ADD_FAILURE() << key << " has " << texts.size() << " English texts:" << seen;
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
