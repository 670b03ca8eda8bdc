// The program's views over a real-shaped collection (real font files in their
// real families, bench/CollectionLibrary.h), as the program assembles them:
// the real coordinator factory and main window, offscreen, over a library
// the collection was imported into once. Each figure is main-thread CPU time
// (what the window cannot answer during), beside wall time:
//  - menu: the context menu of the whole selection (Ctrl+A, then a right
//    click on a selected row or cell), up to the menu shown and the window
//    painted behind it; in the list and in the grid; goal 100 ms;
//  - keystroke: each letter of a word typed into the toolbar's search field
//    (a key click on the field itself), up to the settled screen (the typing
//    pause passed, the new list presented and painted, nothing left to run,
//    each waited in the event loop as the program waits, not polled), and
//    the work that still runs in the second after that (the polling wait
//    of these figures, and a second of the event loop waiting as the
//    program's own does); goal 16 ms, and nothing after the screen settles.
//    The word is typed into the field focused and at rest; the first letter
//    is timed again as typed the moment the field takes focus, when the
//    field's 0.4 s slide to its wider width runs through that letter's wait,
//    beside the same focus with nothing typed (the slide alone). In the
//    list the word is also typed with everything still selected, right
//    after its menu;
//  - search: whole searches that find fonts, typed at once;
//  - first filter: the first search after a font was imported into the
//    library, and after one was activated; goal 50 ms.
// The plain references of the same run: the same store query alone (a plain
// SQLite read of the rows the search finds, or of every row), and the same
// wait with nothing typed (what pumping the event loop itself costs), and
// the polling wait before any window is made (what the wait alone costs).
//
//     bench_collection_views COLLECTION [passes] [word] [typing|menu]   (default: 3 Sans)
// COLLECTION may also come from GLYPHORA_COLLECTION; "typing" runs only the
// keystrokes (and the wait with nothing typed), "menu" only the two context
// menus, for a profile of them.
// GLYPHORA_COLLECTION_COPIES=9 adds nine more rounds of its faces
// (multipliedCollection): 100,000 faces from a 10,000-face collection.

#include "activation/Activator.h"
#include "app/AppCoordinator.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/ToolbarSearch.h"
#include "foundation/Preferences.h"
#include "lists/Overview.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "lists/qt/OutlineView.h"
#include "preview/qt/PreviewGridCell.h"
#include "search/qt/SearchController.h"
#include "sidebar/qt/TokenSearchField.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "ui/grid/qt/GridView.h"
#include "window/OverviewCoordinator.h"
#include "window/qt/MainWindow.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/OverviewTableView.h"

#include "CollectionLibrary.h"
#include "ListRuns.h"
#include "LoadAverage.h"
#include "QtBenchRuns.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::bench;
namespace fs = std::filesystem;

namespace {

// Runs the event loop and the main queue for a while.
void pumpFor(std::chrono::milliseconds duration)
{
    const auto until = BenchClock::now() + duration;
    while (BenchClock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        MainQueuePump::drainTurn();
        QThread::usleep(1000);
    }
}

// The main thread's time in a second of the event loop waiting as the
// program does (it sleeps until an event, a timer or main-queue work wakes
// it): what the program itself runs when nothing is asked of it.
double waitingSecond()
{
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    const double before = threadCPUms();
    loop.exec();
    return threadCPUms() - before;
}

// The event loop waiting as the program's own does for `duration`: it
// sleeps until an event, a timer or main-queue work wakes it, so the main
// thread's time in it is the program's and not a poll's.
void waitFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts what the event loop delivers to the main thread's objects, but to
// one: the timer of the wait that counts.
class LoopActivity : public QObject {
public:
    explicit LoopActivity(const QObject& own) : own_(own) { QCoreApplication::instance()->installEventFilter(this); }
    ~LoopActivity() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::size_t events() const { return events_; }
    bool eventFilter(QObject* watched, QEvent*) override
    {
        if (watched != &own_)
            ++events_;
        return false;
    }

private:
    const QObject& own_;
    std::size_t events_ = 0;
};

// Lets everything in flight finish, waited in the event loop as the program
// waits (asleep until an event, a timer or main-queue work wakes it): settled
// once 20 ms pass in which the loop delivered nothing but this wait's own
// timer. The polling wait (settle) runs the loop and sleeps a millisecond at
// every turn, twenty turns at least, and the main thread's time in those
// turns would count in each figure as the program's own.
void settleInTheLoop()
{
    QEventLoop loop;
    QTimer stretch;
    stretch.setSingleShot(true);
    stretch.setInterval(20);
    QObject::connect(&stretch, &QTimer::timeout, &loop, &QEventLoop::quit);
    const LoopActivity activity(stretch);
    const auto deadline = BenchClock::now() + std::chrono::seconds(10);
    for (;;) {
        const std::size_t before = activity.events();
        stretch.start();
        loop.exec();
        if (activity.events() == before)
            return;
        if (BenchClock::now() > deadline) {
            std::fprintf(stderr, "the event loop did not come to rest in 10 s\n");
            return;
        }
    }
}

// The typing pause of the search field, and a little more, waited as the
// program waits, then nothing left to run: the screen a keystroke settles on.
void settleAfterTyping()
{
    waitFor(std::chrono::milliseconds(230));
    settleInTheLoop();
}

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

bool menuShown()
{
    if (QApplication::activePopupWidget())
        return true;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return true;
    return false;
}

void printFigures(const char* step, const std::vector<double>& cpu, const std::vector<double>& wall,
                  const char* reference, double referenceMs, const char* goal)
{
    if (cpu.empty())
        return;
    std::printf("  %-26s main thread median %7.1f ms, worst %7.1f ms; wall median %7.1f ms, worst %7.1f ms; %s "
                "%.1f ms; goal %s\n",
                step, median(cpu), *std::max_element(cpu.begin(), cpu.end()), median(wall),
                *std::max_element(wall.begin(), wall.end()), reference, referenceMs, goal);
}

// One letter's times over the passes, of the keystrokes of `word` in order.
std::vector<double> letterTimes(const std::string& word, const std::vector<double>& cpu, std::size_t letter)
{
    std::vector<double> times;
    for (std::size_t i = letter; !word.empty() && i < cpu.size(); i += word.size())
        times.push_back(cpu[i]);
    return times;
}

// Each letter's main-thread time over the passes (median / worst), in the
// order typed: where the worst keystroke falls.
void printLetters(const char* step, const std::string& word, const std::vector<double>& cpu)
{
    if (word.empty() || cpu.empty())
        return;
    std::printf("  %-26s", step);
    for (std::size_t letter = 0; letter < word.size(); ++letter) {
        const std::vector<double> times = letterTimes(word, cpu, letter);
        std::printf(" %c %.1f / %.1f ms%s", word[letter], median(times), *std::max_element(times.begin(), times.end()),
                    letter + 1 < word.size() ? ";" : "\n");
    }
}

// The rows a search for `words` finds (each word in the name), read with
// SQLite alone, in the list's order.
double plainSearch(const fs::path& file, const std::string& words)
{
    std::string tail = "WHERE 1";
    std::string word;
    auto add = [&] {
        if (!word.empty())
            tail += " AND \"displayName\" LIKE '%" + word + "%'";
        word.clear();
    };
    // Bench-made words of letters and digits only.
    for (char c : words)
        if (c == ' ')
            add();
        else if (std::isalnum(static_cast<unsigned char>(c)))
            word += c;
    add();
    return plainRead(file, tail + " ORDER BY \"name\"");
}

// How many faces the library holds, read with SQLite alone.
std::size_t storedFaces(const fs::path& file)
{
    sqlite3* db = nullptr;
    std::size_t count = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM \"font\"", -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            count = std::size_t(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

struct Program {
    std::shared_ptr<DesktopCoordinatorFactory> factory = std::make_shared<DesktopCoordinatorFactory>();
    std::shared_ptr<AppCoordinator> coordinator;

    explicit Program(const fs::path& file)
    {
        AppCoordinator::Environment environment;
        environment.factory = factory;
        environment.openStore = [file] { return PersistentStore(std::nullopt, file).create(); };
        coordinator = AppCoordinator::make(std::move(environment));
        factory->connectImports(coordinator);
        factory->connectSettings(coordinator);
        coordinator->start();
        coordinator->showMainWindow();
        window().resize(1200, 800);
    }
    ~Program()
    {
        settle();
        window().close();
        coordinator.reset();
        settle();
    }
    MainWindow& window() const { return *factory->mainWindow()->widget(); }
    std::shared_ptr<OverviewCoordinator> overview() const { return coordinator->overviewCoordinator()->overview; }
    OverviewGridController* grid() const
    {
        return overview() ? dynamic_cast<OverviewGridController*>(overview()->controller().get()) : nullptr;
    }
    OverviewTableController* list() const
    {
        return overview() ? dynamic_cast<OverviewTableController*>(overview()->controller().get()) : nullptr;
    }
    TokenSearchField& field() const { return factory->toolbarSearch()->controller().searchField(); }
};

// The container the shown list or grid presents.
const Container* shownContainer(const Program& program)
{
    if (const OverviewTableController* list = program.list())
        return list->tableModel().repo() ? list->tableModel().repo()->container().get() : nullptr;
    if (const OverviewGridController* grid = program.grid())
        return grid->gridController().container().get();
    return nullptr;
}

// Waits in the event loop, as the program does, until `condition` holds or
// `limit` passes. It is looked at each time the loop has run what came and
// is about to sleep, so it wakes the program no more than the program wakes
// itself: a timer that looked every 2 ms woke the main thread dozens of
// times in each keystroke's wait, and those turns counted in the figure.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::minutes(1))
{
    if (condition())
        return true;
    QEventLoop loop;
    const QMetaObject::Connection looking =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (condition())
                loop.quit();
        });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(looking);
    return condition();
}

// Whether a preview cell shows the sample of its font: a cell first shows
// the title of its row; its font is read, and then its sample drawn, on
// workers, and each is installed and painted when it comes.
bool previewDrawn(const PreviewCell& cell)
{
    return cell.fontItem() && !cell.flags().previewInvalid && !cell.flags().previewDisplayInvalid;
}

// Every preview on screen is drawn: the grid's visible cells, the list's
// preview row.
bool previewsDrawn(const Program& program)
{
    if (const OverviewGridController* grid = program.grid()) {
        const auto cells = grid->gridController().gridView().visibleCells();
        return std::all_of(cells.begin(), cells.end(), [](GridCell* cell) {
            const auto* preview = dynamic_cast<const PreviewGridCell*>(cell);
            return !preview || previewDrawn(*preview);
        });
    }
    if (const OverviewTableController* list = program.list())
        return !list->tableView().preview().isVisible() || previewDrawn(list->tableView().preview());
    return true;
}

// After a search's text changed: the typing pause, the new list presented
// (a list of families is grouped on a worker first, and may come after the
// pause), the previews of its fonts drawn (on workers; they come after the
// list), and nothing left to run.
void settleOnNewList(const Program& program, const Container* before)
{
    settleAfterTyping();
    if (shownContainer(program) == before) {
        waitUntil([&] { return shownContainer(program) != before; });
        settleInTheLoop();
    }
    if (!previewsDrawn(program)) {
        // A font that cannot be read or drawn leaves its cell as it is.
        if (!waitUntil([&] { return previewsDrawn(program); }, std::chrono::seconds(3)))
            std::fprintf(stderr, "a preview was not drawn in 3 s\n");
        settleInTheLoop();
    }
}

// Empties the search field as a user does (its clear button), and waits for
// every font to come back.
void clearSearch(Program& program)
{
    TokenSearchField& field = program.field();
    if (field.toPlainText().isEmpty())
        return;
    const Container* before = shownContainer(program);
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    settleOnNewList(program, before);
}

struct Typed {
    std::vector<double> cpu, wall, after, waiting;
    // The first letter typed as the field takes focus, and the same focus
    // with nothing typed (the field's slide alone).
    std::vector<double> onFocus, focusAlone;
};

// The field widens as it takes focus and narrows as it loses it, sliding
// for 0.4 s: waited out, and a little more.
void waitForFieldSlide()
{
    waitFor(std::chrono::milliseconds(600));
    settle();
}

// Types `word` into the field, a key at a time, each to its settled screen,
// from the field focused and at rest: each figure is the keystroke's own
// work. Then the first letter again, typed as the field takes focus (from
// the field unfocused and at rest): the focus's slide runs through that
// letter's wait, and its frames count in that figure; and the same focus
// with nothing typed, to its settled screen: what the slide costs alone.
void typeWord(Program& program, const std::string& word, Typed& typed, bool alsoOnFocus = true)
{
    TokenSearchField& field = program.field();
    program.window().activateWindow();
    field.setFocus();
    waitForFieldSlide();
    for (char c : word) {
        const Container* shown = shownContainer(program);
        Span span;
        QTest::keyClick(&field, c);
        settleOnNewList(program, shown);
        typed.cpu.push_back(span.cpu());
        typed.wall.push_back(span.wall());
        const double before = threadCPUms();
        pumpFor(std::chrono::milliseconds(1000));
        typed.after.push_back(threadCPUms() - before);
        typed.waiting.push_back(waitingSecond());
    }
    if (word.empty() || !alsoOnFocus)
        return;
    clearSearch(program);
    field.clearFocus();
    waitForFieldSlide();
    const Container* shown = shownContainer(program);
    Span span;
    field.setFocus();
    QTest::keyClick(&field, word.front());
    settleOnNewList(program, shown);
    typed.onFocus.push_back(span.cpu());
    clearSearch(program);
    field.clearFocus();
    waitForFieldSlide();
    Span alone;
    field.setFocus();
    settleInTheLoop();
    typed.focusAlone.push_back(alone.cpu());
}

// What the same waits cost with nothing typed: to the settled screen, the
// second after it, and a second of the event loop waiting.
struct Idle {
    double settled, after, waiting;
};
Idle idleReference()
{
    std::vector<double> settled, after, waiting;
    for (int i = 0; i < 3; ++i) {
        Span span;
        settleAfterTyping();
        settled.push_back(span.cpu());
        const double before = threadCPUms();
        pumpFor(std::chrono::milliseconds(1000));
        after.push_back(threadCPUms() - before);
        waiting.push_back(waitingSecond());
    }
    return {median(settled), median(after), median(waiting)};
}

// One search typed at once (as a paste), to its settled screen.
double searchOnce(Program& program, const QString& text, double* wall = nullptr)
{
    TokenSearchField& field = program.field();
    field.setFocus();
    const Container* before = shownContainer(program);
    Span span;
    QTest::keyClicks(&field, text);
    settleOnNewList(program, before);
    if (wall)
        *wall = span.wall();
    return span.cpu();
}

int run(const fs::path& file, int passes, const std::string& word, bool typingOnly, bool menuOnly,
        double importSeconds)
{
    Preferences& prefs = Preferences::shared();
    prefs.set(false, Preferences::importSystemFonts());
    prefs.set(false, Preferences::collapseFamilies());
    prefs.set(false, Preferences::hideMissingGlyphs());
    // A click selects (it does not open the detail).
    prefs.set(std::int64_t{0}, Preferences::cellActionPrimary());
    Overview::save(Overview::Display::list, prefs);

    const std::size_t faces = storedFaces(file);
    std::printf("collection views over %zu faces (imported in %.1f s), %d passes\n", faces, importSeconds, passes);

    Figures listMenu, gridMenu;
    Typed listTyped, gridTyped, listTypedEverythingSelected;
    std::vector<double> references, idle, idleAfter, idleWaiting;
    // The polling wait of these figures costs the main thread time of its
    // own: measured before any window is made.
    double pollingAlone = 0;
    {
        const double before = threadCPUms();
        pumpFor(std::chrono::milliseconds(1000));
        pollingAlone = threadCPUms() - before;
    }
    std::vector<double> searchCpu, searchWall, afterImportCpu, afterImportWall, afterActivationCpu,
        afterActivationWall;
    struct Search {
        std::string text;
        std::vector<double> cpu, wall;
    };
    std::vector<Search> searches{{"Sans", {}, {}}, {"DejaVu Sans Bold", {}, {}}, {"Serif Italic", {}, {}},
                                 {"R05 Mono", {}, {}}};
    std::vector<double> searchReferences(searches.size());

    for (int pass = 0; pass < passes; ++pass) {
        const fs::path copy = scratchFolder() / ("views-" + std::to_string(pass) + ".sqlite");
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        references.push_back(plainRead(copy));
        Overview::save(Overview::Display::list, prefs);
        Program program(copy);
        if (!pumpUntil([&] {
                return program.window().windowHandle() && program.window().windowHandle()->isExposed() &&
                       program.list() && program.list()->tableModel().rowCount() > 0;
            })) {
            std::fprintf(stderr, "the list never showed rows\n");
            return 1;
        }
        // The start-up synchronisation of the linked folder, and the first
        // previews, finish before anything is timed.
        pumpFor(std::chrono::milliseconds(3000));
        settle();
        const Idle nothingTyped = idleReference();
        idle.push_back(nothingTyped.settled);
        idleAfter.push_back(nothingTyped.after);
        idleWaiting.push_back(nothingTyped.waiting);

        // The list: everything selected, its context menu.
        OutlineView* view = program.list()->tableDelegate().outlineView();
        if (typingOnly) {
            typeWord(program, word, listTyped);
            clearSearch(program);
            Overview::save(Overview::Display::grid, prefs);
            if (!pumpUntil([&] { return program.grid() && program.grid()->gridController().gridView().cellCount() > 0; }))
                return 1;
            // The grid's cells fade in for 2.4 s as it opens: what is timed starts after.
            waitFor(std::chrono::milliseconds(3000));
            settle();
            typeWord(program, word, gridTyped);
            clearSearch(program);
            Overview::save(Overview::Display::list, prefs);
            continue;
        }
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        settle();
        if (program.list()->selectedFonts().size() != faces) {
            std::fprintf(stderr, "select all chose %zu fonts of %zu\n", program.list()->selectedFonts().size(),
                         faces);
            return 1;
        }
        {
            const QModelIndex row = view->model()->index(2, 0);
            const QPoint at = view->visualRect(row).center();
            Span span;
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view->viewport(), &event);
            if (!pumpUntil(menuShown)) {
                std::fprintf(stderr, "the list showed no context menu\n");
                return 1;
            }
            program.window().repaint();
            listMenu.add(span);
        }
        closeMenu();
        if (!menuOnly) {
            // The word typed with everything still selected: the rows that
            // stay stay selected. The search cleared, the selection is of
            // what was found.
            typeWord(program, word, listTypedEverythingSelected, false);
            clearSearch(program);
            view->setFocus();
            // One row again, then the search, a letter at a time.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(view->model()->index(0, 0)).center());
            settle();
            typeWord(program, word, listTyped);
            clearSearch(program);

            // Whole searches that find fonts.
            for (std::size_t s = 0; s < searches.size(); ++s) {
                double wall = 0;
                searches[s].cpu.push_back(searchOnce(program, QString::fromStdString(searches[s].text), &wall));
                searches[s].wall.push_back(wall);
                searchReferences[s] = plainSearch(copy, searches[s].text);
                clearSearch(program);
            }

            // The first search after an import.
            {
                const fs::path extra = scratchFolder() / ("extra-" + std::to_string(pass) + ".ttf");
                fs::copy_file(fs::path(GLYPHORA_SOURCE_DIR) / "tests/fixtures/fonts/GlyphoraTest-Regular.ttf", extra,
                              fs::copy_options::overwrite_existing);
                program.coordinator->importFiles({extra});
                pumpUntil([&] { return storedFaces(copy) > faces; });
                pumpFor(std::chrono::milliseconds(1000));
                settle();
                double wall = 0;
                afterImportCpu.push_back(searchOnce(program, QString::fromStdString(word), &wall));
                afterImportWall.push_back(wall);
                clearSearch(program);
            }
            // The first search after an activation of one font, for the session.
            {
                DatabaseConfiguration configuration;
                configuration.file = copy;
                auto db = Database::open(configuration);
                const ManagedFont first = FontRepo(db).allFonts()->at(0);
                auto done = std::make_shared<std::atomic<bool>>(false);
                program.coordinator->activator()->activate({first}, true, ConflictResolutionOption::resolve,
                                                           [done](ActivationResult) { *done = true; });
                pumpUntil([&] { return done->load(); });
                pumpFor(std::chrono::milliseconds(1000));
                settle();
                double wall = 0;
                afterActivationCpu.push_back(searchOnce(program, QString::fromStdString(word), &wall));
                afterActivationWall.push_back(wall);
                clearSearch(program);
            }
        }

        // The grid: everything selected, its context menu, the search.
        Overview::save(Overview::Display::grid, prefs);
        if (!pumpUntil([&] { return program.grid() && program.grid()->gridController().gridView().cellCount() > 0; })) {
            std::fprintf(stderr, "the grid never showed cells\n");
            return 1;
        }
        // The grid's cells fade in for 2.4 s as it opens: what is timed starts after.
        waitFor(std::chrono::milliseconds(3000));
        settle();
        GridController& grid = program.grid()->gridController();
        grid.gridView().setFocus();
        QTest::keyClick(&grid.gridView(), Qt::Key_A, Qt::ControlModifier);
        settle();
        {
            Span span;
            emit grid.contextMenuRequested(1, grid.gridView().mapToGlobal(QPoint(80, 80)));
            if (!pumpUntil(menuShown)) {
                std::fprintf(stderr, "the grid showed no context menu\n");
                return 1;
            }
            program.window().repaint();
            gridMenu.add(span);
        }
        closeMenu();
        if (!menuOnly) {
            grid.targetAlone(1);
            settle();
            typeWord(program, word, gridTyped);
            clearSearch(program);
        }
        std::printf("  pass %d: list menu %.0f ms, grid menu %.0f ms (main thread); load %s\n", pass + 1,
                    listMenu.cpu.back(), gridMenu.cpu.back(), loadAverage().c_str());
        std::fflush(stdout);
        Overview::save(Overview::Display::list, prefs);
    }
    const double reference = median(references);
    const double idleMs = median(idle);
    const double idleAfterMs = median(idleAfter);
    const double idleWaitingMs = median(idleWaiting);
    std::printf("over %zu faces; plain SQLite read of every row: median %.1f ms; the wait alone, nothing typed: "
                "median %.1f ms main thread to settled, %.1f ms in the second after\n",
                faces, reference, idleMs, idleAfterMs);
    std::printf("the polling wait alone, before any window: %.1f ms in a second; the event loop waiting a second, "
                "nothing typed: median %.1f ms\n",
                pollingAlone, idleWaitingMs);
    // The menu's goal is 100 ms at 10,000 faces and 300 ms at 100,000.
    const char* menuGoal = faces >= 50'000 ? "300 ms" : "100 ms";
    printFigures("list menu of everything", listMenu.cpu, listMenu.wall, "plain read", reference, menuGoal);
    printFigures("grid menu of everything", gridMenu.cpu, gridMenu.wall, "plain read", reference, menuGoal);
    const double wordReference = plainSearch(file, word);
    printFigures(("list keystroke of \"" + word + "\"").c_str(), listTyped.cpu, listTyped.wall,
                 "plain query of the word", wordReference, "16 ms");
    printLetters("  list, each letter", word, listTyped.cpu);
    printLetters("  list, everything selected", word, listTypedEverythingSelected.cpu);
    printFigures((std::string("  list, ") + word.front() + " on focus").c_str(), listTyped.onFocus,
                 listTyped.onFocus, "the same letter, the field at rest", median(letterTimes(word, listTyped.cpu, 0)),
                 "16 ms");
    printFigures("  list, the focus alone", listTyped.focusAlone, listTyped.focusAlone, "the letter on focus",
                 median(listTyped.onFocus), "-");
    printFigures("  list, the second after", listTyped.after, listTyped.after, "nothing typed", idleAfterMs,
                 "as nothing typed");
    printFigures("  list, a second waiting", listTyped.waiting, listTyped.waiting, "nothing typed", idleWaitingMs,
                 "as nothing typed");
    printFigures(("grid keystroke of \"" + word + "\"").c_str(), gridTyped.cpu, gridTyped.wall,
                 "plain query of the word", wordReference, "16 ms");
    printLetters("  grid, each letter", word, gridTyped.cpu);
    printFigures((std::string("  grid, ") + word.front() + " on focus").c_str(), gridTyped.onFocus,
                 gridTyped.onFocus, "the same letter, the field at rest", median(letterTimes(word, gridTyped.cpu, 0)),
                 "16 ms");
    printFigures("  grid, the focus alone", gridTyped.focusAlone, gridTyped.focusAlone, "the letter on focus",
                 median(gridTyped.onFocus), "-");
    printFigures("  grid, the second after", gridTyped.after, gridTyped.after, "nothing typed", idleAfterMs,
                 "as nothing typed");
    printFigures("  grid, a second waiting", gridTyped.waiting, gridTyped.waiting, "nothing typed", idleWaitingMs,
                 "as nothing typed");
    for (std::size_t s = 0; s < searches.size(); ++s)
        printFigures(("search \"" + searches[s].text + "\"").c_str(), searches[s].cpu, searches[s].wall,
                     "plain query", searchReferences[s], "16 ms a key");
    printFigures("first search after import", afterImportCpu, afterImportWall, "plain query", wordReference,
                 "50 ms");
    printFigures("first search after activation", afterActivationCpu, afterActivationWall, "plain query",
                 wordReference, "50 ms");
    printLoadAverage("after these figures");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    sandbox();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto folder = collectionFolder(argc, argv);
    if (!folder) {
        std::printf("collection views: no collection (give its folder, or set GLYPHORA_COLLECTION; "
                    "shared/tools/collection DIR 10000 makes one)\n");
        return 0;
    }
    const int passes = countArgument(argc, argv, 2, 3);
    const std::string word = argc > 3 ? argv[3] : "Sans";
    const bool typingOnly = argc > 4 && std::string(argv[4]) == "typing";
    const bool menuOnly = argc > 4 && std::string(argv[4]) == "menu";
    CollectionLibrary library = importCollection(*folder);
    if (!library.ok) {
        std::printf("collection views: the import of %s failed\n", folder->c_str());
        return 1;
    }
    if (const int copies = collectionCopies(); copies > 0) {
        library = multipliedCollection(library, copies);
        if (!library.ok) {
            std::printf("collection views: the copies of %s failed\n", folder->c_str());
            return 1;
        }
    }
    QApplication application(argc, argv);
    MainQueuePump pump(application);
    return run(library.file, passes, word, typingOnly, menuOnly, library.importSeconds);
}
