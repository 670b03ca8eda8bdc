// The font overview over large libraries, offscreen, as the program builds
// it (the overview coordinator with the library's loaders and the real grid
// and list controllers):
//  - open: a library of 10,000 faces, from opening its store to every
//    visible grid cell titled, and apart from that to every visible cell
//    drawn (its preview image); then the same up to the list's rows counted
//    and painted. Each pass opens a fresh copy of the file, so the store's
//    first-opening work is in every figure.
//  - rename: a library of 100,000 faces shown whole, in the list and in the
//    grid; one face renamed: from the end of the write to the window's first
//    repaint request afterwards. The list must change one row (no reset, no
//    removal) and the grid keep its cells.
// Face records are synthetic (the import store's own records); each file is
// a link to a fixture font, so previews draw real outlines.
//
//     bench_overview_open [passes] [renames] [all|open|rename|rename-list|rename-grid] [faces to rename in]
//     (default: 5, 20, all, 100000)

#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"
#include "storage/migrations/PersistentStore.h"
#include "library/MainStorage.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/qt/PreviewGridCell.h"
#include "ui/grid/qt/GridView.h"
#include "ui/timing/qt/MainQueuePump.h"
#include "window/OverviewCoordinator.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "window/qt/OverviewContent.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/OverviewViewFactory.h"
#include "lists/qt/OutlineView.h"

#include "BenchScratch.h"
#include "ImportRuns.h"
#include "LinkedLibrary.h"
#include "LoadAverage.h"
#include "OverviewRuns.h"
#include "QtBenchRuns.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::bench;
namespace fs = std::filesystem;
using Clock = BenchClock;

namespace {

bool benchOpen(int passes)
{
    const int faces = 10'000;
    const auto madeAt = Clock::now();
    const fs::path library = makeLinkedLibrary(faces);
    std::printf("open: library of %d faces made in %.0f ms\n", faces, msSince(madeAt));
    std::vector<double> titled, drawn, listed;
    for (int pass = 0; pass < passes; ++pass) {
        {
            setDisplay(Overview::Display::grid);
            const fs::path file = freshCopy(library, pass);
            const auto start = Clock::now();
            OverviewRun run(file);
            if (!pumpUntil([&] {
                    return run.grid() && run.gridCount() == faces &&
                           run.everyVisibleCell([](const PreviewGridCell& cell) {
                               return cell.shownTitle() && !cell.shownTitle()->empty();
                           });
                })) {
                int items = 0, images = 0, titles = 0;
                for (GridCell* cell : run.grid()->gridController().gridView().visibleCells())
                    if (auto* preview = dynamic_cast<PreviewGridCell*>(cell)) {
                        items += preview->fontItem().has_value();
                        images += preview->image().has_value();
                        titles += preview->shownTitle().has_value();
                    }
                std::fprintf(stderr, "open: the grid never showed titled cells (count %lld, cells %zu: "
                             "%d with faces, %d drawn, %d titled)\n",
                             static_cast<long long>(run.gridCount()),
                             run.grid()->gridController().gridView().visibleCells().size(), items, images, titles);
                return false;
            }
            titled.push_back(msSince(start));
            if (!pumpUntil([&] { return run.everyVisibleCell([](const PreviewGridCell& cell) { return cell.image().has_value(); }); })) {
                std::fprintf(stderr, "open: the grid never drew its cells\n");
                return false;
            }
            drawn.push_back(msSince(start));
        }
        {
            setDisplay(Overview::Display::list);
            const fs::path file = freshCopy(library, passes + pass);
            const auto start = Clock::now();
            OverviewRun run(file);
            if (!pumpUntil([&] { return run.list() && run.list()->tableModel().rowCount() > 0; })) {
                std::fprintf(stderr, "open: the list never showed rows\n");
                return false;
            }
            // The visible rows read their titles as they paint.
            run.host->window.repaint();
            listed.push_back(msSince(start));
        }
        std::printf("open pass %d: grid titled %.0f ms, grid drawn %.0f ms, list painted %.0f ms\n", pass + 1,
                    titled.back(), drawn.back(), listed.back());
    }
    std::printf("open median of %d: grid titled %.0f ms, grid drawn %.0f ms, list painted %.0f ms (target 1000)\n",
                passes, median(titled), median(drawn), median(listed));
    return true;
}

// Repaint requests reach the window as UpdateRequest events.
class RepaintWatch final : public QObject {
public:
    std::optional<Clock::time_point> first;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && !first)
            first = Clock::now();
        return false;
    }
};

bool benchRename(int renames, const std::vector<Overview::Display>& displays, int faces)
{
    const auto madeAt = Clock::now();
    const fs::path library = makeLinkedLibrary(faces);
    std::printf("rename: library of %d faces made in %.0f ms\n", faces, msSince(madeAt));

    for (const auto display : displays) {
        const bool isList = display == Overview::Display::list;
        setDisplay(display);
        OverviewRun run(library);
        const bool loaded = pumpUntil([&] {
            return isList ? run.list() && run.list()->tableModel().rowCount() > 0
                          : run.grid() && run.gridCount() == faces &&
                                run.everyVisibleCell([](const PreviewGridCell& cell) { return cell.image().has_value(); });
        });
        if (!loaded) {
            std::fprintf(stderr, "rename: the overview never loaded\n");
            return false;
        }
        std::printf("rename: the %s shows the library\n", isList ? "list" : "grid");
        settle();
        auto database = run.storage->store()->db();
        // The faces on screen: a rename of a face out of sight asks no repaint.
        std::vector<std::string> shownIDs;
        if (isList) {
            // Font rows lie under their family's header row.
            QAbstractItemView* view = run.list()->tableDelegate().outlineView();
            for (int y = 0; y < view->viewport()->height(); y += 4) {
                const QString id = view->indexAt(QPoint(40, y)).data(FontTableModel::fontIDRole).toString();
                if (!id.isEmpty() && std::find(shownIDs.begin(), shownIDs.end(), id.toStdString()) == shownIDs.end())
                    shownIDs.push_back(id.toStdString());
            }
        } else {
            for (GridCell* cell : run.grid()->gridController().gridView().visibleCells())
                if (auto* preview = dynamic_cast<PreviewGridCell*>(cell); preview && preview->fontItem())
                    shownIDs.push_back(preview->fontItem()->id());
        }
        std::vector<ManagedFont> fonts;
        for (const ManagedFont& font : database->objects<ManagedFont>())
            if (std::find(shownIDs.begin(), shownIDs.end(), font.id) != shownIDs.end())
                fonts.push_back(font);
        if (fonts.empty()) {
            std::fprintf(stderr, "rename: no face on screen\n");
            return false;
        }
        RepaintWatch watch;
        run.host->window.installEventFilter(&watch);
        int resets = 0, removals = 0, changes = 0;
        // When the list's model took the change.
        std::optional<Clock::time_point> changedAt;
        std::vector<double> modelTimes;
        if (isList) {
            FontTableModel& table = run.list()->tableModel();
            QObject::connect(&table, &QAbstractItemModel::modelReset, [&] { ++resets; });
            QObject::connect(&table, &QAbstractItemModel::rowsRemoved, [&] { ++removals; });
            QObject::connect(&table, &QAbstractItemModel::dataChanged, [&] {
                ++changes;
                if (!changedAt)
                    changedAt = Clock::now();
            });
        }
        std::vector<double> times;
        for (int i = 0; i < renames; ++i) {
            const ManagedFont& font = fonts[static_cast<std::size_t>(i) % fonts.size()];
            std::vector<GridCell*> cellsBefore;
            if (!isList)
                cellsBefore = run.grid()->gridController().gridView().visibleCells();
            const int changesBefore = changes;
            watch.first.reset();
            changedAt.reset();
            // Each display's own names: the list's runs before on the same
            // library, and a name a face already has changes nothing to repaint.
            const std::string name = std::string(isList ? "Renamed in the list " : "Renamed in the grid ") +
                                     std::to_string(i);
            database->write([&] {
                database->modify<ManagedFont>(font.key, [&](ManagedFont& f) { f.displayName = name; });
            });
            const auto committed = Clock::now();
            if (!pumpUntil([&] { return watch.first && (!isList || changes > changesBefore); })) {
                std::fprintf(stderr, "rename: no repaint request after a rename\n");
                if (!isList)
                    for (GridCell* cell : run.grid()->gridController().gridView().visibleCells())
                        if (auto* preview = dynamic_cast<PreviewGridCell*>(cell);
                            preview && preview->fontItem() && preview->fontItem()->id() == font.id)
                            std::fprintf(stderr, "  cell %lld shows \"%s\"\n", static_cast<long long>(cell->index),
                                         preview->shownTitle().value_or("-").c_str());
                return false;
            }
            times.push_back(std::chrono::duration<double, std::milli>(*watch.first - committed).count());
            if (changedAt)
                modelTimes.push_back(std::chrono::duration<double, std::milli>(*changedAt - committed).count());
            if (!isList && run.grid()->gridController().gridView().visibleCells() != cellsBefore) {
                std::fprintf(stderr, "rename: the grid replaced its cells\n");
                return false;
            }
            settle();
        }
        if (resets || removals) {
            std::fprintf(stderr, "rename: the list was reset %d times and lost rows %d times\n", resets, removals);
            return false;
        }
        std::printf("rename in the %s: median %.2f ms, longest %.2f ms over %d renames (target 16)\n",
                    isList ? "list" : "grid", median(times), *std::max_element(times.begin(), times.end()),
                    renames);
        if (!modelTimes.empty())
            std::printf("  of which up to the list's model taking the change: median %.2f ms\n", median(modelTimes));
        run.host->window.removeEventFilter(&watch);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return runOffscreen(argc, argv, [&] {
        const int passes = countArgument(argc, argv, 1, 5);
        const int renames = countArgument(argc, argv, 2, 20);
        const std::string part = argc > 3 ? argv[3] : "all";
        if ((part == "all" || part == "open") && !benchOpen(passes))
            return 1;
        std::vector<Overview::Display> displays;
        if (part == "all" || part == "rename" || part == "rename-list")
            displays.push_back(Overview::Display::list);
        if (part == "all" || part == "rename" || part == "rename-grid")
            displays.push_back(Overview::Display::grid);
        const int renameFaces = argc > 4 ? std::max(facesPerRun, std::atoi(argv[4])) : 100'000;
        if (!displays.empty() && !benchRename(renames, displays, renameFaces))
            return 1;
        return 0;
    });
}
