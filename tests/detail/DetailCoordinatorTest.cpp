#include "detail/DetailCoordinator.h"
#include "detail/DetailStorage.h"

#include "../library/LibraryTestSupport.h"
#include "../library/ScriptedContainer.h"
#include "ImmediateRouteStage.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "foundation/Preferences.h"
#include "library/MainStorage.h"
#include "storage/migrations/PersistentStore.h"
#include "base/defaults/UserDefaults.h"
#include "base/dispatch/MainQueue.h"
#include "navigation/Router.h"

#include <gtest/gtest.h>

#include <chrono>

namespace glyphora {
namespace {

using namespace std::chrono_literals;

struct CoordinatorRoute final : Routable {
    std::string routeName() const override { return "detail"; }
    std::string title() const override { return "detail"; }
    void routeDidChange(const RouteEvent&) override {}
};
struct CoordinatorRootRoute final : Routable {
    std::string routeName() const override { return {}; }
    std::string title() const override { return "root"; }
    void routeDidChange(const RouteEvent&) override {}
};

// Records what the coordinator asks of the pane; finds fonts in the container.
struct RecordingPane final : DetailViewing {
    std::shared_ptr<Container> container;
    FontItem item;
    std::size_t index = 0;
    std::optional<Detail> tab = Detail::text;
    std::vector<std::string> calls;
    std::shared_ptr<CoordinatorRoute> routable = std::make_shared<CoordinatorRoute>();

    RecordingPane(std::shared_ptr<Container> family, FontItem viewed) : container(std::move(family)), item(viewed)
    {
        index = container->index(item.id()).value_or(0);
    }
    std::size_t mainContainerIndex() const override { return index; }
    const FontItem& fontItem() const override { return item; }
    void setFontItem(const FontItem& next, std::optional<Detail> detail) override
    {
        item = next;
        index = container->index(next.id()).value_or(index);
        if (detail)
            tab = detail;
        calls.push_back("set " + next.id());
    }
    void refreshHeader() override { calls.push_back("refreshHeader"); }
    std::shared_ptr<Routable> route() override { return routable; }
};

ManagedFont familyFont(const std::string& id)
{
    ManagedFont font;
    font.id = id;
    font.name = id;
    return font;
}

FontItem familyItem(const std::string& id) { return FontItem(id, nullptr, {}, {}, {}); }

struct DetailCoordinatorFixture : ::testing::Test {
    Preferences prefs{testing::scratchDefaults("detail-coordinator")};
    std::shared_ptr<testing::ScriptedContainer> family = std::make_shared<testing::ScriptedContainer>();
    testing::ImmediateRouteStage stage;
    std::shared_ptr<Router> router = std::make_shared<Router>();
    std::shared_ptr<RecordingPane> pane;
    std::shared_ptr<DetailCoordinator> coordinator;
    int loadErrors = 0;
    std::function<std::optional<ManagedFamily>(ObjectKey)> findFamily;

    void open(const std::vector<std::string>& ids, const std::string& viewed)
    {
        for (const auto& id : ids)
            family->rows.push_back(familyFont(id));
        router->setDelegate(&stage);
        router->push(std::make_shared<CoordinatorRootRoute>());

        DetailCoordinator::Services services;
        services.router = router;
        services.prefs = &prefs;
        services.findFont = [this](const std::string& id) -> std::optional<ManagedFont> {
            if (auto row = family->index(id))
                return family->rows[*row];
            return std::nullopt;
        };
        services.showLoadError = [this](const std::optional<ManagedFont>&) { ++loadErrors; };
        services.makeItem = [](const ManagedFont& font) -> std::optional<FontItem> { return familyItem(font.id); };
        services.findFamily = findFamily;
        coordinator = DetailCoordinator::make(
            services, {familyItem(viewed), nullptr, std::nullopt, family},
            [this](const std::shared_ptr<DetailCoordinator>&, const DetailCoordinator::Request& request,
                   const std::string&) {
                pane = std::make_shared<RecordingPane>(request.container, request.item);
                return pane;
            });
        router->push(coordinator->controller()->route());
    }
    void removeRows(const std::vector<CollectionChange::Index>& rows)
    {
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            family->rows.erase(family->rows.begin() + *row);
        family->deliver(CollectionChange::update({rows, {}, {}}));
    }
    ~DetailCoordinatorFixture() override { router->setDelegate(nullptr); }
};

TEST_F(DetailCoordinatorFixture, DeletingTheViewedFontShowsTheFirstRemainingOneOnTheSameTab)
{
    open({"a", "b", "c"}, "b");
    family->deliver(CollectionChange::initial());
    ASSERT_EQ(pane->calls, (std::vector<std::string>{"refreshHeader"}));

    removeRows({1});
    EXPECT_EQ(pane->item.id(), "a");
    EXPECT_EQ(pane->tab, Detail::text);
    EXPECT_EQ(pane->calls, (std::vector<std::string>{"refreshHeader", "set a"}));
    EXPECT_EQ(coordinator->mainFontIndex(), 0u);
}

TEST_F(DetailCoordinatorFixture, DeletingTheLastFontPopsThePaneOnALaterTurn)
{
    open({"a"}, "a");
    ASSERT_EQ(router->stack().size(), 2u);
    removeRows({0});
    // Not while the change is being delivered.
    EXPECT_EQ(router->stack().size(), 2u);
    EXPECT_TRUE(drainMainQueue([&] { return router->stack().size() == 1; }, 5s));
    EXPECT_TRUE(pane->calls.empty());
}

TEST_F(DetailCoordinatorFixture, ModificationsOnlyRefreshTheHeaderAndOtherChangesReloadTheViewedFont)
{
    open({"a", "b", "c"}, "c");
    family->deliver(CollectionChange::update({{}, {}, {0, 2}}));
    EXPECT_EQ(pane->calls, (std::vector<std::string>{"refreshHeader"}));

    pane->calls.clear();
    removeRows({0});
    // The viewed font is reloaded where it stands now.
    EXPECT_EQ(pane->calls, (std::vector<std::string>{"set c"}));
    EXPECT_EQ(pane->index, 1u);
}

TEST_F(DetailCoordinatorFixture, ChangesStopWithTheCoordinator)
{
    open({"a", "b"}, "a");
    auto kept = pane;
    coordinator.reset();
    family->deliver(CollectionChange::update({{}, {}, {0}}));
    EXPECT_TRUE(kept->calls.empty());
}

TEST_F(DetailCoordinatorFixture, ChoosingAStyleKeepsTheTabAndAskingForDetailsOpensTheRememberedOne)
{
    open({"a", "b"}, "a");
    coordinator->mainFontChanged(familyFont("b"));
    EXPECT_EQ(pane->item.id(), "b");
    EXPECT_EQ(pane->tab, Detail::text);

    for (const auto& [stored, expected] : std::vector<std::pair<std::int64_t, Detail>>{
             {5, Detail::variations}, {7, Detail::characters}, {-1, Detail::characters}, {12, Detail::characters}}) {
        prefs.set(stored, Preferences::lastDetailContentView());
        coordinator->showDetail("a");
        EXPECT_EQ(pane->tab, expected) << stored;
    }

    // A font that is not in the store: the load error, nothing shown.
    const auto calls = pane->calls.size();
    coordinator->showDetail("missing");
    EXPECT_EQ(loadErrors, 1);
    EXPECT_EQ(pane->calls.size(), calls);
    coordinator->mainFontChanged(familyFont("missing"));
    EXPECT_EQ(loadErrors, 1);
    EXPECT_EQ(pane->item.id(), "a");
}

TEST_F(DetailCoordinatorFixture, RouteNameIsTheFamilyRecordsNameUnknownOrTheItemsName)
{
    // The face's own familyName ("Serif") is what its file says; the family
    // record it was moved into is named otherwise, and may be localized.
    struct Case {
        const char* what;
        std::optional<ObjectKey> family;
        std::optional<ManagedFamily> record;
        std::string expected;
    };
    ManagedFamily brand;
    brand.key = 3;
    brand.name = "Brand Sans";
    ManagedFamily localized = brand;
    localized.localizedName = "ブランド";
    const std::vector<Case> cases{
        {"no family", std::nullopt, std::nullopt, "unknown"},
        {"moved into a custom family", 3, brand, "Brand Sans"},
        {"a localized family", 3, localized, "ブランド"},
        {"the record is gone", 3, std::nullopt, "Serif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        family->rows.clear();
        coordinator.reset();
        pane.reset();
        std::optional<ManagedFamily> record = c.record;
        findFamily = [record](ObjectKey key) { return record && record->key == key ? record : std::nullopt; };
        open({"a"}, "a");
        family->rows[0].familyName = "Serif";
        if (c.family)
            family->rows[0].family = *c.family;
        EXPECT_EQ(coordinator->routeName(), c.expected);
    }
}

// The program gives the coordinator its storage alone: the fonts the pane is
// asked to show are found and made from it, and a lookup a caller gives is
// kept.
TEST_F(DetailCoordinatorFixture, AStorageAloneFindsAndMakesTheFontsShownAndGivenLookupsAreKept)
{
    testing::LibraryFixture library;
    library.store(library.copy("GlyphoraTest.ttc"), "ttc-");
    auto storage = MainStorage::make(std::make_shared<PersistentStore::Store>(library.database),
                                     nullptr, library.bookmarkManager);
    for (const char* id : {"ttc-0", "ttc-1"})
        family->rows.push_back(library.font(id));
    router->setDelegate(&stage);
    router->push(std::make_shared<CoordinatorRootRoute>());

    int madeByCaller = 0;
    for (const bool callerMakes : {false, true}) {
        SCOPED_TRACE(callerMakes ? "the caller makes the items" : "the storage makes the items");
        DetailCoordinator::Services services;
        services.router = router;
        services.prefs = &prefs;
        services.storage = storage;
        services.showLoadError = [this](const std::optional<ManagedFont>&) { ++loadErrors; };
        if (callerMakes)
            services.makeItem = [&](const ManagedFont& font) -> std::optional<FontItem> {
                ++madeByCaller;
                return familyItem(font.id);
            };
        coordinator = DetailCoordinator::make(
            services, {familyItem("ttc-0"), nullptr, std::nullopt, family},
            [this](const std::shared_ptr<DetailCoordinator>&, const DetailCoordinator::Request& request,
                   const std::string&) {
                pane = std::make_shared<RecordingPane>(request.container, request.item);
                return pane;
            });
        coordinator->controller();
        coordinator->showDetail("ttc-1");
        EXPECT_EQ(loadErrors, 0);
        EXPECT_EQ(pane->item.id(), "ttc-1");
        EXPECT_EQ(pane->item.hasFont(), !callerMakes) << "made from the stored file";
        EXPECT_EQ(madeByCaller, callerMakes ? 1 : 0);
    }
}

} // namespace
} // namespace glyphora
