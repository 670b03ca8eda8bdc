// The sidebar's outline, model and delegate driven as the user drives them:
// clicks and their reports, Alt for the inverse, rows by the size mode,
// expansion, drags of rows, drops of files, fonts and tags with their
// highlight, and the count of a selected row over a real library.

#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "foundation/Preferences.h"
#include "library/TagTreeBuilder.h"
#include "sidebar/SidebarMetrics.h"
#include "sidebar/qt/SidebarDelegate.h"
#include "sidebar/qt/SidebarModel.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "sidebar/qt/TagMimeData.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/tables/qt/GroupCellView.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/theme/qt/KitFonts.h"
#include "sidebar/SidebarIcons.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

using namespace glyphora;

namespace {

// Rows as shown: 0 All, 1 User, 2 System, 3 Last Import, 4 Activated,
// 5 Untagged, 6 Imported Sources, 7 Manual Imports, 8 Fonts, 9 Tags,
// 10 Work, 11 Work/Clients, 12 Archive.
std::shared_ptr<TagTree> outlineTree()
{
    auto root = std::make_shared<TagTree>(TagTree::Group{TagTreeBuilder::rootIdentifier, "", std::nullopt});
    std::vector<std::shared_ptr<TagTree>> top;
    for (const Tag& tag : {Tag::all(), Tag::user(), Tag::inverse(Tag::user()), Tag::recent(), Tag::active(),
                           Tag::inverse(Tag::tagged())})
        top.push_back(std::make_shared<TagTree>(tag));
    auto locations = std::make_shared<TagTree>(
        TagTree::Group{TagTreeBuilder::locationGroupIdentifier, "Imported Sources", "linkTemplate"});
    locations->setChildren({std::make_shared<TagTree>(Tag::manual()),
                            std::make_shared<TagTree>(Tag::directory("//home/u/Fonts"))});
    auto tags = std::make_shared<TagTree>(TagTree::Group{TagTreeBuilder::tagGroupIdentifier, "Tags", "hashtagTemplate"});
    auto work = std::make_shared<TagTree>(Tag::custom("Work"));
    work->addChild(std::make_shared<TagTree>(Tag::custom("Work/Clients")));
    tags->setChildren({work, std::make_shared<TagTree>(Tag::custom("Archive"))});
    top.push_back(locations);
    top.push_back(tags);
    root->setChildren(top);
    return root;
}

struct ClickReport {
    int row;
    std::set<int> selected;
    std::set<int> deselected;
    bool alternate;
    std::optional<bool> alternateDuringClick;
};

struct OutlineFixture {
    QWidget window;
    SidebarModel model;
    SidebarOutlineView* outline = new SidebarOutlineView(&window);
    SidebarDelegate delegate;
    bool active = true;
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    std::vector<Tag> selection;
    std::vector<ClickReport> clicks;
    std::vector<std::pair<std::string, bool>> expansions; // "will"/"did"/"collapsed" + children
    int containersMade = 0;
    std::function<std::shared_ptr<Container>(const Tag&)> makeContainer;

    OutlineFixture()
    {
        window.resize(220, 460);
        outline->setGeometry(0, 0, 220, 460);
        outline->setModel(&model);
        delegate.attach(*outline);
        outline->setActiveWindowCheck([this] { return active; });
        outline->setModifierReader([this] { return keys; });
        delegate.isSelected = [this](const Tag& tag) -> std::pair<bool, bool> {
            if (std::find(selection.begin(), selection.end(), tag) != selection.end())
                return {true, false};
            return {false, false};
        };
        delegate.getContainer = [this](const Tag& tag) -> std::shared_ptr<Container> {
            ++containersMade;
            return makeContainer ? makeContainer(tag) : nullptr;
        };
        delegate.onClickedRow = [this](int row, const std::set<int>& selected, const std::set<int>& deselected,
                                       bool alternate) {
            clicks.push_back({row, selected, deselected, alternate, delegate.isAlternateEvent()});
        };
        delegate.onWillExpand = [this](const std::shared_ptr<TagTree>&, bool children) {
            expansions.emplace_back("will", children);
        };
        delegate.onCollapsed = [this](const std::shared_ptr<TagTree>&, bool collapsed, bool children) {
            expansions.emplace_back(collapsed ? "collapsed" : "expanded", children);
        };
        model.setRoot(outlineTree());
        outline->expandAll();
        window.show();
        QCoreApplication::processEvents();
    }

    QPoint titlePoint(int row) const
    {
        const QRect cell = outline->cellRect(outline->indexForRow(row));
        return {cell.left() + 30, cell.center().y()};
    }

    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, modifiers, titlePoint(row));
    }

    TagCellView* cell(int row) { return delegate.tagCell(outline->indexForRow(row)); }
};

} // namespace

TEST(SidebarOutline, ClicksWithoutAnActiveWindowOrBelowTheRowsAreIgnored)
{
    OutlineFixture fixture;
    fixture.active = false;
    fixture.click(3);
    EXPECT_TRUE(fixture.outline->selectedRowNumbers().empty());
    EXPECT_TRUE(fixture.clicks.empty());

    fixture.active = true;
    fixture.click(3);
    ASSERT_EQ(fixture.clicks.size(), 1u);
    EXPECT_EQ(fixture.clicks[0].row, 3);
    EXPECT_EQ(fixture.clicks[0].selected, (std::set<int>{3}));

    const QRect last = fixture.outline->visualRect(fixture.outline->indexForRow(fixture.outline->numberOfRows() - 1));
    QTest::mouseClick(fixture.outline->viewport(), Qt::LeftButton, {}, QPoint(40, last.bottom() + 20));
    EXPECT_EQ(fixture.outline->selectedRowNumbers(), (std::set<int>{3}));
    EXPECT_EQ(fixture.clicks.size(), 1u);
    // The clicks focused the outline: the arrow keys move in it next.
    EXPECT_TRUE(fixture.outline->hasFocus());
    EXPECT_EQ(fixture.outline->focusPolicy(), Qt::StrongFocus);
}

TEST(SidebarOutline, PressAndReleaseOverSelectedRowsReportsThemBothWays)
{
    OutlineFixture fixture;
    fixture.outline->selectRowNumbers({3, 4});
    QTest::mousePress(fixture.outline->viewport(), Qt::LeftButton, {}, fixture.titlePoint(2));
    QTest::mouseRelease(fixture.outline->viewport(), Qt::LeftButton, {}, fixture.titlePoint(5));
    ASSERT_EQ(fixture.clicks.size(), 1u);
    const ClickReport& report = fixture.clicks[0];
    EXPECT_EQ(report.row, 2);
    EXPECT_EQ(report.selected, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(report.deselected, (std::set<int>{3, 4}));
    EXPECT_EQ(fixture.outline->selectedRowNumbers(), (std::set<int>{2, 3, 4, 5}));
}

TEST(SidebarOutline, ClicksReplaceAddReduceAndRepeat)
{
    OutlineFixture fixture;
    fixture.click(1);
    fixture.click(3, Qt::ControlModifier);
    EXPECT_EQ(fixture.outline->selectedRowNumbers(), (std::set<int>{1, 3}));
    EXPECT_EQ(fixture.clicks.back().selected, (std::set<int>{3}));
    EXPECT_TRUE(fixture.clicks.back().deselected.empty());

    // A plain click on a row of a multiple selection keeps that row alone.
    fixture.click(3);
    EXPECT_EQ(fixture.outline->selectedRowNumbers(), (std::set<int>{3}));
    EXPECT_EQ(fixture.clicks.back().deselected, (std::set<int>{1, 3}));
    EXPECT_EQ(fixture.clicks.back().selected, (std::set<int>{3}));

    // The second click of a double click is no click of its own.
    const std::size_t before = fixture.clicks.size();
    // As the desktop delivers it: press, release, press, double click, release.
    const QPoint point = fixture.titlePoint(4);
    auto send = [&](QEvent::Type type, quint64 time) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, fixture.outline->viewport()->mapToGlobal(point), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(fixture.outline->viewport(), &event);
    };
    send(QEvent::MouseButtonPress, 100000);
    send(QEvent::MouseButtonRelease, 100050);
    send(QEvent::MouseButtonPress, 100150);
    send(QEvent::MouseButtonDblClick, 100150);
    send(QEvent::MouseButtonRelease, 100200);
    EXPECT_EQ(fixture.clicks.size(), before + 1);

    // Groups cannot be selected.
    fixture.click(6);
    EXPECT_FALSE(fixture.outline->selectedRowNumbers().count(6));
}

TEST(SidebarOutline, AltClickSelectsTheRowAsItsInverse)
{
    OutlineFixture fixture;
    fixture.click(4, Qt::AltModifier);
    ASSERT_EQ(fixture.clicks.size(), 1u);
    EXPECT_TRUE(fixture.clicks[0].alternate);
    EXPECT_EQ(fixture.clicks[0].alternateDuringClick, true);
    EXPECT_EQ(fixture.delegate.isAlternateEvent(), std::nullopt);
    TagCellView* cell = fixture.cell(4);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->state().selection(), TagCellState::Selection::secondary);
    EXPECT_EQ(cell->state().title(), Tag::inverse(Tag::active()).displayName());

    fixture.click(4);
    EXPECT_EQ(fixture.clicks.back().alternateDuringClick, false);
    EXPECT_EQ(cell->state().selection(), TagCellState::Selection::primary);
    EXPECT_EQ(cell->state().title(), Tag::active().displayName());
    glyphora::testing::saveShot(fixture.window, QStringLiteral("sidebar-outline-alt-click"));
}

TEST(SidebarOutline, AScreenReaderReadsEachRowByTheTitleItShows)
{
    OutlineFixture fixture;
    QAccessibleInterface* outline = QAccessible::queryAccessibleInterface(fixture.outline);
    ASSERT_NE(outline, nullptr);
    QAccessibleTableInterface* rows = outline->tableInterface();
    ASSERT_NE(rows, nullptr);
    const std::vector<std::string> names = {"All",    "User",           "System", "Last Import", "Activated",
                                            "Untagged", "Imported Sources", "Manual Imports", "Fonts", "Tags",
                                            "Work",   "Clients",        "Archive"};
    ASSERT_EQ(rows->rowCount(), static_cast<int>(names.size()));
    auto nameOf = [&](int row) {
        QAccessibleInterface* cell = rows->cellAt(row, 0);
        return cell ? cell->text(QAccessible::Name).toStdString() : std::string("(none)");
    };
    for (int row = 0; row < static_cast<int>(names.size()); ++row)
        EXPECT_EQ(nameOf(row), names[static_cast<std::size_t>(row)]) << "row " << row;

    // A row selected as its inverse shows, and reads, the inverse's name;
    // selected plainly again, its own.
    fixture.click(4, Qt::AltModifier);
    EXPECT_EQ(nameOf(4), Tag::inverse(Tag::active()).displayName());
    fixture.click(4);
    EXPECT_EQ(nameOf(4), "Activated");
}

TEST(SidebarOutline, RowsFollowTheSizeModePreference)
{
    OutlineFixture fixture;
    auto height = [&](int row) { return fixture.outline->visualRect(fixture.outline->indexForRow(row)).height(); };
    EXPECT_EQ(height(0), 30);
    EXPECT_EQ(height(6), 32);
    TagCellView* cell = fixture.cell(0);
    ASSERT_TRUE(cell);

    Preferences::shared().set(std::int64_t{3}, Preferences::sidebarSizeMode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.outline->sizeMode() == 3; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(height(0), 34);
    EXPECT_EQ(height(6), 32);
    EXPECT_EQ(kitFontSize(cell->titleFont()), 15);
    EXPECT_EQ(kitFontSize(cell->countFont()), 13);

    Preferences::shared().set(std::int64_t{1}, Preferences::sidebarSizeMode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.outline->sizeMode() == 1; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(height(0), 26);
    EXPECT_EQ(kitFontSize(cell->titleFont()), 11);
    Preferences::shared().set(std::int64_t{2}, Preferences::sidebarSizeMode());
}

TEST(SidebarOutline, TrianglesExpandNodesAndGroupsHaveNone)
{
    OutlineFixture fixture;
    const QModelIndex work = fixture.outline->indexForRow(10);
    EXPECT_TRUE(fixture.outline->disclosureRect(fixture.outline->indexForRow(9)).isEmpty());
    EXPECT_TRUE(fixture.outline->disclosureRect(fixture.outline->indexForRow(12)).isEmpty());
    const QRect triangle = fixture.outline->disclosureRect(work);
    ASSERT_FALSE(triangle.isEmpty());

    QTest::mouseClick(fixture.outline->viewport(), Qt::LeftButton, {}, triangle.center());
    EXPECT_FALSE(fixture.outline->isExpanded(work));
    EXPECT_EQ(fixture.outline->numberOfRows(), 12);
    QTest::mouseClick(fixture.outline->viewport(), Qt::LeftButton, Qt::AltModifier, triangle.center());
    EXPECT_TRUE(fixture.outline->isExpanded(work));
    using Step = std::pair<std::string, bool>;
    EXPECT_EQ(fixture.expansions, (std::vector<Step>{{"collapsed", false}, {"will", true}, {"expanded", true}}));
    // The triangle changes no selection and reports no click.
    EXPECT_TRUE(fixture.clicks.empty());
}

TEST(SidebarOutline, RowDragsNeedTheContentOrASelectionAndNoShiftOrCtrl)
{
    OutlineFixture fixture;
    const QModelIndex archive = fixture.outline->indexForRow(12);
    fixture.cell(12);
    const QRect cell = fixture.outline->cellRect(archive);
    const QPoint onTitle(cell.left() + 10, cell.center().y());
    const QPoint pastTitle(cell.right() - 4, cell.center().y());
    EXPECT_TRUE(fixture.outline->canDragRows({archive}, onTitle, {}));
    EXPECT_FALSE(fixture.outline->canDragRows({archive}, pastTitle, {}));
    fixture.outline->selectRowNumbers({12});
    EXPECT_TRUE(fixture.outline->canDragRows({archive}, pastTitle, {}));
    EXPECT_FALSE(fixture.outline->canDragRows({archive}, onTitle, Qt::ShiftModifier));
    EXPECT_FALSE(fixture.outline->canDragRows({archive}, onTitle, Qt::ControlModifier));

    // Three tags dragged together show one row height apart, the leader under the pointer.
    QPoint hotSpot;
    const QPixmap image =
        fixture.outline->dragImage({Tag::custom("Work"), Tag::custom("Archive"), Tag::quickCollection()}, 1, hotSpot);
    EXPECT_EQ(qRound(image.height() / image.devicePixelRatio()), 90);
    EXPECT_EQ(hotSpot.y(), 45);

    // The payload names the dragged tags; groups give none.
    std::unique_ptr<QMimeData> data(fixture.model.mimeData({archive, fixture.outline->indexForRow(9)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(tagNames(data.get()), (std::vector<std::string>{"Archive"}));
    EXPECT_EQ(fixture.model.mimeData({fixture.outline->indexForRow(9)}), nullptr);
}

TEST(SidebarOutline, ContextMenusActOnTheSelectionOrTheRowAndOutlineNoGroups)
{
    OutlineFixture fixture;
    std::vector<std::pair<int, std::set<int>>> asked;
    fixture.delegate.onShowContextMenu = [&](int row, const std::set<int>& rows) -> QMenu* {
        asked.emplace_back(row, rows);
        auto* menu = new QMenu;
        menu->addAction(QStringLiteral("Item"));
        return menu;
    };
    fixture.outline->selectRowNumbers({3, 4});
    auto contextClick = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QPoint point = fixture.titlePoint(row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, fixture.outline->viewport()->mapToGlobal(point),
                                modifiers);
        QCoreApplication::sendEvent(fixture.outline->viewport(), &event);
        if (QMenu* menu = fixture.outline->openContextMenu())
            menu->close();
    };
    contextClick(4, Qt::NoModifier);
    contextClick(4, Qt::ControlModifier);
    contextClick(7, Qt::NoModifier);
    using Ask = std::pair<int, std::set<int>>;
    EXPECT_EQ(asked, (std::vector<Ask>{{4, {3, 4}}, {4, {4}}, {7, {7}}}));
    // The selection is not changed by a context click.
    EXPECT_EQ(fixture.outline->selectedRowNumbers(), (std::set<int>{3, 4}));

    fixture.outline->selectRowNumbers({5, 6, 7});
    contextClick(5, Qt::NoModifier);
    EXPECT_EQ(asked.back().second, (std::set<int>{5, 7}));
    EXPECT_EQ(fixture.outline->contextHighlightTargetRows(), (std::vector<int>{5, 7}));
}

// A group row is the kit's group cell: the group's image on a button in the
// middle of the row between two hairlines, the button opening the menu of
// empty space under itself as soon as it is pressed.
TEST(SidebarOutline, GroupRowsShowTheirButtonBetweenHairlines)
{
    OutlineFixture fixture;
    std::vector<std::pair<int, std::set<int>>> asked;
    fixture.delegate.onShowContextMenu = [&](int row, const std::set<int>& rows) -> QMenu* {
        asked.emplace_back(row, rows);
        auto* menu = new QMenu;
        menu->addAction(QStringLiteral("New Tag"));
        return menu;
    };
    const QModelIndex tags = fixture.outline->indexForRow(9);
    const QRect row = fixture.outline->cellRect(tags);
    EXPECT_EQ(fixture.delegate.groupCell(fixture.outline->indexForRow(10), row.size(), Qt::LeftToRight), nullptr);
    GroupCellView* cell = fixture.delegate.groupCell(fixture.outline->indexForRow(6), row.size(), Qt::LeftToRight);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->button()->templateImage(),
              ImageResourceCache::shared().resource(ImageResource{"linkTemplate"}).base);
    cell = fixture.delegate.groupCell(tags, row.size(), Qt::LeftToRight);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->button()->templateImage(), ImageResourceCache::shared().resource(ImageResource::hashtagTemplate).base);
    const QRect button = cell->button()->geometry().translated(row.topLeft());
    const QRect leading = cell->leadingSeparator()->geometry().translated(row.topLeft());
    EXPECT_NEAR(button.center().x(), row.center().x(), 1);
    EXPECT_EQ(leading.left(), row.left());
    EXPECT_EQ(leading.right() + 1 + 2, button.left());

    // The hairline shows from the row's leading edge, where the row is bare above it.
    const QImage shot = glyphora::testing::shownInWindow(*fixture.outline->viewport());
    const double ratio = shot.devicePixelRatio();
    const QPoint onLine(row.left() + 2, leading.top());
    EXPECT_NE(shot.pixelColor(onLine * ratio), shot.pixelColor(QPoint(onLine.x(), row.top() + 2) * ratio));
    glyphora::testing::saveShot(fixture.window, QStringLiteral("sidebar-group-rows"));

    QTest::mousePress(fixture.outline->viewport(), Qt::LeftButton, {}, button.center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    using Ask = std::pair<int, std::set<int>>;
    EXPECT_EQ(asked, (std::vector<Ask>{{9, {}}}));
    menu->close();
    QTest::mouseRelease(fixture.outline->viewport(), Qt::LeftButton, {}, button.center());
    // A press on the bare part of the row opens nothing.
    QTest::mouseClick(fixture.outline->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 4, row.center().y()));
    EXPECT_EQ(asked.size(), 1u);
}

TEST(SidebarOutline, SelectedRowsGetTheirContainerOnce)
{
    OutlineFixture fixture;
    glyphora::testing::TemporaryLibrary library;
    fixture.makeContainer = [&](const Tag& tag) { return library.storage()->makeContainer(tag); };
    TagCellView* cell = fixture.cell(7);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->state().container());
    EXPECT_EQ(fixture.containersMade, 0);

    fixture.click(7);
    ASSERT_TRUE(cell->state().container());
    EXPECT_EQ(fixture.containersMade, 1);
    const std::size_t fonts = library.storage()->makeContainer(Tag::manual())->count();
    ASSERT_GT(fonts, 0u);
    EXPECT_EQ(cell->state().countText(), std::to_string(fonts));
    fixture.click(7);
    EXPECT_EQ(fixture.containersMade, 1);

    fixture.click(3);
    EXPECT_FALSE(cell->state().container());
    EXPECT_EQ(cell->state().countText(), std::nullopt);
    fixture.click(7);
    QCoreApplication::processEvents();
    glyphora::testing::saveShot(fixture.window, QStringLiteral("sidebar-selected-location"));
}

TEST(SidebarModel, StaysConsistentWhileNodesAreRefilled)
{
    SidebarModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto root = outlineTree();
    model.setRoot(root);
    EXPECT_EQ(model.rowCount(), 8);
    const auto& tags = root->children().back();
    const QModelIndex tagsIndex = model.indexOf(tags.get());
    EXPECT_EQ(model.rowCount(tagsIndex), 2);
    EXPECT_EQ(model.data(tagsIndex).toString(), QStringLiteral("Tags"));

    // The builder refills a node: the model changes only when told.
    tags->addChild(std::make_shared<TagTree>(Tag::custom("New")));
    EXPECT_EQ(model.rowCount(tagsIndex), 2);
    model.reloadChildren(tags.get());
    EXPECT_EQ(model.rowCount(tagsIndex), 3);
    EXPECT_EQ(model.index(2, 0, tagsIndex).data(SidebarModel::tagNameRole).toString(), QStringLiteral("New"));
    tags->setChildren({});
    model.reloadChildren(tags.get());
    EXPECT_EQ(model.rowCount(tagsIndex), 0);
    EXPECT_FALSE(model.flags(tagsIndex) & Qt::ItemIsSelectable);

    model.setRoot(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

namespace {

std::unique_ptr<QMimeData> fileDrag(const QStringList& urls)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> list;
    for (const QString& url : urls)
        list.push_back(QUrl(url));
    data->setUrls(list);
    return data;
}

// Moves a drag over the row's middle (or the point) and answers whether it was accepted.
bool dragOver(OutlineFixture& fixture, const QMimeData& data, const QPoint& point)
{
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.outline->viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.outline->viewport(), &move);
    return move.isAccepted();
}

QPoint middleOf(OutlineFixture& fixture, int row)
{
    return fixture.outline->visualRect(fixture.outline->indexForRow(row)).center();
}

} // namespace

TEST(SidebarDrops, FilesDropOnTagsAndOnTheWholeSidebar)
{
    OutlineFixture fixture;
    std::vector<std::tuple<std::vector<std::filesystem::path>, std::optional<Tag>, DragOperation>> drops;
    std::vector<DragOperation> operations;
    fixture.model.onDrop = [&](const SidebarDragData& drag, const std::optional<Tag>& sink, DragOperation operation) {
        drops.emplace_back(drag.files, sink, operation);
        return true;
    };
    fixture.model.onDragOperation = [&](DragOperation operation) {
        operations.push_back(operation);
        fixture.delegate.dragOperation = operation;
    };
    const auto files = fileDrag({QStringLiteral("file:///tmp/a.ttf"), QStringLiteral("https://example.com/b.ttf")});

    // Over a custom tag: a copy onto it, shown on that row.
    ASSERT_TRUE(dragOver(fixture, *files, middleOf(fixture, 12)));
    ASSERT_TRUE(fixture.model.dropHighlight());
    EXPECT_EQ(fixture.model.dropHighlight()->item, fixture.outline->indexForRow(12));
    TagCellView* archive = fixture.cell(12);
    EXPECT_EQ(archive->state().dragging(), TagCellState::Dragging::adding);
    // The title moves aside for the feedback icon.
    EXPECT_TRUE(QTest::qWaitFor([&] { return archive->titleLeading() == TagCellState::leadingWithFeedbackIcon; }, 2000));
    glyphora::testing::saveShot(fixture.window, QStringLiteral("sidebar-drop-on-tag"));

    // Over a location: the whole sidebar imports.
    ASSERT_TRUE(dragOver(fixture, *files, middleOf(fixture, 8)));
    EXPECT_TRUE(fixture.model.dropHighlight()->isWholeOutline());
    EXPECT_EQ(fixture.cell(12)->state().dragging(), TagCellState::Dragging::none);
    glyphora::testing::saveShot(fixture.window, QStringLiteral("sidebar-drop-on-sidebar"));

    QDropEvent drop(middleOf(fixture, 8), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.outline->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(drops.size(), 1u);
    // Only the local file goes on.
    EXPECT_EQ(std::get<0>(drops[0]), (std::vector<std::filesystem::path>{"/tmp/a.ttf"}));
    EXPECT_EQ(std::get<1>(drops[0]), std::nullopt);
    EXPECT_EQ(std::get<2>(drops[0]), DragOperations::copy);
    EXPECT_FALSE(fixture.model.dropHighlight());

    // Web addresses alone are no files: nothing to import, and said so.
    const auto web = fileDrag({QStringLiteral("https://example.com/b.ttf")});
    EXPECT_FALSE(dragOver(fixture, *web, middleOf(fixture, 8)));
    EXPECT_EQ(operations.back(), DragOperations::none);
    EXPECT_FALSE(fixture.model.dropHighlight());
    // On a tag, whatever is dropped reaches the tag, with no files.
    QDropEvent onTag(middleOf(fixture, 12), Qt::CopyAction, web.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.outline->viewport(), &onTag);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_TRUE(std::get<0>(drops[1]).empty());
    EXPECT_EQ(std::get<1>(drops[1]), Tag::custom("Archive"));
}

TEST(SidebarDrops, FontsAttachOrWithAltDetach)
{
    OutlineFixture fixture;
    std::vector<std::pair<std::optional<Tag>, DragOperation>> drops;
    fixture.model.onDrop = [&](const SidebarDragData& drag, const std::optional<Tag>& sink, DragOperation operation) {
        EXPECT_EQ(drag.fontIDs, (std::vector<std::string>{"font-1"}));
        drops.emplace_back(sink, operation);
        return true;
    };
    fixture.model.onDragOperation = [&](DragOperation operation) { fixture.delegate.dragOperation = operation; };
    QMimeData fonts;
    FontItemDescriptor descriptor;
    descriptor.fontIDs = {"font-1"};
    descriptor.primaryID = "font-1";
    setFontItems(fonts, {descriptor});

    fixture.keys = Qt::AltModifier;
    ASSERT_TRUE(dragOver(fixture, fonts, middleOf(fixture, 12)));
    EXPECT_EQ(fixture.cell(12)->state().dragging(), TagCellState::Dragging::removing);
    // Between the children of a tag: refused.
    const QRect clients = fixture.outline->visualRect(fixture.outline->indexForRow(11));
    EXPECT_FALSE(dragOver(fixture, fonts, QPoint(40, clients.top() + 1)));
    fixture.keys = Qt::NoModifier;
    QDropEvent drop(middleOf(fixture, 12), Qt::CopyAction, &fonts, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.outline->viewport(), &drop);
    using Drop = std::pair<std::optional<Tag>, DragOperation>;
    EXPECT_EQ(drops, (std::vector<Drop>{{Tag::custom("Archive"), DragOperations::copy}}));
}

TEST(SidebarDrops, TagsComeOnlyFromThisProcessAndNestOrMoveToTheTop)
{
    OutlineFixture fixture;
    QMimeData payload;
    setTagNames(payload, {"Work/Clients", "", "Archive"});
    // From another program: no tags at all.
    EXPECT_TRUE(SidebarDragData::read(&payload, nullptr, {}).info.tags.empty());
    // From this process: the names that are tags, in order.
    const SidebarDragData drag = SidebarDragData::read(&payload, fixture.outline, {});
    EXPECT_EQ(drag.info.tags, (std::vector<Tag>{Tag::custom("Work/Clients"), Tag::custom("Archive")}));

    std::vector<std::pair<std::optional<Tag>, DragOperation>> drops;
    fixture.model.onDrop = [&](const SidebarDragData&, const std::optional<Tag>& sink, DragOperation operation) {
        drops.emplace_back(sink, operation);
        return true;
    };
    // Onto the tags group: shown at its top, performed as a move with no sink.
    const QModelIndex tags = fixture.outline->indexForRow(9);
    EXPECT_EQ(fixture.model.validateDrop(drag, tags, -1).operation, DragOperations::move);
    ASSERT_TRUE(fixture.model.dropHighlight());
    EXPECT_EQ(fixture.model.dropHighlight()->item, tags);
    EXPECT_EQ(fixture.model.dropHighlight()->childIndex, 0);
    glyphora::testing::saveShot(fixture.window, QStringLiteral("sidebar-drop-tags-to-top"));
    EXPECT_TRUE(fixture.model.acceptDrop(drag, tags, -1));

    // Onto a descendant of a dragged tag: refused, nothing performed.
    const SidebarDragData work = SidebarDragData::read(&payload, fixture.outline, {});
    SidebarDragData parent = work;
    parent.info.tags = {Tag::custom("Work")};
    EXPECT_FALSE(fixture.model.acceptDrop(parent, fixture.outline->indexForRow(11), -1));
    EXPECT_FALSE(fixture.model.dropHighlight() && fixture.model.validateDrop(parent, fixture.outline->indexForRow(11), -1)
                                                     .operation != DragOperations::none);
    using Drop = std::pair<std::optional<Tag>, DragOperation>;
    EXPECT_EQ(drops, (std::vector<Drop>{{std::nullopt, DragOperations::move}}));

    // Without a performer nothing is accepted.
    fixture.model.onDrop = nullptr;
    EXPECT_FALSE(fixture.model.acceptDrop(drag, tags, -1));
}

TEST(SidebarIcons, EveryIconShipsAndLoads)
{
    for (const ImageResource& icon : SidebarIcons::all()) {
        SCOPED_TRACE(icon.name);
        EXPECT_TRUE(icon.isTemplate());
        EXPECT_FALSE(ImageResourceCache::load(icon).isNull());
    }
}
