// The detail pane over a large library, offscreen, as the program builds it
// (the detail opener with the program's tabs on a router):
//  - open: a library of 10,000 faces in families of 20; from the request to
//    open a face's detail to the first paint of the header with the face's
//    preview drawn. Each pass opens a face of another family.
//  - scroll: the body of the Info tab scrolled in 1,000 steps,
//    once where the header keeps its size (deep down the body) and once
//    from the top where it shrinks; counted are the header pictures drawn,
//    the header sizes met (point size and height), and the objects made in
//    the program meanwhile.
//
//     bench_detail_open [passes] [all|open|scroll]   (default: 5, all)

#include "detail/qt/DetailBodyView.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailHeaderView.h"
#include "detail/qt/DetailOpener.h"
#include "detail/qt/DetailTabFactories.h"
#include "foundation/Preferences.h"
#include "library/MainStorage.h"
#include "preview/qt/PreviewCell.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/migrations/PersistentStore.h"
#include "ui/timing/qt/MainQueuePump.h"
#include "navigation/Router.h"

#include "BenchScratch.h"
#include "ImmediateRouteStage.h"
#include "LinkedLibrary.h"
#include "QtBenchRuns.h"

#include <QApplication>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::bench;
namespace fs = std::filesystem;
using Clock = BenchClock;

namespace {

// The window's route area: routes show at once, transitions end on the spot.
class BenchStage final : public RouteStage, public RouterDelegate {
public:
    QWidget window;
    BenchStage()
    {
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(1000, 760);
        window.show();
    }
    void addRoute(Routable& route) override { place(route); }
    void showRoute(Routable& route) override { place(route); }
    void removeRoute(Routable& route) override
    {
        if (QWidget* view = viewOf(route)) {
            window.layout()->removeWidget(view);
            view->hide();
            view->setParent(nullptr);
        }
    }
    void pushTransition(Routable& covered, Routable& incoming, PushTransitionSteps steps) override
    {
        immediate_.pushTransition(covered, incoming, std::move(steps));
    }
    void popTransition(Routable& leaving, Routable& revealed, PopTransitionSteps steps) override
    {
        immediate_.popTransition(leaving, revealed, std::move(steps));
    }
    void focus(Routable&) override {}
    void updateColors() override {}
    // The toolbar hands every new top screen its settings, as the program's does.
    void routerDidChange(Routable& top, RouteTransition) override
    {
        if (ToolsDelegate* tools = top.toolsDelegate())
            tools->setDisplayConfigProvider(&toolbar);
    }
    RouteStage& routeStage() override { return *this; }

    struct Toolbar final : DisplayConfigProvider {
        // A large sample, so that the header shrinks as the body scrolls.
        DisplayConfig config = [] {
            DisplayConfig overview = DisplayConfig::overview(Preferences::shared());
            overview.pointSize = 72;
            return overview;
        }();
        const DisplayConfig& displayConfig() const override { return config; }
    } toolbar;

private:
    testing::ImmediateRouteStage immediate_;
    static QWidget* viewOf(Routable& route)
    {
        auto* view = dynamic_cast<DetailController*>(&route);
        return view;
    }
    void place(Routable& route)
    {
        if (QWidget* view = viewOf(route)) {
            window.layout()->addWidget(view);
            view->show();
        }
    }
};

struct RootRoute final : Routable {
    std::string routeName() const override { return {}; }
    std::string title() const override { return "root"; }
    void routeDidChange(const RouteEvent&) override {}
};

// Paint events of one widget.
class PaintWatch final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Objects added anywhere in the program (each new widget or child object).
class ChildWatch final : public QObject {
public:
    long added = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            ++added;
        return false;
    }
};

struct DetailRun {
    std::shared_ptr<PersistentStore::Store> store;
    std::shared_ptr<MainStorage> storage;
    BenchStage stage;
    std::shared_ptr<Router> router = std::make_shared<Router>();
    std::shared_ptr<DetailOpener> opener;

    explicit DetailRun(const fs::path& file)
    {
        DatabaseConfiguration configuration;
        configuration.file = file;
        DatabaseConfiguration::setDefaultConfiguration(configuration);
        store = PersistentStore(std::nullopt, file).create();
        storage = MainStorage::make(store);
        router->setDelegate(&stage);
        router->push(std::make_shared<RootRoute>());
        DetailOpener::Services services;
        services.router = router;
        services.storage = storage;
        services.prefs = &Preferences::shared();
        services.tabs = programDetailTabs();
        opener = std::make_shared<DetailOpener>(std::move(services));
    }
    ~DetailRun()
    {
        settle();
        if (router->stack().size() > 1)
            router->pop(Router::Predicate(), false);
        settle();
        router->setDelegate(nullptr);
        opener.reset();
        storage.reset();
        store.reset();
    }

    // The face with the record id, as the overview hands it over.
    std::optional<FontItem> item(const std::string& id) const
    {
        auto container = storage->makeFamilyContainer(id);
        auto index = container ? container->index(id) : std::nullopt;
        if (!index)
            return std::nullopt;
        return storage->fontProvider()->getFontItem(container->managed(*index));
    }
    DetailController* pane() const { return opener->currentController().get(); }
};

bool benchOpen(const fs::path& library, int passes)
{
    std::vector<double> painted;
    DetailRun run(library);
    for (int pass = 0; pass < passes; ++pass) {
        // A face in the middle of another family each pass.
        const std::string id = "face-" + std::to_string(pass * 20 * 37 + 7);
        const auto item = run.item(id);
        if (!item) {
            std::fprintf(stderr, "open: no face %s\n", id.c_str());
            return false;
        }
        PaintWatch watch;
        const auto start = Clock::now();
        run.opener->openDetail({*item, nullptr, std::nullopt, nullptr});
        DetailController* pane = run.pane();
        if (!pane) {
            std::fprintf(stderr, "open: no pane\n");
            return false;
        }
        pane->header().installEventFilter(&watch);
        if (!pumpUntil([&] { return pane->header().preview().image().has_value() && watch.paints > 0; })) {
            std::fprintf(stderr, "open: the header was never painted with its preview\n");
            return false;
        }
        painted.push_back(msSince(start));
        pane->header().removeEventFilter(&watch);
        std::printf("open pass %d: header painted %.1f ms (family of %zu)\n", pass + 1, painted.back(),
                    pane->family() ? pane->family()->count() : 0);
        settle();
        run.router->pop(Router::Predicate(), false);
        settle();
    }
    std::printf("open median of %d: header painted %.1f ms (target 150)\n", passes, median(painted));
    return true;
}

// Scrolls the body in `steps` steps of `step` pixels from `from`, and counts.
struct ScrollCount {
    int renders = 0;
    // Steps after which the header had another size than before.
    int sizeChanges = 0;
    std::size_t sizes = 0;
    long objects = 0;
    long widgetsBefore = 0, widgetsAfter = 0;
    double ms = 0;
};

ScrollCount scrollBody(DetailController& pane, int from, int step, int steps)
{
    QScrollBar& bar = *pane.body()->verticalScrollBar();
    bar.setValue(from);
    settle();
    ScrollCount count;
    ChildWatch children;
    qApp->installEventFilter(&children);
    count.widgetsBefore = QApplication::allWidgets().size();
    std::set<std::pair<double, int>> sizes;
    // A new picture shows as other pixels (the image object itself may be
    // copied without being drawn again).
    const auto picture = [&pane]() -> std::size_t {
        const auto& image = pane.header().preview().image();
        if (!image)
            return 0;
        const QImage& pixels = image->image;
        return qHash(QByteArrayView(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes())) ^
               (static_cast<std::size_t>(pixels.width()) << 20) ^ static_cast<std::size_t>(pixels.height());
    };
    std::size_t last = picture();
    std::pair<double, int> lastSize{pane.header().preview().displayConfig().pointSize,
                                    pane.header().previewCellHeight()};
    const auto start = Clock::now();
    for (int n = 0; n < steps; ++n) {
        // Up and down over the range, as a wheel does.
        const int offset = from + step * (n % 200 < 100 ? n % 100 : 100 - n % 100);
        bar.setValue(offset);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        MainQueuePump::drainTurn();
        const std::size_t key = picture();
        if (key != last) {
            if (std::getenv("DETAIL_BENCH_TRACE"))
                std::printf("render at offset %d: %.2f pt, %d px, locked %d\n", offset,
                            pane.header().preview().displayConfig().pointSize, pane.header().previewCellHeight(),
                            pane.headerSizing().isExpandLocked ? 1 : 0);
            ++count.renders;
            last = key;
        }
        const std::pair<double, int> size{pane.header().preview().displayConfig().pointSize,
                                          pane.header().previewCellHeight()};
        count.sizeChanges += size != lastSize ? 1 : 0;
        lastSize = size;
        sizes.insert(size);
    }
    count.ms = msSince(start);
    qApp->removeEventFilter(&children);
    count.objects = children.added;
    count.widgetsAfter = QApplication::allWidgets().size();
    count.sizes = sizes.size();
    return count;
}

bool benchScroll(const fs::path& library)
{
    DetailRun run(library);
    // Short enough that the Info tab scrolls well past the header's shrinking.
    run.stage.window.resize(1000, 420);
    const auto item = run.item("face-47");
    if (!item)
        return false;
    run.opener->openDetail({*item, nullptr, Detail::info, nullptr});
    DetailController* pane = run.pane();
    if (!pane || !pumpUntil([&] {
            return pane->body() && pane->header().preview().image().has_value() &&
                   pane->body()->verticalScrollBar()->maximum() > 300;
        })) {
        std::fprintf(stderr, "scroll: the body never scrolled\n");
        return false;
    }
    settle();
    QScrollBar& bar = *pane->body()->verticalScrollBar();
    std::printf("scroll: body range 0 - %d, header preview %d px\n", bar.maximum(), pane->header().previewCellHeight());
    // Warm: every part of the body has been on screen once.
    for (int offset = 0; offset <= bar.maximum(); offset += 40) {
        bar.setValue(offset);
        QCoreApplication::processEvents();
    }
    settle();
    if (std::getenv("DETAIL_BENCH_TRACE"))
        for (int offset = 0; offset <= 200; offset += 20) {
            const auto size = pane->headerSizing().size(pane->displayConfig(), offset, pane->width());
            std::printf("sizing at %d: %.2f pt, %.1f px (top %.1f, expanded %.1f), config %.1f pt\n", offset,
                        size.pointSize, size.height, size.topCellHeight, size.expandedCellHeight,
                        pane->displayConfig().pointSize);
        }
    const int deep = std::max(0, bar.maximum() - 200);
    for (int pass = 0; pass < 3; ++pass) {
        const ScrollCount still = scrollBody(*pane, deep, 2, 1000);
        const ScrollCount top = scrollBody(*pane, 0, 2, 1000);
        std::printf("scroll pass %d: header size kept: %d renders, %d size changes, %ld objects added, widgets %ld -> %ld, "
                    "%.0f ms; from the top: %d renders for %d size changes (%zu sizes), %ld objects added, "
                    "widgets %ld -> %ld, %.0f ms\n",
                    pass + 1, still.renders, still.sizeChanges, still.objects, still.widgetsBefore, still.widgetsAfter,
                    still.ms, top.renders, top.sizeChanges, top.sizes, top.objects, top.widgetsBefore,
                    top.widgetsAfter, top.ms);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return runOffscreen(argc, argv, [&] {
        const int passes = countArgument(argc, argv, 1, 5);
        const std::string part = argc > 2 ? argv[2] : "all";
        const auto madeAt = Clock::now();
        const fs::path library = makeLinkedLibrary(10'000, 20);
        std::printf("library of 10000 faces in families of 20 made in %.0f ms\n", msSince(madeAt));
        if ((part == "all" || part == "open") && !benchOpen(library, passes))
            return 1;
        if ((part == "all" || part == "scroll") && !benchScroll(library))
            return 1;
        return 0;
    });
}
