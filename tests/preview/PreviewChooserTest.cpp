// The sample-text chooser as a menu model: its sections, which entry is on,
// when "Remember" is offered, names of remembered texts, and remembering and
// forgetting through the shared preference.

#include "preview/PreviewChooser.h"

#include "LogFileCapture.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

struct ChooserFixture : ::testing::Test {
    // The program's logger, installed before anything logs.
    glyphora::testing::LogCapture log;
    Preferences prefs{glyphora::testing::scratchDefaults("chooser")};
    std::vector<DisplayContent> chosen;

    PreviewChooser make(std::optional<DisplayContent> current, bool showRate = false)
    {
        return PreviewChooser(prefs, [this](const DisplayContent& c) { chosen.push_back(c); }, std::move(current),
                              showRate);
    }
};

std::vector<std::string> chooserTitles(const std::vector<PreviewChooser::Item>& items)
{
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back(item.kind == PreviewChooser::Item::Kind::separator ? "---" : item.title);
    return titles;
}

const PreviewChooser::Item* findChooserItem(const std::vector<PreviewChooser::Item>& items, const std::string& title)
{
    for (const auto& item : items) {
        if (item.title == title)
            return &item;
        if (auto* inner = findChooserItem(item.submenu, title))
            return inner;
    }
    return nullptr;
}

} // namespace

TEST_F(ChooserFixture, SectionsWithoutContent)
{
    auto chooser = make(std::nullopt, true);
    EXPECT_EQ(chooserTitles(chooser.makeMenu(true, "l")),
              (std::vector<std::string>{"Adjust Preview...", "---", "Dynamic", "Font Names", "Hamburgefonstiv",
                                        "Lowercase", "Uppercase", "Accented", "---", "Numbers", "Punctuation",
                                        "Currencies", "\u2605\u2605\u2605\u2605\u2605", "---", "Languages"}));
    auto items = make(std::nullopt).makeMenu(false, "");
    EXPECT_EQ(items.front().title, "Dynamic");
    for (const auto& item : items)
        EXPECT_FALSE(item.checked);
    EXPECT_EQ(findChooserItem(items, "Languages")->submenu.size(), 22u);
}

TEST_F(ChooserFixture, CheckedEntryAndRememberOffer)
{
    struct Case {
        DisplayContent content;
        const char* checked; // none: nothing on
        bool remember;
    };
    const Case cases[] = {
        {DisplayContent::text(""), "Font Names", false},
        {DisplayContent::text("Hamburgefonstiv"), "Hamburgefonstiv", false},
        {DisplayContent::text("Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich"), "German", false},
        {DisplayContent::dynamic(DisplayContent::Size::medium), "Medium", false},
        {DisplayContent::text("\u2605\u2605\u2605\u2605\u2605"), nullptr, true},
        {DisplayContent::text("My own words"), nullptr, true},
    };
    for (const auto& c : cases) {
        auto chooser = make(c.content, true);
        auto items = chooser.makeMenu(false, "");
        EXPECT_EQ(items.front().title.rfind("Remember", 0) == 0, c.remember) << items.front().title;
        if (c.checked) {
            const auto* item = findChooserItem(items, c.checked);
            ASSERT_TRUE(item) << c.checked;
            EXPECT_TRUE(item->checked) << c.checked;
        }
    }
}

TEST_F(ChooserFixture, ShortenedNames)
{
    EXPECT_EQ(PreviewChooser::shortenedName("12345678901234567890"), "12345678901234567890");
    EXPECT_EQ(PreviewChooser::shortenedName("123456789012345678901"), "12345678901234567...");
    // Characters, not bytes: 21 accented letters of two bytes each.
    EXPECT_EQ(PreviewChooser::shortenedName(std::string(20, 'a') + "\u00e9"), std::string(17, 'a') + "...");
    EXPECT_EQ(PreviewChooser::shortenedName("e\u0301e\u0301e\u0301"), "e\u0301e\u0301e\u0301");
}

TEST_F(ChooserFixture, RememberListSortAndForget)
{
    const std::string longText = "This text is twenty-five.";
    ASSERT_EQ(longText.size(), 25u);
    auto chooser = make(DisplayContent::text(longText));
    auto items = chooser.makeMenu(false, "");
    ASSERT_EQ(items.front().title, "Remember \"This text is twen...\"");
    chooser.perform(items.front());
    EXPECT_EQ(prefs.stringArray(Preferences::favoritePreviews()), Preferences::StringArray{longText});

    // Another chooser sees it, sorted with digits by value, duplicates once.
    prefs.set(Preferences::StringArray{longText, "Sample 10", "Sample 2", "Sample 2"}, Preferences::favoritePreviews());
    auto other = make(std::nullopt);
    auto listed = other.makeMenu(false, "");
    EXPECT_EQ(chooserTitles(listed), (std::vector<std::string>{
                                         "Sample 2", "Remove \"Sample 2\"", "Sample 10", "Remove \"Sample 10\"",
                                         "This text is twen...", "Remove \"This text is twen...\"", "---", "Dynamic",
                                         "Font Names", "Hamburgefonstiv", "Lowercase", "Uppercase", "Accented", "---",
                                         "Numbers", "Punctuation", "Currencies", "---", "Languages"}));
    EXPECT_TRUE(listed[1].alternate);
    other.perform(listed[5]);
    auto stored = prefs.stringArray(Preferences::favoritePreviews());
    EXPECT_EQ(std::count(stored.begin(), stored.end(), longText), 0);
    EXPECT_EQ(stored.size(), 2u) << "the duplicate is stored once";

    other.perform(listed[0]);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], DisplayContent::text("Sample 2"));

    PreviewChooser::Item broken;
    broken.action = PreviewChooser::Action::setOption;
    other.perform(broken);
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(log.count("Could not unwrap option"), 1u);
}
