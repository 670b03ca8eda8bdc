#pragma once
// The font overview as the program builds it (the overview coordinator with
// the library's loaders and the real grid and list controllers), offscreen,
// over a library file: the benchmarks of the grid and the list share it.

#include "library/MainStorage.h"
#include "preview/qt/PreviewGridCell.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/migrations/PersistentStore.h"
#include "ui/grid/qt/GridView.h"
#include "window/OverviewCoordinator.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "window/qt/OverviewContent.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/OverviewViewFactory.h"

#include "QtBenchRuns.h"

#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace glyphora::bench {

// The main window's route area as far as the overview needs it.
struct BenchHost final : OverviewRouting {
    QWidget window;

    BenchHost()
    {
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(1200, 800);
    }
    void show(const std::shared_ptr<OverviewControlling>& controller)
    {
        auto& content = dynamic_cast<OverviewContent&>(*controller);
        while (auto* item = window.layout()->takeAt(0)) {
            if (item->widget())
                item->widget()->setParent(nullptr);
            delete item;
        }
        window.layout()->addWidget(&content.view());
        window.show();
    }
    void notifyDelegate() override {}
    void replaceRoot(std::shared_ptr<OverviewControlling> controller, std::function<void()> completion) override
    {
        show(controller);
        completion();
    }
};

struct NoDetail final : DetailOpening {
    void openDetail(const Request&) override {}
};

// The overview of `all` over the library file, in the stored display.
struct OverviewRun {
    std::shared_ptr<PersistentStore::Store> store;
    std::shared_ptr<MainStorage> storage;
    std::shared_ptr<BenchHost> host = std::make_shared<BenchHost>();
    std::shared_ptr<OverviewCoordinator> coordinator;

    explicit OverviewRun(const std::filesystem::path& file)
    {
        DatabaseConfiguration configuration;
        configuration.file = file;
        DatabaseConfiguration::setDefaultConfiguration(configuration);
        store = PersistentStore(std::nullopt, file).create();
        storage = MainStorage::make(store);
        Preferences& prefs = Preferences::shared();
        OverviewCoordinator::Services services{host,
                                               storage,
                                               nullptr,
                                               std::make_shared<OverviewViewFactory>(prefs, storage),
                                               std::make_shared<NoDetail>(),
                                               OverviewLoader::libraryLoaders(storage, {}),
                                               &prefs,
                                               nullptr};
        coordinator = OverviewCoordinator::make(std::move(services));
        host->show(coordinator->controller());
        coordinator->setTags({Tag::all()}, {});
    }
    ~OverviewRun()
    {
        settle();
        host->window.hide();
        coordinator.reset();
        storage.reset();
        store.reset();
    }

    OverviewGridController* grid() const
    {
        return dynamic_cast<OverviewGridController*>(coordinator->controller().get());
    }
    OverviewTableController* list() const
    {
        return dynamic_cast<OverviewTableController*>(coordinator->controller().get());
    }
    std::int64_t gridCount() const
    {
        auto* g = grid();
        return g && g->gridController().container()
                   ? static_cast<std::int64_t>(g->gridController().container()->count())
                   : -1;
    }
    // Every visible cell passes the test (and there are some).
    bool everyVisibleCell(const std::function<bool(const PreviewGridCell&)>& test) const
    {
        const auto cells = grid()->gridController().gridView().visibleCells();
        return !cells.empty() && std::all_of(cells.begin(), cells.end(), [&](GridCell* cell) {
            auto* preview = dynamic_cast<PreviewGridCell*>(cell);
            return preview && preview->fontItem() && test(*preview);
        });
    }
};

// What the widgets marked for painting, painted now, as the window paints
// after a change: the regions that changed, not the whole window.
inline void paintChanges()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// The list shows rows, what changed painted now.
inline bool listChangesPainted(OverviewRun& run)
{
    if (!run.list() || run.list()->tableModel().rowCount() == 0)
        return false;
    paintChanges();
    return true;
}

// The list shows rows, painted now.
inline bool listPainted(OverviewRun& run)
{
    if (!run.list() || run.list()->tableModel().rowCount() == 0)
        return false;
    run.host->window.repaint();
    return true;
}

// The grid shows `cells` cells, each visible one with its title.
inline bool gridTitled(OverviewRun& run, std::int64_t cells)
{
    return run.grid() && run.gridCount() == cells && run.everyVisibleCell([](const PreviewGridCell& cell) {
               return cell.shownTitle() && !cell.shownTitle()->empty();
           });
}

inline void setDisplay(Overview::Display display)
{
    Preferences& prefs = Preferences::shared();
    prefs.set(false, Preferences::collapseFamilies());
    prefs.set(false, Preferences::hideMissingGlyphs());
    Overview::save(display, prefs);
}

// A fresh copy of the library, so that every opening is a first one.
inline std::filesystem::path freshCopy(const std::filesystem::path& library, int pass)
{
    namespace fs = std::filesystem;
    const fs::path copy = library.parent_path() / ("open-" + std::to_string(pass) + ".db");
    fs::copy_file(library, copy, fs::copy_options::overwrite_existing);
    return copy;
}

} // namespace glyphora::bench
