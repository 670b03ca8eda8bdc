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
// Each figure is main-thread CPU time (what the window cannot answer during)
// and wall time. The reference is a plain SQLite read of the same rows' names
// in the same run.
//
//     bench_list_view [passes] [faces...]      (default: 3, 10000 100000)

#include "storage/Database.h"
#include "lists/Overview.h"
#include "lists/qt/OutlineView.h"

#include "LinkedLibrary.h"
#include "LoadAverage.h"
#include "OverviewRuns.h"
#include "QtBenchRuns.h"

#include <QApplication>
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

double threadCPUms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and main-thread time of one step.
struct Span {
    Clock::time_point wallStart = Clock::now();
    double cpuStart = threadCPUms();
    double wall() const { return msSince(wallStart); }
    double cpu() const { return threadCPUms() - cpuStart; }
};

struct Figures {
    std::vector<double> wall, cpu;
    void add(const Span& span)
    {
        wall.push_back(span.wall());
        cpu.push_back(span.cpu());
    }
};

// Every row's names, read with SQLite alone: what any list of the library
// must at least read.
double plainRead(const fs::path& file)
{
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"_key\", \"id\", \"name\", \"displayName\", \"familyName\", \"subFamilyName\" "
                       "FROM \"font\" ORDER BY \"name\"",
                       -1, &statement, nullptr);
    std::size_t bytes = 0;
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        for (int column = 1; column < 6; ++column)
            bytes += std::size_t(sqlite3_column_bytes(statement, column));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return bytes > 0 ? msSince(start) : -1;
}

bool listPainted(OverviewRun& run)
{
    if (!run.list() || run.list()->tableController().rowCount() == 0)
        return false;
    run.host->window.repaint();
    return true;
}

bool gridTitled(OverviewRun& run, int faces)
{
    return run.grid() && run.gridCount() == faces && run.everyVisibleCell([](const PreviewGridCell& cell) {
               return cell.shownTitle() && !cell.shownTitle()->empty();
           });
}

void report(const char* step, const Figures& figures, double reference, const char* target)
{
    std::printf("  %-8s main thread median %8.1f ms (longest %8.1f), wall median %8.1f ms", step, median(figures.cpu),
                *std::max_element(figures.cpu.begin(), figures.cpu.end()), median(figures.wall));
    if (reference > 0)
        std::printf(", %.1fx the plain read", median(figures.wall) / reference);
    std::printf("%s%s\n", *target ? ", target " : "", target);
}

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

        QScrollBar* bar = run.list()->tableController().outlineView()->verticalScrollBar();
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

} // namespace

int main(int argc, char** argv)
{
    sandbox();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    MainQueuePump pump(application);
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(facesPerRun, std::atoi(argv[i]) / facesPerRun * facesPerRun));
    if (sizes.empty())
        sizes = {10'000, 100'000};
    for (const int faces : sizes)
        if (!benchList(faces, passes))
            return 1;
    return 0;
}
