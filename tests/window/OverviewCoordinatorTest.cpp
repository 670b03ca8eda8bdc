// The overview coordinator over fake controllers, a fake router and fake
// loaders, with the real storage facade over a scratch library: titles, the
// scroll memory of the Quick Collection, filters that do not reload, the
// fields of the loaded source, display swaps, background loads and the
// detail of fonts on and off screen.

#include "../library/LibraryTestSupport.h"

#include "foundation/Preferences.h"
#include "library/EmptyContainer.h"
#include "library/FontFilters.h"
#include "base/dispatch/MainQueue.h"
#include "window/OverviewCoordinator.h"

#include "ScriptedAlerts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace glyphora {
namespace {

struct OverviewTags final : MainStorage::TagQueries {
    std::set<std::string> collected;
    std::optional<ManagedTag> storedTag(const Tag&) override { return std::nullopt; }
    StorePredicate predicate(const Tag& tag) override
    {
        return StorePredicate::any("tags.name", StorePredicate::Operator::equal, tag.id());
    }
    bool font(const ManagedFont& font, const Tag& tag) override
    {
        return tag == Tag::quickCollection() && collected.count(font.id);
    }
    Ordering savedOrdering() override { return Ordering::saved(); }
    std::vector<SortDescriptor> familySort() override { return {}; }
};

struct OverviewFakeCell final : OverviewCell {
    std::optional<FontItem> item;
    std::optional<FontItem> fontItem() const override { return item; }
};

FontItem overviewItem(const std::string& id) { return FontItem(id, nullptr, {}, {}, {}); }

struct OverviewFakeController final : OverviewControlling {
    std::string kind;
    GridScrollPos position = GridScrollPos::top();
    DisplayConfig config;
    Size size{120, 90};
    std::map<std::string, std::shared_ptr<OverviewFakeCell>> cells;
    std::vector<std::string> calls;
    std::vector<GridReveal> reveals;
    std::vector<std::shared_ptr<Container>> containers;

    GridScrollPos scrollPosition() const override { return position; }
    Size cellSize() const override { return size; }
    DisplayConfig displayConfig() const override { return config; }
    std::shared_ptr<OverviewCell> cell(const std::string& fontID) const override
    {
        auto found = cells.find(fontID);
        return found == cells.end() ? nullptr : found->second;
    }
    void setContainer(std::shared_ptr<Container> container, const GridReveal& reveal) override
    {
        calls.push_back("container");
        containers.push_back(std::move(container));
        reveals.push_back(reveal);
    }
    void showMessage(const OverviewMessage& message) override
    {
        calls.push_back(message.kind == OverviewMessage::Kind::empty ? "empty" : "loading");
    }
    void setMainFont(const std::optional<FontItem>& item, const std::optional<ManagedFont>&) override
    {
        calls.push_back("main " + (item ? item->id() : std::string("none")));
    }
};

struct OverviewFakeViews final : OverviewViews {
    std::vector<std::shared_ptr<OverviewFakeController>> made;
    std::vector<DetachedCellSpec> detached;
    OverviewDelegate* delegate = nullptr;

    std::shared_ptr<OverviewControlling> make(OverviewDelegate& owner, std::string kind)
    {
        delegate = &owner;
        made.push_back(std::make_shared<OverviewFakeController>());
        made.back()->kind = std::move(kind);
        return made.back();
    }
    std::shared_ptr<OverviewControlling> makeTableController(OverviewDelegate& owner) override
    {
        return make(owner, "list");
    }
    std::shared_ptr<OverviewControlling> makeGridController(OverviewDelegate& owner) override
    {
        return make(owner, "grid");
    }
    std::shared_ptr<OverviewCell> makeDetachedCell(const DetachedCellSpec& spec) override
    {
        detached.push_back(spec);
        auto cell = std::make_shared<OverviewFakeCell>();
        cell->item = spec.item;
        return cell;
    }
};

struct OverviewFakeRouter final : OverviewRouting {
    int notified = 0;
    std::vector<std::shared_ptr<OverviewControlling>> replacements;
    void notifyDelegate() override { ++notified; }
    void replaceRoot(std::shared_ptr<OverviewControlling> controller, std::function<void()> completion) override
    {
        replacements.push_back(std::move(controller));
        completion();
    }
};

struct OverviewFakeDetail final : DetailOpening {
    std::vector<Request> opened;
    void openDetail(const Request& request) override { opened.push_back(request); }
};

struct OverviewFakeLoader final : OverviewLoader {
    Overview::Source source;
    GridReveal revealed;
    OverviewPresenting* presenter = nullptr;
    std::function<void()> onReady;
    bool cancelled = false;
    bool loaded = false;

    void setPresenter(OverviewPresenting* p) override { presenter = p; }
    void setOnReady(std::function<void()> handler) override { onReady = std::move(handler); }
    bool isLoadingCancelled() const override { return cancelled; }
    void cancel() override { cancelled = true; }
    void load() override { loaded = true; }
    const GridReveal& reveal() const override { return revealed; }

    // What a real loader does once its result is there.
    void ready(std::shared_ptr<Container> container)
    {
        if (cancelled)
            return;
        if (auto handler = std::exchange(onReady, nullptr))
            handler();
        if (presenter)
            presenter->presentContainer(std::move(container), revealed);
    }
};

struct OverviewFixture : testing::LibraryFixture {
    std::shared_ptr<OverviewTags> tagQueries = std::make_shared<OverviewTags>();
    std::shared_ptr<MainStorage> storage =
        MainStorage::make(std::make_shared<PersistentStore::Store>(database), tagQueries, bookmarkManager);
    std::shared_ptr<OverviewFakeRouter> router = std::make_shared<OverviewFakeRouter>();
    std::shared_ptr<OverviewFakeViews> views = std::make_shared<OverviewFakeViews>();
    std::shared_ptr<OverviewFakeDetail> detail = std::make_shared<OverviewFakeDetail>();
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerter = std::make_shared<glyphora::testing::ScriptedAlerts>(glyphora::testing::ScriptedAlerts::Answering::never);
    // Owned by the coordinator, which lets go of them only through the main
    // queue, drained when the fixture ends.
    std::vector<OverviewFakeLoader*> loaders;
    Preferences& prefs = Preferences::shared();
    std::shared_ptr<OverviewCoordinator> coordinator;
    std::shared_ptr<FontActing> fontActions;

    OverviewFixture()
    {
        prefs.set(false, Preferences::overviewTable());
        prefs.set(false, Preferences::showList());
        prefs.set(true, Preferences::collapseFamilies());
        prefs.set(false, Preferences::hideMissingGlyphs());
        prefs.set("name", Preferences::ordering());
        prefs.set(0, Preferences::cellActionPrimary());
    }
    ~OverviewFixture()
    {
        coordinator.reset();
        drainMainQueue();
    }

    // Fake loaders unless the test names its own.
    OverviewCoordinator& make(OverviewLoader::Factory makeLoader = {})
    {
        OverviewCoordinator::Services services{router, storage, alerter, views, detail, std::move(makeLoader), &prefs,
                                                fontActions};
        if (!services.makeLoader)
            services.makeLoader = [this](const Overview::Source& source,
                                     const GridReveal& reveal) -> std::unique_ptr<OverviewLoader> {
            auto loader = std::make_unique<OverviewFakeLoader>();
            loader->source = source;
            loader->revealed = reveal;
            loaders.push_back(loader.get());
            return loader;
        };
        coordinator = OverviewCoordinator::make(std::move(services));
        return *coordinator;
    }
    OverviewFakeController& controller() { return *views->made.back(); }
    OverviewFakeLoader& lastLoader() { return *loaders.back(); }
};

std::shared_ptr<const FontPredicatable> overviewFilter(const std::string& id)
{
    return std::make_shared<const QueryFilter>(StorePredicate::compare("id", StorePredicate::Operator::equal, id));
}

} // namespace

TEST(OverviewCoordinator, TitleNamesTheFirstTagAndCountsTheOthers)
{
    OverviewFixture f;
    auto& coordinator = f.make();
    struct Case {
        std::vector<Tag> tags;
        std::string title;
    };
    const std::vector<Case> cases{
        {{}, "Glyphora"},
        {{Tag::custom("Serif")}, "#Serif"},
        {{Tag::custom("Serif"), Tag::custom("Sans")}, "#Serif +1"},
        {{Tag::custom("Serif"), Tag::custom("Sans"), Tag::custom("Mono")}, "#Serif +2"},
        // Built-in sources and folders read as their titles, not their ids.
        {{Tag::all()}, "#All"},
        {{Tag::inverse(Tag::user())}, "#System"},
        {{Tag::fontBook()}, "#System Fonts"},
        {{Tag::manual()}, "#Manual Imports"},
        {{Tag::fromDirectoryPath("/home/a/My Fonts")}, "#My Fonts"},
        {{Tag::custom("Clients/Acme")}, "#Acme"},
        {{Tag::inverse(Tag::active()), Tag::all()}, "#Deactivated +1"},
    };
    for (const auto& c : cases) {
        const int before = f.router->notified;
        coordinator.setTags(c.tags, {});
        EXPECT_EQ(coordinator.title(), c.title);
        // The title item hears of every change of source.
        EXPECT_EQ(f.router->notified, before + 1);
    }
}

TEST(OverviewCoordinator, QuickCollectionAndStraightBackRestoresTheScrollPosition)
{
    OverviewFixture f;
    auto& coordinator = f.make();
    const Tag folder = Tag::directory("//home/user/Fonts");
    const GridScrollPos deep{12, 0.25, std::nullopt};

    coordinator.setTags({folder}, {});
    EXPECT_EQ(f.lastLoader().revealed, GridReveal::top());
    f.controller().position = deep;

    coordinator.setTags({Tag::quickCollection()}, {});
    EXPECT_EQ(f.lastLoader().revealed, GridReveal::top());
    f.controller().position = GridScrollPos{3, 0.0, std::nullopt};

    coordinator.setTags({folder}, {});
    EXPECT_EQ(f.lastLoader().revealed, GridReveal::animated(deep));

    // Folder, Quick Collection, another tag, folder: the memory is gone.
    f.controller().position = deep;
    coordinator.setTags({Tag::quickCollection()}, {});
    coordinator.setTags({Tag::custom("Other")}, {});
    coordinator.setTags({folder}, {});
    EXPECT_EQ(f.lastLoader().revealed, GridReveal::top());
}

TEST(OverviewCoordinator, FiltersWithTheSamePredicatesInAnotherOrderDoNotReload)
{
    OverviewFixture f;
    auto& coordinator = f.make();
    coordinator.setTags({Tag::custom("Serif")}, {overviewFilter("a"), overviewFilter("b")});
    const auto loads = f.loaders.size();

    coordinator.setFilters({overviewFilter("b"), overviewFilter("a")});
    EXPECT_EQ(f.loaders.size(), loads);

    // A different list, even of the same length, loads at the top without animation.
    coordinator.setFilters({overviewFilter("b"), overviewFilter("c")});
    ASSERT_EQ(f.loaders.size(), loads + 1);
    EXPECT_EQ(f.lastLoader().revealed, GridReveal::position(GridScrollPos::top()));
    coordinator.setFilters({overviewFilter("b")});
    EXPECT_EQ(f.loaders.size(), loads + 2);
}

// The start lists every font, and the sidebar then restores its selection,
// most often every font again: while the first load has shown nothing, the
// same list keeps it rather than reading the library again. Anything else
// loads anew, as does the same list once the first one has shown.
TEST(OverviewCoordinator, TheSameListAgainWhileItLoadsKeepsItsLoad)
{
    struct Case {
        const char* what;
        std::function<void(OverviewFixture&, OverviewCoordinator&)> then;
        bool keeps;
    };
    const Tag serif = Tag::custom("Serif");
    const std::vector<Case> cases{
        {"the same tags", [&](auto&, auto& c) { c.setTags({serif}, {}); }, true},
        {"the same tags twice more",
         [&](auto&, auto& c) {
             c.setTags({serif}, {});
             c.setTags({serif}, {});
         },
         true},
        {"other tags", [](auto&, auto& c) { c.setTags({Tag::custom("Sans")}, {}); }, false},
        {"the same tags with a filter", [&](auto&, auto& c) { c.setTags({serif}, {overviewFilter("a")}); }, false},
        {"the same tags once the list showed",
         [&](auto& f, auto& c) {
             f.lastLoader().ready(std::make_shared<EmptyContainer>());
             c.setTags({serif}, {});
         },
         false},
        {"the same tags once it showed its empty state",
         [&](auto& f, auto& c) {
             f.lastLoader().presenter->presentMessage({OverviewMessage::Kind::empty, "No Fonts", {}});
             c.setTags({serif}, {});
         },
         false},
        {"the same tags after another list",
         [&](auto&, auto& c) {
             c.setTags({Tag::custom("Sans")}, {});
             c.setTags({serif}, {});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverviewFixture f;
        auto& coordinator = f.make();
        coordinator.setTags({serif}, {});
        OverviewFakeLoader* first = &f.lastLoader();
        // What the real loader shows until its first result.
        first->presenter->presentMessage({OverviewMessage::Kind::loading, {}});
        const int notified = f.router->notified;
        c.then(f, coordinator);
        EXPECT_GT(f.router->notified, notified); // the title hears of it all the same
        if (c.keeps) {
            EXPECT_EQ(f.loaders.size(), 1u);
            EXPECT_FALSE(first->cancelled);
            EXPECT_NE(first->presenter, nullptr);
        } else {
            EXPECT_GT(f.loaders.size(), 1u);
            EXPECT_EQ(f.lastLoader().source.tags, coordinator.tags());
            EXPECT_FALSE(f.lastLoader().cancelled);
        }
    }
}

TEST(OverviewCoordinator, FilteredLoadWaitsInTheBackgroundUntilReady)
{
    OverviewFixture f;
    auto& coordinator = f.make();
    coordinator.setTags({Tag::custom("Serif")}, {});
    auto& shown = f.lastLoader();
    ASSERT_NE(shown.presenter, nullptr);
    auto first = std::make_shared<EmptyContainer>();
    shown.ready(first);
    EXPECT_EQ(f.controller().calls, std::vector<std::string>{"container"});

    coordinator.setFilters({overviewFilter("a")});
    auto& waiting = f.lastLoader();
    EXPECT_TRUE(waiting.loaded);
    EXPECT_EQ(waiting.presenter, nullptr);
    // The shown list is cancelled and stays in place.
    EXPECT_TRUE(shown.cancelled);
    EXPECT_EQ(f.controller().calls, std::vector<std::string>{"container"});

    auto filtered = std::make_shared<EmptyContainer>();
    waiting.ready(filtered);
    EXPECT_EQ(f.controller().calls, (std::vector<std::string>{"container", "container"}));
    EXPECT_EQ(f.controller().containers.back(), filtered);
    EXPECT_EQ(f.controller().reveals.back(), GridReveal::position(GridScrollPos::top()));
    // The ready load presents from now on.
    EXPECT_NE(waiting.presenter, nullptr);

    // A new load cancels a background load before it is ready.
    coordinator.setFilters({overviewFilter("b")});
    auto& superseded = f.lastLoader();
    coordinator.setFilters({overviewFilter("c")});
    EXPECT_TRUE(superseded.cancelled);
    EXPECT_TRUE(waiting.cancelled);
}

TEST(OverviewCoordinator, SourceFieldsFollowThePreferences)
{
    struct Case {
        bool collapse;
        bool table;
        bool hideMissing;
        DisplayContent content;
        bool groupByFamily;
        Ordering::Subordering subordering;
        std::optional<std::string> missingGlyphs;
    };
    using S = Ordering::Subordering;
    const std::vector<Case> cases{
        {true, false, false, DisplayContent::text("Hamburg"), true, S::neutral, std::nullopt},
        {false, false, false, DisplayContent::text("Hamburg"), false, S::appearance, std::nullopt},
        {true, true, false, DisplayContent::text("Hamburg"), true, S::appearance, std::nullopt},
        {false, true, false, DisplayContent::text("Hamburg"), true, S::appearance, std::nullopt},
        {true, false, true, DisplayContent::text("Hamburg"), true, S::neutral, "Hamburg"},
        // Only a text can be missing glyphs; a dynamic sample filters nothing.
        {true, false, true, DisplayContent::dynamic(DisplayContent::Size::medium), true, S::neutral, std::nullopt},
    };
    for (const auto& c : cases) {
        OverviewFixture f;
        f.prefs.set(c.collapse, Preferences::collapseFamilies());
        f.prefs.set(c.table, Preferences::overviewTable());
        f.prefs.set(c.hideMissing, Preferences::hideMissingGlyphs());
        f.prefs.set("family", Preferences::ordering());
        auto& coordinator = f.make();
        EXPECT_EQ(f.controller().kind, c.table ? "list" : "grid");
        f.controller().config.content = c.content;
        coordinator.setTags({Tag::custom("Serif")}, {overviewFilter("a")});
        const auto& source = f.lastLoader().source;
        EXPECT_EQ(source.groupByFamily, c.groupByFamily);
        EXPECT_EQ(source.subordering, c.subordering);
        EXPECT_EQ(source.filterMissingGlyphs, c.missingGlyphs);
        EXPECT_EQ(source.ordering.key, Ordering::Key::family);
        EXPECT_EQ(source.tags, std::vector<Tag>{Tag::custom("Serif")});
        ASSERT_EQ(source.filters.size(), 1u);
        EXPECT_EQ(source.request().hidingText, c.missingGlyphs.value_or(""));
        EXPECT_FALSE(coordinator.isSortedByName());
    }
}

TEST(OverviewCoordinator, PreferencesReloadAtTheTopOrSwapTheController)
{
    OverviewFixture f;
    auto& coordinator = f.make();
    coordinator.setTags({Tag::custom("Serif")}, {});
    f.controller().position = GridScrollPos{7, 0.0, std::nullopt};

    for (auto write : std::vector<std::function<void()>>{
             [&] { f.prefs.set(false, Preferences::collapseFamilies()); },
             [&] { f.prefs.set(true, Preferences::hideMissingGlyphs()); },
             [&] { f.prefs.set("weight", Preferences::ordering()); },
         }) {
        auto& before = f.lastLoader();
        write();
        EXPECT_TRUE(before.cancelled);
        EXPECT_EQ(f.lastLoader().revealed, GridReveal::top());
    }
    EXPECT_EQ(f.views->made.size(), 1u);

    // Grid to column only changes the grid's layout; to list swaps the controller.
    Overview::save(Overview::Display::column, f.prefs);
    EXPECT_EQ(f.views->made.size(), 1u);
    Overview::save(Overview::Display::list, f.prefs);
    ASSERT_EQ(f.views->made.size(), 2u);
    EXPECT_EQ(f.controller().kind, "list");
    EXPECT_EQ(coordinator.controller(), f.views->made.back());
    ASSERT_EQ(f.router->replacements.size(), 1u);
    EXPECT_EQ(f.router->replacements.back(), f.views->made.back());
    EXPECT_EQ(f.lastLoader().revealed, GridReveal::top());
    EXPECT_NE(f.lastLoader().presenter, nullptr);
    f.lastLoader().ready(std::make_shared<EmptyContainer>());
    EXPECT_EQ(f.controller().calls, std::vector<std::string>{"container"});

    Overview::save(Overview::Display::grid, f.prefs);
    EXPECT_EQ(f.controller().kind, "grid");
}

TEST(OverviewCoordinator, DisplayIsSavedAsTwoPreferences)
{
    struct Case {
        bool table;
        bool list;
        Overview::Display display;
        bool tableAfter;
        bool listAfter;
    };
    using D = Overview::Display;
    const std::vector<Case> cases{
        {true, true, D::grid, false, false},   {false, false, D::column, false, true},
        {false, true, D::list, true, true},    {false, false, D::list, true, false},
        {true, false, D::column, false, true},
    };
    auto& prefs = Preferences::shared();
    for (const auto& c : cases) {
        prefs.set(c.table, Preferences::overviewTable());
        prefs.set(c.list, Preferences::showList());
        std::vector<std::string> notified;
        auto tableSub = prefs.notifier(Preferences::overviewTable()).subscribe([&](const Void&) {
            notified.push_back("overviewTable");
        });
        auto listSub =
            prefs.notifier(Preferences::showList()).subscribe([&](const Void&) { notified.push_back("showList"); });
        Overview::save(c.display, prefs);
        EXPECT_EQ(prefs.boolValue(Preferences::overviewTable()), c.tableAfter);
        EXPECT_EQ(prefs.boolValue(Preferences::showList()), c.listAfter);
        EXPECT_EQ(Overview::display(prefs), c.display);
        const std::vector<std::string> expected = c.display == D::list
                                                      ? std::vector<std::string>{"overviewTable"}
                                                      : std::vector<std::string>{"overviewTable", "showList"};
        EXPECT_EQ(notified, expected);
    }
}

TEST(OverviewCoordinator, DetailOfAFontOnScreenTakesItsCell)
{
    OverviewFixture f;
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    auto& coordinator = f.make();
    auto cell = std::make_shared<OverviewFakeCell>();
    cell->item = overviewItem("cff-0");
    f.controller().cells["cff-0"] = cell;

    coordinator.showDetail("cff-0", DetailTab::characters);
    ASSERT_EQ(f.detail->opened.size(), 1u);
    EXPECT_EQ(f.detail->opened[0].cell, cell);
    EXPECT_EQ(f.detail->opened[0].item.id(), "cff-0");
    EXPECT_EQ(f.detail->opened[0].tab, DetailTab::characters);
    ASSERT_TRUE(f.detail->opened[0].container);
    EXPECT_EQ(f.detail->opened[0].container->count(), 1u);
    EXPECT_TRUE(f.views->detached.empty());

    // The family opens on the previews of its styles.
    coordinator.showFamily(*cell->item, cell);
    EXPECT_EQ(f.detail->opened.back().tab, DetailTab::familyPreview);
}

TEST(OverviewCoordinator, DetailOfAFontNotOnScreenMakesADetachedCell)
{
    struct Case {
        std::int64_t primaryAction;
        bool inQuickCollection;
        std::optional<int> collectedState;
    };
    const std::vector<Case> cases{{0, true, std::nullopt}, {1, false, 0}, {2, true, 2}};
    for (const auto& c : cases) {
        OverviewFixture f;
        f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
        if (c.inQuickCollection)
            f.tagQueries->collected.insert("cff-0");
        f.prefs.set(c.primaryAction, Preferences::cellActionPrimary());
        auto& coordinator = f.make();
        f.controller().config.pointSize = 64;
        // A cell that shows another font (reused by the grid meanwhile) does not count.
        auto other = std::make_shared<OverviewFakeCell>();
        other->item = overviewItem("elsewhere");
        f.controller().cells["cff-0"] = other;

        coordinator.showDetail("cff-0");
        ASSERT_EQ(f.views->detached.size(), 1u);
        const auto& spec = f.views->detached[0];
        EXPECT_EQ(spec.item.id(), "cff-0");
        EXPECT_EQ(spec.title, spec.item.cached().localizedDisplayName.value_or(spec.item.cached().displayName));
        EXPECT_FALSE(spec.title.empty());
        EXPECT_EQ(spec.config.pointSize, 64);
        EXPECT_EQ(spec.size, (Size{120, 90}));
        EXPECT_EQ(spec.collectedState, c.collectedState);
        ASSERT_EQ(f.detail->opened.size(), 1u);
        EXPECT_FALSE(f.detail->opened[0].tab);
        EXPECT_EQ(f.detail->opened[0].cell->fontItem()->id(), "cff-0");
        EXPECT_TRUE(f.alerter->shown().empty());
    }
}

TEST(OverviewCoordinator, FontThatCannotBeLoadedShowsTheLoadErrorAlert)
{
    OverviewFixture f;
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "gone-");
    std::filesystem::remove(f.folder / "GlyphoraTestCFF-Regular.otf");
    auto& coordinator = f.make();

    coordinator.showDetail("no-such-id");
    ASSERT_EQ(f.alerter->shown().size(), 1u);
    EXPECT_EQ(f.alerter->shown()[0].messageText, "Could not load font");
    EXPECT_FALSE(f.alerter->shown()[0].informativeText.empty());
    // An unknown id has no file to name.
    EXPECT_FALSE(f.alerter->shown()[0].listAccessory);

    coordinator.showDetail("gone-0");
    ASSERT_EQ(f.alerter->shown().size(), 2u);
    ASSERT_TRUE(f.alerter->shown()[1].listAccessory);
    ASSERT_EQ(f.alerter->shown()[1].listAccessory->size(), 1u);
    EXPECT_NE(f.alerter->shown()[1].listAccessory->front().find("GlyphoraTestCFF-Regular.otf"), std::string::npos);

    EXPECT_TRUE(f.detail->opened.empty());
    EXPECT_TRUE(f.views->detached.empty());
}

TEST(OverviewCoordinator, ListDelegateAnswers)
{
    OverviewFixture f;
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    auto& coordinator = f.make();
    EXPECT_TRUE(coordinator.isSortedByName());
    EXPECT_FALSE(coordinator.mainFontIndex());
    auto quick = coordinator.quickCollection();
    ASSERT_TRUE(quick);
    EXPECT_EQ(coordinator.quickCollection(), quick);
    // It answers from the storage's tag checks.
    EXPECT_FALSE(quick->contains(f.font("cff-0")));
    f.tagQueries->collected.insert("cff-0");
    EXPECT_TRUE(quick->contains(f.font("cff-0")));

    coordinator.mainFontChanged(f.font("cff-0"));
    ManagedFont unknown;
    unknown.id = "missing";
    coordinator.mainFontChanged(unknown);
    EXPECT_EQ(f.controller().calls, (std::vector<std::string>{"main cff-0", "main none"}));

    // Without a cell the item's detail goes the way of its id.
    coordinator.showDetail(overviewItem("cff-0"), nullptr);
    ASSERT_EQ(f.views->detached.size(), 1u);
    auto cell = std::make_shared<OverviewFakeCell>();
    coordinator.showDetail(overviewItem("cff-0"), cell);
    EXPECT_EQ(f.detail->opened.back().cell, cell);
    EXPECT_EQ(f.views->detached.size(), 1u);
}

} // namespace glyphora

namespace glyphora {

// The loader over the library: its states reach the controller through the
// coordinator, and a renamed face is a change of the shown list, not a new
// list (the shown list follows its container itself).
TEST(OverviewCoordinator, LibraryLoaderPresentsLoadingRowsAndChanges)
{
    using namespace std::chrono_literals;
    OverviewFixture f;
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.store(f.copy("GlyphoraTest-Regular.ttf"), "ttf-");
    f.prefs.set(false, Preferences::collapseFamilies());
    auto& coordinator = f.make(OverviewLoader::libraryLoaders(f.storage, {}));
    auto& controller = f.controller();

    coordinator.setTags({}, {});
    EXPECT_EQ(controller.calls, std::vector<std::string>{"loading"});
    ASSERT_TRUE(drainMainQueue([&] { return controller.calls.size() >= 2; }, 10s));
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"loading", "container"}));
    EXPECT_EQ(controller.containers.back()->count(), 2u);
    EXPECT_EQ(controller.reveals.back(), GridReveal::top());

    f.database->write([&] {
        f.database->modify<ManagedFont>(f.font("ttf-0").key, [](ManagedFont& font) { font.displayName = "Renamed"; });
    });
    const std::shared_ptr<Container> shown = controller.containers.back();
    ASSERT_TRUE(drainMainQueue(
        [&] {
            for (std::size_t row = 0; row < shown->count(); ++row)
                if (shown->managed(row).displayName == "Renamed")
                    return true;
            return false;
        },
        10s));
    drainMainQueue([] { return false; }, 100ms);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"loading", "container"}));

    // A filtered load keeps the list until its result is there, then shows
    // it without a loading state.
    coordinator.setFilters({overviewFilter("cff-0")});
    EXPECT_EQ(controller.calls.size(), 2u);
    ASSERT_TRUE(drainMainQueue([&] { return controller.calls.size() >= 3; }, 10s));
    EXPECT_EQ(controller.calls.back(), "container");
    EXPECT_EQ(controller.containers.back()->count(), 1u);
    EXPECT_EQ(controller.reveals.back(), GridReveal::position(GridScrollPos::top()));

    // Nothing passes: the empty state.
    coordinator.setFilters({overviewFilter("nobody")});
    ASSERT_TRUE(drainMainQueue([&] { return controller.calls.size() >= 4; }, 10s));
    EXPECT_EQ(controller.calls.back(), "empty");
}

// A list that empties shows the empty state, and its rows again when fonts
// come back: the view showed no container in between, so it is given the list.
TEST(OverviewCoordinator, AListThatEmptiedShowsItsRowsWhenFontsComeBack)
{
    using namespace std::chrono_literals;
    OverviewFixture f;
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.prefs.set(false, Preferences::collapseFamilies());
    auto& coordinator = f.make(OverviewLoader::libraryLoaders(f.storage, {}));
    auto& controller = f.controller();
    coordinator.setTags({}, {});
    ASSERT_TRUE(drainMainQueue([&] { return controller.calls.back() == "container"; }, 10s));

    f.database->write([&] { f.database->remove<ManagedFont>(f.font("cff-0").key); });
    ASSERT_TRUE(drainMainQueue([&] { return controller.calls.back() == "empty"; }, 10s));

    f.store(f.copy("GlyphoraTest-Regular.ttf"), "ttf-");
    ASSERT_TRUE(drainMainQueue([&] { return controller.calls.back() == "container"; }, 10s))
        << "the list stayed empty: " << controller.calls.back();
    EXPECT_EQ(controller.containers.back()->count(), 1u);
}

} // namespace glyphora

namespace glyphora {
namespace {

std::vector<std::string> overviewShownIDs(const Container& container)
{
    std::vector<std::string> ids;
    for (std::size_t row = 0; row < container.count(); ++row)
        ids.push_back(container.managed(row).id);
    return ids;
}

} // namespace

// The in-memory orders that read more than the store: the location order
// asks a directory finder made for each load (so a folder linked since the
// last load counts), the activation order asks the system-font test.
TEST(OverviewCoordinator, LibraryLoadersSortByLocationAndByActivation)
{
    using namespace std::chrono_literals;
    OverviewFixture f;
    std::filesystem::create_directories(f.folder / "linked");
    const auto cffFile = f.copy("GlyphoraTestCFF-Regular.otf", "linked/GlyphoraTestCFF-Regular.otf");
    const auto ttfFile = f.copy("GlyphoraTest-Regular.ttf");
    f.store(cffFile, "cff-");
    f.store(ttfFile, "ttf-");
    f.prefs.set(false, Preferences::collapseFamilies());
    f.prefs.set(true, Preferences::orderingAscending());
    f.prefs.set("location", Preferences::ordering());

    std::filesystem::path systemFile;
    auto isSystemFile = [&](const std::filesystem::path& file) { return file == systemFile; };
    auto& coordinator =
        f.make(OverviewLoader::libraryLoaders(f.storage, OverviewLoader::librarySources(f.storage, isSystemFile)));
    auto& controller = f.controller();
    auto shown = [&](std::size_t containers) {
        EXPECT_TRUE(drainMainQueue([&] { return controller.containers.size() >= containers; }, 10s));
        return controller.containers.size() >= containers ? overviewShownIDs(*controller.containers.back())
                                                          : std::vector<std::string>{};
    };

    // Nothing linked: both fonts come from the system's font list, in path order.
    coordinator.setTags({}, {});
    EXPECT_EQ(shown(1), (std::vector<std::string>{"ttf-0", "cff-0"}));

    // The linked folder ("linked") is listed before the system's font list.
    testing::linkFolder(*std::make_shared<DirRepo>(f.database), (f.folder / "linked").string() + "/");
    coordinator.loadSource(GridReveal::top());
    EXPECT_EQ(shown(2), (std::vector<std::string>{"cff-0", "ttf-0"}));

    // Both active: the protected system font ranks after the font that is
    // only active, whichever of the two it is.
    ManagedTag active(Tag::active().id(), false, std::nullopt);
    f.database->write([&] {
        f.database->add(active);
        for (const char* id : {"cff-0", "ttf-0"})
            f.database->appendToList(ManagedFont::tags, f.font(id).key, active.key);
    });
    systemFile = cffFile;
    f.prefs.set("activation", Preferences::ordering());
    EXPECT_EQ(shown(3), (std::vector<std::string>{"ttf-0", "cff-0"}));
    systemFile = ttfFile;
    coordinator.loadSource(GridReveal::top());
    EXPECT_EQ(shown(4), (std::vector<std::string>{"cff-0", "ttf-0"}));
}

// A test that throws counts as "not a system font" and the sort goes on.
TEST(OverviewCoordinator, FailingSystemFontTestLeavesTheActivationOrderStanding)
{
    using namespace std::chrono_literals;
    OverviewFixture f;
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.store(f.copy("GlyphoraTest-Regular.ttf"), "ttf-");
    f.prefs.set(false, Preferences::collapseFamilies());
    f.prefs.set(true, Preferences::orderingAscending());
    f.prefs.set("activation", Preferences::ordering());
    auto failing = [](const std::filesystem::path&) -> bool { throw std::runtime_error("no font folders"); };
    auto& coordinator =
        f.make(OverviewLoader::libraryLoaders(f.storage, OverviewLoader::librarySources(f.storage, failing)));
    coordinator.setTags({}, {});
    auto& controller = f.controller();
    ASSERT_TRUE(drainMainQueue([&] { return !controller.containers.empty(); }, 10s));
    EXPECT_EQ(controller.containers.back()->count(), 2u);
}

// Without sources the two orders cannot be built: the load ends in the
// empty state instead of throwing out of the coordinator.
TEST(OverviewCoordinator, LoadWithoutOrderingSourcesShowsTheEmptyState)
{
    using namespace std::chrono_literals;
    OverviewFixture f;
    f.store(f.copy("GlyphoraTest-Regular.ttf"), "ttf-");
    for (const char* key : {"location", "activation"}) {
        f.prefs.set(key, Preferences::ordering());
        auto& coordinator = f.make(OverviewLoader::libraryLoaders(f.storage, {}));
        coordinator.setTags({}, {});
        auto& controller = f.controller();
        ASSERT_TRUE(drainMainQueue([&] { return !controller.calls.empty() && controller.calls.back() == "empty"; }, 10s))
            << key;
        EXPECT_TRUE(controller.containers.empty()) << key;
    }
}

} // namespace glyphora

namespace glyphora {
namespace {

struct OverviewRecordedActions final : FontActing {
    std::vector<std::tuple<std::size_t, bool, bool>> calls;
    void setActivation(const std::vector<ManagedFont>& fonts, bool on, bool temporarily) override
    {
        calls.emplace_back(fonts.size(), on, temporarily);
    }
};

} // namespace

// The lists' shared activation operations over the font actions: the badge
// switches on temporarily only while the preference asks for it and never
// switches off "temporarily"; activate is always lasting; without font
// actions or fonts nothing is asked.
TEST(OverviewCoordinator, ActivationOperationsGoToTheFontActions)
{
    OverviewFixture f;
    f.store(f.copy("GlyphoraTest-Regular.ttf"), "ttf-");
    auto actions = std::make_shared<OverviewRecordedActions>();
    f.fontActions = actions;
    auto& coordinator = f.make();
    const std::vector<ManagedFont> fonts{f.font("ttf-0")};
    struct Case {
        bool preferTemporary;
        bool on;
        bool temporarily;
    };
    const Case cases[] = {{false, true, false}, {true, true, true}, {true, false, false}, {false, false, false}};
    for (const auto& c : cases) {
        f.prefs.set(c.preferTemporary, Preferences::preferTemporaryActivation());
        coordinator.toggleActivation(fonts, c.on);
        ASSERT_FALSE(actions->calls.empty());
        EXPECT_EQ(actions->calls.back(), std::make_tuple(std::size_t(1), c.on, c.temporarily))
            << c.preferTemporary << c.on;
    }
    f.prefs.set(true, Preferences::preferTemporaryActivation());
    coordinator.activate(fonts);
    EXPECT_EQ(actions->calls.back(), std::make_tuple(std::size_t(1), true, false));
    const auto asked = actions->calls.size();
    coordinator.toggleActivation({}, true);
    EXPECT_EQ(actions->calls.size(), asked);
    f.prefs.set(false, Preferences::preferTemporaryActivation());

    OverviewFixture bare;
    bare.make().toggleActivation(fonts, true); // no font actions: nothing to ask, nothing fails
}

} // namespace glyphora
