// Attach rows (membership of the chosen fonts, pinned tags, the marker of a
// tag whose sub-tag is carried), selection rows (numbering, inverse
// alternates).

#include "fileops/TagMenu.h"

#include "../ui/support/MenuEntryTestSupport.h"

#include <gtest/gtest.h>

namespace glyphora::testing {
namespace {

std::shared_ptr<TagTree> tagLeaf(const std::string& name)
{
    return std::make_shared<TagTree>(Tag::custom(name));
}

std::shared_ptr<TagTree> tagNode(const std::string& name, std::vector<std::shared_ptr<TagTree>> children)
{
    auto node = tagLeaf(name);
    node->setChildren(std::move(children));
    return node;
}

std::shared_ptr<TagTree> rootGroup(std::vector<std::shared_ptr<TagTree>> children)
{
    auto root = std::make_shared<TagTree>(TagTree::Group{"_root", "", std::nullopt});
    root->setChildren(std::move(children));
    return root;
}

TEST(TagMenu, NameSetsOfTheChosenFonts)
{
    using Sets = TagMenu::NameSets;
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> fonts;
        Sets expected;
    };
    const Case cases[] = {
        {"no fonts", {}, {}},
        {"one font: nothing is some", {{"Work", "Serif"}}, {{"Serif", "Work"}, {}}},
        {"two fonts, one carries Work", {{"Work", "Serif"}, {"Serif"}}, {{"Serif"}, {"Work"}}},
        {"three fonts", {{"a", "b"}, {"b", "c"}, {"b"}}, {{"b"}, {"a", "c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TagMenu::commonTagNames(c.fonts), c.expected);
    }
}

TEST(TagMenu, QuickCollectionAndPinnedRowsFollowTheFonts)
{
    const TagMenu menu({Tag::custom("Work"), Tag::custom("Clients/Acme")});
    const auto names = TagMenu::commonTagNames({{"Work", "quick-collection", "Clients/Acme"}, {"quick-collection", "Clients/Acme"}});
    const auto entries = menu.menu({"f1", "f2"}, names, false);
    EXPECT_EQ(menuLines(entries), (std::vector<std::string>{
                                      "Quick Collection -> onDetachTag: on",
                                      "Clients/Acme -> onDetachTag: on",
                                      "Unpin Clients/Acme -> onTogglePinTag: (alt Alt)",
                                      "Work -> onAttachTag: mixed",
                                      "Unpin Work -> onTogglePinTag: (alt Alt)",
                                      "Detach Work -> onDetachTag: (alt Shift) mixed",
                                  }));
    // Each attach row carries its tag and exactly the fonts of the menu.
    EXPECT_EQ(std::get<TagTarget>(entries[3].payload), (TagTarget{Tag::custom("Work"), {"f1", "f2"}}));
    EXPECT_EQ(std::get<Tag>(entries[4].payload), Tag::custom("Work"));

    // No fonts: everything off, attach.
    EXPECT_EQ(menuLine(menu.menu({}, {}, false).front()), "Quick Collection -> onAttachTag:");
}

TEST(TagMenu, ReturnKeyOnTheQuickCollectionRow)
{
    const TagMenu menu({});
    const auto mixed = menu.menu({"a", "b"}, TagMenu::commonTagNames({{"quick-collection"}, {}}), true);
    EXPECT_EQ(menuLines(mixed), (std::vector<std::string>{
                                    "Quick Collection -> onAttachTag: mixed key Return",
                                    "Detach Quick Collection -> onDetachTag: (alt Shift) mixed key Shift+Return",
                                }));
    EXPECT_EQ(menuLine(menu.menu({"a"}, {}, false).front()), "Quick Collection -> onAttachTag:");
}

TEST(TagMenu, PinnedTagsAreOrderedByLowerCasedID)
{
    const TagMenu menu({Tag::custom("beta"), Tag::custom("Alpha"), Tag::inverse(Tag::custom("gamma"))});
    std::vector<std::string> titles;
    for (const auto& entry : menu.menu({}, {}, false))
        if (!entry.isAlternate())
            titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Quick Collection", "Alpha", "beta", "!gamma"}));
}

TEST(TagMenu, TreeRowsUseDisplayNamesSubmenusAndTheClimbingMarker)
{
    const TagMenu menu({Tag::custom("Clients/Acme")});
    // Clients > Acme > Q4, Other; one of two fonts carries Q4.
    auto tree = rootGroup({tagNode("Clients", {tagNode("Clients/Acme", {tagLeaf("Clients/Acme/Q4")})}), tagLeaf("Other")});
    const auto names = TagMenu::commonTagNames({{"Clients/Acme/Q4"}, {}});
    const auto entries = menu.addItems(*tree, {"f1", "f2"}, names);

    EXPECT_EQ(menuLines(entries), (std::vector<std::string>{
                                      "Clients -> onAttachTag: > on",
                                      "Pin Clients -> onTogglePinTag: > (alt Alt)",
                                      "Other -> onAttachTag:",
                                      "Pin Other -> onTogglePinTag: (alt Alt)",
                                  }));
    EXPECT_EQ(entries[0].onStateImage, MenuImage::asset("marker.symbol"));
    // The alternate shares the submenu, made only when it opens.
    EXPECT_TRUE(entries[0].submenu.empty());
    ASSERT_TRUE(entries[0].submenuSource);
    EXPECT_EQ(entries[1].submenuSource, entries[0].submenuSource);

    const auto acme = entries[0].submenuRows();
    EXPECT_EQ(menuLines(acme), (std::vector<std::string>{
                                   "Acme -> onAttachTag: > on",
                                   "Unpin Acme -> onTogglePinTag: > (alt Alt)",
                               }));
    EXPECT_EQ(menuLines(acme[0].submenuRows()), (std::vector<std::string>{
                                              "Q4 -> onAttachTag: mixed",
                                              "Pin Q4 -> onTogglePinTag: (alt Alt)",
                                              "Detach Q4 -> onDetachTag: (alt Shift) mixed",
                                          }));

    // Without any tag on the fonts no marker shows.
    const auto bare = menu.addItems(*tree, {"f1"}, {});
    EXPECT_EQ(bare[0].state, MenuState::off);
    EXPECT_FALSE(bare[0].onStateImage);
}

TEST(TagMenu, AttachItemByOrigin)
{
    using Kind = TagMenu::Origin::Kind;
    struct Case {
        TagMenu::Origin origin;
        bool shortcut;
        std::string expected;
    };
    const Case cases[] = {
        {{Kind::targeted, std::nullopt}, false, "Attach... -> quickAttachGeneric:"},
        {{Kind::family, std::nullopt}, false, "Attach... -> quickAttachGeneric:"},
        {{Kind::family, "Inter"}, false, "Attach... -> quickAttach:"},
        {{Kind::single, std::nullopt}, false, "Attach... -> quickAttach:"},
        {{Kind::collected, std::nullopt}, true, "Attach... -> quickAttach: key Ctrl+T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuLine(TagMenu::attachItem(c.origin, c.shortcut)), c.expected);
}

TEST(TagMenu, NumberedSelectionRowsUseUpEveryPosition)
{
    const TagMenu menu({});
    auto tree = rootGroup({tagLeaf("a"), tagNode("b", {tagLeaf("b/x")}), tagLeaf("c"), tagLeaf("d")});
    TagMenu::SelectionOptions options;
    options.inverse = true;
    options.unnumbered = false;
    options.index = 1;
    const auto entries = menu.selectionItems(*tree, options);
    EXPECT_EQ(menuLines(entries), (std::vector<std::string>{
                                      "---",
                                      "a -> onSelectTag: key Alt+1",
                                      "Not a -> onSelectTag: (alt Alt) key Ctrl+Alt+1",
                                      "b -> onSelectTag: >",
                                      "Not b -> onSelectTag: > (alt Alt)",
                                      "c -> onSelectTag: key Alt+3",
                                      "Not c -> onSelectTag: (alt Alt) key Ctrl+Alt+3",
                                      "d -> onSelectTag: key Alt+4",
                                      "Not d -> onSelectTag: (alt Alt) key Ctrl+Alt+4",
                                  }));
    // Inside a submenu nothing is numbered.
    EXPECT_EQ(menuLines(entries[3].submenuRows()), (std::vector<std::string>{
                                                 "x -> onSelectTag:",
                                                 "Not x -> onSelectTag: (alt Alt)",
                                             }));
}

TEST(TagMenu, SelectionRowsOfGroupsStartWithASeparatorAtEveryLevel)
{
    const TagMenu menu({});
    auto inner = std::make_shared<TagTree>(TagTree::Group{"", "", std::nullopt});
    inner->setChildren({tagLeaf("a")});
    auto tree = rootGroup({inner, tagNode("b", {rootGroup({tagLeaf("b/c")})})});
    TagMenu::SelectionOptions options;
    options.selected = Tag::custom("a");
    const auto entries = menu.selectionItems(*tree, options);
    EXPECT_EQ(menuLines(entries), (std::vector<std::string>{"---", "---", "a -> onSelectTag: on", "b -> onSelectTag: >"}));
    EXPECT_EQ(menuLines(entries.back().submenuRows()), (std::vector<std::string>{"---", "c -> onSelectTag:"}));
}

TEST(TagMenu, TheInverseAlternateOfAnInverseSelectsTheTagItself)
{
    const auto entries = TagMenu::selectionItems(Tag::inverse(Tag::custom("Work")), false, true, "");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].title, "Work");
    EXPECT_EQ(std::get<Tag>(entries[1].payload), Tag::custom("Work"));
}

} // namespace
} // namespace glyphora::testing
