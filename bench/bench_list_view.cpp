// The list view of the font overview over large libraries, offscreen, as the
// program builds it (the overview coordinator, the library's loaders, the real
// list and grid controllers), in families of one face:
//  - open: from a fresh copy of the library file to the list's rows counted
//    and painted;
//  - scroll: the list moved down a page at a time to its end, painting each
//    page (figures per page);
//  - to grid: the display switched to the grid (as Ctrl+1 does), up to every
//    visible cell titled: the list is taken down on the way;
//  - to list: back to the list (Ctrl+3), up to its rows painted.
// Then, over 10,000 faces in families of six (families of several styles, as
// real libraries hold):
//  - header sort: a click on the Weight header, up to the list in the new
//    order painted (each pass clicks it twice: ascending, then descending);
//    the reference reads the same rows in that order with SQLite alone;
//  - keystroke: a search text one letter longer (as typed in the search
//    field), up to the list of the matching fonts painted (what the change
//    marked for painting, as the window paints it); the reference reads the
//    matching rows with SQLite alone. The same typing again in the grid, up
//    to its visible cells titled and painted.
// Each figure is main-thread CPU time (what the window cannot answer during)
// and wall time. The reference is a plain SQLite read of the same rows' names
// in the same run.
//
//     bench_list_view [passes] [faces...]      (default: 3, 10000 100000)
//     bench_list_view [passes] families [faces] [faces per family]   (the last two figures only)

#include "storage/Database.h"
#include "lists/Overview.h"
#include "library/NameFilter.h"
#include "lists/qt/OutlineView.h"

#include "LinkedLibrary.h"
#include "ListRuns.h"
#include "LoadAverage.h"
#include "OverviewRuns.h"
#include "QtBenchRuns.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <sqlite3.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::bench;
namespace fs = std::filesystem;
using Clock = BenchClock;

namespace {


bool benchList(int faces, int passes)
{
    const auto madeAt = Clock::now();
    const fs::path library = makeLinkedLibrary(faces);
    std::printf("list of %d faces (library made in %.0f ms)\n", faces, msSince(madeAt));
    Figures open, scroll, toGrid, toList;
    std::vector<double> reads;
    for (int pass = 0; pass < passes; ++pass) {
        const fs::path file = freshCopy(library, pass);
        reads.push_back(plainRead(file));
        setDisplay(Overview::Display::list);
        Span opening;
        OverviewRun run(file);
        if (!pumpUntil([&] { return listPainted(run); })) {
            std::fprintf(stderr, "the list never showed rows\n");
            return false;
        }
        open.add(opening);
        settle();

        QScrollBar* bar = run.list()->tableDelegate().outlineView()->verticalScrollBar();
        for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
            Span page;
            bar->setValue(value);
            run.host->window.repaint();
            scroll.add(page);
        }
        settle();

        Span leaving;
        Overview::save(Overview::Display::grid, Preferences::shared());
        if (!pumpUntil([&] { return gridTitled(run, faces); })) {
            std::fprintf(stderr, "the grid never showed titled cells\n");
            return false;
        }
        toGrid.add(leaving);
        settle();

        Span returning;
        Overview::save(Overview::Display::list, Preferences::shared());
        if (!pumpUntil([&] { return listPainted(run); })) {
            std::fprintf(stderr, "the list never came back\n");
            return false;
        }
        toList.add(returning);
        std::printf("  pass %d: open %.0f ms, to grid %.0f ms, to list %.0f ms (main thread)\n", pass + 1,
                    open.cpu.back(), toGrid.cpu.back(), toList.cpu.back());
    }
    const double reference = median(reads);
    std::printf("  plain SQLite read of the same rows: median %.1f ms\n", reference);
    report("open", open, reference, faces >= 100'000 ? "2000 ms" : "");
    std::printf("  scroll: %zu pages\n", scroll.cpu.size() / std::size_t(passes));
    report("a page", scroll, 0, "");
    report("to grid", toGrid, reference, faces <= 10'000 ? "200 ms main thread" : "");
    report("to list", toList, reference, faces <= 10'000 ? "200 ms main thread" : "");
    printLoadAverage("after these figures");
    return true;
}

// The column of the Weight header in the shown list; -1 without one.
int weightColumn(OverviewRun& run) { return run.list()->tableModel().column(FontTableColumn::weight); }

bool benchFamilies(int faces, int facesPerFamily, int passes)
{
    const auto madeAt = Clock::now();
    const fs::path library = makeLinkedLibrary(faces, facesPerFamily);
    std::printf("list of %d faces in families of %d (library made in %.0f ms)\n", faces, facesPerFamily,
                msSince(madeAt));
    Figures sorting, typing, gridTyping;
    std::vector<double> sortReads, typeReads;
    // The search texts typed, a letter at a time; each matches fewer fonts.
    const std::vector<std::string> typed{"F", "Fa", "Fam", "Fami", "Family 1", "Family 12"};
    for (int pass = 0; pass < passes; ++pass) {
        const fs::path file = freshCopy(library, pass);
        setDisplay(Overview::Display::list);
        Ordering{Ordering::Key::name, true}.save();
        OverviewRun run(file);
        if (!pumpUntil([&] { return listPainted(run); })) {
            std::fprintf(stderr, "the list never showed rows\n");
            return false;
        }
        settle();

        for (const bool ascending : {true, false}) {
            sortReads.push_back(plainRead(file, std::string("ORDER BY \"weight\"") + (ascending ? "" : " DESC") +
                                                    ", \"width\", \"slant\", \"subFamilyName\", \"neutral\""));
            const int column = weightColumn(run);
            if (column < 0) {
                std::fprintf(stderr, "the list shows no Weight column\n");
                return false;
            }
            const Container* before = run.list()->tableModel().repo()->container().get();
            Span clicking;
            emit run.list()->tableDelegate().outlineView()->header()->sectionClicked(column);
            const Ordering wanted{Ordering::Key::weight, ascending};
            if (!pumpUntil([&] {
                    const auto& shown = run.list()->tableModel().repo()->container();
                    return shown.get() != before && shown->ordering() == wanted && listPainted(run);
                })) {
                std::fprintf(stderr, "the list was never sorted by weight\n");
                return false;
            }
            sorting.add(clicking);
            settle();
        }

        for (const std::string& text : typed) {
            typeReads.push_back(plainRead(file, "WHERE \"name\" LIKE '%" + text + "%' OR \"displayName\" LIKE '%" +
                                                    text + "%' ORDER BY \"weight\""));
            const Container* before = run.list()->tableModel().repo()->container().get();
            Span typing1;
            run.coordinator->setFilters(
                {std::make_shared<const NameFilter>(*NameFilter::make(text, {SearchOption::name}))});
            if (!pumpUntil([&] {
                    return run.list() && run.list()->tableModel().repo()->container().get() != before &&
                           listChangesPainted(run);
                })) {
                std::fprintf(stderr, "the search never showed its fonts\n");
                return false;
            }
            typing.add(typing1);
            settle();
        }
        run.coordinator->setFilters({});
        settle();

        // The same typing in the grid, the display a new library opens in.
        Overview::save(Overview::Display::grid, Preferences::shared());
        if (!pumpUntil([&] { return gridTitled(run, faces); })) {
            std::fprintf(stderr, "the grid never showed titled cells\n");
            return false;
        }
        settle();
        for (const std::string& text : typed) {
            const Container* before = run.grid()->gridController().container().get();
            Span typing1;
            run.coordinator->setFilters(
                {std::make_shared<const NameFilter>(*NameFilter::make(text, {SearchOption::name}))});
            if (!pumpUntil([&] {
                    if (!run.grid() || run.grid()->gridController().container().get() == before ||
                        !run.everyVisibleCell([](const PreviewGridCell& cell) {
                            return cell.shownTitle() && !cell.shownTitle()->empty();
                        }))
                        return false;
                    paintChanges();
                    return true;
                })) {
                std::fprintf(stderr, "the grid never showed the search's fonts\n");
                return false;
            }
            gridTyping.add(typing1);
            settle();
        }
        run.coordinator->setFilters({});
        Overview::save(Overview::Display::list, Preferences::shared());
        std::string keystrokes;
        for (auto at = typing.cpu.end() - std::ptrdiff_t(typed.size()); at != typing.cpu.end(); ++at)
            keystrokes += (keystrokes.empty() ? "" : " / ") + std::to_string(int(*at + 0.5));
        std::string gridKeystrokes;
        for (auto at = gridTyping.cpu.end() - std::ptrdiff_t(typed.size()); at != gridTyping.cpu.end(); ++at)
            gridKeystrokes += (gridKeystrokes.empty() ? "" : " / ") + std::to_string(int(*at + 0.5));
        std::printf("  pass %d: header sort %.0f / %.0f ms, keystrokes %s ms, in the grid %s ms (main thread)\n",
                    pass + 1, sorting.cpu[sorting.cpu.size() - 2], sorting.cpu.back(), keystrokes.c_str(),
                    gridKeystrokes.c_str());
        settle();
    }
    report("header sort", sorting, median(sortReads), "200 ms main thread");
    report("keystroke", typing, median(typeReads), "16 ms main thread");
    report("in the grid", gridTyping, median(typeReads), "16 ms main thread");
    std::printf("  plain SQLite read of the same rows: sorted median %.1f ms, searched median %.1f ms\n",
                median(sortReads), median(typeReads));
    printLoadAverage("after these figures");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return runOffscreen(argc, argv, [&] {
        const int passes = countArgument(argc, argv, 1, 3);
        if (argc > 2 && std::string(argv[2]) == "families") {
            const int faces = argc > 3 ? std::max(facesPerRun, std::atoi(argv[3]) / facesPerRun * facesPerRun) : 10'000;
            const int perFamily = argc > 4 ? std::max(2, std::atoi(argv[4])) : 6;
            return benchFamilies(faces, perFamily, passes) ? 0 : 1;
        }
        std::vector<int> sizes;
        for (int i = 2; i < argc; ++i)
            sizes.push_back(std::max(facesPerRun, std::atoi(argv[i]) / facesPerRun * facesPerRun));
        if (sizes.empty())
            sizes = {10'000, 100'000};
        for (const int faces : sizes)
            if (!benchList(faces, passes))
                return 1;
        return benchFamilies(10'000, 6, passes) ? 0 : 1;
    });
}
