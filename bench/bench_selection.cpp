// Selecting in the font overview over large libraries in real families
// (several faces a family, as collections are), offscreen, as the program
// builds it (the overview coordinator, the library's loaders, the real list
// and grid controllers). The list opens from a fresh copy of the library
// file up to its rows painted; then, in the list and in the grid:
//  - select all: Ctrl+A as the view gets it, up to the view repainted;
//  - menu: the context menu of a selected row or cell, up to the menu shown
//    and the view repainted behind it;
//  - one row: a click on one row (in the grid the same selection of one
//    cell), back from everything selected to that row alone;
//  - to grid / to list: the display switched with everything selected;
//  - quit: the overview taken down with everything selected in the list.
// Each figure is main-thread CPU time (what the window cannot answer during)
// and wall time, against a plain SQLite read of the same rows in the same run.
//
//     bench_selection [passes] [faces per family] [faces...]   (default: 3, 6, 10000 100000)

#include "fileops/FontDelegate.h"
#include "lists/Overview.h"
#include "lists/qt/OutlineView.h"

#include "LinkedLibrary.h"
#include "ListRuns.h"
#include "LoadAverage.h"
#include "OverviewRuns.h"
#include "QtBenchRuns.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::bench;
namespace fs = std::filesystem;

namespace {

void press(QWidget& target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(&target, &up);
}

// Closes the open context menu, if any, and lets the view settle.
bool closeMenu()
{
    QWidget* popup = QApplication::activePopupWidget();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); !popup && menu && menu->isVisible())
            popup = menu;
    if (popup)
        popup->close();
    settle();
    return popup != nullptr;
}

// A font row of a family of several faces, a few rows down the list.
QModelIndex someRow(OutlineView& view)
{
    const QAbstractItemModel& rows = *view.model();
    for (int row = 3; row < rows.rowCount(); ++row) {
        const QModelIndex family = rows.index(row, 0);
        if (rows.rowCount(family) > 1)
            return rows.index(1, 0, family);
    }
    return rows.index(3, 0);
}

struct Steps {
    Figures open, selectAll, menu, oneRow, toGrid, gridSelectAll, gridMenu, gridOneCell, toList, quit;
};

bool benchSelection(int faces, int facesPerFamily, int passes)
{
    const auto madeAt = BenchClock::now();
    const fs::path library = makeLinkedLibrary(faces, facesPerFamily);
    std::printf("selection over %d faces in families of %d (library made in %.0f ms)\n", faces, facesPerFamily,
                msSince(madeAt));
    Steps steps;
    std::vector<double> reads;
    for (int pass = 0; pass < passes; ++pass) {
        const fs::path file = freshCopy(library, pass);
        reads.push_back(plainRead(file));
        setDisplay(Overview::Display::list);
        Span opening;
        auto run = std::make_unique<OverviewRun>(file);
        // The font menus as the program offers them.
        DatabaseConfiguration configuration;
        configuration.file = file;
        run->coordinator->setFontDelegate(std::make_shared<FontDelegate>(run->storage, nullptr, nullptr, configuration));
        if (!pumpUntil([&] { return listPainted(*run); })) {
            std::fprintf(stderr, "the list never showed rows\n");
            return false;
        }
        steps.open.add(opening);
        settle();
        OutlineView* view = run->list()->tableDelegate().outlineView();
        view->setFocus();

        {
            Span span;
            press(*view, Qt::Key_A, Qt::ControlModifier);
            run->host->window.repaint();
            steps.selectAll.add(span);
        }
        const std::size_t selected = run->list()->selectedFonts().size();
        if (selected != std::size_t(faces)) {
            std::fprintf(stderr, "select all chose %zu fonts of %d\n", selected, faces);
            return false;
        }
        settle();

        const QModelIndex row = someRow(*view);
        view->scrollTo(row);
        settle();
        const QPoint at = view->visualRect(row).center();
        {
            Span span;
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view->viewport(), &event);
            run->host->window.repaint();
            steps.menu.add(span);
        }
        if (!closeMenu()) {
            std::fprintf(stderr, "the list showed no context menu\n");
            return false;
        }

        {
            Span span;
            QMouseEvent down(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &down);
            QMouseEvent up(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &up);
            run->host->window.repaint();
            steps.oneRow.add(span);
        }
        if (run->list()->selectedFonts().size() != 1) {
            std::fprintf(stderr, "a click left %zu fonts selected\n", run->list()->selectedFonts().size());
            return false;
        }
        settle();

        // Leaving the list with everything selected, then the grid's turn.
        press(*view, Qt::Key_A, Qt::ControlModifier);
        settle();
        const std::int64_t families = faces / std::max(1, facesPerFamily);
        {
            Span span;
            Overview::save(Overview::Display::grid, Preferences::shared());
            if (!pumpUntil([&] { return gridTitled(*run, families) || gridTitled(*run, faces); })) {
                std::fprintf(stderr, "the grid never showed titled cells\n");
                return false;
            }
            steps.toGrid.add(span);
        }
        settle();
        GridController& grid = run->grid()->gridController();
        grid.gridView().setFocus();
        {
            Span span;
            press(grid.gridView(), Qt::Key_A, Qt::ControlModifier);
            run->host->window.repaint();
            steps.gridSelectAll.add(span);
        }
        if (run->grid()->selectedFonts().size() != std::size_t(faces)) {
            std::fprintf(stderr, "the grid's select all chose %zu fonts of %d\n", run->grid()->selectedFonts().size(),
                         faces);
            return false;
        }
        settle();
        {
            Span span;
            emit grid.contextMenuRequested(1, grid.gridView().mapToGlobal(QPoint(80, 80)));
            run->host->window.repaint();
            steps.gridMenu.add(span);
        }
        if (!closeMenu()) {
            std::fprintf(stderr, "the grid showed no context menu\n");
            return false;
        }
        {
            Span span;
            grid.targetAlone(1);
            run->host->window.repaint();
            steps.gridOneCell.add(span);
        }
        settle();
        {
            Span span;
            Overview::save(Overview::Display::list, Preferences::shared());
            if (!pumpUntil([&] { return listPainted(*run); })) {
                std::fprintf(stderr, "the list never came back\n");
                return false;
            }
            steps.toList.add(span);
        }
        settle();
        view = run->list()->tableDelegate().outlineView();
        press(*view, Qt::Key_A, Qt::ControlModifier);
        settle();
        {
            Span span;
            run.reset();
            steps.quit.add(span);
        }
        std::printf("  pass %d: select all %.0f ms, menu %.0f ms, one row %.0f ms, to grid %.0f ms, quit %.0f ms "
                    "(main thread)\n",
                    pass + 1, steps.selectAll.cpu.back(), steps.menu.cpu.back(), steps.oneRow.cpu.back(),
                    steps.toGrid.cpu.back(), steps.quit.cpu.back());
    }
    const double reference = median(reads);
    const bool tenThousand = faces <= 10'000;
    std::printf("  plain SQLite read of the same rows: median %.1f ms\n", reference);
    report("open", steps.open, reference, tenThousand ? "" : "2000 ms wall");
    report("select all", steps.selectAll, reference, tenThousand ? "100 ms" : "200 ms with one row");
    report("menu", steps.menu, reference, tenThousand ? "100 ms" : "");
    report("one row", steps.oneRow, reference, tenThousand ? "100 ms" : "200 ms with select all");
    report("to grid", steps.toGrid, reference, tenThousand ? "200 ms" : "");
    report("grid all", steps.gridSelectAll, reference, tenThousand ? "100 ms" : "");
    report("grid menu", steps.gridMenu, reference, tenThousand ? "100 ms" : "");
    report("grid one cell", steps.gridOneCell, reference, tenThousand ? "100 ms" : "");
    report("to list", steps.toList, reference, tenThousand ? "200 ms" : "");
    report("quit", steps.quit, reference, tenThousand ? "1000 ms" : "");
    printLoadAverage("after these figures");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return runOffscreen(argc, argv, [&] {
        const int passes = countArgument(argc, argv, 1, 3);
        const int facesPerFamily = countArgument(argc, argv, 2, 6);
        std::vector<int> sizes;
        for (int i = 3; i < argc; ++i)
            sizes.push_back(std::max(facesPerRun, std::atoi(argv[i]) / facesPerRun * facesPerRun));
        if (sizes.empty())
            sizes = {10'000, 100'000};
        for (const int faces : sizes)
            if (!benchSelection(faces, facesPerFamily, passes))
                return 1;
        return 0;
    });
}
