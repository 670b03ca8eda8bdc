// The main window over a library of 100,000 user tags on 3,000 fonts, as
// the program tests assemble it (the real coordinator factory and main
// window, offscreen): how long until the window is shown, how long until the
// sidebar lists every tag, and the process's peak memory (VmHWM of
// /proc/self/status) once it has settled (the goals: shown in under 2 s,
// under 400 MB). Then the sidebar's menus, each opened as a user opens it
// (the View menu's Source submenu, a tag row's context menu, the toolbar drop
// target's menu and a font's Tags submenu), with the peak memory after them.
//
// The library is made with the store's own API, in a child process of its
// own, and every start runs in a fresh child process, so that each peak is
// the window's own. Two shapes: flat (every tag at the top level, as a
// restore of another manager's sets makes them) and nested (100 tags of 10
// tags of 99). Beside them, in the same run over the same file, the
// reference: a plain SQLite read of every tag's name.
//
//     bench_tag_library [tags] [fonts] [starts] [flat|nested]

#include "app/AppCoordinator.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/SidebarPane.h"
#include "fileops/FontDelegate.h"
#include "foundation/Preferences.h"
#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/SidebarModel.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "storage/Database.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/SanitizedTag.h"
#include "storage/Sqlite.h"
#include "storage/repos/TagRepo.h"
#include "window/MainMenuLayout.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainWindow.h"

#include "BenchScratch.h"
#include "LoadAverage.h"
#include "PeakMemory.h"
#include "QtBenchRuns.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWindow>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::bench;
namespace fs = std::filesystem;

namespace {

enum class Shape { flat, nested };

const char* shapeName(Shape shape) { return shape == Shape::flat ? "flat" : "nested"; }

// The tag names of a shape; parents come before their children.
std::vector<std::string> tagNames(Shape shape, int count)
{
    std::vector<std::string> names;
    names.reserve(std::size_t(count));
    char name[64];
    if (shape == Shape::flat) {
        for (int n = 0; n < count; ++n) {
            std::snprintf(name, sizeof name, "Set %06d", n);
            names.push_back(name);
        }
        return names;
    }
    // 100 tags of 10 tags of 99: 100 + 1,000 + 99,000 for 100,100.
    const int leaves = std::max(1, (count - 1100) / 1000);
    for (int t = 0; t < 100; ++t) {
        std::snprintf(name, sizeof name, "Client %03d", t);
        names.push_back(name);
        for (int m = 0; m < 10; ++m) {
            std::snprintf(name, sizeof name, "Client %03d/Project %02d", t, m);
            names.push_back(name);
            for (int l = 0; l < leaves; ++l) {
                std::snprintf(name, sizeof name, "Client %03d/Project %02d/Set %03d", t, m, l);
                names.push_back(name);
            }
        }
    }
    return names;
}

// Makes the library at `file`: `fonts` font records, then the tags, each
// carried by one font (the fonts taking them in turn).
void makeLibrary(const fs::path& file, Shape shape, int tags, int fonts)
{
    PersistentStore(std::nullopt, file).create().reset();
    auto db = Database::open(DatabaseConfiguration{file});
    std::vector<SanitizedTag> values;
    for (const auto& name : tagNames(shape, tags))
        values.push_back(*SanitizedTag::fromText(name));
    TagRepo repo(db);
    const auto made = repo.create(values);
    db->write([&] {
        std::vector<std::vector<ObjectKey>> carried(static_cast<std::size_t>(fonts));
        for (std::size_t n = 0; n < made.size(); ++n)
            carried[n % carried.size()].push_back(made[n].key);
        for (int n = 0; n < fonts; ++n) {
            ManagedFont font;
            font.id = "font-" + std::to_string(n);
            font.name = "Font-" + std::to_string(n);
            font.displayName = "Font " + std::to_string(n);
            font.familyName = "Family " + std::to_string(n / 4);
            db->add(font);
            db->setList(ManagedFont::tags, font.key, carried[std::size_t(n)]);
        }
    });
}

// The reference: every tag's name, read plainly. Milliseconds, and the rows.
std::pair<double, std::size_t> plainTagRead(const fs::path& file)
{
    sqlite::Connection connection(file, sqlite::Connection::Mode::readOnly);
    const ClassSchema& tag = LibrarySchema::shared().classNamed(ManagedTag::info.name);
    const auto start = BenchClock::now();
    auto statement = connection.prepare("SELECT \"name\" FROM " + sqlName(tag.table));
    std::vector<std::string> names;
    while (statement.step())
        names.push_back(std::get<std::string>(statement.column(0)));
    return {msSince(start), names.size()};
}

// Runs `work` in a child process; its exit status.
template <typename Work>
int inChild(Work&& work)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const int code = work();
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Opens a menu as a user does and closes it again; milliseconds, and the
// rows it shows.
std::pair<double, int> openMenu(QMenu& menu)
{
    const auto start = BenchClock::now();
    menu.popup(QPoint(100, 100));
    QCoreApplication::processEvents();
    const double ms = msSince(start);
    const int rows = int(menu.actions().size());
    menu.hide();
    QCoreApplication::processEvents();
    return {ms, rows};
}

// One start of the program over the library, in this (child) process.
int runStart(const fs::path& file, Shape shape, int tags, int start)
{
    const std::size_t made = tagNames(shape, tags).size();
    int argc = 1;
    char name[] = "bench_tag_library";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    Preferences::shared().set(false, Preferences::importSystemFonts());

    const auto began = BenchClock::now();
    auto factory = std::make_shared<DesktopCoordinatorFactory>();
    AppCoordinator::Environment environment;
    environment.factory = factory;
    environment.openStore = [file] { return PersistentStore(std::nullopt, file).create(); };
    auto coordinator = AppCoordinator::make(std::move(environment));
    factory->connectImports(coordinator);
    factory->connectSettings(coordinator);
    coordinator->start();
    coordinator->showMainWindow();
    MainWindow& window = *factory->mainWindow()->widget();
    window.resize(880, 600);
    if (!pumpUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); })) {
        std::printf("%s start %d: the window never showed\n", shapeName(shape), start);
        return 1;
    }
    const double shown = msSince(began);
    SidebarModel& model = factory->sidebarPane()->model();
    const auto listed = [&] {
        const auto root = model.root();
        if (!root)
            return std::size_t(0);
        std::size_t rows = 0;
        std::function<void(const QModelIndex&)> count = [&](const QModelIndex& parent) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                ++rows;
                count(model.index(row, 0, parent));
            }
        };
        count({});
        return rows;
    };
    if (!pumpUntil([&] { return listed() >= made; })) {
        std::printf("%s start %d: the sidebar never listed the tags\n", shapeName(shape), start);
        return 1;
    }
    const double filled = msSince(began);
    settle();
    const double settled = msSince(began);
    const double peak = peakMegabytes();
    std::printf("%-6s start %d: shown %7.0f ms, tags listed %7.0f ms, settled %7.0f ms, peak %6.0f MB\n",
                shapeName(shape), start, shown, filled, settled, peak);

    if (start > 0)
        return 0;
    // The menus, on the first start only.
    SidebarController& controller = factory->sidebarPane()->controller();
    if (QAction* source = factory->mainWindow()->menu().itemWithTag(MenuTags::viewMenu, MenuTags::viewSource);
        source && source->menu()) {
        QMenu& menu = *source->menu();
        const auto began = BenchClock::now();
        menu.popup(QPoint(100, 100));
        QCoreApplication::processEvents();
        std::printf("%-6s   View > Source: %7.1f ms, %d rows\n", shapeName(shape), msSince(began),
                    int(menu.actions().size()));
        // Its last submenu: a slice of the tags, or a tag with sub-tags.
        QMenu* inner = nullptr;
        for (QAction* action : menu.actions())
            if (action->menu() && action->isVisible())
                inner = action->menu();
        if (inner) {
            const auto [ms, rows] = openMenu(*inner);
            std::printf("%-6s   its submenu %s: %7.1f ms, %d rows\n", shapeName(shape),
                        inner->title().toUtf8().constData(), ms, rows);
        }
        menu.hide();
        QCoreApplication::processEvents();
    }
    SidebarOutlineView& outline = factory->sidebarPane()->outline();
    int tagRow = -1;
    for (int row = 0; row < outline.numberOfRows() && tagRow < 0; ++row) {
        const auto node = model.node(outline.indexForRow(row));
        if (node && node->tag() && node->tag()->kind() == Tag::Kind::custom)
            tagRow = row;
    }
    {
        const auto began = BenchClock::now();
        QMenu* menu = controller.contextMenu(tagRow, {tagRow});
        const double made = msSince(began);
        if (menu) {
            const auto [ms, rows] = openMenu(*menu);
            std::printf("%-6s   a tag row's context menu: %7.1f ms (made %.1f ms), %d rows\n", shapeName(shape),
                        made + ms, made, rows);
            delete menu;
        }
    }
    std::printf("%-6s   peak after the menus %6.0f MB\n", shapeName(shape), peakMegabytes());
    window.close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int tags = argc > 1 ? std::atoi(argv[1]) : 100'000;
    const int fonts = argc > 2 ? std::atoi(argv[2]) : 3'000;
    const int starts = argc > 3 ? std::atoi(argv[3]) : 3;
    // One shape alone, when named.
    const std::string only = argc > 4 ? argv[4] : "";
    sandbox();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::printf("%d tags on %d fonts, %d starts per shape\n", tags, fonts, starts);
    int failures = 0;
    for (const Shape shape : {Shape::flat, Shape::nested}) {
        if (!only.empty() && only != shapeName(shape))
            continue;
        const fs::path file = scratchFolder() / (std::string("library-") + shapeName(shape) + ".db");
        const auto began = BenchClock::now();
        if (inChild([&] {
                makeLibrary(file, shape, tags, fonts);
                return 0;
            }) != 0) {
            std::printf("%s: the library could not be made\n", shapeName(shape));
            return 1;
        }
        std::printf("%-6s library made in %.0f ms\n", shapeName(shape), msSince(began));
        for (int start = 0; start < starts; ++start)
            failures += inChild([&] { return runStart(file, shape, tags, start); }) != 0;
        const auto [plain, rows] = plainTagRead(file);
        std::printf("%-6s reference: plain SQLite read of %zu tag names %.1f ms\n", shapeName(shape), rows, plain);
    }
    return failures == 0 ? 0 : 1;
}
