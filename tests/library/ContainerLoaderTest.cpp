// The list a view shows for its sources: sources, filters, family rows,
// in-memory order and hiding put together, and the presenter that follows
// it from loading to rows or to the empty state.

#include "LibraryTestSupport.h"

#include "library/ContainerLoader.h"
#include "library/FontFilters.h"
#include "library/MainStorage.h"
#include "base/dispatch/MainQueue.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <chrono>

namespace glyphora {
namespace {

using namespace std::chrono_literals;

struct LoaderTags final : MainStorage::TagQueries {
    std::shared_ptr<Database> database;
    explicit LoaderTags(std::shared_ptr<Database> database) : database(std::move(database)) {}
    std::optional<ManagedTag> storedTag(const Tag& tag) override { return TagRepo(database).tag(tag.id()); }
    StorePredicate predicate(const Tag& tag) override
    {
        return StorePredicate::any("tags.name", StorePredicate::Operator::equal, tag.id());
    }
    bool font(const ManagedFont&, const Tag&) override { return false; }
    Ordering savedOrdering() override { return {}; }
    std::vector<SortDescriptor> familySort() override { return {}; }
};

struct RecordingView final : ContainerPresenting {
    std::vector<std::string> shown;
    void showLoading() override { shown.push_back("loading"); }
    void showRows(const std::shared_ptr<Container>& list, const CollectionChange& change) override
    {
        shown.push_back(std::string(change.isInitial() ? "rows " : "changed ") + std::to_string(list->count()));
    }
    void showEmpty() override { shown.push_back("empty"); }
};

struct LoaderFixture : testing::LibraryFixture {
    std::shared_ptr<MainStorage> storage = MainStorage::make(
        std::make_shared<PersistentStore::Store>(database), std::make_shared<LoaderTags>(database), bookmarkManager);
    ContainerLoader loader{storage, {nullptr, [](const std::filesystem::path&) { return false; }}};
    RecordingView view;
    ContainerPresenter presenter{&view};

    LoaderFixture()
    {
        store(copy("GlyphoraTestCFF-Regular.otf"), "plain-");
        store(copy("GlyphoraTest-Regular.ttf"), "emoji-");
        store(copy("GlyphoraTestCFF-Regular.otf", "other.otf"), "other-");
        ManagedTag tag("List", true, std::nullopt);
        database->write([&] {
            database->add(tag);
            for (const char* id : {"plain-0", "emoji-0"})
                database->appendToList(ManagedFont::tags, font(id).key, tag.key);
        });
    }
    void show(const ContainerRequest& request)
    {
        presenter.present(loader.startLoading(request));
        drainMainQueue([&] { return view.shown.back() != "loading"; }, 10s);
    }
};

} // namespace

TEST(ContainerLoader, SourcesFiltersOrderAndHidingMakeTheList)
{
    LoaderFixture f;
    ContainerRequest request;
    request.sources = {Tag::custom("List")};
    request.groupsByFamily = false;
    f.show(request);
    EXPECT_EQ(f.view.shown, (std::vector<std::string>{"loading", "rows 2"}));
    EXPECT_EQ(f.presenter.state(), ContainerPresenter::State::ready);

    // Without sources every font; a preview text hides those that cannot draw it.
    request.sources.clear();
    request.hidingText = "\xF0\x9F\x98\x80";
    f.show(request);
    EXPECT_EQ(f.view.shown.back(), "rows 1");
    EXPECT_EQ(f.presenter.list()->managed(0).id, "emoji-0");

    // Family rows in an in-memory order: the fonts without a family form one row.
    request.hidingText.clear();
    request.groupsByFamily = true;
    request.ordering = {Ordering::Key::designer, true};
    f.show(request);
    EXPECT_EQ(f.view.shown.back(), "rows 1");
    EXPECT_TRUE(f.presenter.list()->isGrouping());
    EXPECT_EQ(f.presenter.list()->managedList(0).size(), 3u);

    // A filter nothing passes: the empty state.
    request.filters = {std::make_shared<const FeatureFilter>("noSuchFeature", false)};
    f.show(request);
    EXPECT_EQ(f.view.shown.back(), "empty");
    EXPECT_EQ(f.presenter.state(), ContainerPresenter::State::empty);
}

TEST(ContainerPresenter, FollowsTheListBetweenRowsAndEmpty)
{
    LoaderFixture f;
    ContainerRequest request;
    request.sources = {Tag::custom("List")};
    request.groupsByFamily = false;
    request.filters = {std::make_shared<const QueryFilter>(
        StorePredicate::compare("id", StorePredicate::Operator::equal, std::string("plain-0")))};
    f.show(request);
    EXPECT_EQ(f.view.shown.back(), "rows 1");

    f.database->write([&] { f.database->remove<ManagedFont>(f.font("plain-0").key); });
    drainMainQueue([&] { return f.view.shown.back() == "empty"; }, 10s);
    EXPECT_EQ(f.presenter.state(), ContainerPresenter::State::empty);
}

} // namespace glyphora
