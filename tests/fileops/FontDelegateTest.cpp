#include "fileops/FontDelegate.h"
#include "fileops/FontMenus.h"

#include "activation/ActionQueue.h"
#include "foundation/Preferences.h"
#include "storage/repos/ActivationRepo.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"
#include "ui/theme/ImageResource.h"

#include "FontLibraryFixture.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Kind = TagMenu::Origin::Kind;

using FontDelegateTest = glyphora::testing::FontLibraryFixture;

namespace {

std::vector<std::string> titlesOf(const MenuEntries& entries)
{
    std::vector<std::string> titles;
    for (const auto& entry : entries)
        titles.push_back(entry.isSeparator() ? "---" : entry.title);
    return titles;
}

const MenuEntry& entryTitled(const MenuEntries& entries, const std::string& title)
{
    for (const auto& entry : entries)
        if (entry.title == title)
            return entry;
    throw std::runtime_error("no entry " + title);
}

} // namespace

TEST_F(FontDelegateTest, TagsChooseTheirAction)
{
    font("a");
    font("b");
    const Tag work = Tag::custom("Work");
    struct Case {
        std::function<void()> request;
        std::string expected;
    };
    const Case cases[] = {
        {[&] { delegate->apply(Tag::active(), {"a", "b"}); }, "activate glyphora/active [a,b]"},
        {[&] { delegate->apply(Tag::tempActive(), {"a"}); }, "activate glyphora/active/temporary [a]"},
        // Removing either activation tag deactivates.
        {[&] { delegate->removeFromFontIDs(Tag::active(), {"a"}); }, "deactivate [a]"},
        {[&] { delegate->removeFromFontIDs(Tag::tempActive(), {"b"}); }, "deactivate [b]"},
        {[&] { delegate->apply(Tag::quickCollection(), {"a"}); }, "tag quick-collection [a]"},
        {[&] { delegate->removeFromFontIDs(work, {"a"}); }, "tag !Work [a]"},
        // The inverse of an inverse is the tag itself, never wrapped twice.
        {[&] { delegate->removeFromFontIDs(Tag::inverse(work), {"b"}); }, "tag Work [b]"},
        {[&] { delegate->perform(FontCommand::attachTag, TagTarget{work, {"a", "b"}}); }, "tag Work [a,b]"},
        {[&] { delegate->perform(FontCommand::detachTag, TagTarget{Tag::active(), {"b"}}); }, "deactivate [b]"},
        {[&] { delegate->perform(FontCommand::forget, std::vector<std::string>{"x", "y"}); }, "forget 2"},
    };
    for (const auto& c : cases) {
        actions->requests.clear();
        c.request();
        EXPECT_THAT(actions->requests, ElementsAre(c.expected));
    }
}

TEST_F(FontDelegateTest, ClearTakesTheTagOffEveryFontThatCarriesIt)
{
    font("a", std::nullopt, std::nullopt, {"quick-collection"});
    font("b");
    font("c", std::nullopt, std::nullopt, {"quick-collection", Tag::active().id()});
    bool done = false;
    delegate->clear(Tag::quickCollection(), false, [&] { done = true; });
    EXPECT_TRUE(done);
    delegate->clear(Tag::tempActive(), [] {});
    // The quit clean-up clears quietly.
    EXPECT_THAT(actions->requests, ElementsAre("tag !quick-collection [a,c]", "deactivate silent []"));
}

TEST_F(FontDelegateTest, ToggleAppliesOrRemovesByWhetherEveryFontCarriesTheTag)
{
    const auto active1 = font("a1", std::nullopt, std::nullopt, {Tag::active().id(), "Work"});
    const auto active2 = font("a2", std::nullopt, std::nullopt, {Tag::active().id()});
    const auto inactive = font("i");
    tag("Work");
    struct Case {
        Tag tag;
        std::vector<ManagedFont> fonts;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // tempActive tests "active": all active fonts are deactivated...
        {Tag::tempActive(), {active1, active2}, {"deactivate [a1,a2]"}},
        // ...a mix is activated for the session.
        {Tag::tempActive(), {active1, inactive}, {"activate glyphora/active/temporary [a1,i]"}},
        {Tag::custom("Work"), {active1}, {"tag !Work [a1]"}},
        {Tag::custom("Work"), {active1, active2}, {"tag Work [a1,a2]"}},
        // A tag without a stored record changes nothing.
        {Tag::all(), {active1}, {}},
    };
    for (const auto& c : cases) {
        actions->requests.clear();
        delegate->toggle(c.tag, c.fonts);
        EXPECT_THAT(actions->requests, ElementsAreArray(c.expected)) << c.tag.id();
    }
}

TEST_F(FontDelegateTest, MenuCommandsReadTheirPayloads)
{
    const auto file = bookmark("/fonts/A.otf");
    std::vector<std::string> copied;
    std::vector<std::vector<std::string>> revealed;
    delegate->copyText = [&](const std::string& text) { copied.push_back(text); };
    delegate->revealPaths = [&](const std::vector<std::string>& paths) { revealed.push_back(paths); };

    delegate->perform(FontCommand::copy, std::vector<std::string>{"one"});
    delegate->perform(FontCommand::copy, std::vector<std::string>{"/a", "/b"});
    delegate->perform(FontCommand::reveal, std::vector<std::string>{"/a", "/b"});
    EXPECT_THAT(copied, ElementsAre("one", "/a\n/b"));
    EXPECT_THAT(revealed, ElementsAre(ElementsAre("/a", "/b")));

    // Unknown bookmark ids are skipped; none known hands an empty list on.
    delegate->perform(FontCommand::trash, std::vector<std::string>{"nope", file.id});
    delegate->perform(FontCommand::trash, std::vector<std::string>{"nope"});
    EXPECT_THAT(actions->requests, ElementsAre("trash [" + file.id + "]", "trash []"));

    // A payload of the wrong type does nothing.
    actions->requests.clear();
    copied.clear();
    EXPECT_TRUE(delegate->perform(FontCommand::copy, std::string("text")));
    EXPECT_TRUE(delegate->perform(FontCommand::attachTag, std::vector<std::string>{"a"}));
    EXPECT_TRUE(delegate->perform(FontCommand::trash, Tag::active()));
    EXPECT_TRUE(actions->requests.empty());
    EXPECT_TRUE(copied.empty());
    // The view's commands are not the delegate's.
    EXPECT_FALSE(delegate->perform(FontCommand::showFontDetails, FontDetailTarget{"a", "info"}));
}

TEST_F(FontDelegateTest, PairingAndFamilyEditorRowsWaitForTheirWindows)
{
    const auto a = font("a", "Sans", bookmark("/fonts/A.otf"));
    const auto b = font("b", "Sans", bookmark("/fonts/B.otf"));
    const auto editRow = [](const MenuEntries& menu) {
        return entryTitled(entryTitled(menu, "Family").submenuRows(), "Edit...");
    };

    // No window to open: the rows are there, disabled, and choosing them is
    // left to the view.
    const auto without = delegate->menus().menu({a, b}, {Kind::targeted, "a"});
    EXPECT_FALSE(entryTitled(without, "Pair...").shownEnabled());
    EXPECT_FALSE(editRow(without).shownEnabled());
    EXPECT_FALSE(delegate->perform(FontCommand::pairFonts, FontPairTarget{{"a", "b"}, "a"}));
    EXPECT_FALSE(delegate->perform(FontCommand::editFamilies, std::vector<std::string>{"a", "b"}));

    std::vector<FontPairTarget> paired;
    std::vector<std::vector<std::string>> edited;
    delegate->pairFonts = [&](const FontPairTarget& target) { paired.push_back(target); };
    delegate->editFamilies = [&](const std::vector<std::string>& ids) { edited.push_back(ids); };
    const auto with = delegate->menus().menu({a, b}, {Kind::targeted, "a"});
    const MenuEntry& pair = entryTitled(with, "Pair...");
    const MenuEntry edit = editRow(with);
    EXPECT_TRUE(pair.shownEnabled());
    EXPECT_TRUE(edit.shownEnabled());
    EXPECT_TRUE(delegate->perform(pair.action, pair.payload));
    EXPECT_TRUE(delegate->perform(edit.action, edit.payload));
    EXPECT_THAT(paired, ElementsAre(FontPairTarget{{"a", "b"}, "a"}));
    EXPECT_THAT(edited, ElementsAre(ElementsAre("a", "b")));
    // A payload of another type reaches no window.
    EXPECT_TRUE(delegate->perform(FontCommand::pairFonts, std::string("a")));
    EXPECT_EQ(paired.size(), 1u);
}

TEST_F(FontDelegateTest, PinToggleTwiceLeavesTheTagAsItWas)
{
    tag("Work");
    const auto pinned = [&] {
        actionQueue().sync([] {});
        db->refresh();
        return TagRepo(db).tag("Work")->isPinned;
    };
    delegate->perform(FontCommand::togglePin, Tag::custom("Work"));
    EXPECT_TRUE(pinned());
    delegate->perform(FontCommand::togglePin, Tag::custom("Work"));
    EXPECT_FALSE(pinned());
    // Not a tag: nothing changes.
    delegate->perform(FontCommand::togglePin, std::string("Work"));
    EXPECT_FALSE(pinned());
}

TEST_F(FontDelegateTest, MainPreviewOfADeletedFontDoesNothing)
{
    const auto regular = font("r", "Sans");
    const auto bold = font("b", "Sans");
    delegate->perform(FontCommand::setMainPreview, std::string("b"));
    db->refresh();
    EXPECT_LT(db->object<ManagedFont>(bold.key)->neutral, db->object<ManagedFont>(regular.key)->neutral);
    db->write([&] { db->remove<ManagedFont>(regular.key); });
    delegate->perform(FontCommand::setMainPreview, std::string("r"));
    delegate->perform(FontCommand::resetMainPreview, std::string("no such family"));
}

TEST_F(FontDelegateTest, MenuTitlesAndBadges)
{
    std::vector<ManagedFont> sans;
    for (int index = 0; index < 12; ++index)
        sans.push_back(font("sans" + std::to_string(index), "Sans"));
    const auto serif = font("serif", "Serif");
    const auto mono = font("mono", "Mono");
    const auto orphan = font("orphan");
    const std::string narrowBullet = "\u2009\u200A\u2022\u200A\u2009";
    struct Case {
        std::vector<ManagedFont> fonts;
        TagMenu::Origin origin;
        FontDelegate::MenuTitle expected;
    };
    const Case cases[] = {
        {{}, {Kind::targeted, {}}, {"Selected Fonts", ""}},
        {{serif}, {Kind::single, "serif"}, {"serif", ""}},
        {{serif}, {Kind::family, "serif"}, {"Serif Family", "1"}},
        {{sans[0], sans[1], sans[2]}, {Kind::targeted, {}}, {"Sans Family", "3" + narrowBullet + "12"}},
        {sans, {Kind::targeted, {}}, {"Sans Family", "12"}},
        {{sans[0], serif, mono}, {Kind::targeted, "serif"}, {"Selected Fonts", "3"}},
        {{sans[0], serif}, {Kind::collected, "serif"}, {"Collected Fonts", "2"}},
        // Fonts without a family are of one family, "unknown", counted alone.
        {{orphan, orphan}, {Kind::targeted, {}}, {"unknown Family", "2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(delegate->menus().menuTitle(c.fonts, c.origin), c.expected) << c.expected.title;
}

// Each row of the font menu's sections shows its image; the program's own
// images ship with it.
TEST_F(FontDelegateTest, ContextMenuRowsCarryTheirImages)
{
    const auto a = font("a", "Sans", bookmark("/fonts/A.otf"));
    const auto b = font("b", "Serif", bookmark("/fonts/B.otf"));
    struct Case {
        const char* title;
        MenuImage image;
    };
    const Case cases[] = {
        {"Tags", MenuImage::asset("hashtagMiniTemplate")},
        {"Compare", MenuImage::asset("symbolCompare")},
        {"Pair...", MenuImage::asset("symbolPairing")},
        {"Preview", MenuImage::asset("symbolPreview")},
        {"Show in File Manager", MenuImage::symbol("finder")},
    };
    const auto single = delegate->menus().menu({a}, {Kind::single, "a"});
    // Compare sits in the target's submenu when the menu stands for several families.
    const auto multi = delegate->menus().menu({a, b}, {Kind::targeted, "b"});
    const auto target = entryTitled(multi, "b").submenuRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const MenuEntry* row = nullptr;
        for (const MenuEntries* rows : {&single, &multi, &target})
            for (const MenuEntry& entry : *rows)
                if (!row && entry.title == c.title)
                    row = &entry;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->image, std::optional(c.image));
        if (c.image.source == MenuImage::Source::asset) {
            const auto& shipped = ImageResource::all();
            EXPECT_TRUE(std::any_of(shipped.begin(), shipped.end(),
                                    [&](const ImageResource& resource) { return resource.name == c.image.name; }));
        }
    }
}

TEST_F(FontDelegateTest, ContextMenuSingleAndMultiFontForms)
{
    const auto fileA = bookmark("/fonts/A.otf");
    const auto a = font("a", "Sans", fileA);
    const auto b = font("b", "Serif", bookmark("/fonts/B.otf"));
    const auto c = font("c", "Mono", bookmark("/fonts/C.otf"));

    const auto single = delegate->menus().menu({a}, {Kind::single, "a"});
    EXPECT_THAT(titlesOf(single),
                ElementsAre("a", "---", "Tags", "Activate", "Activate Temporarily", "Deactivate", "---", "Info",
                            "Family", "---", "Compare", "Pair...", "Preview", "---", "Show in File Manager",
                            "Copy Pathname", "Move Font to Trash", "Remove from Library"));
    EXPECT_FALSE(single.front().shownEnabled());
    const auto info = entryTitled(single, "Info").submenuRows();
    EXPECT_EQ(info[0].title, "View Details");
    EXPECT_EQ(info[0].payload, MenuPayload(FontDetailTarget{"a", "info"}));
    EXPECT_TRUE(info[1].isSeparator());

    // Three families, the second font targeted: its name heads the info
    // submenu, which takes Compare; Pair... leads with the target.
    const auto multi = delegate->menus().menu({a, b, c}, {Kind::targeted, "b"});
    EXPECT_THAT(titlesOf(multi),
                ElementsAre("Selected Fonts", "---", "Tags", "Activate", "Activate Temporarily", "Deactivate", "---",
                            "b", "Families", "---", "Pair...", "Preview", "---", "Show in File Manager",
                            "Copy Pathnames", "Move Fonts to Trash", "Remove from Library"));
    EXPECT_EQ(multi.front().badge, "3");
    const auto target = entryTitled(multi, "b").submenuRows();
    EXPECT_THAT(titlesOf(target), ::testing::IsSupersetOf({"View Details", "Compare"}));
    EXPECT_EQ(target[1].title, "Compare");
    EXPECT_TRUE(target[2].isSeparator());
    EXPECT_EQ(entryTitled(multi, "Pair...").payload, MenuPayload(FontPairTarget{{"a", "b", "c"}, "b"}));

    // No target: no info item; an unknown id builds the multi-font form too.
    for (const auto& origin : {TagMenu::Origin{Kind::targeted, {}}, TagMenu::Origin{Kind::targeted, "gone"}}) {
        const auto untargeted = delegate->menus().menu({a, b, c}, origin);
        EXPECT_THAT(titlesOf(untargeted),
                    ElementsAre("Selected Fonts", "---", "Tags", "Activate", "Activate Temporarily", "Deactivate",
                                "---", "Families", "Pair...", "Preview", "---", "Show in File Manager",
                                "Copy Pathnames", "Move Fonts to Trash", "Remove from Library"));
        EXPECT_EQ(std::get<FontPairTarget>(entryTitled(untargeted, "Pair...").payload).primaryID,
                  origin.name.value_or("a"));
    }
    // No fonts: no pairing item; the activation switch disables, not hides.
    const auto empty = delegate->menus().menu({}, {Kind::targeted, {}}, false);
    EXPECT_THAT(titlesOf(empty), ::testing::Not(::testing::Contains("Pair...")));
    EXPECT_FALSE(entryTitled(empty, "Activate").shownEnabled());
    EXPECT_TRUE(entryTitled(empty, "Tags").shownEnabled());
}

TEST_F(FontDelegateTest, ActivationRowsHideByState)
{
    const auto on1 = font("on1", std::nullopt, std::nullopt, {Tag::active().id()});
    const auto on2 = font("on2", std::nullopt, std::nullopt, {Tag::active().id()});
    const auto off = font("off");
    struct Case {
        const char* name;
        std::vector<ManagedFont> fonts;
        bool activateHidden;
        bool deactivateHidden;
    };
    const Case cases[] = {
        {"all", {on1, on2}, true, false},
        {"none", {off}, false, true},
        {"mixed", {on1, off, on2}, false, false},
        {"empty", {}, false, false},
    };
    for (const auto& c : cases) {
        const auto items = delegate->menus().tagItems(c.fonts);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].title, "Activate") << c.name;
        EXPECT_EQ(items[0].hidden, c.activateHidden) << c.name;
        EXPECT_EQ(items[1].hidden, c.activateHidden) << c.name;
        // The alternate is marked as one only while it can show.
        EXPECT_EQ(items[1].isAlternate(), !c.activateHidden) << c.name;
        EXPECT_EQ(items[2].hidden, c.deactivateHidden) << c.name;

        // The activation menu shows every row, disabling the ones the context menu hides.
        const auto menu = delegate->menus().activationMenu(c.fonts, true);
        EXPECT_THAT(titlesOf(menu), ElementsAre("Activate", "Activate Temporarily", "---", "Deactivate"));
        EXPECT_EQ(menu[0].shownEnabled(), !c.activateHidden) << c.name;
        EXPECT_EQ(menu[3].shownEnabled(), !c.deactivateHidden) << c.name;
        for (const auto& row : menu)
            EXPECT_FALSE(row.hidden || row.isAlternate());
        for (const auto& row : delegate->menus().activationMenu(c.fonts, false))
            EXPECT_FALSE(row.shownEnabled());
    }
    Preferences::shared().set(true, Preferences::preferTemporaryActivation());
    EXPECT_EQ(delegate->menus().tagItems({off})[0].title, "Activate Temporarily");
}

TEST_F(FontDelegateTest, CollectionMenuOffersSelectionWhenAsked)
{
    const auto a = font("a", "Sans");
    EXPECT_THAT(titlesOf(delegate->menus().collectionMenu({a}, {Kind::collected, "a"}, true, false)),
                ElementsAre("a", "---", "Tags", "Activation", "---", "Clear Collected Fonts"));
    const auto withSelect = delegate->menus().collectionMenu({a}, {Kind::collected, "a"}, true, true);
    EXPECT_THAT(titlesOf(withSelect),
                ElementsAre("a", "---", "Tags", "Activation", "---", "Select All", "Clear Collected Fonts"));
    EXPECT_EQ(withSelect.back().payload, MenuPayload(TagTarget{Tag::quickCollection(), {"a"}}));
}

TEST_F(FontDelegateTest, TrashAndPathRowsNameFilesOnce)
{
    const auto collection = bookmark("/fonts/Pair.ttc");
    const auto x = font("x", "Sans", collection);
    const auto y = font("y", "Sans", collection);
    const auto loose = font("loose");
    auto trash = delegate->menus().trashItems({x, y});
    EXPECT_EQ(trash[0].title, "Move Fonts to Trash");
    EXPECT_EQ(trash[0].payload, MenuPayload(std::vector<std::string>{collection.id}));
    EXPECT_TRUE(trash[1].isAlternate());
    EXPECT_EQ(trash[1].payload, trash[0].payload);
    trash = delegate->menus().trashItems({loose});
    EXPECT_EQ(trash[0].title, "Move Font to Trash");
    EXPECT_EQ(trash[0].payload, MenuPayload(std::vector<std::string>{}));

    const auto paths = delegate->menus().pathnameItems({x, y});
    EXPECT_EQ(paths[1].title, "Copy Pathnames");
    EXPECT_EQ(paths[1].payload, MenuPayload(std::vector<std::string>{"/fonts/Pair.ttc"}));

    std::vector<std::string> seven;
    for (int index = 1; index <= 7; ++index)
        seven.push_back("/p" + std::to_string(index));
    EXPECT_EQ(FontMenus::pathsToolTip(seven), "/p1\n\n/p2\n\n/p3\n\n/p4\n\n/p5\n\n+2 more");
    seven.resize(5);
    EXPECT_EQ(FontMenus::pathsToolTip(seven), "/p1\n\n/p2\n\n/p3\n\n/p4\n\n/p5");
}

TEST_F(FontDelegateTest, InfoSubmenuListsTheFactsInOrder)
{
    const auto file = bookmark("/home/me/Fonts/Sans.ttc");
    auto main = font("main", "Sans", file);
    for (const char* sibling : {"s1", "s2", "s3"})
        font(sibling, "Sans", file);
    db->write([&] {
        main.designer = "Ann";
        main.manufacturer = "Type Co";
        main.version = "Version 1.0";
        main.notes = "first\nsecond";
        main.familyName = "Sans Pro";
        db->update(main);
    });
    const auto info = delegate->menus().infoMenu(main);
    EXPECT_THAT(titlesOf(info),
                ElementsAre("Name", "Family", "Original Family", "PostScript Name", "Designer", "Manufacturer", "Kind",
                            "Version", "Imported", "Last Activated", "File", "Location", "---", "", "---", "", "---",
                            "Font Container"));
    EXPECT_EQ(info[10].secondary, "Sans.ttc");
    EXPECT_EQ(info[2].secondary, "Sans Pro");
    EXPECT_EQ(info[9].secondary, "\u2013");
    EXPECT_EQ(info[13].view->text, "home \u203A me \u203A Fonts \u203A Sans.ttc");
    EXPECT_EQ(info[15].view->maxLines, 10);
    EXPECT_EQ(info.back().secondary, "4");
    EXPECT_EQ(info.back().submenu.size(), 4u);

    // A value with a line break shows on one line and is copied as it is.
    const auto fact = FontMenus::copyItem("Notes", std::string("a\nb"));
    EXPECT_EQ(fact->secondary, "a b");
    EXPECT_EQ(FontMenus::copyItem("Notes", std::string("a\r\nb\u2028c\u00E9"))->secondary, "a b c\u00E9");
    EXPECT_EQ(fact->payload, MenuPayload(std::vector<std::string>{"a\nb"}));
    EXPECT_FALSE(FontMenus::copyItem("Designer", std::nullopt));

    // Without a file, notes or siblings: three separators in a row after Location.
    const auto bare = delegate->menus().infoMenu(font("bare", "Bare"));
    EXPECT_THAT(titlesOf(bare), ElementsAre("Name", "Family", "PostScript Name", "Kind", "Imported", "Last Activated",
                                            "Location", "---", "---", "---"));
}

TEST_F(FontDelegateTest, InfoSubmenuSaysWhenAFontWasLastActivatedAsItsDetailDoes)
{
    using namespace std::chrono;
    const auto exact = system_clock::time_point(seconds(1'700'000'000));
    struct Case {
        const char* what;
        std::optional<system_clock::time_point> activated;
        // The value, or its start and what it must not hold.
        std::string value;
        std::string prefix;
    };
    const Case cases[] = {
        {"never", std::nullopt, "\u2013", ""},
        // The 1970 marker of a system font found active is no day.
        {"a system font", ActivationRepo::systemActivationDate, "\u221E", ""},
        // Half a second off a whole one: found active, at some time before.
        {"approximate", exact - milliseconds(500), "", "Before "},
        {"exact", exact, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto face = font(std::string("a-") + c.what, "Sans");
        db->write([&] {
            face.activated = c.activated;
            db->update(face);
        });
        const auto info = delegate->menus().infoMenu(face);
        const auto row = std::find_if(info.begin(), info.end(),
                                      [](const MenuEntry& entry) { return entry.title == "Last Activated"; });
        ASSERT_NE(row, info.end());
        if (!c.value.empty()) {
            EXPECT_EQ(row->secondary, c.value);
            continue;
        }
        EXPECT_EQ(row->secondary.rfind(c.prefix, 0), 0u) << row->secondary;
        EXPECT_EQ(row->secondary.find("1970"), std::string::npos);
        // An exact date says the time too, an approximate one only the day.
        EXPECT_EQ(row->secondary.find(':') != std::string::npos, c.prefix.empty()) << row->secondary;
    }
}

TEST_F(FontDelegateTest, FamiliesSubmenu)
{
    std::vector<ManagedFont> fonts;
    for (int index = 0; index < 17; ++index)
        fonts.push_back(font("f" + std::to_string(index), "Family " + std::to_string(100 + index)));
    fonts.push_back(fonts.front()); // counted once
    const auto many = delegate->menus().familiesItem(fonts, std::nullopt);
    EXPECT_EQ(many.title, "Families");
    const auto manyRows = many.submenuRows();
    EXPECT_EQ(manyRows[0].title, "Edit 17 Families...");
    EXPECT_TRUE(manyRows[1].isSeparator());
    int submenus = 0;
    for (const auto& entry : manyRows)
        submenus += entry.hasSubmenu ? 1 : 0;
    EXPECT_EQ(submenus, 15);
    EXPECT_EQ(manyRows.back().title, "+ 2 more");
    EXPECT_FALSE(manyRows.back().shownEnabled());

    // One family of four faces: header, Edit... (Alt: Reset), the hidden
    // reset, the faces' three rows each, and Change Main Preview switching them.
    std::vector<ManagedFont> faces;
    for (const char* id : {"r", "i", "b", "bi"})
        faces.push_back(font(id, "Book"));
    const auto one = delegate->menus().familiesItem(faces, faces[1]);
    EXPECT_EQ(one.title, "Family");
    const auto rows = one.submenuRows();
    EXPECT_EQ(rows[0].kind, MenuEntry::Kind::header);
    EXPECT_EQ(rows[1].title, "Edit...");
    EXPECT_EQ(rows[2].title, "Reset Main Preview");
    EXPECT_TRUE(rows[2].isAlternate());
    EXPECT_TRUE(rows[3].hidden);
    EXPECT_TRUE(rows[4].isSeparator());
    ASSERT_EQ(rows.size(), 5u + 12u + 2u);
    const auto& change = rows.back();
    ASSERT_TRUE(change.view);
    EXPECT_TRUE(change.view->keepsMenuOpen);
    EXPECT_EQ(change.view->toggles.size(), 3u + 12u);
    // Each face: the detail row, its Alt main-preview row, the hidden copy; one face is checked.
    int checked = 0;
    for (std::size_t index = 5; index < 17; index += 3) {
        EXPECT_EQ(rows[index].action, FontCommand::showFontDetails);
        EXPECT_EQ(rows[index + 1].action, FontCommand::setMainPreview);
        EXPECT_TRUE(rows[index + 1].isAlternate());
        EXPECT_TRUE(rows[index + 2].hidden);
        checked += rows[index + 1].state == MenuState::on ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);
}

// Each face row of the Families submenu names what marks it: the main
// preview, the targeted face, a face moved in from another family. The
// Family row shows the family image, not the Quick Collection's.
TEST_F(FontDelegateTest, FamilyFaceRowsAreMarkedAndExplained)
{
    auto main = font("main", "Sans");
    auto target = font("target", "Sans");
    auto moved = font("moved", "Sans");
    auto movedMain = font("movedMain", "Serif");
    db->write([&] {
        main.neutral = 1;
        target.neutral = 5;
        // Moved into Sans by the family editor: its file names another family.
        moved.familyName = "Grotesk";
        moved.neutral = 6;
        db->update(main);
        db->update(target);
        db->update(moved);
        movedMain.familyName = "Slab";
        db->update(movedMain);
    });
    // The Sans faces, "target" targeted; the one Serif face.
    const auto sans = delegate->menus().menu({main, target, moved}, {Kind::targeted, "target"});
    const auto serif = delegate->menus().menu({movedMain}, {Kind::single, "movedMain"});
    struct Case {
        const char* face;
        const MenuEntries* menu;
        std::string id;
        MenuImage image;
        std::string toolTip;
    };
    const Case cases[] = {
        {"main preview", &sans, "main", MenuImage::asset("symbolPreview"), "main\n \u2022 Main Preview"},
        {"targeted", &sans, "target", MenuImage::asset("marker.symbol"), "target"},
        {"moved in", &sans, "moved", MenuImage::asset("mergeTemplate"), "moved\n \u2022 Original Family: Grotesk"},
        // Main preview and moved in: the first mark shows, the tooltip says both.
        {"moved-in main preview", &serif, "movedMain", MenuImage::asset("symbolPreview"),
         "movedMain\n \u2022 Main Preview\n \u2022 Original Family: Slab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const MenuEntry& family = entryTitled(*c.menu, "Family");
        EXPECT_EQ(family.image, std::optional(MenuImage::asset("symbolFamily")));
        const auto rows = family.submenuRows();
        std::optional<std::size_t> at;
        for (std::size_t index = 0; index < rows.size(); ++index)
            if (rows[index].action == FontCommand::showFontDetails &&
                std::get<FontDetailTarget>(rows[index].payload).fontID == c.id)
                at = index;
        ASSERT_TRUE(at);
        ASSERT_LT(*at + 2, rows.size());
        // The detail row, its main-preview row and that row's copy: the same marks.
        for (std::size_t row = *at; row < *at + 3; ++row) {
            EXPECT_EQ(rows[row].image, std::optional(c.image)) << row;
            EXPECT_EQ(rows[row].toolTip, c.toolTip) << row;
        }
    }
    const auto& shipped = ImageResource::all();
    EXPECT_TRUE(std::any_of(shipped.begin(), shipped.end(),
                            [](const ImageResource& resource) { return resource.name == "symbolFamily"; }));
}

TEST_F(FontDelegateTest, QuickAttachOffersTheUsersTagsInFileManagerOrder)
{
    const auto a = font("a", "Sans", std::nullopt, {"Tag 10", "tag 2"});
    const auto b = font("b", "Serif", std::nullopt, {"Tag 10"});
    const auto c = font("c", "Mono", std::nullopt, {"Tag 10", "Alpha"});
    tag("Alpha");

    const auto setup = delegate->quickAttachSetup({a, b, c}, {Kind::targeted, {}});
    EXPECT_THAT(setup.offered, ElementsAre(Tag::custom("Alpha"), Tag::custom("tag 2"), Tag::custom("Tag 10")));
    // Only the tag every font carries is ticked.
    EXPECT_EQ(setup.ticked, TagSet{Tag::custom("Tag 10")});
    EXPECT_TRUE(setup.targetsMultiple);
    EXPECT_EQ(setup.title, "Selected Fonts");
    const auto one = delegate->quickAttachSetup({a}, {Kind::single, "a"});
    EXPECT_EQ(one.title, "a");
    EXPECT_FALSE(one.targetsMultiple);
    EXPECT_TRUE(delegate->quickAttachSetup({}, {Kind::targeted, {}}).ticked.empty());

    // The change set reaches one tag request for the fonts still stored.
    db->write([&] { db->remove<ManagedFont>(b.key); });
    delegate->finishQuickAttach({a, b, c}, {Tag::custom("Alpha"), Tag::inverse(Tag::custom("Tag 10"))});
    EXPECT_THAT(actions->requests, ElementsAre("tag Alpha,!Tag 10 [a,c]"));
    // An empty change set writes nothing.
    actions->requests.clear();
    delegate->finishQuickAttach({a}, {});
    EXPECT_TRUE(actions->requests.empty());
}

// With more fonts than stored tags the carried tags are counted per tag:
// the answer is the same as counting per font.
TEST_F(FontDelegateTest, CommonTagsOfManyFontsCountPerTag)
{
    std::vector<ManagedFont> fonts;
    for (int index = 0; index < 6; ++index)
        fonts.push_back(font("m" + std::to_string(index), "Sans", std::nullopt,
                             index % 2 == 0 ? std::vector<std::string>{"Work", "Club"} : std::vector<std::string>{"Work"}));
    ASSERT_GT(fonts.size(), db->objects<ManagedTag>().size());
    EXPECT_EQ(delegate->quickAttachSetup(fonts, {Kind::targeted, {}}).ticked, TagSet{Tag::custom("Work")});
    const auto tags = delegate->menus().tagsItem(fonts, {Kind::targeted, {}}).submenuRows();
    std::map<std::string, MenuState> states;
    for (const auto& row : tags)
        if (!row.isAlternate() && !row.isSeparator())
            states[row.title] = row.state;
    EXPECT_EQ(states["Work"], MenuState::on);
    EXPECT_EQ(states["Club"], MenuState::mixed);
    // Two fonts, fewer than the tags: counted per font, the same states.
    const auto few = delegate->menus().tagsItem({fonts[0], fonts[1]}, {Kind::targeted, {}}).submenuRows();
    for (const auto& row : few) {
        if (row.title == "Club" && !row.isAlternate()) {
            EXPECT_EQ(row.state, MenuState::mixed);
        }
    }
}
