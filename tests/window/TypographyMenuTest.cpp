// The Typography menu as data: the feature groups it offers (which features,
// in which order, where separators fall), the language submenu's titles and
// order, and the states that follow a preview's features.

#include "window/TypographyMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

// A group's items as tags, "/" for a separator.
std::vector<std::string> typographyTags(const ViewMenuItem& group)
{
    std::vector<std::string> tags;
    for (const ViewMenuItem& item : group.submenu)
        tags.push_back(item.isSeparator() ? "/" : std::get<DisplayFeature>(item.value).rawValue());
    return tags;
}

std::vector<std::string> typographySplit(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

DataReaderTypes::LangSysTag langSys(std::string tag, std::string name, std::optional<std::string> iso)
{
    DataReaderTypes::LangSysTag entry;
    entry.langSysTag = tag;
    entry.name = std::move(name);
    if (iso)
        entry.iso = *iso;
    return entry;
}

// Names a few codes the way a locale would; "xx" it cannot name.
TypographyMenu::LanguageNames fakeNames()
{
    static const std::map<std::string, std::string> languages{
        {"de", "German"}, {"fr", "French"}, {"und-Latn", "Unknown language (Latin)"}, {"da", "Danish"}};
    static const std::map<std::string, std::string> scripts{{"und-Latn", "Latin"}, {"und-Cyrl", "Cyrillic"}};
    auto lookup = [](const std::map<std::string, std::string>& table) {
        return [&table](const std::string& code) -> std::optional<std::string> {
            auto found = table.find(code);
            return found == table.end() ? std::nullopt : std::optional(found->second);
        };
    };
    return {lookup(languages), lookup(scripts)};
}

TEST(TypographyMenuTest, GroupsOfferTheSwitchableFeaturesInCatalogueOrder)
{
    const ViewMenuItems items = TypographyMenu::items({}, fakeNames());
    const std::vector<std::string> expected{
        "liga dlig clig hlig",
        "lnum onum / pnum tnum / zero /",
        "subs sups ordn sinf",
        "salt calt / swsh cswh / locl hist ital ornm rand titl /",
        "frac afrc",
        "pcap smcp / c2pc c2sc / unic case /",
        "dtls flac mgrk ssty",
        "kern cpsp / pwid palt apkn fwid hwid halt chws twid qwid /",
        "smpl trad expt jp78 jp83 jp90 jp04 ruby tnam pkna hkna vkna hojo nlck cpct nalt jalt stch cfar",
    };
    ASSERT_EQ(items.size(), expected.size() + 3);
    std::size_t features = 0;
    for (std::size_t index = 0; index < expected.size(); ++index) {
        ASSERT_TRUE(items[index].hasSubmenu);
        EXPECT_FALSE(items[index].action);
        EXPECT_EQ(typographyTags(items[index]), typographySplit(expected[index])) << items[index].title;
        for (const ViewMenuItem& item : items[index].submenu) {
            if (item.isSeparator())
                continue;
            ++features;
            const auto& feature = std::get<DisplayFeature>(item.value);
            EXPECT_EQ(item.action, ViewAction::toggleTypographicFeature);
            EXPECT_EQ(item.toolTip, feature.rawValue());
            EXPECT_TRUE(item.shortcut.empty());
            EXPECT_NE(feature.kind(), DisplayFeature::Kind::otr) << "no stylistic sets or character variants";
        }
    }
    EXPECT_EQ(features, 65u);
    EXPECT_EQ(items[1].title, "Figures");
    EXPECT_EQ(items[9].title, "&Language");
    EXPECT_TRUE(items[9].marked);
    EXPECT_FALSE(items[1].marked) << "a catalogue's group names get free letters";
    EXPECT_TRUE(items[10].isSeparator());
    EXPECT_EQ(items[11].title, "&Reset to Defaults");
    EXPECT_TRUE(items[11].marked);
    EXPECT_EQ(items[11].action, ViewAction::resetTypographicFeatures);
}

TEST(TypographyMenuTest, LanguagesAreNamedForTheUserAndSorted)
{
    const std::vector<DataReaderTypes::LangSysTag> languages{
        langSys("DEU ", "German", "de"), langSys("LATN", "Latin script", "und-Latn"),
        langSys("FRA ", "French", "fr"), langSys("XXX ", "Stored Name", "xx"), langSys("NOIS", "No ISO", std::nullopt),
        langSys("DAN ", "Danish", "da")};
    const ViewMenuItems items = TypographyMenu::languageItems(languages, fakeNames());
    std::vector<std::string> titles;
    for (const ViewMenuItem& item : items)
        titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Danish", "French", "German", "Latin", "Stored Name"}));
    EXPECT_EQ(items[3].toolTip, "LATN - Latin script");
    EXPECT_EQ(items[3].value, ItemValue(languages[1]));
    EXPECT_EQ(items[3].action, ViewAction::toggleTypographicLanguage);
}

// Systems of one language are told apart: by their own names where those
// differ, else by their tags; a title stays unique.
TEST(TypographyMenuTest, LanguagesSharingANameAreToldApart)
{
    const std::vector<DataReaderTypes::LangSysTag> languages{
        langSys("DEU ", "German", "de"),       langSys("KHK ", "Khanty-Kazim", "de"),
        langSys("KHS ", "Khanty-Shurishkar", "de"), langSys("FRA ", "French", "fr"), langSys("FRB ", "French", "fr")};
    std::vector<std::string> titles;
    for (const ViewMenuItem& item : TypographyMenu::languageItems(languages, fakeNames()))
        titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"French (FRA)", "French (FRB)", "German (DEU)",
                                                "German (Khanty-Kazim)", "German (Khanty-Shurishkar)"}));
}

TEST(TypographyMenuTest, StatesFollowTheFeatures)
{
    const std::vector<DataReaderTypes::LangSysTag> languages{langSys("DEU ", "German", "de"),
                                                             langSys("FRA ", "French", "fr")};
    ViewMenuItems items = TypographyMenu::items(languages, fakeNames());
    DisplayFeatures features;
    features.enabledFeatures = {DisplayFeature::ot(OTFeature::liga), DisplayFeature::ot(OTFeature::kern)};
    TypographyMenu::update(items, features);
    for (std::size_t index = 0; index < 9; ++index) {
        const bool mixed = items[index].title == "Ligatures" || items[index].title == "Spacing";
        EXPECT_EQ(items[index].state, mixed ? ItemState::mixed : ItemState::off) << items[index].title;
    }
    EXPECT_EQ(items[0].submenu[0].state, ItemState::on);  // liga
    EXPECT_EQ(items[0].submenu[1].state, ItemState::off); // dlig
    EXPECT_EQ(items[9].state, ItemState::off);            // no language

    features.enabledFeatures = {DisplayFeature::ot(OTFeature::onum)};
    features.language = languages[1];
    TypographyMenu::update(items, features);
    EXPECT_EQ(items[0].state, ItemState::off);
    EXPECT_EQ(items[1].state, ItemState::mixed);
    EXPECT_EQ(items[9].state, ItemState::mixed);
    for (const ViewMenuItem& language : items[9].submenu)
        EXPECT_EQ(language.state == ItemState::on, language.title == "French");

    features.enabledFeatures.clear();
    features.language.reset();
    TypographyMenu::update(items, features);
    EXPECT_EQ(items[1].state, ItemState::off);
    EXPECT_EQ(items[9].state, ItemState::off);
}

TEST(TypographyMenuTest, IsOnRules)
{
    DisplayFeatures features;
    const auto german = langSys("DEU ", "German", "de");
    EXPECT_EQ(TypographyMenu::isOn(DisplayFeature::ot(OTFeature::smcp), features), false);
    // Features that shaping applies on its own always read as on.
    EXPECT_EQ(TypographyMenu::isOn(DisplayFeature::ot(OTFeature::rlig), features), true);
    EXPECT_EQ(TypographyMenu::isOn(german, features), false);
    features.language = langSys("DEU ", "German", std::nullopt);
    EXPECT_EQ(TypographyMenu::isOn(german, features), false) << "all three fields must match";
    features.language = german;
    EXPECT_EQ(TypographyMenu::isOn(german, features), true);
    EXPECT_EQ(TypographyMenu::isOn(std::monostate{}, features), std::nullopt);
    EXPECT_EQ(TypographyMenu::parentState({}), ItemState::off);
    EXPECT_EQ(TypographyMenu::parentState({false, true}), ItemState::mixed);
}

} // namespace
