// The start of a font drag in a library of 100,000 faces (ImportRuns.h),
// as the main thread runs it: the keys of the 10,000 dragged fonts found by
// id (no record is read), the
// sidebar's marks of the tags they share and the toolbar sink's state for a
// target tag that every one of them carries (so that each is checked). The
// goal: under 100 ms. Beside each drag start, in the same run over the same
// library: its reference, a plain SQLite read of what it needs, the keys of
// the same 10,000 ids and every tag link of those fonts, in one statement.

#include "app/DragTracker.h"
#include "library/TagStorage.h"
#include "sidebar/SidebarCoordinator.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedFont.h"
#include "storage/Sqlite.h"
#include "storage/repos/TagRepo.h"
#include "ui/drag/DragNotifications.h"

#include "BenchScratch.h"
#include "ImportRuns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::bench;

namespace {

constexpr int libraryFaces = 100'000;
constexpr int draggedFaces = 10'000;

// The main window without its widgets: the sidebar's marks are the real
// sidebar coordinator's, the sink's target the run tag of the import.
class BenchDragViews final : public DragTrackingViews {
public:
    std::shared_ptr<SidebarCoordinator> sidebar;
    Tag target = Tag::custom("Last Import");
    TagDraggingAction state = TagDraggingAction::none;
    std::size_t marked = 0;

    bool isGestureEnabled() const override { return true; }
    void setGestureEnabled(bool) override {}
    bool isSidebarCollapsed() const override { return false; }
    Restore expandSidebar() override { return [](Completion done) { done(); }; }
    std::optional<double> windowX(Point point) const override { return point.x; }
    double windowWidth() const override { return 880; }
    bool isRightToLeft() const override { return false; }
    std::optional<Tag> sinkTargetTag() const override { return target; }
    void setSinkState(TagDraggingAction newState) override { state = newState; }
    void updateDragFeedback(const FontKeys& fonts) override
    {
        marked = fonts.keys.size();
        sidebar->updateDragFeedback(fonts);
    }
    void endDragFeedback() override { sidebar->endDragFeedback(); }
};

struct BenchLibrary {
    std::shared_ptr<Database> db;
    std::shared_ptr<BenchDragViews> views = std::make_shared<BenchDragViews>();
    std::vector<std::string> dragged;
    std::shared_ptr<FontRepo> fontRepo;
    std::shared_ptr<TagStorage> tagStorage;
    std::unique_ptr<DragTracker> tracker;

    BenchLibrary()
    {
        const auto file = scratchFolder() / "library.sqlite";
        makeLibrary(file, libraryFaces / facesPerRun);
        db = openLibrary(file);
        tagStorage = std::make_shared<TagStorage>(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
        views->sidebar = SidebarCoordinator::make(nullptr, tagStorage, nullptr, {});
        // Every tenth face, spread over the whole library.
        for (int n = 0; n < libraryFaces && dragged.size() < draggedFaces; n += libraryFaces / draggedFaces)
            dragged.push_back("face-" + std::to_string(n));

        DragTracker::Services services;
        services.views = views;
        services.draggedFontIDs = [this](std::int64_t) { return dragged; };
        fontRepo = std::make_shared<FontRepo>(db);
        services.fontRepo = fontRepo;
        services.tagStorage = tagStorage;
        services.prefs = &Preferences::shared();
        tracker = std::make_unique<DragTracker>(std::move(services));
    }
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double milliseconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The reference: the fonts of the ids and their tag links, read plainly.
class PlainDragRead {
public:
    PlainDragRead(const std::filesystem::path& file, const std::vector<std::string>& ids)
        : connection_(file, sqlite::Connection::Mode::readOnly)
    {
        const ClassSchema& font = LibrarySchema::shared().classNamed(ManagedFont::info.name);
        const ListSchema& tags = *font.list(ManagedFont::tags.name);
        sql_ = "SELECT f." + sqlName(LibrarySchema::keyColumn) + ", j." + sqlName(tags.targetColumn) + " FROM " +
               sqlName(font.table) + " AS f LEFT JOIN " + sqlName(tags.joinTable) + " AS j ON j." +
               sqlName(tags.ownerColumn) + " = f." + sqlName(LibrarySchema::keyColumn) + " WHERE f.\"id\" IN " +
               "(SELECT value FROM json_each(?))";
        ids_ = "[";
        for (const auto& id : ids)
            ids_ += (ids_.size() > 1 ? ",\"" : "\"") + id + "\"";
        ids_ += "]";
    }

    std::size_t read()
    {
        auto statement = connection_.prepare(sql_);
        statement.bind(1, ids_);
        std::size_t rows = 0;
        while (statement.step())
            ++rows;
        return rows;
    }

private:
    sqlite::Connection connection_;
    std::string sql_, ids_;
};

BenchLibrary& library()
{
    static BenchLibrary made;
    return made;
}

void BM_DragStarted(benchmark::State& state)
{
    BenchLibrary& world = library();
    const Notification started{DragNotifications::dragStarted, nullptr, {{DragNotifications::sessionKey, std::int64_t{1}}}};
    const Notification stopped{DragNotifications::dragStopped, nullptr, {}};
    PlainDragRead plain(world.db->file(), world.dragged);
    std::vector<double> starts, references;
    std::size_t links = 0;
    for (auto _ : state) {
        starts.push_back(milliseconds([&] { world.tracker->dragStarted(started); }));
        state.PauseTiming();
        if (world.views->marked != draggedFaces || world.views->state != TagDraggingAction::collected)
            throw std::runtime_error("the drag did not find every font in the target tag");
        world.tracker->dragStopped(stopped);
        references.push_back(milliseconds([&] { links = plain.read(); }));
        state.ResumeTiming();
    }
    state.counters["faces"] = libraryFaces;
    state.counters["dragged"] = draggedFaces;
    state.counters["plain_rows"] = double(links);
    state.counters["median_ms"] = median(starts);
    state.counters["plain_read_ms"] = median(references);
    state.counters["x_plain_read"] = median(starts) / std::max(median(references), 1e-6);
}

// Its three parts apart, and the whole records for comparison with the keys.
void BM_DraggedFontKeys(benchmark::State& state)
{
    BenchLibrary& world = library();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.fontRepo->keys(world.dragged));
}

void BM_DraggedFontRecords(benchmark::State& state)
{
    BenchLibrary& world = library();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.fontRepo->fonts(world.dragged));
}

void BM_SinkState(benchmark::State& state)
{
    BenchLibrary& world = library();
    const auto fonts = world.fontRepo->keys(world.dragged);
    for (auto _ : state)
        benchmark::DoNotOptimize(DragTracker::sinkState(fonts, world.views->target, *world.tagStorage));
}

void BM_SidebarMarks(benchmark::State& state)
{
    BenchLibrary& world = library();
    const auto fonts = world.fontRepo->keys(world.dragged);
    for (auto _ : state) {
        world.views->sidebar->updateDragFeedback(fonts);
        state.PauseTiming();
        world.views->sidebar->endDragFeedback();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DragStarted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DraggedFontKeys)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DraggedFontRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SinkState)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SidebarMarks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    sandbox();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
