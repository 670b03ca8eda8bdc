// The sidebar over a library of 1,000 user tags nested three deep, 200
// linked folders (each with two subfolders on disk, 20 of them remembered
// open) and 10,000 fonts, drawn offscreen in a tree view:
//  - reloadTree after a scheduled rebuild: the tree built again from the
//    store, installed in the outline, the rows opened as remembered and the
//    selection shown (the goal: under 100 ms);
//  - updateDragFeedback for a drag of all 10,000 fonts, which share two tags,
//    with every row loaded (the goal: under 100 ms);
//  - the tags menu of one font, as its context menu shows it: the font's
//    tags read from the store, the Quick Collection and pinned rows, one row
//    per top-level user tag made into a QMenu, the sub-tags' submenus made
//    when they open (the goal: under 50 ms), with the menu tree up to date
//    and right after a change of the tags (the tree built again first).

#include "library/MainStorage.h"
#include "library/TagStorage.h"
#include "library/TagTreeBuilder.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "base/dispatch/MainQueue.h"
#include "sidebar/SidebarCoordinator.h"
#include "fileops/TagMenu.h"
#include "ui/menus/qt/MenuEntryRenderer.h"
#include "sidebar/qt/SidebarController.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagRepo.h"
#include "foundation/Preferences.h"

#include "BenchScratch.h"
#include "OffscreenBenchmarkMain.h"
#include "SidebarTestTreeModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::bench::scratchFolder;
namespace fs = std::filesystem;

namespace {

constexpr int topTags = 10;
constexpr int middleTags = 9;  // per top tag
constexpr int bottomTags = 10; // per middle tag: 10 + 90 + 900 = 1,000 tags
constexpr int locationCount = 200;
constexpr int rememberedLocations = 20;
constexpr int fontCount = 10'000;

std::string tagName(int top, int middle = -1, int bottom = -1)
{
    char name[48];
    if (middle < 0)
        std::snprintf(name, sizeof name, "Top %02d", top);
    else if (bottom < 0)
        std::snprintf(name, sizeof name, "Top %02d/Middle %02d", top, middle);
    else
        std::snprintf(name, sizeof name, "Top %02d/Middle %02d/Bottom %02d", top, middle, bottom);
    return name;
}

struct Library {
    std::shared_ptr<Database> db;
    std::vector<ManagedFont> fonts;
    std::shared_ptr<SidebarCoordinator> coordinator;
    testing::SidebarTestTreeModel model;
    QTreeView* view = new QTreeView;
    std::unique_ptr<SidebarController> controller;

    Library()
    {
        DatabaseConfiguration configuration;
        configuration.file = scratchFolder() / "sidebar.sqlite";
        DatabaseConfiguration::setDefaultConfiguration(configuration);
        db = Database::open(configuration);

        std::vector<SanitizedTag> tags;
        for (int t = 0; t < topTags; ++t) {
            tags.push_back(*SanitizedTag::fromText(tagName(t)));
            for (int m = 0; m < middleTags; ++m) {
                tags.push_back(*SanitizedTag::fromText(tagName(t, m)));
                for (int b = 0; b < bottomTags; ++b)
                    tags.push_back(*SanitizedTag::fromText(tagName(t, m, b)));
            }
        }
        TagRepo repo(db);
        repo.create(tags);
        const ObjectKey common = repo.tag(tagName(0))->key;
        const ObjectKey shared = repo.tag(tagName(1, 1))->key;

        Preferences::StringArray remembered;
        for (int l = 0; l < locationCount; ++l) {
            char folderName[32];
            std::snprintf(folderName, sizeof folderName, "Fonts %03d", l);
            const fs::path folder = scratchFolder() / "locations" / folderName;
            fs::create_directories(folder / "Sans/Bold");
            fs::create_directories(folder / "Serif");
            const Tag folderTag = Tag::fromDirectoryPath(folder.string());
            if (l < rememberedLocations)
                remembered.push_back(folderTag.name());
            ManagedBookmark bookmark;
            bookmark.id = "dir:" + folder.string();
            bookmark.path = folder.string();
            bookmark.setStorableType(StorableBookmarkType::importedDirectory);
            bookmark.isWritable = true;
            bookmark.data = FileBookmark::create(folder, creationOptions(bookmark.scope()));
            auto stored = repo.create({SanitizedTag(folderTag.id(), false)}).front();
            db->write([&] {
                db->add(bookmark);
                ManagedDirectory directory(bookmark.key, stored.key, DirectoryOptions::defaultOptions);
                db->add(directory);
            });
        }
        Preferences::shared().set(remembered, Preferences::expandedLocations());
        Preferences::shared().set(false, Preferences::importSystemFonts());

        // Every font carries the two shared tags and one tag of its own.
        db->write([&] {
            for (int n = 0; n < fontCount; ++n) {
                ManagedFont font;
                font.id = "font-" + std::to_string(n);
                font.name = font.id;
                font.displayName = font.id;
                db->add(font);
                const ObjectKey own = repo.tag(tagName(n % topTags, n % middleTags, n % bottomTags))->key;
                db->setList(ManagedFont::tags, font.key, {common, shared, own});
                fonts.push_back(font);
            }
        });

        auto storage = MainStorage::make(std::make_shared<PersistentStore::Store>(db));
        auto tagStorage = std::make_shared<TagStorage>(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
        coordinator = SidebarCoordinator::make(storage, tagStorage, nullptr, {});
        controller = std::make_unique<SidebarController>(view, &model);
        controller->attach(coordinator);
        controller->resize(260, 800);
        controller->show();
        // The stored lists hand over their first state; the first reloads follow.
        drainMainQueue([&] { return bool(model.root()); }, std::chrono::seconds(30));
        drainMainQueue([] { return false; }, std::chrono::milliseconds(200));
        coordinator->select({Tag::custom(tagName(3, 4, 5)), Tag::fromDirectoryPath(
                                                                  (scratchFolder() / "locations/Fonts 007").string())});
    }
};

Library& library()
{
    static auto* lib = new Library;
    return *lib;
}

void BM_ReloadTreeAfterARebuild(benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state) {
        lib.coordinator->scheduleRebuild(false);
        drainMainQueue();
    }
    state.counters["rows"] = double(lib.model.rowCount({}));
    state.counters["tags"] = double(lib.coordinator->treeBuilder().cache().size());
}
BENCHMARK(BM_ReloadTreeAfterARebuild)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();

void BM_DragFeedbackFor10000Fonts(benchmark::State& state)
{
    auto& lib = library();
    std::size_t cells = 0;
    std::size_t highlights = 0;
    for (auto _ : state) {
        lib.coordinator->updateDragFeedback(FontKeys::of(lib.fonts));
        state.PauseTiming();
        cells = lib.controller->tagCells().size();
        highlights = lib.coordinator->highlights().size();
        lib.coordinator->endDragFeedback();
        state.ResumeTiming();
    }
    state.counters["highlights"] = double(highlights);
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_DragFeedbackFor10000Fonts)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();

// The rows of the tags menu of one font, made into a menu: what one opening
// of a font's Tags submenu costs. Returns the number of actions made.
std::size_t buildTagsMenu(Library& lib, const ManagedFont& font)
{
    const auto source = lib.coordinator->tagsMenu();
    std::vector<std::string> names;
    for (const auto& stored : lib.db->objects<ManagedTag>(lib.db->listKeys(ManagedFont::tags, font.key)))
        names.push_back(stored.name);
    const TagMenu menu(source.pinnedTags);
    const auto sets = TagMenu::commonTagNames({names});
    const std::vector<std::string> ids{font.id};
    MenuEntries entries = menu.menu(ids, sets, true);
    if (source.root)
        for (const auto& node : source.root->children())
            if (const auto* group = node->group(); group && group->identifier == TagTreeBuilder::tagGroupIdentifier) {
                entries.push_back(MenuEntry::separator());
                auto rows = menu.addItems(*node, ids, sets);
                entries.insert(entries.end(), rows.begin(), rows.end());
            }
    QMenu shown;
    addMenuEntries(shown, entries, [](const MenuEntry&) {});
    std::size_t actions = 0;
    std::function<void(const QMenu&)> countActions = [&](const QMenu& inner) {
        for (const QAction* action : inner.actions()) {
            ++actions;
            if (action->menu())
                countActions(*action->menu());
        }
    };
    countActions(shown);
    return actions;
}

void BM_TagsMenuOfAFont(benchmark::State& state)
{
    auto& lib = library();
    const bool rebuilt = state.range(0) != 0;
    std::size_t actions = 0;
    std::size_t font = 0;
    for (auto _ : state) {
        if (rebuilt) {
            state.PauseTiming();
            lib.coordinator->scheduleRebuild(false);
            state.ResumeTiming();
        }
        actions = buildTagsMenu(lib, lib.fonts[font]);
        font = (font + 997) % lib.fonts.size();
    }
    state.counters["actions"] = double(actions);
}
BENCHMARK(BM_TagsMenuOfAFont)->ArgName("rebuilt")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)
    ->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) { return glyphora::bench::runOffscreenBenchmarks(argc, argv); }
