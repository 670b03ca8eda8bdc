// The sidebar coordinator over a temporary library: the source entries and
// their order, coalesced rebuilds, the selection rules, drops (nesting tags,
// importing files, tagging fonts), drag feedback on the loaded cells, and
// the tag operations with what they tell the application coordinator.

#include "../library/TagTestLibrary.h"
#include "foundation/Alerting.h"
#include "foundation/Preferences.h"
#include "library/TagStorage.h"
#include "library/TagTree.h"
#include "library/TagTreeBuilder.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "base/dispatch/MainQueue.h"
#include "sidebar/SidebarCoordinator.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedDirectory.h"

#include "ScriptedAlerts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

using namespace glyphora;
using namespace glyphora::testing;
using namespace std::chrono_literals;

namespace {

using TagSet = std::set<std::string>;

TagSet sbcIds(const std::vector<Tag>& tags)
{
    TagSet ids;
    for (const auto& tag : tags)
        ids.insert(tag.id());
    return ids;
}

TagSet sbcIds(const std::unordered_set<Tag>& tags) { return sbcIds(std::vector<Tag>(tags.begin(), tags.end())); }

Names sbcIdList(const std::vector<Tag>& tags)
{
    Names ids;
    for (const auto& tag : tags)
        ids.push_back(tag.id());
    return ids;
}

SidebarDrop sbcTagDrop(std::vector<Tag> tags)
{
    SidebarDrop drop;
    drop.tags = std::move(tags);
    return drop;
}

SidebarDrop sbcFontDrop(Names fontIDs)
{
    SidebarDrop drop;
    drop.fontIDs = std::move(fontIDs);
    return drop;
}

SidebarDrop sbcFileDrop(Names paths)
{
    SidebarDrop drop;
    drop.filePaths = std::move(paths);
    return drop;
}

// Runs what the main queue holds, including what that posts.
void sbcDrain() { drainMainQueue([] { return false; }, 20ms); }

// Counts the reads of the stored user tags: one per build of a tree.
class SbcCountingTagStorage : public TagStorage {
public:
    using TagStorage::TagStorage;
    std::shared_ptr<LiveResults<ManagedTag>> managedUserTags() override
    {
        ++userTagReads;
        return TagStorage::managedUserTags();
    }
    int userTagReads = 0;
};

class SbcDelegate : public SidebarCoordinatorDelegate {
public:
    struct Shown {
        std::vector<Tag> tags;
        std::vector<Tag> previous;
    };
    struct Import {
        Names files;
        std::optional<Tag> tag;
    };
    void showTags(const std::vector<Tag>& tags, const std::vector<Tag>& previous) override
    {
        shown.push_back({tags, previous});
    }
    void refresh(const Tag& sourceTag, std::function<void()> settled) override
    {
        refreshed.push_back(sourceTag);
        pendingSettle = std::move(settled);
    }
    void importDrop(const SidebarDrop& drop, const std::optional<Tag>& tag) override
    {
        imports.push_back({drop.filePaths, tag});
    }
    void updateDraggingType(const SidebarDrop&) override {}
    void clearDraggingType() override {}
    void relinquishDrag() override {}

    std::vector<Shown> shown;
    std::vector<Import> imports;
    std::vector<Tag> refreshed;
    std::function<void()> pendingSettle;
};

class SbcFontActions : public SidebarFontActions {
public:
    void apply(const Tag& tag, const std::vector<std::string>& fontIDs) override { applied.emplace_back(tag, fontIDs); }
    void clear(const Tag& tag) override { cleared.push_back(tag); }
    std::vector<std::pair<Tag, Names>> applied;
    std::vector<Tag> cleared;
};

class SbcCell : public SidebarTagCell {
public:
    explicit SbcCell(std::optional<Tag> tag, TagHighlight start = TagHighlight::none) : tag_(std::move(tag)), value(start) {}
    std::optional<Tag> fontTag() const override { return tag_; }
    void setHighlight(TagHighlight highlight) override { value = highlight; }

private:
    std::optional<Tag> tag_;

public:
    TagHighlight value;
};

// The view controller: a reload builds the tree as the real one does.
class SbcController : public SidebarControlling {
public:
    void reloadTree() override
    {
        ++reloads;
        if (coordinator)
            coordinator->updateTree(coordinator->treeBuilder());
    }
    void applySelection() override { ++applies; }
    std::vector<SidebarTagCell*> tagCells() override
    {
        std::vector<SidebarTagCell*> result;
        for (auto& cell : cells)
            result.push_back(&cell);
        return result;
    }
    std::shared_ptr<Alerting> alerter() override { return alerts; }

    SidebarCoordinator* coordinator = nullptr;
    int reloads = 0;
    int applies = 0;
    std::vector<SbcCell> cells;
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerts = std::make_shared<glyphora::testing::ScriptedAlerts>();
};

struct SbcSidebar : TagTestLibrary {
    SbcSidebar()
    {
        Preferences::shared().set(false, Preferences::importSystemFonts());
        sbcDrain();
    }
    ~SbcSidebar()
    {
        if (coordinator)
            coordinator->setController(nullptr);
        coordinator.reset();
        sbcDrain();
        Preferences::shared().storage()->remove(Preferences::hiddenTags().name);
    }

    SidebarCoordinator& start()
    {
        tagStorage = std::make_shared<SbcCountingTagStorage>(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
        coordinator = SidebarCoordinator::make(nullptr, tagStorage, fontActions, delegate);
        controller.coordinator = coordinator.get();
        coordinator->setController(&controller);
        // The stored tags and folders hand over their first state, each with a rebuild.
        drainMainQueue([&] { return controller.reloads >= 2; }, 5000ms);
        sbcDrain();
        return *coordinator;
    }

    Tag userTag(const std::string& name)
    {
        tag(name, true);
        return Tag::custom(name);
    }

    Names userTagNames()
    {
        Names names;
        for (const auto& stored : TagRepo(db).allTags(true)->objects())
            if (stored.isOwnedByUser)
                names.push_back(stored.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::shared_ptr<SbcCountingTagStorage> tagStorage;
    std::shared_ptr<SbcDelegate> delegate = std::make_shared<SbcDelegate>();
    std::shared_ptr<SbcFontActions> fontActions = std::make_shared<SbcFontActions>();
    SbcController controller;
    std::shared_ptr<SidebarCoordinator> coordinator;
};

} // namespace

TEST(SidebarCoordinator, AppTagsAreTheNineFixedEntriesInOrder)
{
    EXPECT_EQ(sbcIdList(SidebarCoordinator::defaultAppTags()),
              (Names{"glyphora/all", "glyphora/user", "!glyphora/user", "quick-collection", "glyphora/recent",
                     "glyphora/active", "glyphora/active/temporary", "!glyphora/active", "!glyphora/tagged"}));
}

TEST(SidebarCoordinator, SourcesListSystemFontsAndManualImportsOnlyWhenThereAreSome)
{
    struct Case {
        bool importSystemFonts;
        bool manualFonts;
        Names expected;
    };
    const std::vector<Case> cases = {
        {false, false, {"//srv/Fonts"}},
        {true, false, {"//font-book", "//srv/Fonts"}},
        {false, true, {"//manual", "//srv/Fonts"}},
        {true, true, {"//font-book", "//manual", "//srv/Fonts"}},
    };
    for (const auto& c : cases) {
        SbcSidebar lib;
        lib.linkFolder("/srv/Fonts");
        if (c.manualFonts)
            lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "m1", "/home/u/one.ttf", true);
        else
            lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "f1", "/srv/Fonts/one.ttf", false);
        Preferences::shared().set(c.importSystemFonts, Preferences::importSystemFonts());
        auto& coordinator = lib.start();
        EXPECT_EQ(sbcIdList(coordinator.sourceTags()), c.expected)
            << "system fonts " << c.importSystemFonts << ", manual " << c.manualFonts;
    }
}

TEST(SidebarCoordinator, RemoteAndAdobeLocationsComeFirstThenFoldersInNumericNameOrder)
{
    SbcSidebar lib;
    for (const char* path : {"/srv/Zeta", "/a/Fonts 10", "/Google", "/b/Fonts 2", "/c/alpha", "/Adobe"})
        lib.linkFolder(path);
    auto& coordinator = lib.start();
    EXPECT_EQ(sbcIdList(coordinator.sourceTags()),
              (Names{"//Adobe", "//Google", "//c/alpha", "//b/Fonts 2", "//a/Fonts 10", "//srv/Zeta"}));
}

TEST(SidebarCoordinator, TurningSystemFontsOnListsTheirSourceAfterTheMainQueueRuns)
{
    SbcSidebar lib;
    auto& coordinator = lib.start();
    EXPECT_TRUE(coordinator.sourceTags().empty());
    Preferences::shared().set(true, Preferences::importSystemFonts());
    sbcDrain();
    EXPECT_EQ(sbcIdList(coordinator.sourceTags()), Names{"//font-book"});
    const auto fontBookNode = coordinator.treeBuilder().cache().count(Tag::fontBook());
    EXPECT_EQ(fontBookNode, 1u) << "the rebuild that follows puts the source into the tree";
}

TEST(SidebarCoordinator, RebuildsScheduledInOneTurnBuildTheTreeOnce)
{
    SbcSidebar lib;
    lib.userTag("Work");
    auto& coordinator = lib.start();
    lib.tagStorage->userTagReads = 0;
    lib.controller.reloads = 0;

    coordinator.scheduleRebuild(false);
    coordinator.scheduleRebuild(false);
    EXPECT_EQ(lib.controller.reloads, 0) << "a rebuild never happens inside the call that schedules it";
    sbcDrain();
    EXPECT_EQ(lib.controller.reloads, 2);
    EXPECT_EQ(lib.tagStorage->userTagReads, 1);
    EXPECT_TRUE(coordinator.treeBuilder().cache().count(Tag::custom("Work")));

    // A reload without a scheduled rebuild reinstalls the same tree.
    lib.controller.reloadTree();
    EXPECT_EQ(lib.tagStorage->userTagReads, 1);

    // The tags menu's tree is built on demand, once per scheduled rebuild.
    auto menu = coordinator.tagsMenu();
    ASSERT_TRUE(menu.root);
    EXPECT_EQ(menu.root, coordinator.menuTreeBuilder().root());
    coordinator.tagsMenu();
    EXPECT_EQ(lib.tagStorage->userTagReads, 2);

    coordinator.scheduleRebuild(false);
    sbcDrain();
    EXPECT_EQ(lib.tagStorage->userTagReads, 3);
}

TEST(SidebarCoordinator, ResettingTheCacheMakesNewNodesAndKeepingItKeepsThem)
{
    SbcSidebar lib;
    lib.userTag("Work");
    auto& coordinator = lib.start();
    auto before = coordinator.treeBuilder().cache().at(Tag::custom("Work"));
    coordinator.scheduleRebuild(false);
    sbcDrain();
    EXPECT_EQ(coordinator.treeBuilder().cache().at(Tag::custom("Work")), before);
    coordinator.scheduleRebuild(true);
    sbcDrain();
    EXPECT_NE(coordinator.treeBuilder().cache().at(Tag::custom("Work")), before);
}

TEST(SidebarCoordinator, StoringAUserTagRebuildsTheTree)
{
    SbcSidebar lib;
    auto& coordinator = lib.start();
    EXPECT_FALSE(coordinator.treeBuilder().cache().count(Tag::custom("Later")));
    lib.userTag("Later");
    drainMainQueue([&] { return coordinator.treeBuilder().cache().count(Tag::custom("Later")) > 0; }, 2000ms);
    EXPECT_TRUE(coordinator.treeBuilder().cache().count(Tag::custom("Later")));
}

TEST(SidebarCoordinator, SelectStoresWhatItIsGivenAndTellsTheListAsGiven)
{
    SbcSidebar lib;
    auto& coordinator = lib.start();
    const Tag a = Tag::custom("a");

    coordinator.select({a, a});
    EXPECT_EQ(sbcIds(coordinator.selection()), TagSet{"a"});
    ASSERT_EQ(lib.delegate->shown.size(), 1u);
    EXPECT_EQ(sbcIdList(lib.delegate->shown.back().tags), (Names{"a", "a"}));
    EXPECT_TRUE(lib.delegate->shown.back().previous.empty());

    coordinator.select({});
    EXPECT_TRUE(coordinator.selection().empty()) << "select has no fallback to all";
    EXPECT_TRUE(lib.delegate->shown.back().tags.empty());
    EXPECT_EQ(sbcIdList(lib.delegate->shown.back().previous), Names{"a"});
    EXPECT_EQ(lib.controller.applies, 2);
}

TEST(SidebarCoordinator, UpdateSelectionTable)
{
    const Tag t = Tag::custom("t");
    const Tag u = Tag::custom("u");
    const Tag a = Tag::custom("a");
    struct Case {
        const char* name;
        std::vector<Tag> selected;
        std::vector<Tag> adding;
        std::vector<Tag> removing;
        bool replacing;
        TagSet expected;
        bool controllerAsked;
    };
    const std::vector<Case> cases = {
        {"removing the only tag falls back to all", {t}, {}, {t}, false, {"glyphora/all"}, true},
        {"removing t takes its selected inverse", {Tag::inverse(t), u}, {}, {t}, false, {"u"}, false},
        {"removing an inverse takes its selected inner tag", {t, u}, {}, {Tag::inverse(t)}, false, {"u"}, false},
        {"replacing keeps only the added tag", {t, u}, {a}, {}, true, {"a"}, false},
        {"adding keeps the others", {t}, {u}, {}, false, {"t", "u"}, false},
        {"replacing with nothing falls back to all", {t, u}, {}, {}, true, {"glyphora/all"}, true},
        {"an inverse is an entry of its own", {t}, {Tag::inverse(t)}, {}, false, {"t", "!t"}, false},
    };
    for (const auto& c : cases) {
        SbcSidebar lib;
        auto& coordinator = lib.start();
        coordinator.select(c.selected);
        const int applies = lib.controller.applies;
        lib.delegate->shown.clear();

        coordinator.updateSelection(c.adding, c.removing, c.replacing);
        EXPECT_EQ(sbcIds(coordinator.selection()), c.expected) << c.name;
        EXPECT_EQ(lib.controller.applies - applies, c.controllerAsked ? 1 : 0) << c.name;
        ASSERT_EQ(lib.delegate->shown.size(), 1u) << c.name;
        EXPECT_EQ(sbcIds(lib.delegate->shown[0].tags), c.expected) << c.name;
        EXPECT_EQ(sbcIds(lib.delegate->shown[0].previous), sbcIds(c.selected)) << c.name;
    }
}

TEST(SidebarCoordinator, RenamingASelectedTagSelectsItUnderItsNewName)
{
    SbcSidebar lib;
    const Tag work = lib.userTag("Work");
    const Tag home = lib.userTag("Home");
    lib.userTag("Taken");
    auto& coordinator = lib.start();
    coordinator.select({work, home});
    lib.delegate->shown.clear();

    EXPECT_TRUE(coordinator.rename(work, "Office"));
    EXPECT_EQ(sbcIds(coordinator.selection()), (TagSet{"Home", "Office"}));
    ASSERT_EQ(lib.delegate->shown.size(), 1u);
    EXPECT_EQ(sbcIdList(lib.delegate->shown[0].tags).back(), "Office");

    // An unselected tag is renamed quietly.
    const Tag other = lib.userTag("Other");
    EXPECT_TRUE(coordinator.rename(other, "Else"));
    EXPECT_EQ(lib.delegate->shown.size(), 1u);

    // Refusals leave the selection as it was.
    LogLines log;
    EXPECT_FALSE(coordinator.rename(home, "Taken"));
    EXPECT_FALSE(coordinator.rename(Tag::custom("Missing"), "Found"));
    EXPECT_TRUE(log.has({"Could not find tag to rename", "Missing"}));
    EXPECT_EQ(sbcIds(coordinator.selection()), (TagSet{"Home", "Office"}));
    EXPECT_EQ(lib.userTagNames(), (Names{"Else", "Home", "Office", "Taken"}));
}

TEST(SidebarCoordinator, DroppingTagsNestsThemUnderTheTargetOrAtTheTop)
{
    {
        SbcSidebar lib;
        const Tag a = lib.userTag("a");
        const Tag b = lib.userTag("b");
        auto& coordinator = lib.start();
        EXPECT_TRUE(coordinator.performDrop(sbcTagDrop({b}), a, DragOperations::move));
        EXPECT_EQ(lib.userTagNames(), (Names{"a", "a/b"}));
        EXPECT_TRUE(coordinator.performDrop(sbcTagDrop({Tag::custom("a/b")}), std::nullopt, DragOperations::move));
        EXPECT_EQ(lib.userTagNames(), (Names{"a", "b"}));
    }
    {
        // The second of three cannot move (its new name is taken): the first
        // stays moved, the third is not tried, and the drop fails.
        SbcSidebar lib;
        const Tag p = lib.userTag("p");
        lib.userTag("p/y");
        const Tag x = lib.userTag("x");
        const Tag y = lib.userTag("q/y");
        const Tag z = lib.userTag("z");
        auto& coordinator = lib.start();
        EXPECT_FALSE(coordinator.performDrop(sbcTagDrop({x, y, z}), p, DragOperations::move));
        EXPECT_EQ(lib.userTagNames(), (Names{"p", "p/x", "p/y", "q", "q/y", "z"}));
    }
}

TEST(SidebarCoordinator, DroppingFilesOrFontsTable)
{
    const Tag t = Tag::custom("t");
    const Tag notT = Tag::inverse(t);
    struct Case {
        const char* name;
        SidebarDrop drop;
        std::optional<Tag> target;
        DragOperation operation;
        std::optional<std::optional<Tag>> imported; // the tag the import got, when there was one
        std::optional<Tag> applied;
    };
    const SidebarDrop files = sbcFileDrop({"/home/u/a.ttf"});
    const SidebarDrop fonts = sbcFontDrop({"f1", "f2"});
    const std::vector<Case> cases = {
        {"files below the rows", files, std::nullopt, DragOperations::copy, std::optional<Tag>{}, {}},
        {"files on a tag", files, t, DragOperations::copy, std::optional<Tag>{t}, {}},
        {"files on a tag with Alt", files, t, DragOperations::deleteOperation, std::optional<Tag>{notT}, {}},
        {"files on an inverse with Alt", files, notT, DragOperations::deleteOperation, std::optional<Tag>{t}, {}},
        {"fonts below the rows", fonts, std::nullopt, DragOperations::copy, std::optional<Tag>{}, {}},
        {"fonts on a tag", fonts, t, DragOperations::copy, {}, t},
        {"fonts on an inverse", fonts, notT, DragOperations::copy, {}, t},
        {"fonts on a tag with Alt", fonts, t, DragOperations::deleteOperation, {}, notT},
        {"fonts on an inverse with Alt", fonts, notT, DragOperations::deleteOperation, {}, t},
    };
    for (const auto& c : cases) {
        SbcSidebar lib;
        auto& coordinator = lib.start();
        EXPECT_TRUE(coordinator.performDrop(c.drop, c.target, c.operation)) << c.name;
        if (c.imported) {
            ASSERT_EQ(lib.delegate->imports.size(), 1u) << c.name;
            EXPECT_EQ(lib.delegate->imports[0].files, c.drop.filePaths) << c.name;
            EXPECT_EQ(lib.delegate->imports[0].tag, *c.imported) << c.name;
        } else {
            EXPECT_TRUE(lib.delegate->imports.empty()) << c.name;
        }
        if (c.applied) {
            ASSERT_EQ(lib.fontActions->applied.size(), 1u) << c.name;
            EXPECT_EQ(lib.fontActions->applied[0].first, *c.applied) << c.name;
            EXPECT_EQ(lib.fontActions->applied[0].second, (Names{"f1", "f2"})) << c.name;
        } else {
            EXPECT_TRUE(lib.fontActions->applied.empty()) << c.name;
        }
    }
}

TEST(SidebarCoordinator, ADropThatNobodyTakesReportsFailure)
{
    SbcSidebar lib;
    lib.delegate.reset();
    auto& coordinator = lib.start();
    EXPECT_FALSE(coordinator.performDrop(sbcFileDrop({"/home/u/a.ttf"}), Tag::custom("t"), DragOperations::copy));
    EXPECT_FALSE(coordinator.performDrop(sbcFileDrop({"/home/u/a.ttf"}), std::nullopt, DragOperations::copy));
}

TEST(SidebarCoordinator, DragFeedbackTable)
{
    const Tag a = Tag::custom("A");
    const Tag b = Tag::custom("B");
    struct Case {
        const char* name;
        Names fonts;
        TagSet highlights;
    };
    const std::vector<Case> cases = {
        {"one font: its own usable tags but the collection and activation ones", {"f1"}, {"A", "B", "glyphora/all"}},
        {"the tags all fonts share", {"f1", "f2", "f3"}, {"A", "glyphora/all"}},
        {"fonts sharing nothing", {"f3", "f4"}, {"glyphora/all"}},
        {"a font deleted meanwhile carries nothing", {"f1", "gone"}, {"glyphora/all"}},
    };
    for (const auto& c : cases) {
        SbcSidebar lib;
        lib.userTag("A");
        lib.userTag("B");
        lib.userTag("C");
        std::map<std::string, ManagedFont> fonts;
        const auto face = fixtureFace("GlyphoraTest-Regular.ttf");
        fonts["f1"] = lib.add(face, "f1", {}, false, {"A", "B", "quick-collection", "glyphora/active"});
        fonts["f2"] = lib.add(face, "f2", {}, false, {"A", "B"});
        fonts["f3"] = lib.add(face, "f3", {}, false, {"A", "C"});
        fonts["f4"] = lib.add(face, "f4", {}, false, {"B"});
        fonts["gone"] = lib.add(face, "gone", {}, false, {"A", "B"});
        lib.db->write([&] { lib.db->remove<ManagedFont>(fonts["gone"].key); });

        lib.controller.cells = {SbcCell(Tag::all()),         SbcCell(a),
                                SbcCell(b),                  SbcCell(Tag::custom("C"), TagHighlight::highlighted),
                                SbcCell(Tag::quickCollection()), SbcCell(std::nullopt, TagHighlight::highlighted)};
        auto& coordinator = lib.start();
        std::vector<ManagedFont> dragged;
        for (const auto& id : c.fonts)
            dragged.push_back(fonts[id]);
        coordinator.updateDragFeedback(FontKeys::of(dragged));
        EXPECT_EQ(sbcIds(coordinator.highlights()), c.highlights) << c.name;

        const auto& cells = lib.controller.cells;
        EXPECT_EQ(cells[0].value, TagHighlight::inactive) << c.name << ": all is not the user's to apply";
        EXPECT_EQ(cells[1].value, c.highlights.count("A") ? TagHighlight::highlighted : TagHighlight::none) << c.name;
        EXPECT_EQ(cells[2].value, c.highlights.count("B") ? TagHighlight::highlighted : TagHighlight::none) << c.name;
        EXPECT_EQ(cells[3].value, TagHighlight::highlighted) << c.name << ": a tag not shared is left as it is";
        EXPECT_EQ(cells[4].value, TagHighlight::none) << c.name << ": the quick collection is never highlighted";
        EXPECT_EQ(cells[5].value, TagHighlight::highlighted) << c.name << ": a cell without a tag is skipped";

        coordinator.endDragFeedback();
        EXPECT_TRUE(coordinator.highlights().empty());
        for (const auto& cell : cells)
            EXPECT_EQ(cell.value, TagHighlight::none) << c.name;
    }
}

TEST(SidebarCoordinator, DragFeedbackWithoutFontsChangesNothing)
{
    SbcSidebar lib;
    lib.controller.cells = {SbcCell(Tag::all())};
    auto& coordinator = lib.start();
    coordinator.updateDragFeedback({});
    EXPECT_TRUE(coordinator.highlights().empty());
    EXPECT_EQ(lib.controller.cells[0].value, TagHighlight::none);
}

TEST(SidebarCoordinator, HighlightRuleForCellsMadeDuringADrag)
{
    const std::unordered_set<Tag> dragging = {Tag::all(), Tag::custom("A")};
    EXPECT_EQ(SidebarCoordinator::highlight(Tag::custom("A"), {}), TagHighlight::none);
    EXPECT_EQ(SidebarCoordinator::highlight(Tag::all(), dragging), TagHighlight::inactive);
    EXPECT_EQ(SidebarCoordinator::highlight(Tag::inverse(Tag::active()), dragging), TagHighlight::inactive);
    EXPECT_EQ(SidebarCoordinator::highlight(Tag::custom("A"), dragging), TagHighlight::highlighted);
    EXPECT_EQ(SidebarCoordinator::highlight(Tag::custom("B"), dragging), TagHighlight::none);
}

TEST(SidebarCoordinator, ToggleHiddenAppendsOrRemovesEveryCopyOfTheKey)
{
    SbcSidebar lib;
    auto& coordinator = lib.start();
    auto hidden = [] { return Preferences::shared().stringArray(Preferences::hiddenTags()); };
    const Names defaults = hidden();
    ASSERT_EQ(defaults, (Names{"#glyphora/active/temporary", "#quick-collection", "#!glyphora/active"}));

    coordinator.toggleHidden(Tag::custom("Work"));
    Names expected = defaults;
    expected.push_back("#Work");
    EXPECT_EQ(hidden(), expected);
    coordinator.toggleHidden(Tag::custom("Work"));
    EXPECT_EQ(hidden(), defaults) << "toggling twice changes nothing";

    Preferences::shared().set(Names{"#Work", "#quick-collection", "#Work"}, Preferences::hiddenTags());
    coordinator.toggleHidden(Tag::custom("Work"));
    EXPECT_EQ(hidden(), Names{"#quick-collection"});
}

TEST(SidebarCoordinator, HidingATagRebuildsTheTreeWithoutIt)
{
    SbcSidebar lib;
    auto& coordinator = lib.start();
    auto shown = [&] {
        for (const auto& child : coordinator.treeBuilder().root()->children())
            if (child->tag() == Tag::recent())
                return true;
        return false;
    };
    ASSERT_TRUE(shown()) << coordinator.treeBuilder().root()->description();
    coordinator.toggleHidden(Tag::recent());
    sbcDrain();
    EXPECT_FALSE(shown());
    coordinator.toggleHidden(Tag::recent());
    sbcDrain();
    EXPECT_TRUE(shown());
}

TEST(SidebarCoordinator, CreateTagReturnsTheStoredNameOrNothing)
{
    SbcSidebar lib;
    auto& coordinator = lib.start();
    auto made = coordinator.createTag("Work");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->id(), "Work");
    EXPECT_EQ(lib.userTagNames(), Names{"Work"});
    EXPECT_FALSE(coordinator.createTag("   "));
}

TEST(SidebarCoordinator, RemovingTagsTakesThemOutOfTheSelectionFirst)
{
    SbcSidebar lib;
    const Tag work = lib.userTag("Work");
    lib.userTag("Home");
    auto& coordinator = lib.start();
    coordinator.select({work});
    coordinator.remove({work});
    drainMainQueue([&] { return lib.userTagNames() == Names{"Home"}; }, 2000ms);
    EXPECT_EQ(lib.userTagNames(), Names{"Home"});
    EXPECT_EQ(sbcIds(coordinator.selection()), TagSet{"glyphora/all"});
    EXPECT_EQ(lib.controller.alerts->titles().size(), 1u);
}

TEST(SidebarCoordinator, ClearAndRefreshReachTheirActions)
{
    SbcSidebar lib;
    auto& coordinator = lib.start();
    coordinator.clear(Tag::quickCollection());
    EXPECT_EQ(lib.fontActions->cleared, std::vector<Tag>{Tag::quickCollection()});

    const Tag folder = Tag::fromDirectoryPath("/srv/Fonts");
    coordinator.refresh(folder);
    ASSERT_EQ(lib.delegate->refreshed, std::vector<Tag>{folder});
    lib.tagStorage->userTagReads = 0;
    lib.delegate->pendingSettle();
    sbcDrain();
    EXPECT_EQ(lib.tagStorage->userTagReads, 1) << "a settled refresh rebuilds the tree";
}
