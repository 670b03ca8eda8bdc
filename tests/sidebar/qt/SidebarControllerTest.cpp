// The sidebar's view controller on a real outline (a plain tree view over a
// small model of the tag tree) and the real coordinator over a temporary
// library: a reload opens what the preferences remember and keeps locations
// hidden in a closed group, clicks change the selection (Ctrl adds, Alt
// shows the inverse), the coordinator's selection shows on its rows, drag
// feedback reaches the rows, and the selected row shows its font count.

#include "../../library/TagTestLibrary.h"
#include "SidebarTestTreeModel.h"
#include "foundation/Preferences.h"
#include "library/MainStorage.h"
#include "library/TagStorage.h"
#include "library/TagTree.h"
#include "library/TagTreeBuilder.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "base/dispatch/MainQueue.h"
#include "qt/SaveShot.h"
#include "sidebar/SidebarCoordinator.h"
#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/SidebarTreeModel.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedDirectory.h"
#include "storage/migrations/PersistentStore.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <unordered_map>

using namespace glyphora;
using namespace glyphora::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class SbqRecorder : public SidebarExpansionRecording {
public:
    void recordExpansion(const TagTree& item, bool collapsed, bool) override
    {
        const std::string name = item.group() ? item.group()->identifier : item.tag()->name();
        calls.push_back((collapsed ? "-" : "+") + name);
    }
    Names calls;
};

struct SbqSidebar : TagTestLibrary {
    fs::path fonts;
    Tag fontsTag = Tag::all();
    std::shared_ptr<MainStorage> storage;
    std::shared_ptr<TagStorage> tagStorage;
    std::shared_ptr<SidebarCoordinator> coordinator;
    std::shared_ptr<SbqRecorder> recorder = std::make_shared<SbqRecorder>();
    QWidget window;
    SidebarTestTreeModel model;
    QTreeView* view = new QTreeView;
    SidebarController* controller = nullptr;

    SbqSidebar()
    {
        Preferences::shared().set(false, Preferences::importSystemFonts());
        fonts = fs::canonical(makeTempDir("linked")) / "Fonts";
        fs::create_directories(fonts / "Sans/Bold");
        fs::create_directories(fonts / "Serif");
        fontsTag = linkFolder(fonts);
        for (const char* name : {"Work", "Work/Clients", "Archive"})
            tag(name, true);
        add(fixtureFace("GlyphoraTest-Regular.ttf"), "in-fonts", (fonts / "a.ttf").string(), false,
            {fontsTag.id()});
    }
    ~SbqSidebar()
    {
        delete controller;
        coordinator.reset();
        drainMainQueue([] { return false; }, 20ms);
        auto prefs = Preferences::shared().storage();
        for (const Preferences::AnyKey* key :
             std::initializer_list<const Preferences::AnyKey*>{&Preferences::expandedLocations(), &Preferences::collapsedTags(),
                                                               &Preferences::collapseSidebarLocations(),
                                                               &Preferences::collapseSidebarTags()})
            prefs->remove(key->name);
    }

    void start()
    {
        storage = MainStorage::make(std::make_shared<PersistentStore::Store>(db));
        tagStorage = std::make_shared<TagStorage>(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
        coordinator = SidebarCoordinator::make(storage, tagStorage, nullptr, {});
        controller = new SidebarController(view, &model, &window);
        controller->attach(coordinator);
        controller->setExpansionRecorder(recorder);
        window.resize(260, 480);
        controller->setGeometry(0, 0, 260, 480);
        window.show();
        // Both stored lists deliver their first state, each with a rebuild.
        drainMainQueue([&] { return bool(model.root()) && !coordinator->treeBuilder().locationGroup()->children().empty(); },
                       5000ms);
        drainMainQueue([] { return false; }, 30ms);
    }

    QModelIndex indexOf(const Tag& tag) const
    {
        return model.indexOf(*coordinator->treeBuilder().cache().at(tag));
    }
    QModelIndex groupIndex(const std::shared_ptr<TagTree>& group) const { return model.indexOf(*group); }

    void click(const Tag& tag, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect rect = view->visualRect(indexOf(tag));
        ASSERT_FALSE(rect.isEmpty()) << tag.id();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
        QApplication::processEvents();
    }

    void reload()
    {
        coordinator->scheduleRebuild(false);
        drainMainQueue([] { return false; }, 30ms);
    }

    std::set<std::string> selectedIds() const
    {
        std::set<std::string> ids;
        for (const auto& tag : coordinator->selection())
            ids.insert(tag.id());
        return ids;
    }
};

} // namespace

TEST(SidebarController, AReloadOpensWhatThePreferencesRememberAndRecordsNothing)
{
    SbqSidebar lib;
    auto& prefs = Preferences::shared();
    prefs.set(Names{lib.fontsTag.name(), "//srv/Gone"}, Preferences::expandedLocations());
    prefs.set(Names{"Work"}, Preferences::collapsedTags());
    lib.start();

    const auto& builder = lib.coordinator->treeBuilder();
    EXPECT_TRUE(lib.view->isExpanded(lib.groupIndex(builder.locationGroup())));
    EXPECT_TRUE(lib.view->isExpanded(lib.groupIndex(builder.tagGroup())));
    EXPECT_TRUE(lib.view->isExpanded(lib.indexOf(lib.fontsTag)));
    EXPECT_FALSE(lib.view->isExpanded(lib.indexOf(Tag::custom("Work"))));
    // Opening the location listed its sub-locations two levels down.
    const Tag sans = Tag::subdir(lib.fonts.string(), "Sans");
    EXPECT_EQ(lib.model.rowCount(lib.indexOf(sans)), 1);
    EXPECT_EQ(prefs.stringArray(Preferences::expandedLocations()), Names{lib.fontsTag.name()});
    EXPECT_TRUE(lib.recorder->calls.empty());

    // The user's own changes are recorded.
    lib.view->collapse(lib.indexOf(lib.fontsTag));
    lib.view->expand(lib.indexOf(Tag::custom("Work")));
    EXPECT_EQ(lib.recorder->calls, (Names{"-" + lib.fontsTag.name(), "+Work"}));
    glyphora::testing::saveShot(lib.window, "sidebar-controller-reload");
}

// Before a location opens, its sub-locations are listed (two levels down, all
// levels with its children opening too), so that the rows it opens onto are
// there at once.
TEST(SidebarController, ALocationAboutToOpenListsItsSubLocationsFirst)
{
    for (const bool deep : {false, true}) {
        SCOPED_TRACE(deep);
        SbqSidebar lib;
        lib.start();
        ASSERT_FALSE(lib.view->isExpanded(lib.indexOf(lib.fontsTag)));
        const auto node = lib.coordinator->treeBuilder().cache().at(lib.fontsTag);
        lib.controller->willExpand(node, deep);
        EXPECT_EQ(lib.model.rowCount(lib.indexOf(lib.fontsTag)), 2) << "Sans and Serif";
        const Tag sans = Tag::subdir(lib.fonts.string(), "Sans");
        const auto sansNode = lib.coordinator->treeBuilder().cache().find(sans);
        ASSERT_NE(sansNode, lib.coordinator->treeBuilder().cache().end());
        EXPECT_EQ(sansNode->second->children().size(), 1u) << "Bold";
    }
}

TEST(SidebarController, LocationsHiddenInAClosedGroupStayRemembered)
{
    SbqSidebar lib;
    auto& prefs = Preferences::shared();
    prefs.set(true, Preferences::collapseSidebarLocations());
    prefs.set(Names{lib.fontsTag.name()}, Preferences::expandedLocations());
    lib.start();
    lib.reload();

    EXPECT_FALSE(lib.view->isExpanded(lib.groupIndex(lib.coordinator->treeBuilder().locationGroup())));
    EXPECT_EQ(prefs.stringArray(Preferences::expandedLocations()), Names{lib.fontsTag.name()});
    EXPECT_EQ(lib.controller->row(lib.fontsTag), -1);

    // Opening the group shows the location open, as remembered.
    lib.view->expand(lib.groupIndex(lib.coordinator->treeBuilder().locationGroup()));
    EXPECT_TRUE(lib.view->isExpanded(lib.indexOf(lib.fontsTag)));
    EXPECT_GE(*lib.controller->row(lib.fontsTag), 0);
}

TEST(SidebarController, ClicksShowAddAndInvertSources)
{
    SbqSidebar lib;
    lib.start();
    const Tag work = Tag::custom("Work");
    const Tag archive = Tag::custom("Archive");

    lib.click(work);
    EXPECT_EQ(lib.selectedIds(), (std::set<std::string>{"Work"}));
    lib.click(archive, Qt::ControlModifier);
    EXPECT_EQ(lib.selectedIds(), (std::set<std::string>{"Work", "Archive"}));
    lib.click(work, Qt::ControlModifier);
    EXPECT_EQ(lib.selectedIds(), (std::set<std::string>{"Archive"}));

    lib.click(Tag::active(), Qt::AltModifier);
    EXPECT_EQ(lib.selectedIds(), (std::set<std::string>{"!glyphora/active"}));
    EXPECT_EQ(lib.controller->selectedState(Tag::active()), (SidebarSelectedState{true, true}));
    EXPECT_EQ(lib.controller->selectedState(archive), SidebarSelectedState{});
    glyphora::testing::saveShot(lib.window, "sidebar-controller-inverse-selection");
}

TEST(SidebarController, TheCoordinatorsSelectionShowsOnItsRows)
{
    SbqSidebar lib;
    lib.start();
    lib.coordinator->select({Tag::inverse(Tag::active()), Tag::custom("Archive"), Tag::custom("NotStored")});
    std::set<int> rows;
    for (const QModelIndex& index : lib.view->selectionModel()->selectedRows())
        rows.insert(*lib.controller->row(*lib.model.node(index)->tag()));
    EXPECT_EQ(rows, (std::set<int>{*lib.controller->row(Tag::active()), *lib.controller->row(Tag::custom("Archive"))}));
    EXPECT_EQ(lib.controller->tags({*lib.controller->row(Tag::custom("Archive")), 0}),
              (std::vector<Tag>{Tag::all(), Tag::custom("Archive")}));
    // Showing the selection is not a click: the coordinator keeps what it was given.
    EXPECT_EQ(lib.selectedIds(), (std::set<std::string>{"!glyphora/active", "Archive", "NotStored"}));
}

TEST(SidebarController, DragFeedbackReachesTheRows)
{
    SbqSidebar lib;
    lib.start();
    const ManagedFont font = *lib.db->objectForPrimaryKey<ManagedFont>("in-fonts");
    lib.db->write([&] {
        lib.db->appendToList(ManagedFont::tags, font.key, TagRepo(lib.db).tag("Archive")->key);
    });
    lib.coordinator->updateDragFeedback(FontKeys::of({font}));
    EXPECT_EQ(lib.controller->highlight(Tag::custom("Archive")), TagHighlight::highlighted);
    EXPECT_EQ(lib.controller->highlight(Tag::custom("Work")), TagHighlight::none);
    EXPECT_EQ(lib.controller->highlight(Tag::all()), TagHighlight::inactive);
    lib.coordinator->endDragFeedback();
    for (const Tag& tag : {Tag::custom("Archive"), Tag::custom("Work"), Tag::all()})
        EXPECT_EQ(lib.controller->highlight(tag), TagHighlight::none) << tag.id();
}
