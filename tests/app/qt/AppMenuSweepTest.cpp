// Every item of every menu of the main window, triggered in each state a
// user reaches it from: nothing selected, one font, several, a family of the
// grouped grid, the detail pane on each of its tabs, the sidebar hidden.
// Whatever an item opens is answered by its first button, then, from the
// state again, by Escape. After each item the program still turns its main
// queue and its store passes SQLite's checks. The items are read from the
// live menu bar, so a new item is swept without a new test.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "app/qt/ShellMainWindow.h"
#include "window/qt/MainMenu.h"

#include <QStringList>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace glyphora {
namespace {

using testing::SweepState;
using testing::WindowJanitor;

// Items that end the test's program rather than act in it.
bool endsTheProgram(const testing::MenuPath& path, MainMenu& menu)
{
    QAction* quit = menu.itemFor(MenuCommand::quit);
    return quit && path.titles.back() == testing::plainTitle(quit->text());
}

// The paths to sweep: every item, except that a long list of values (the
// languages) is swept at both ends and at intervals, its rows all running
// one command with another value.
std::vector<testing::MenuPath> sweptPaths(const std::vector<testing::MenuPath>& paths)
{
    constexpr std::size_t longList = 24;
    std::map<QStringList, std::vector<std::size_t>> siblings;
    for (std::size_t i = 0; i < paths.size(); ++i)
        siblings[paths[i].titles.mid(0, paths[i].titles.size() - 1)].push_back(i);
    std::vector<testing::MenuPath> swept;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& rows = siblings[paths[i].titles.mid(0, paths[i].titles.size() - 1)];
        const auto at = static_cast<std::size_t>(std::find(rows.begin(), rows.end(), i) - rows.begin());
        if (rows.size() <= longList || at < 4 || at + 4 >= rows.size() || at % 40 == 0)
            swept.push_back(paths[i]);
    }
    return swept;
}

// Triggers every item from the state. An item that opens a dialog or a
// window runs twice: answered by its first button, then by Escape.
void sweepMenus(SweepState state)
{
    auto world = testing::makeSweepWorld(state);
    ASSERT_TRUE(testing::enterSweepState(*world, state));
    const std::size_t fonts = world->library.fonts().size();
    auto janitor = std::make_unique<WindowJanitor>(world->window(), WindowJanitor::Answer::firstButton);
    const std::vector<testing::MenuPath> paths = sweptPaths(testing::menuPaths(*world->window().menuBar()));
    ASSERT_GT(paths.size(), 20u);
    std::size_t triggered = 0;
    auto startOver = [&] {
        janitor.reset();
        // One program at a time, as in a process of its own: the linked
        // folders of the one before are let go before the next starts.
        world.reset();
        world = testing::makeSweepWorld(state);
        janitor = std::make_unique<WindowJanitor>(world->window(), WindowJanitor::Answer::firstButton);
    };
    for (const testing::MenuPath& path : paths) {
        SCOPED_TRACE(path.text().toStdString());
        if (endsTheProgram(path, world->factory->mainWindow()->menu()))
            continue;
        for (const WindowJanitor::Answer answer : {WindowJanitor::Answer::firstButton, WindowJanitor::Answer::escape}) {
            // Each item from the state itself: the one before may have left it.
            if (!testing::enterSweepState(*world, state)) {
                startOver();
                ASSERT_TRUE(testing::enterSweepState(*world, state));
            }
            QAction* item = testing::menuItem(*world->window().menuBar(), path);
            if (!item || !item->isEnabled())
                break;
            janitor->setAnswer(answer);
            const qsizetype windowsBefore = janitor->seen().size();
            item->trigger();
            ++triggered;
            ASSERT_TRUE(janitor->closeAll()) << janitor->seen().join(QLatin1Char('\n')).toStdString();
            ASSERT_TRUE(testing::mainQueueRuns());
            ASSERT_EQ(testing::storeProblems(world->library.configuration().file), "");
            testing::restoreMainWindow(*world);
            // An item that took fonts out of the library (trash, remove)
            // leaves the next ones nothing to act on: they start over.
            if (world->library.fonts().size() < fonts)
                startOver();
            if (janitor->seen().size() == windowsBefore)
                break;
        }
    }
    EXPECT_GT(triggered, 10u);
}

class AppMenuSweep : public ::testing::TestWithParam<SweepState> {};

TEST_P(AppMenuSweep, EveryItemRunsAndLeavesTheProgramSound) { sweepMenus(GetParam()); }

INSTANTIATE_TEST_SUITE_P(States, AppMenuSweep, ::testing::ValuesIn(testing::allSweepStates()),
                         [](const ::testing::TestParamInfo<SweepState>& info) {
                             return testing::sweepStateName(info.param);
                         });

} // namespace
} // namespace glyphora
