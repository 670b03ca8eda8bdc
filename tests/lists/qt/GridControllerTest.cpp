#include "lists/qt/GridController.h"

#include "library/EmptyContainer.h"
#include "library/FontSet.h"
#include "lists/FontListDelegate.h"
#include "base/dispatch/DispatchQueue.h"
#include "preview/PreviewCellState.h"
#include "preview/qt/PreviewGridCell.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "storage/live/CollectionChangeNotifier.h"
#include "storage/Database.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedTag.h"
#include "ui/grid/qt/CellRevealEffect.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;
using Reveal = GridReveal;

namespace {

// Renders nothing: the cells here are about titles and places.
class SilentImageSource final : public PreviewImageSource {
public:
    void request(const Request&, std::function<void(PreviewImage)>) override {}
    void cancel() override {}
};

// Draws at once: each request is answered on the main queue with a blank
// image of the asked size, unless the cell cancelled it (or went) first.
class PromptImageSource final : public PreviewImageSource {
public:
    void request(const Request& request, std::function<void(PreviewImage)> deliver) override
    {
        PreviewImage image;
        image.drawn.boundsWidth = request.width;
        image.drawn.boundsHeight = request.height;
        image.image = QImage(std::max(1, int(request.width)), std::max(1, int(request.height)),
                             QImage::Format_ARGB32_Premultiplied);
        image.image.fill(Qt::transparent);
        DispatchQueue::main().async([live = live_, deliver = std::move(deliver), image = std::move(image)]() mutable {
            if (*live)
                deliver(std::move(image));
        });
    }
    void cancel() override
    {
        *live_ = false;
        live_ = std::make_shared<bool>(true);
    }
    ~PromptImageSource() override { *live_ = false; }

private:
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
};

FontItem gridItem(const std::string& id, const std::string& name)
{
    FontItem::Descriptor descriptor;
    descriptor.file = id + ".otf";
    FontItem::CachedFontProps names;
    names.postScriptName = id;
    names.displayName = name;
    return FontItem(id, nullptr, descriptor, id + ".otf", names);
}

// Fonts whose rows and names a test sets, delivering their items on the
// main queue in reverse order, as a background load may.
class ScriptedFontRows final : public Container {
public:
    std::vector<std::string> ids;
    std::map<std::string, std::string> names;
    std::shared_ptr<Notifier> changes = std::make_shared<CollectionChangeNotifier>();
    mutable int loads = 0;
    mutable std::vector<std::size_t> loadedRows;
    // Fonts carrying the active and the session-active tag.
    std::set<std::string> active, sessionActive;
    // Stored records of the rows' fonts (their keys), by id; others carry only their id.
    std::map<std::string, ManagedFont> stored;
    // Rows that stand for families (their fonts, by the row's id).
    bool grouping = false;
    std::map<std::string, std::vector<ManagedFont>> members;
    // While set, loaded items wait in `held` until release().
    bool holdLoads = false;
    mutable std::vector<std::function<void()>> held;

    void release()
    {
        holdLoads = false;
        for (auto& deliver : std::exchange(held, {}))
            deliver();
    }

    void deliver(const CollectionChange& change) { static_cast<CollectionChangeNotifier&>(*changes).notify(change); }

    std::size_t count() const override { return ids.size(); }
    const std::vector<Tag>& providingTags() const override { return empty_.providingTags(); }
    const Ordering& ordering() const override { return empty_.ordering(); }
    bool isGrouping() const override { return grouping; }
    const std::shared_ptr<Notifier>& notifier() const override { return changes; }
    std::optional<FontItem> item(std::size_t row) const override { return gridItem(ids.at(row), names.at(ids.at(row))); }
    std::vector<FontItem> items() const override { return {}; }
    StoredCollection<ManagedFont> managedFonts() const override
    {
        std::vector<ManagedFont> fonts;
        for (std::size_t row = 0; row < ids.size(); ++row)
            fonts.push_back(managed(row));
        return StoredCollection<ManagedFont>(fonts);
    }
    StoredCollection<ManagedFont> primaries() const override { return managedFonts(); }
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override { return empty_.resolver(); }
    ManagedFont managed(std::size_t row) const override
    {
        if (auto found = stored.find(ids.at(row)); found != stored.end())
            return found->second;
        ManagedFont font;
        font.id = ids.at(row);
        return font;
    }
    std::vector<ManagedFont> managedList(std::size_t row) const override
    {
        if (auto found = members.find(ids.at(row)); found != members.end())
            return found->second;
        return {managed(row)};
    }
    Match tagMatch(std::size_t, const Tag&) const override { return Match::none; }
    bool isTagged(const ManagedFont& font, const Tag& tag) const override
    {
        // As the store records them: a font active for the session carries
        // the activated tag too.
        if (tag == Tag::active())
            return active.contains(font.id) || sessionActive.contains(font.id);
        if (tag == Tag::tempActive())
            return sessionActive.contains(font.id);
        return false;
    }
    std::optional<std::size_t> index(const std::string&) const override { return std::nullopt; }
    void fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const override
    {
        ++loads;
        std::vector<FontItem> loaded;
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            loaded.push_back(*item(*row));
            loadedRows.push_back(*row);
        }
        if (holdLoads) {
            held.push_back([completion = std::move(completion), loaded] { completion(loaded); });
            return;
        }
        DispatchQueue::main().async([completion = std::move(completion), loaded] { completion(loaded); });
    }
    std::vector<ManagedFont> count(const Tag&) const override { return {}; }
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>&) const override { return {}; }

private:
    EmptyContainer empty_;
};

// Six rows "f0".."f5" named "Face 0".."Face 5".
std::shared_ptr<ScriptedFontRows> sixScriptedFaces()
{
    auto rows = std::make_shared<ScriptedFontRows>();
    for (int i = 0; i < 6; ++i) {
        rows->ids.push_back("f" + std::to_string(i));
        rows->names["f" + std::to_string(i)] = "Face " + std::to_string(i);
    }
    return rows;
}

// A shown grid over scripted rows that follows their changes.
struct ScriptedGrid {
    std::shared_ptr<GridSelection> selection;
    GridController controller;
    explicit ScriptedGrid(const std::shared_ptr<ScriptedFontRows>& rows)
        : selection(std::make_shared<GridSelection>(rows, std::make_shared<FontSet>(), false)),
          controller(rows, PreviewCellState::initialConfig(), GridLayoutMode::fill, selection, 7, nullptr,
                     [] { return std::make_unique<SilentImageSource>(); })
    {
        controller.gridView().resize(700, 500);
        controller.gridView().show();
        controller.observeContainer();
        controller.reload(Reveal::instant());
    }
};

PreviewGridCell& shownGridCell(GridController& controller, std::int64_t index)
{
    GridCell* cell = controller.gridView().cellAt(index);
    if (!cell)
        throw std::runtime_error("no cell at " + std::to_string(index));
    return static_cast<PreviewGridCell&>(cell->view());
}

std::vector<std::string> gridCellTitles(GridController& controller)
{
    std::vector<std::string> titles;
    for (GridCell* cell : controller.gridView().visibleCells())
        titles.push_back(static_cast<PreviewGridCell&>(cell->view()).title().value_or("-"));
    return titles;
}

std::set<QWidget*> gridCellWidgets(GridController& controller)
{
    std::set<QWidget*> widgets;
    for (GridCell* cell : controller.gridView().visibleCells())
        widgets.insert(&cell->view());
    return widgets;
}

// The rows whose cells show as selected.
std::vector<std::int64_t> selectedGridRows(GridController& controller)
{
    std::vector<std::int64_t> rows;
    for (GridCell* cell : controller.gridView().visibleCells())
        if (static_cast<PreviewGridCell&>(cell->view()).selection() == CellConfig::Selection::full)
            rows.push_back(cell->index);
    return rows;
}

// A click on the sample of a cell, the pointer resting there first as a
// person's would.
void clickGridCell(PreviewGridCell& cell, Qt::KeyboardModifiers modifiers)
{
    const QPoint sample(cell.width() / 2, cell.height() / 2);
    QCursor::setPos(cell.mapToGlobal(sample));
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(10));
    cell.hoverManager().updateHover(modifiers);
    QTest::mouseClick(&cell, Qt::LeftButton, modifiers, sample);
}

} // namespace

TEST(GridController, ShowsTheFixtureFontsAndSelectsByClicks)
{
    glyphora::testing::TemporaryLibrary library;
    std::shared_ptr<Container> container = library.storage()->makeContainer(Tag::all());
    auto selection = std::make_shared<GridSelection>(container, std::make_shared<FontSet>(), false);
    DisplayConfig config = PreviewCellState::initialConfig();
    config.content = DisplayContent::text("Hamburg");
    config.pointSize = 40;
    GridController controller(container, config, GridLayoutMode::fill, selection);
    controller.gridView().resize(760, 460);
    controller.gridView().show();
    controller.observeContainer();
    controller.reload(Reveal::instant());

    const std::size_t faces = library.fonts().size();
    ASSERT_GE(faces, 5u);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] {
        const auto cells = controller.gridView().visibleCells();
        return cells.size() == faces && std::all_of(cells.begin(), cells.end(), [](GridCell* cell) {
                   auto& preview = static_cast<PreviewGridCell&>(cell->view());
                   return preview.fontItem() && preview.hasRendered() && preview.image();
               });
    })) << "every face has a titled, rendered cell";
    for (const std::string& title : gridCellTitles(controller))
        EXPECT_NE(title, "");
    glyphora::testing::saveShot(controller.gridView(), "grid-preview-cells");

    struct Step {
        std::int64_t row;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::int64_t> selected;
    };
    const std::vector<Step> steps = {
        {0, Qt::NoModifier, {0}},
        {2, Qt::ControlModifier, {0, 2}},
        {4, Qt::ShiftModifier, {0, 2, 3, 4}},
        {0, Qt::ControlModifier, {2, 3, 4}},
        {1, Qt::NoModifier, {1}},
    };
    int changes = 0;
    QObject::connect(&controller, &GridController::selectionChanged, [&] { ++changes; });
    for (const Step& step : steps) {
        clickGridCell(shownGridCell(controller, step.row), step.modifiers);
        EXPECT_EQ(selectedGridRows(controller), step.selected) << "after a click on " << step.row;
    }
    EXPECT_EQ(changes, static_cast<int>(steps.size()));
    EXPECT_EQ(controller.lastTargetedIndex(), 1u);
    glyphora::testing::saveShot(controller.gridView(), "grid-preview-cells-selected");

    // Collection mode: the Quick Collection is the selection.
    controller.setCollectionMode(true);
    EXPECT_TRUE(selectedGridRows(controller).empty());
    clickGridCell(shownGridCell(controller, 3), Qt::NoModifier);
    EXPECT_EQ(selectedGridRows(controller), (std::vector<std::int64_t>{3}));
    EXPECT_TRUE(selection->qc->contains(container->managed(3)));
}

TEST(GridController, AChangedFontRefillsOnlyItsCellAndRowChangesKeepTheWidgets)
{
    auto rows = sixScriptedFaces();
    ScriptedGrid grid(rows);
    GridController& controller = grid.controller;
    const std::vector<std::string> names = {"Face 0", "Face 1", "Face 2", "Face 3", "Face 4", "Face 5"};
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return gridCellTitles(controller) == names; }));
    EXPECT_EQ(rows->loads, 1) << "one batch for the rows shown";

    // One font renamed: its cell alone is filled again, in place.
    const std::set<QWidget*> widgets = gridCellWidgets(controller);
    const int sequence = controller.gridView().sequenceID();
    rows->loadedRows.clear();
    rows->names["f1"] = "Renamed";
    rows->deliver(CollectionChange::update({{}, {}, {1}}));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return shownGridCell(controller, 1).title() == "Renamed"; }));
    EXPECT_EQ(rows->loadedRows, (std::vector<std::size_t>{1}));
    EXPECT_EQ(controller.gridView().sequenceID(), sequence) << "no relayout";
    EXPECT_EQ(gridCellWidgets(controller), widgets);
    EXPECT_EQ(gridCellTitles(controller),
              (std::vector<std::string>{"Face 0", "Renamed", "Face 2", "Face 3", "Face 4", "Face 5"}));

    // A font inserted at the top: the rows below keep their items and their
    // widgets; only the new row is loaded.
    clickGridCell(shownGridCell(controller, 2), Qt::NoModifier);
    rows->loadedRows.clear();
    rows->ids.insert(rows->ids.begin(), "new");
    rows->names["new"] = "New";
    rows->deliver(CollectionChange::update({{}, {0}, {}}));
    EXPECT_EQ(shownGridCell(controller, 2).title(), "Renamed") << "moved with its row at once";
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return shownGridCell(controller, 0).title() == "New"; }));
    EXPECT_EQ(rows->loadedRows, (std::vector<std::size_t>{0}));
    EXPECT_EQ(controller.gridView().sequenceID(), sequence + 1);
    const std::set<QWidget*> after = gridCellWidgets(controller);
    EXPECT_TRUE(std::includes(after.begin(), after.end(), widgets.begin(), widgets.end()));
    EXPECT_EQ(controller.lastTargetedIndex(), 3u) << "the target moved with its row";
    EXPECT_EQ(selectedGridRows(controller), (std::vector<std::int64_t>{3}));

    // The top font deleted again: its cell fades out, then the rows move up.
    rows->ids.erase(rows->ids.begin());
    rows->deliver(CollectionChange::update({{0}, {}, {}}));
    EXPECT_TRUE(glyphora::testing::waitUntil([&] {
        return gridCellTitles(controller) ==
               std::vector<std::string>{"Face 0", "Renamed", "Face 2", "Face 3", "Face 4", "Face 5"};
    }));
    EXPECT_EQ(controller.gridView().visibleCells().size(), 6u);
}

TEST(GridController, NavigationKeysMoveTheSelectedTargetAndShiftExtends)
{
    glyphora::testing::TemporaryLibrary library;
    std::shared_ptr<Container> container = library.storage()->makeContainer(Tag::all());
    auto selection = std::make_shared<GridSelection>(container, std::make_shared<FontSet>(), false);
    DisplayConfig config = PreviewCellState::initialConfig();
    config.pointSize = 40;
    GridController controller(container, config, GridLayoutMode::fill, selection);
    GridView& grid = controller.gridView();
    grid.resize(330, 460);
    grid.show();
    controller.reload(Reveal::instant());
    const auto faces = static_cast<std::int64_t>(library.fonts().size());
    ASSERT_GE(faces, 5);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return grid.visibleCells().size() == std::size_t(faces); }));
    // Narrow: a cell lies below the third one.
    const std::int64_t cols = grid.cols();
    ASSERT_LE(2 + cols, faces - 1) << cols << " columns";

    int changes = 0;
    QObject::connect(&controller, &GridController::selectionChanged, [&] { ++changes; });
    struct Step {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::size_t target;
        std::vector<std::int64_t> selected;
    };
    const std::int64_t below = 2 + cols;
    const std::vector<Step> steps = {
        {"the first key starts at the first cell", Qt::Key_Right, Qt::NoModifier, 0, {0}},
        {"right", Qt::Key_Right, Qt::NoModifier, 1, {1}},
        {"shift extends", Qt::Key_Right, Qt::ShiftModifier, 2, {1, 2}},
        {"down selects alone", Qt::Key_Down, Qt::NoModifier, std::size_t(below), {below}},
        {"end", Qt::Key_End, Qt::NoModifier, std::size_t(faces - 1), {faces - 1}},
        {"home", Qt::Key_Home, Qt::NoModifier, 0, {0}},
        {"left at the first cell stays", Qt::Key_Left, Qt::NoModifier, 0, {0}},
    };
    for (const Step& step : steps) {
        QTest::keyClick(&grid, Qt::Key(step.key), step.modifiers);
        EXPECT_EQ(controller.lastTargetedIndex(), step.target) << step.name;
        EXPECT_EQ(selectedGridRows(controller), step.selected) << step.name;
    }
    EXPECT_EQ(changes, static_cast<int>(steps.size()));

    // A letter is no navigation key: nothing moves.
    QTest::keyClick(&grid, Qt::Key_A);
    EXPECT_EQ(controller.lastTargetedIndex(), 0u);

    // Collection mode: keys only scroll; nothing is collected.
    controller.setCollectionMode(true);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(controller.lastTargetedIndex(), 0u);
    EXPECT_TRUE(selection->qc->fonts(*container).empty());
}

namespace {

// Records the details the grid asks to open.
struct DetailRecorder final : FontListDelegate {
    std::vector<std::string> opened;
    void mainFontChanged(const ManagedFont&) override {}
    std::optional<std::size_t> mainFontIndex() const override { return std::nullopt; }
    void showDetail(const std::string& fontID) override { opened.push_back(fontID); }
    void showDetail(const FontItem& item, std::shared_ptr<OverviewCell>) override { opened.push_back(item.id()); }
    void showFamily(const FontItem&, std::shared_ptr<OverviewCell>) override {}
    bool isSortedByName() const override { return true; }
    std::shared_ptr<FontCollecting> quickCollection() override { return nullptr; }
};

} // namespace

TEST(GridController, ReturnOpensTheTargetAndTheMenuKeysAskForItsMenu)
{
    glyphora::testing::TemporaryLibrary library;
    std::shared_ptr<Container> container = library.storage()->makeContainer(Tag::all());
    auto selection = std::make_shared<GridSelection>(container, std::make_shared<FontSet>(), false);
    GridController controller(container, PreviewCellState::initialConfig(), GridLayoutMode::fill, selection);
    DetailRecorder delegate;
    controller.setDelegate(&delegate);
    GridView& grid = controller.gridView();
    grid.resize(400, 400);
    grid.show();
    controller.reload(Reveal::instant());
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return grid.visibleCells().size() >= 3; }));
    std::vector<std::int64_t> menus;
    QObject::connect(&controller, &GridController::contextMenuRequested,
                     [&](std::int64_t index, QPoint) { menus.push_back(index); });

    // Without a target: Return opens nothing, the menu keys ask for the
    // selection's menu with no cell.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_TRUE(delegate.opened.empty());
    QTest::keyClick(&grid, Qt::Key_Menu);
    EXPECT_EQ(menus, std::vector<std::int64_t>{-1});

    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Right);
    ASSERT_EQ(controller.lastTargetedIndex(), 1u);
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
        bool asksForMenu;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true, false},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, true, false},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, false},
        {"Menu", Qt::Key_Menu, Qt::NoModifier, false, true},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, false, true},
        {"F10", Qt::Key_F10, Qt::NoModifier, false, false},
    };
    for (const Case& c : cases) {
        delegate.opened.clear();
        menus.clear();
        QTest::keyClick(&grid, c.key, c.modifiers);
        EXPECT_EQ(delegate.opened, c.opens ? std::vector<std::string>{container->managed(1).id}
                                           : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(menus, c.asksForMenu ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{}) << c.name;
    }
    // The window system's own context menu event from the keyboard asks the same.
    menus.clear();
    QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(5, 5));
    QApplication::sendEvent(&grid, &fromKeyboard);
    EXPECT_EQ(menus, std::vector<std::int64_t>{1});
    controller.setDelegate(nullptr);
}

TEST(GridController, CellsShowTheirFontsActivationOnceLoaded)
{
    auto rows = std::make_shared<ScriptedFontRows>();
    for (const char* id : {"on", "session", "off"}) {
        rows->ids.push_back(id);
        rows->names[id] = id;
    }
    rows->active = {"on"};
    rows->sessionActive = {"session"};
    ScriptedGrid grid(rows);
    GridController& controller = grid.controller;
    // Before the items arrive the slots show no badge (no question mark).
    for (GridCell* cell : controller.gridView().visibleCells())
        EXPECT_EQ(static_cast<PreviewGridCell&>(cell->view()).activationState(), CellConfig::Activation::hidden());
    ASSERT_TRUE(glyphora::testing::waitUntil(
        [&] { return gridCellTitles(controller) == std::vector<std::string>{"on", "session", "off"}; }));
    EXPECT_EQ(shownGridCell(controller, 0).activationState(), CellConfig::Activation::full(false));
    EXPECT_EQ(shownGridCell(controller, 1).activationState(), CellConfig::Activation::full(true));
    EXPECT_EQ(shownGridCell(controller, 2).activationState(), CellConfig::Activation::inactive());

    // Activated later: the refilled cell follows.
    rows->active.insert("off");
    rows->deliver(CollectionChange::update({{}, {}, {2}}));
    ASSERT_TRUE(glyphora::testing::waitUntil(
        [&] { return shownGridCell(controller, 2).activationState() == CellConfig::Activation::full(false); }));
}

TEST(GridController, CellsReadTheirActivationFromTheStoreWhenGivenOne)
{
    glyphora::testing::TemporaryLibrary library;
    auto database = library.storage()->store()->db();
    const std::vector<ManagedFont> fonts = library.fonts();
    ASSERT_GE(fonts.size(), 3u);
    auto rows = std::make_shared<ScriptedFontRows>();
    for (const ManagedFont& font : fonts) {
        rows->ids.push_back(font.id);
        rows->names[font.id] = font.name;
        rows->stored[font.id] = font;
    }
    // The container knows nothing: what the cells show comes from the store.
    auto attach = [&](const Tag& tag, const ManagedFont& font) {
        database->write([&] {
            auto found = database->first<ManagedTag>({StorePredicate::compare("name", StorePredicate::Operator::equal,
                                                                             tag.id())});
            ObjectKey key = 0;
            if (found) {
                key = found->key;
            } else {
                ManagedTag made(tag.id(), false, std::nullopt);
                key = database->add(made);
            }
            database->appendToList(ManagedFont::tags, font.key, key);
        });
    };
    // Whatever the import attached goes first.
    database->write([&] {
        for (const Tag& tag : {Tag::active(), Tag::tempActive()})
            if (auto found = database->first<ManagedTag>(
                    {StorePredicate::compare("name", StorePredicate::Operator::equal, tag.id())}))
                for (const ManagedFont& font : fonts)
                    database->removeAllFromList(ManagedFont::tags, font.key, found->key);
    });
    attach(Tag::active(), fonts[0]);
    // Active for the session: both tags, as the store records it.
    attach(Tag::active(), fonts[1]);
    attach(Tag::tempActive(), fonts[1]);
    ScriptedGrid grid(rows);
    GridController& controller = grid.controller;
    controller.dataSource().setTagStore(database);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return gridCellTitles(controller).size() == fonts.size() &&
                                                          shownGridCell(controller, 0).title().has_value(); }));
    ASSERT_TRUE(glyphora::testing::waitUntil(
        [&] { return shownGridCell(controller, 0).activationState() == CellConfig::Activation::full(false); }));
    EXPECT_EQ(shownGridCell(controller, 1).activationState(), CellConfig::Activation::full(true));
    EXPECT_EQ(shownGridCell(controller, 2).activationState(), CellConfig::Activation::inactive());

    // Activated later: the modified row is read again.
    attach(Tag::active(), fonts[2]);
    rows->deliver(CollectionChange::update({{}, {}, {2}}));
    ASSERT_TRUE(glyphora::testing::waitUntil(
        [&] { return shownGridCell(controller, 2).activationState() == CellConfig::Activation::full(false); }));
    EXPECT_EQ(shownGridCell(controller, 0).activationState(), CellConfig::Activation::full(false));
}

// The rows of each shown cell that is fading in now.
std::vector<std::int64_t> revealingRows(GridController& controller)
{
    std::vector<std::int64_t> revealed;
    for (GridCell* cell : controller.gridView().visibleCells())
        if (isRevealing(&cell->view()))
            revealed.push_back(cell->index);
    std::sort(revealed.begin(), revealed.end());
    return revealed;
}

TEST(GridController, TheFirstContainerShowsAtRestAndLaterOnesFadeIn)
{
    auto rows = sixScriptedFaces();
    auto selection = std::make_shared<GridSelection>(rows, std::make_shared<FontSet>(), false);
    GridController controller(rows, PreviewCellState::initialConfig(), GridLayoutMode::fill, selection, 7, nullptr,
                              [] { return std::make_unique<SilentImageSource>(); });
    controller.gridView().setReducedMotionReader([] { return false; });
    controller.gridView().resize(700, 500);
    controller.gridView().show();
    const std::vector<std::int64_t> all{0, 1, 2, 3, 4, 5};

    // The first container, though asked to fade in: every cell at rest, and
    // still none fading once the main queue has run.
    controller.setContainer(rows, Reveal::top());
    controller.observeContainer();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return gridCellTitles(controller).size() == 6; }));
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(revealingRows(controller).empty());

    // The next container fades in as asked; one shown in place does not.
    controller.setContainer(rows, Reveal::top());
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return revealingRows(controller) == all; }));
    controller.gridView().stopCellAnimations();
    controller.setContainer(rows, Reveal::position(GridScrollPos::top()));
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(revealingRows(controller).empty());

    // Under reduced motion nothing fades, not even a later container.
    controller.gridView().setReducedMotionReader([] { return true; });
    controller.setContainer(rows, Reveal::top());
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(revealingRows(controller).empty());
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(GridController, ARenamedFontRepaintsItsCellInAGridShownAtRest)
{
    auto rows = sixScriptedFaces();
    auto selection = std::make_shared<GridSelection>(rows, std::make_shared<FontSet>(), false);
    // A title shows together with its cell's image: these cells are drawn.
    GridController controller(rows, PreviewCellState::initialConfig(), GridLayoutMode::fill, selection, 7, nullptr,
                              [] { return std::make_unique<PromptImageSource>(); });
    controller.gridView().setReducedMotionReader([] { return false; });
    controller.gridView().resize(700, 500);
    controller.gridView().show();
    controller.setContainer(rows, Reveal::top());
    controller.observeContainer();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return gridCellTitles(controller).size() == 6; }));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return shownGridCell(controller, 1).shownTitle() == "Face 1"; }));
    ASSERT_TRUE(revealingRows(controller).empty());

    // Nothing fades to repaint the cell along the way: the rename alone must.
    for (const char* name : {"Renamed", "Renamed again"}) {
        SCOPED_TRACE(name);
        PreviewGridCell& cell = shownGridCell(controller, 1);
        PaintCounter counter;
        cell.installEventFilter(&counter);
        glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(50));
        counter.paints = 0;
        rows->names["f1"] = name;
        rows->deliver(CollectionChange::update({{}, {}, {1}}));
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return cell.shownTitle() == name && counter.paints > 0; }));
        EXPECT_EQ(shownGridCell(controller, 0).shownTitle(), "Face 0");
        cell.removeEventFilter(&counter);
    }
}

TEST(GridController, AnimatedReloadsRevealTheShownCellsAndDeletedCellsFadeBeforeTheRowsMove)
{
    auto rows = sixScriptedFaces();
    ScriptedGrid grid(rows);
    GridController& controller = grid.controller;
    controller.gridView().setReducedMotionReader([] { return false; });
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return gridCellTitles(controller).size() == 6; }));
    // The rows of each cell fading in now.
    auto revealedRows = [&] {
        std::vector<std::int64_t> revealed;
        for (GridCell* cell : controller.gridView().visibleCells())
            if (isRevealing(&cell->view()))
                revealed.push_back(cell->index);
        std::sort(revealed.begin(), revealed.end());
        return revealed;
    };

    // An instant reload reveals nothing; an animated one every cell shown.
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(revealedRows().empty());
    controller.reload(Reveal::top());
    EXPECT_TRUE(glyphora::testing::waitUntil([&] {
        return revealedRows() == std::vector<std::int64_t>{0, 1, 2, 3, 4, 5};
    }));
    glyphora::testing::saveShot(controller.gridView(), "grid-reveal");
    controller.gridView().stopCellAnimations();
    ASSERT_TRUE(revealedRows().empty());

    // A deleted font: its cell still shows it while it fades; then the rows
    // below move up and slide in.
    rows->ids.erase(rows->ids.begin() + 2);
    rows->deliver(CollectionChange::update({{2}, {}, {}}));
    EXPECT_EQ(shownGridCell(controller, 2).title(), "Face 2");
    EXPECT_NE(shownGridCell(controller, 2).graphicsEffect(), nullptr);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] {
        return gridCellTitles(controller) == std::vector<std::string>{"Face 0", "Face 1", "Face 3", "Face 4", "Face 5"};
    }));
    EXPECT_EQ(revealedRows(), (std::vector<std::int64_t>{2, 3, 4}));
}

namespace {

// Rows of families whose names share a long start and differ at the end
// only: "Glyphora Collection Sans Display R01" and on, each shown by its
// thin face, as a grid sorted by weight shows them.
std::shared_ptr<ScriptedFontRows> seriesFamilies(int families, int facesEach)
{
    auto rows = std::make_shared<ScriptedFontRows>();
    rows->grouping = true;
    for (int family = 1; family <= families; ++family) {
        const std::string round = (family < 10 ? "R0" : "R") + std::to_string(family);
        const std::string id = "thin-" + round;
        rows->ids.push_back(id);
        rows->names[id] = "Glyphora Collection Sans Display Thin " + round;
        ManagedFont thin;
        thin.id = id;
        thin.displayName = rows->names[id];
        thin.familyName = "Glyphora Collection Sans Display " + round;
        thin.family = ObjectKey(family);
        rows->stored[id] = thin;
        for (int face = 0; face < facesEach; ++face) {
            ManagedFont member = thin;
            if (face > 0)
                member.id = id + "-" + std::to_string(face);
            rows->members[id].push_back(member);
        }
    }
    return rows;
}

std::string familyRound(const std::string& id) { return id.substr(id.rfind('-') + 1); }

} // namespace

TEST(GridController, FamilyCellsShowTheFamilysNameSoThatNamesSharingTheirStartStayApart)
{
    auto rows = seriesFamilies(6, 4);
    auto selection = std::make_shared<GridSelection>(rows, std::make_shared<FontSet>(), false);
    DisplayConfig config = PreviewCellState::initialConfig();
    config.pointSize = 36;
    GridController controller(rows, config, GridLayoutMode::fill, selection, 7, nullptr,
                              [] { return std::make_unique<PromptImageSource>(); });
    controller.gridView().resize(700, 400);
    controller.gridView().show();
    controller.observeContainer();
    controller.reload(Reveal::instant());
    ASSERT_TRUE(glyphora::testing::waitUntil([&] {
        const auto cells = controller.gridView().visibleCells();
        return cells.size() == rows->ids.size() && std::all_of(cells.begin(), cells.end(), [](GridCell* cell) {
                   return static_cast<PreviewGridCell&>(cell->view()).fontItem().has_value();
               });
    }));
    std::set<QString> drawn;
    for (GridCell* cell : controller.gridView().visibleCells()) {
        auto& preview = static_cast<PreviewGridCell&>(cell->view());
        const std::string& id = rows->ids.at(static_cast<std::size_t>(cell->index));
        SCOPED_TRACE(id);
        // The family's name, not the name of the face that stands for it.
        EXPECT_EQ(preview.title(), rows->stored.at(id).familyName);
        EXPECT_EQ(preview.shownTitle(), preview.title());
        EXPECT_EQ(preview.familyCount(), 4);
        // At 36 points the cell is too narrow for the whole name: it is cut,
        // and the end that tells the families apart stays.
        EXPECT_TRUE(preview.isTitleElided());
        const QString title = preview.drawnTitle();
        EXPECT_TRUE(title.endsWith(QString::fromStdString(familyRound(id)))) << title.toStdString();
        EXPECT_TRUE(title.startsWith(QStringLiteral("G"))) << title.toStdString() << ": the start stays too";
        drawn.insert(title);
    }
    EXPECT_EQ(drawn.size(), rows->ids.size()) << "every family's cell reads differently";
    glyphora::testing::saveShot(controller.gridView(), "grid-family-cells-36pt");
}

TEST(GridController, AFamilyCellReadsItsFamilysOwnNameFromTheStore)
{
    glyphora::testing::TemporaryLibrary library;
    auto database = library.storage()->store()->db();
    // One row per family, shown by its first face.
    auto rows = std::make_shared<ScriptedFontRows>();
    rows->grouping = true;
    std::map<ObjectKey, std::string> rowOfFamily;
    for (const ManagedFont& font : library.fonts()) {
        if (!font.family)
            continue;
        auto [row, added] = rowOfFamily.emplace(*font.family, font.id);
        if (added) {
            rows->ids.push_back(font.id);
            rows->names[font.id] = font.displayName;
            rows->stored[font.id] = font;
        }
        rows->members[row->second].push_back(font);
    }
    ASSERT_GE(rows->ids.size(), 2u);
    // The user renamed the families: names the faces' records do not carry.
    std::map<std::string, std::string> expected;
    int n = 0;
    database->write([&] {
        for (const auto& [key, id] : rowOfFamily) {
            auto family = database->object<ManagedFamily>(key);
            ASSERT_TRUE(family);
            family->localizedName = "Renamed Family " + std::to_string(++n);
            database->update(*family);
            expected[id] = *family->localizedName;
        }
    });
    auto selection = std::make_shared<GridSelection>(rows, std::make_shared<FontSet>(), false);
    GridController controller(rows, PreviewCellState::initialConfig(), GridLayoutMode::fill, selection, 7, nullptr,
                              [] { return std::make_unique<SilentImageSource>(); });
    controller.dataSource().setTagStore(database);
    controller.gridView().resize(700, 500);
    controller.gridView().show();
    controller.reload(Reveal::instant());
    for (std::size_t row = 0; row < rows->ids.size(); ++row) {
        SCOPED_TRACE(rows->ids[row]);
        ASSERT_TRUE(glyphora::testing::waitUntil([&] {
            GridCell* cell = controller.gridView().cellAt(static_cast<std::int64_t>(row));
            return cell && static_cast<PreviewGridCell&>(cell->view()).fontItem().has_value();
        }));
        EXPECT_EQ(shownGridCell(controller, static_cast<std::int64_t>(row)).shownTitle(), expected[rows->ids[row]]);
    }
}

TEST(GridController, ACellTakenForAnotherRowShowsThatRowsNameAtOnce)
{
    // Enough rows that a jump to the end reuses every cell for other rows.
    auto rows = std::make_shared<ScriptedFontRows>();
    for (int i = 0; i < 400; ++i) {
        const std::string id = "f" + std::to_string(i);
        rows->ids.push_back(id);
        rows->names[id] = "Face " + std::to_string(i);
        ManagedFont font;
        font.id = id;
        font.displayName = rows->names[id];
        rows->stored[id] = font;
    }
    auto selection = std::make_shared<GridSelection>(rows, std::make_shared<FontSet>(), false);
    GridController controller(rows, PreviewCellState::initialConfig(), GridLayoutMode::fill, selection, 7, nullptr,
                              [] { return std::make_unique<PromptImageSource>(); });
    controller.gridView().resize(700, 500);
    controller.gridView().show();
    controller.observeContainer();
    controller.reload(Reveal::instant());
    auto everyCellShowsItsRow = [&](bool loaded) {
        const auto cells = controller.gridView().visibleCells();
        return !cells.empty() && std::all_of(cells.begin(), cells.end(), [&](GridCell* cell) {
            auto& preview = static_cast<PreviewGridCell&>(cell->view());
            const std::string& id = rows->ids.at(static_cast<std::size_t>(cell->index));
            const bool rightFont = loaded ? preview.fontItem() && preview.fontItem()->id() == id
                                          : !preview.fontItem() || preview.fontItem()->id() == id;
            return preview.shownTitle() == rows->names.at(id) && rightFont && (!loaded || preview.image());
        });
    };
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return everyCellShowsItsRow(true); }));
    const std::int64_t firstShown = controller.gridView().visibleCells().front()->index;

    // The scroll bar dragged to the end while the fonts load slowly: the
    // names show before the fonts come, and never another row's.
    rows->holdLoads = true;
    QScrollBar* bar = controller.gridView().verticalScrollBar();
    bar->setValue(bar->maximum());
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    ASSERT_GT(controller.gridView().visibleCells().front()->index, firstShown + 100);
    EXPECT_TRUE(everyCellShowsItsRow(false));
    glyphora::testing::saveShot(controller.gridView(), "grid-scrolled-to-the-end-loading");

    rows->release();
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return everyCellShowsItsRow(true); }));
}

// Typing a search shows most of the same fonts again in new rows: a cell
// whose row shows the font it showed keeps its item and picture at once,
// another shown font's item is taken without asking for it, and only fonts
// not shown before, or whose stored names changed, are asked for.
TEST(GridController, ANewContainerKeepsTheItemsAndPicturesOfTheFontsItShowsAgain)
{
    const auto scripted = [](const std::vector<std::string>& ids, const std::string& renamed = {}) {
        auto rows = std::make_shared<ScriptedFontRows>();
        for (const std::string& id : ids) {
            rows->ids.push_back(id);
            rows->names[id] = id == renamed ? "Renamed" : "Face " + id;
            ManagedFont font;
            font.id = id;
            font.name = id;
            font.displayName = rows->names[id];
            rows->stored[id] = font;
        }
        return rows;
    };
    auto before = scripted({"f0", "f1", "f2", "f3"});
    auto selection = std::make_shared<GridSelection>(before, std::make_shared<FontSet>(), false);
    GridController controller(before, PreviewCellState::initialConfig(), GridLayoutMode::fill, selection, 7, nullptr,
                              [] { return std::make_unique<PromptImageSource>(); });
    controller.gridView().resize(700, 500);
    controller.gridView().show();
    controller.observeContainer();
    controller.reload(Reveal::instant());
    ASSERT_TRUE(glyphora::testing::waitUntil([&] {
        const auto cells = controller.gridView().visibleCells();
        return cells.size() == 4 && std::all_of(cells.begin(), cells.end(), [](GridCell* cell) {
                   return static_cast<PreviewGridCell&>(cell->view()).image().has_value();
               });
    }));

    // f0 stays in its row, f2 moves up, f9 is new.
    auto narrowed = scripted({"f0", "f2", "f9"});
    narrowed->holdLoads = true;
    controller.setContainer(narrowed, Reveal::instant());
    PreviewGridCell& same = shownGridCell(controller, 0);
    ASSERT_TRUE(same.fontItem());
    EXPECT_EQ(same.fontItem()->id(), "f0");
    EXPECT_TRUE(same.image().has_value()) << "the picture of a font still shown in its row is kept";
    PreviewGridCell& moved = shownGridCell(controller, 1);
    ASSERT_TRUE(moved.fontItem());
    EXPECT_EQ(moved.fontItem()->id(), "f2");
    EXPECT_EQ(moved.shownTitle(), "Face f2");
    EXPECT_FALSE(shownGridCell(controller, 2).fontItem());
    EXPECT_EQ(shownGridCell(controller, 2).shownTitle(), "Face f9");
    EXPECT_EQ(narrowed->loadedRows, (std::vector<std::size_t>{2}));
    narrowed->release();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return shownGridCell(controller, 2).fontItem().has_value(); }));

    // A font renamed in the store meanwhile is made anew, not shown by its old name.
    auto renamed = scripted({"f0", "f2", "f9"}, "f0");
    renamed->holdLoads = true;
    controller.setContainer(renamed, Reveal::instant());
    EXPECT_EQ(renamed->loadedRows, (std::vector<std::size_t>{0}));
    renamed->release();
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return shownGridCell(controller, 0).shownTitle() == "Renamed"; }));
}
