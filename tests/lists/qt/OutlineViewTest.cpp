// The font table's outline view over a plain model of ten rows: a click
// reduces a multiple selection only on release on the same row, Space and
// Escape reach the widgets behind it, the activation column's cells are
// wider, the context menu outlines the rows it acts on, every selection
// passes the delegate's rule, and drags start only where the rules allow.

#include "qt/SaveShot.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "lists/qt/OutlineView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QProxyStyle>
#include <QTest>

// The rows as Qt lays them out.
#include <QtWidgets/private/qtreeview_p.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// Records the keys that reach it, as the controllers behind the table would.
class KeyRecordingParent : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

class RecordingOutlineDelegate : public OutlineViewDelegate {
public:
    std::vector<int> menuRows;
    std::vector<bool> modifyingFlags;
    // The rows each change proposed, by row.
    std::vector<std::vector<int>> proposals;
    // Rows that are group headers.
    std::set<int> groups;
    // A click on this row selects the next one too.
    int widening = -1;

    QMenu* menuForRow(const QModelIndex& row) override
    {
        menuRows.push_back(row.row());
        auto* menu = new QMenu;
        menu->addAction(QStringLiteral("Item"));
        return menu;
    }
    bool dragRows(OutlineView&, const std::vector<QModelIndex>&, std::function<void()>) override { return true; }
    std::vector<QModelIndex> rowsToSelect(const std::vector<QModelIndex>& proposed, bool modifying) override
    {
        modifyingFlags.push_back(modifying);
        proposals.emplace_back();
        for (const QModelIndex& row : proposed)
            proposals.back().push_back(row.row());
        if (proposed.size() == 1 && proposed.front().row() == widening)
            return {proposed.front(), proposed.front().siblingAtRow(widening + 1)};
        return proposed;
    }
    bool isGroupRow(const QModelIndex& row) const override { return groups.count(row.row()) > 0; }
};

struct OutlineFixture {
    KeyRecordingParent parent;
    QStandardItemModel model{10, 3};
    OutlineView* view = new OutlineView(&parent);
    RecordingOutlineDelegate delegate;

    explicit OutlineFixture(bool withDelegate = true)
    {
        model.setHeaderData(0, Qt::Horizontal, QString(), OutlineView::columnIdentifierRole);
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("activation"), OutlineView::columnIdentifierRole);
        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("name"), OutlineView::columnIdentifierRole);
        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Name"), Qt::DisplayRole);
        for (int row = 0; row < 10; ++row)
            model.setItem(row, 2, new QStandardItem(QStringLiteral("Font %1").arg(row)));
        view->setModel(&model);
        view->setRootIsDecorated(false);
        view->header()->resizeSection(0, 14);
        view->header()->resizeSection(1, 30);
        view->header()->resizeSection(2, 200);
        if (withDelegate)
            view->setOutlineDelegate(&delegate);
        parent.resize(300, 400);
        view->setGeometry(parent.rect());
        parent.show();
        view->setFocus();
    }
    QPoint centre(int row) const { return view->visualRect(model.index(row, 2)).center(); }
    // Empty space below the last row.
    QPoint below() const { return {100, view->viewport()->height() - 5}; }
    void selectRows(std::initializer_list<int> rows)
    {
        std::vector<QModelIndex> indexes;
        for (int row : rows)
            indexes.push_back(model.index(row, 0));
        view->selectRows(indexes);
    }
    std::vector<int> selected() const
    {
        std::vector<int> rows;
        for (const QModelIndex& row : view->selectedRows())
            rows.push_back(row.row());
        return rows;
    }
};

} // namespace

TEST(OutlineView, APlainClickReducesAMultipleSelectionOnlyWhenReleasedOnTheSameRow)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers keys;
        int releaseRow;
        bool canDoubleClickMultiSelection;
        std::vector<int> afterRelease;
    };
    const Case cases[] = {
        {"released on the clicked row", Qt::NoModifier, 3, false, {3}},
        {"released on another row", Qt::NoModifier, 5, false, {2, 3, 4}},
        {"double clicks keep the selection", Qt::NoModifier, 3, true, {2, 3, 4}},
        {"Ctrl toggles the row off", Qt::ControlModifier, 3, false, {2, 4}},
    };
    for (const auto& c : cases) {
        OutlineFixture f;
        f.view->setCanDoubleClickMultiSelection(c.canDoubleClickMultiSelection);
        f.selectRows({2, 3, 4});
        QTest::mousePress(f.view->viewport(), Qt::LeftButton, c.keys, f.centre(3));
        if (!(c.keys & Qt::ControlModifier)) {
            EXPECT_EQ(f.selected(), (std::vector<int>{2, 3, 4})) << c.name << ": while the button is down";
        }
        QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, c.keys, f.centre(c.releaseRow));
        EXPECT_EQ(f.selected(), c.afterRelease) << c.name;
    }
}

TEST(OutlineView, ShiftClickNeverReducesToTheClickedRow)
{
    OutlineFixture f;
    f.selectRows({2, 3, 4});
    f.view->selectionModel()->setCurrentIndex(f.model.index(2, 0), QItemSelectionModel::NoUpdate);
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.centre(3));
    EXPECT_NE(f.selected(), (std::vector<int>{3}));
    EXPECT_EQ(f.selected().size(), 2u); // the range from the current row
}

TEST(OutlineView, SpaceAndEscapeReachTheWidgetsBehindTheTable)
{
    OutlineFixture f;
    f.selectRows({4});
    f.view->selectionModel()->setCurrentIndex(f.model.index(4, 0), QItemSelectionModel::NoUpdate);
    QTest::keyClick(f.view, Qt::Key_Space);
    QTest::keyClick(f.view, Qt::Key_Escape);
    EXPECT_EQ(f.parent.keys, (std::vector<int>{Qt::Key_Space, Qt::Key_Escape}));
    EXPECT_EQ(f.selected(), (std::vector<int>{4}));
    // Other keys stay with the table: Down moves the selection.
    QTest::keyClick(f.view, Qt::Key_Down);
    EXPECT_EQ(f.selected(), (std::vector<int>{5}));
    EXPECT_EQ(f.parent.keys.size(), 2u);
}

TEST(OutlineView, TheActivationColumnsCellsAre14Wider)
{
    OutlineFixture f;
    const QModelIndex activation = f.model.index(1, 1);
    const QModelIndex name = f.model.index(1, 2);
    EXPECT_EQ(f.view->visualRect(activation).width(), f.view->columnWidth(1) + 14);
    EXPECT_EQ(f.view->visualRect(activation).left(), f.view->columnViewportPosition(1) - 7);
    EXPECT_EQ(f.view->visualRect(name).width(), f.view->columnWidth(2));
}

TEST(OutlineView, EverySelectionPassesTheDelegatesRule)
{
    OutlineFixture f;
    f.delegate.widening = 6;
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, f.centre(6));
    EXPECT_EQ(f.selected(), (std::vector<int>{6, 7}));
    ASSERT_FALSE(f.delegate.modifyingFlags.empty());
    EXPECT_FALSE(f.delegate.modifyingFlags.back());
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.centre(8));
    EXPECT_TRUE(f.delegate.modifyingFlags.back());
    // A click on empty space tells the rule of an empty, plain selection.
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, f.below());
    EXPECT_TRUE(f.selected().empty());
    EXPECT_FALSE(f.delegate.modifyingFlags.back());
}

// A change proposes each row once, in the order of its ranges, however they
// overlap: a row comes where the first range that holds it puts it.
TEST(OutlineView, TheRuleIsProposedEachRowOnceInTheOrderOfTheRangesWhateverTheyOverlap)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> ranges;
        std::vector<int> proposed;
    };
    const std::vector<Case> cases{
        {"ranges apart, the later rows first", {{5, 6}, {1, 2}}, {5, 6, 1, 2}},
        {"ranges that touch", {{3, 4}, {5, 5}}, {3, 4, 5}},
        {"ranges that overlap", {{2, 5}, {0, 3}}, {2, 3, 4, 5, 0, 1}},
        {"a range inside another, then one across its end", {{0, 4}, {1, 2}, {4, 6}}, {0, 1, 2, 3, 4, 5, 6}},
        {"one row given three times", {{7, 7}, {7, 7}, {6, 8}}, {7, 6, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutlineFixture f;
        QItemSelection selection;
        // Ranges added one by one, as separate calls add them, not merged.
        for (const auto& [top, bottom] : c.ranges)
            selection.append(QItemSelectionRange(f.model.index(top, 0), f.model.index(bottom, 2)));
        f.delegate.proposals.clear();
        f.view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        ASSERT_EQ(f.delegate.proposals.size(), 1u);
        EXPECT_EQ(f.delegate.proposals.front(), c.proposed);
        std::vector<int> selected = c.proposed;
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(f.selected(), selected);
    }
}

TEST(OutlineView, TheContextMenuOutlinesTheRowsItActsOnAsOneShape)
{
    OutlineFixture f;
    f.selectRows({2, 3, 4});
    auto contextClick = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(f.view->viewport(), &event);
    };
    // Empty space below the last row: no menu, no outline.
    contextClick(f.below());
    EXPECT_TRUE(f.delegate.menuRows.empty());
    EXPECT_FALSE(f.view->contextRow());

    contextClick(f.centre(3));
    ASSERT_EQ(f.delegate.menuRows, (std::vector<int>{3}));
    ASSERT_TRUE(f.view->contextRow());
    const QImage shot = f.view->viewport()->grab().toImage();
    glyphora::testing::saveShot(*f.view, QStringLiteral("outline-view-context-highlight"));
    const QColor highlight = toQColor(Theme::current().Highlight);
    auto isHighlight = [&](QPoint p) {
        const QColor c = shot.pixelColor(p * shot.devicePixelRatio());
        return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                   std::abs(c.blue() - highlight.blue()) < 60;
    };
    const QRect row2 = f.view->visualRect(f.model.index(2, 2));
    const QRect row3 = f.view->visualRect(f.model.index(3, 2));
    const QRect row4 = f.view->visualRect(f.model.index(4, 2));
    // One outline around the three rows, 7 in from the sides: its top and
    // bottom edges and its left side, but no line between the rows.
    EXPECT_TRUE(isHighlight({150, row2.top()}));
    EXPECT_TRUE(isHighlight({150, row4.bottom()}));
    EXPECT_TRUE(isHighlight({7, row3.center().y()}));
    EXPECT_FALSE(isHighlight({150, row3.top()}));
    EXPECT_FALSE(isHighlight({3, row3.center().y()}));

    // Closing the menu removes the outline.
    auto* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    menu->close();
    EXPECT_FALSE(f.view->contextRow());
}

// A font inside a family: the tree indents its first, narrow column past
// its width, so that the row's cell there is empty; the outline still
// finds the row, below the families and fonts shown above it.
TEST(OutlineView, TheContextMenuOutlinesAFontInsideAFamily)
{
    QWidget parent;
    QStandardItemModel model(0, 3);
    for (int family = 0; family < 3; ++family) {
        QList<QStandardItem*> familyRow{new QStandardItem, new QStandardItem,
                                        new QStandardItem(QStringLiteral("Family %1").arg(family))};
        for (int face = 0; face < 3; ++face)
            familyRow.front()->appendRow(
                {new QStandardItem, new QStandardItem, new QStandardItem(QStringLiteral("Face %1").arg(face))});
        model.appendRow(familyRow);
    }
    auto* view = new OutlineView(&parent);
    RecordingOutlineDelegate delegate;
    view->setModel(&model);
    view->setIndentation(28);
    view->header()->resizeSection(0, 14);
    view->header()->resizeSection(1, 30);
    view->header()->resizeSection(2, 200);
    view->setOutlineDelegate(&delegate);
    view->expandAll();
    parent.resize(300, 400);
    view->setGeometry(parent.rect());
    parent.show();

    const QModelIndex face = model.index(1, 2, model.index(2, 0));
    const QPoint at = view->visualRect(face).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    ASSERT_TRUE(view->contextRow());
    const QImage shot = view->viewport()->grab().toImage();
    glyphora::testing::saveShot(*view, QStringLiteral("outline-view-context-face-in-family"));
    const QColor highlight = toQColor(Theme::current().Highlight);
    auto isHighlight = [&](QPoint p) {
        const QColor c = shot.pixelColor(p * shot.devicePixelRatio());
        return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                   std::abs(c.blue() - highlight.blue()) < 60;
    };
    const QRect row = view->visualRect(face);
    EXPECT_TRUE(isHighlight({150, row.top()}));
    EXPECT_TRUE(isHighlight({150, row.bottom()}));
    const QRect above = view->visualRect(model.index(0, 2, model.index(2, 0)));
    EXPECT_FALSE(isHighlight({150, above.top()}));
    if (auto* menu = QApplication::activePopupWidget())
        menu->close();
}

TEST(OutlineView, DragsStartFromSelectedRowsOrWithCtrlFromGroupRowsOnly)
{
    OutlineFixture f;
    f.delegate.groups = {0};
    f.selectRows({2, 3});
    const std::vector<QModelIndex> selected{f.model.index(2, 0), f.model.index(3, 0)};
    EXPECT_TRUE(f.view->canDragRows(selected, f.centre(3), Qt::NoModifier));
    // Ctrl-drag of a selected row: refused unless it starts on a group row
    // (the plain model's cells say nothing about their content).
    EXPECT_FALSE(f.view->canDragRows(selected, f.centre(3), Qt::ControlModifier));
    EXPECT_TRUE(f.view->canDragRows({f.model.index(0, 0)}, f.centre(0), Qt::ControlModifier));
    EXPECT_FALSE(f.view->canDragRows(selected, f.below(), Qt::ControlModifier));
    // A row that is not selected is no drag by itself.
    EXPECT_FALSE(f.view->canDragRows({f.model.index(6, 0)}, f.centre(6), Qt::NoModifier));
}

namespace {

// Reaches the view's drag start, as a mouse drag would.
class DragProbeView : public OutlineView {
public:
    using OutlineView::OutlineView;
    using OutlineView::startDrag;
};

class DragRecordingDelegate : public RecordingOutlineDelegate {
public:
    std::vector<int> draggedRows;
    bool outlinedDuringDrag = false;
    bool dragRows(OutlineView& view, const std::vector<QModelIndex>& rows, std::function<void()> ended) override
    {
        for (const auto& row : rows)
            draggedRows.push_back(row.row());
        outlinedDuringDrag = view.highlighter().overlay() != nullptr;
        ended();
        return true;
    }
};

} // namespace

TEST(OutlineView, TheDraggedRowsAreOutlinedWhileTheDragLasts)
{
    OutlineFixture f(false);
    auto* view = new DragProbeView(&f.parent);
    view->setModel(&f.model);
    view->setGeometry(f.parent.rect());
    view->show();
    DragRecordingDelegate delegate;
    view->setOutlineDelegate(&delegate);
    view->selectRows({f.model.index(2, 0), f.model.index(3, 0)});
    // The press that starts the drag is on a selected row.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(f.model.index(3, 2)).center());
    view->startDrag(Qt::CopyAction);
    EXPECT_EQ(delegate.draggedRows, (std::vector<int>{2, 3}));
    EXPECT_TRUE(delegate.outlinedDuringDrag);
    EXPECT_EQ(view->highlighter().overlay(), nullptr);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                        view->visualRect(f.model.index(3, 2)).center());
}

// A press on an unselected row and a move: from the empty space of a cell
// the move sweeps a selection and drags nothing; from a group row (drawn
// content) it drags that row.
TEST(OutlineView, AnUnselectedRowIsDraggedFromItsContentOnly)
{
    OutlineFixture f(false);
    auto* view = new DragProbeView(&f.parent);
    view->setModel(&f.model);
    view->setGeometry(f.parent.rect());
    view->show();
    DragRecordingDelegate delegate;
    delegate.groups = {6};
    view->setOutlineDelegate(&delegate);
    const auto centre = [&](int row) { return view->visualRect(f.model.index(row, 2)).center(); };
    const auto pressAndMove = [&](int from, int to) {
        QWidget* viewport = view->viewport();
        const QPoint start = centre(from);
        QMouseEvent press(QEvent::MouseButtonPress, start, viewport->mapToGlobal(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        for (const QPoint at : {start + QPoint(0, 3), centre(to)}) {
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, centre(to), viewport->mapToGlobal(centre(to)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    };
    pressAndMove(2, 4);
    EXPECT_TRUE(delegate.draggedRows.empty());
    std::vector<int> swept;
    for (const QModelIndex& row : view->selectedRows())
        swept.push_back(row.row());
    EXPECT_EQ(swept, (std::vector<int>{2, 3, 4}));

    pressAndMove(6, 8);
    EXPECT_EQ(delegate.draggedRows, std::vector<int>{6});
}

// The rows a press on a row stands for: the selection when the row is in
// it, else the row as the delegate lets it be selected.
TEST(OutlineView, TheProposedSelectionOfAnUnselectedRowPassesTheDelegatesFilter)
{
    OutlineFixture f;
    f.delegate.widening = 6;
    f.selectRows({2, 3});
    std::vector<int> rows;
    for (const QModelIndex& row : f.view->proposedSelection(f.model.index(6, 2)))
        rows.push_back(row.row());
    EXPECT_EQ(rows, (std::vector<int>{6, 7}));
    rows.clear();
    for (const QModelIndex& row : f.view->proposedSelection(f.model.index(3, 2)))
        rows.push_back(row.row());
    EXPECT_EQ(rows, (std::vector<int>{2, 3}));
}

TEST(OutlineView, TheDragOverlayStaysOnTopAndDetachesOnce)
{
    OutlineFixture f;
    TableHighlightDecorator& highlighter = f.view->highlighter();
    highlighter.attach({f.model.index(2, 0), f.model.index(3, 0)}, *f.view);
    ASSERT_NE(highlighter.overlay(), nullptr);
    // A view added to the rows afterwards goes below the overlay.
    auto* added = new QWidget(f.view->viewport());
    added->show();
    EXPECT_EQ(f.view->viewport()->children().last(), highlighter.overlay());
    const QImage shot = f.view->viewport()->grab().toImage();
    const QColor highlight = toQColor(Theme::current().Highlight);
    EXPECT_EQ(shot.pixelColor(QPoint(150, f.view->visualRect(f.model.index(2, 2)).top()) * shot.devicePixelRatio())
                  .rgb(),
              highlight.rgb());
    // Attaching again replaces the overlay: only one is ever shown.
    QPointer<QWidget> first = highlighter.overlay();
    highlighter.attach({f.model.index(5, 0)}, *f.view);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    highlighter.detach();
    highlighter.detach();
    EXPECT_EQ(highlighter.overlay(), nullptr);

    // An overlay for no rows draws nothing.
    highlighter.attach({}, *f.view);
    const QImage empty = f.view->viewport()->grab().toImage();
    EXPECT_NE(empty.pixelColor(QPoint(150, f.view->visualRect(f.model.index(2, 2)).top()) * empty.devicePixelRatio())
                  .rgb(),
              highlight.rgb());
    highlighter.detach();
}

namespace {

// Groups of faces in three columns (four of five unless told); one face
// (the fourth of the second group unless told) cannot be selected.
void fillGroups(QStandardItemModel& model, int groups = 4, int faces = 5, std::pair<int, int> unselectable = {1, 3})
{
    for (int group = 0; group < groups; ++group) {
        QList<QStandardItem*> header{new QStandardItem(QStringLiteral("Family %1").arg(group)), new QStandardItem,
                                     new QStandardItem};
        for (int row = 0; row < faces; ++row) {
            QList<QStandardItem*> face{new QStandardItem(QStringLiteral("Face %1").arg(row)), new QStandardItem,
                                       new QStandardItem};
            if (std::pair(group, row) == unselectable)
                for (QStandardItem* item : face)
                    item->setSelectable(false);
            header.front()->appendRow(face);
        }
        model.appendRow(header);
    }
}

// Records, for each row it draws, whether it took the row for selected.
class PaintRecordingOutline : public OutlineView {
public:
    std::vector<std::pair<QPersistentModelIndex, bool>> drawn;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const_cast<PaintRecordingOutline*>(this)->drawn.emplace_back(index, isRowSelected(index));
        OutlineView::drawRow(painter, option, index);
    }
};

} // namespace

// While it paints, the view answers which rows are selected from the
// selection read once, not from Qt's walk of every range for every row: the
// answer must be Qt's for runs that overlap or touch, a group whose range
// spans some columns only, and a covered row that cannot be selected.
TEST(OutlineView, APaintTakesTheRowsQtSelectsForSelected)
{
    struct Case {
        const char* name;
        // Ranges as group (-1: the groups themselves), first and last row, first and last column.
        std::vector<std::array<int, 5>> ranges;
    };
    const std::vector<Case> cases{
        {"nothing", {}},
        {"every row of two groups", {{0, 0, 4, 0, 2}, {2, 0, 4, 0, 2}}},
        {"runs that overlap and touch", {{1, 0, 1, 0, 2}, {1, 1, 2, 0, 2}, {1, 2, 3, 0, 2}, {3, 0, 0, 0, 2}}},
        {"the groups and a run inside one", {{-1, 1, 2, 0, 2}, {3, 2, 4, 0, 2}}},
        {"a range of some columns only", {{0, 1, 3, 0, 2}, {2, 0, 4, 1, 2}}},
        {"a row that cannot be selected", {{1, 0, 4, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(0, 3);
        fillGroups(model);
        PaintRecordingOutline view;
        view.setModel(&model);
        view.resize(400, 900);
        view.expandAll();
        QItemSelection selection;
        for (const auto& [group, top, bottom, left, right] : c.ranges) {
            const QModelIndex parent = group < 0 ? QModelIndex() : model.index(group, 0);
            selection.select(model.index(top, left, parent), model.index(bottom, right, parent));
        }
        view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        view.show();
        view.grab();
        ASSERT_EQ(view.drawn.size(), 24u);
        int selected = 0;
        for (const auto& [row, taken] : view.drawn) {
            const bool qt = view.selectionModel()->isRowSelected(row.row(), row.parent());
            EXPECT_EQ(taken, qt) << row.data().toString().toStdString() << " of "
                                 << row.parent().data().toString().toStdString();
            selected += qt ? 1 : 0;
        }
        if (!c.ranges.empty())
            EXPECT_GT(selected, 0);
    }
}

namespace {

// Records how Qt drew each cell: selected or not.
class CellRecordingDelegate : public QStyledItemDelegate {
public:
    mutable std::vector<std::pair<QPersistentModelIndex, bool>> drawn;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        drawn.emplace_back(index, option.state.testFlag(QStyle::State_Selected));
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// Records where the focus frames were drawn.
class FocusRecordingStyle : public QProxyStyle {
public:
    mutable std::vector<QRect> focusFrames;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect)
            focusFrames.push_back(option->rect);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

// A selection of many ranges (the faces of many families, a range each) is
// drawn cell by cell as Qt's selection answers: whole rows, a range of some
// columns only, a face that cannot be selected, rows left out, the current
// row with the focus frame; the view's selection is its own again after the paint.
TEST(OutlineView, ASelectionOfManyRangesIsDrawnAsQtSelectsEachCell)
{
    QStandardItemModel model(0, 3);
    fillGroups(model, 120, 3, {2, 1});
    OutlineView view;
    CellRecordingDelegate cells;
    view.setItemDelegate(&cells);
    FocusRecordingStyle style;
    view.setStyle(&style);
    view.setModel(&model);
    view.resize(500, 700);
    view.expandAll();
    // Every face of every family but the fourth; the families from the
    // sixth on; of the second family's faces, the last two columns only.
    QItemSelection selection;
    for (int group = 0; group < model.rowCount(); ++group) {
        const QModelIndex parent = model.index(group, 0);
        if (group == 1)
            selection.select(model.index(0, 1, parent), model.index(2, 2, parent));
        else if (group != 3)
            selection.select(model.index(0, 0, parent), model.index(2, 2, parent));
    }
    selection.select(model.index(5, 0), model.index(model.rowCount() - 1, 2));
    view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    ASSERT_GT(view.selectionModel()->selection().size(), 64);
    QItemSelectionModel* const own = view.selectionModel();
    const QModelIndex current = model.index(1, 2, model.index(1, 0));
    own->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    view.show();
    view.activateWindow();
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    // From the top, and scrolled to the fourth family, one row of the third above it.
    for (const int top : {0, 3}) {
        SCOPED_TRACE(top);
        view.scrollTo(model.index(top, 0), QAbstractItemView::PositionAtTop);
        cells.drawn.clear();
        style.focusFrames.clear();
        view.viewport()->repaint();
        ASSERT_GT(cells.drawn.size(), 60u);
        EXPECT_EQ(view.selectionModel(), own);
        int selected = 0, unselected = 0;
        for (const auto& [cell, drawnSelected] : cells.drawn) {
            const std::string name = cell.data().toString().toStdString() + " of " +
                                     cell.parent().data().toString().toStdString() + " column " +
                                     std::to_string(cell.column());
            EXPECT_EQ(drawnSelected, own->isSelected(cell)) << name;
            (drawnSelected ? selected : unselected) += 1;
        }
        EXPECT_GT(selected, 0);
        EXPECT_GT(unselected, 0);
        // The current row, on screen from the top, has the focus frame.
        if (top == 0) {
            ASSERT_EQ(style.focusFrames.size(), 1u);
            EXPECT_TRUE(style.focusFrames.front().intersects(view.visualRect(current)));
            glyphora::testing::saveShot(view, QStringLiteral("outline-view-many-ranges"));
        } else {
            EXPECT_TRUE(style.focusFrames.empty());
        }
    }
    EXPECT_EQ(own->selection().size(), selection.size());
}

// The selected rows are each row once, top to bottom, however the ranges
// that hold them overlap, touch or nest within a group.
TEST(OutlineView, TheSelectedRowsAreEachRowOnceInOrderWhateverTheRangesOverlap)
{
    struct Case {
        const char* name;
        // Ranges as group (-1: the groups themselves), first and last row.
        std::vector<std::array<int, 3>> ranges;
        // The rows expected, as group and row (-1: a group's own row).
        std::vector<std::pair<int, int>> rows;
    };
    const std::vector<Case> cases{
        {"one range", {{2, 1, 3}}, {{2, 1}, {2, 2}, {2, 3}}},
        {"ranges that overlap", {{0, 2, 4}, {0, 0, 3}}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"a range inside another, one that touches them", {{1, 0, 4}, {1, 1, 2}, {1, 4, 4}},
         {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {"the same rows of two groups, and the groups", {{3, 0, 1}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 1}, {-1, 0, 1}},
         {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}, {3, 0}, {3, 1}}},
        {"runs apart, one across them, then one inside", {{2, 0, 0}, {2, 4, 4}, {2, 2, 2}, {2, 0, 4}, {2, 3, 3}},
         {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"rows of groups not selected, between and after the selected groups",
         {{3, 4, 4}, {-1, 2, 2}, {1, 0, 1}, {-1, 0, 0}},
         {{-1, 0}, {1, 0}, {1, 1}, {-1, 2}, {3, 4}}},
        {"the last group's rows before the first group's, given apart", {{3, 0, 0}, {-1, 3, 3}, {0, 4, 4}, {-1, 0, 0}},
         {{-1, 0}, {0, 4}, {-1, 3}, {3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(0, 3);
        fillGroups(model);
        OutlineView view;
        view.setModel(&model);
        view.expandAll();
        QItemSelection selection;
        for (const auto& [group, top, bottom] : c.ranges) {
            const QModelIndex parent = group < 0 ? QModelIndex() : model.index(group, 0);
            // Ranges added one by one, as separate clicks add them, not merged.
            selection.append(QItemSelectionRange(model.index(top, 0, parent), model.index(bottom, 2, parent)));
        }
        view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        std::vector<std::pair<int, int>> rows;
        for (const QModelIndex& row : view.selectedRows())
            rows.emplace_back(row.parent().isValid() ? row.parent().row() : -1, row.row());
        EXPECT_EQ(rows, c.rows);
    }
}

// The selection is read once until it or the rows change: after each change
// the selected rows, and the rows a paint takes for selected, are Qt's.
TEST(OutlineView, TheSelectedRowsFollowEveryChangeOfTheSelectionAndOfTheRows)
{
    struct Case {
        const char* name;
        std::function<void(QStandardItemModel&, QItemSelectionModel&)> change;
    };
    const std::vector<Case> cases{
        {"a row selected", [](QStandardItemModel& model,
                              QItemSelectionModel& selection) {
             selection.select(model.index(4, 0, model.index(0, 0)),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
         }},
        {"a row taken out of the selection",
         [](QStandardItemModel& model, QItemSelectionModel& selection) {
             selection.select(model.index(1, 0, model.index(2, 0)),
                              QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
         }},
        {"the selection reset, which says nothing", [](QStandardItemModel&, QItemSelectionModel& selection) { selection.reset(); }},
        {"a face removed above the selected ones",
         [](QStandardItemModel& model, QItemSelectionModel&) { model.removeRow(0, model.index(2, 0)); }},
        {"a face inserted above them",
         [](QStandardItemModel& model, QItemSelectionModel&) {
             model.itemFromIndex(model.index(2, 0))->insertRow(0, {new QStandardItem("New"), new QStandardItem, new QStandardItem});
         }},
        {"a group removed above the selected ones",
         [](QStandardItemModel& model, QItemSelectionModel&) { model.removeRow(0); }},
        {"the groups sorted the other way",
         [](QStandardItemModel& model, QItemSelectionModel&) { model.sort(0, Qt::DescendingOrder); }},
        {"a column removed", [](QStandardItemModel& model, QItemSelectionModel&) { model.removeColumn(2); }},
        {"the model reset", [](QStandardItemModel& model, QItemSelectionModel&) {
             model.clear();
             model.setColumnCount(3);
             fillGroups(model);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(0, 3);
        fillGroups(model);
        PaintRecordingOutline view;
        view.setModel(&model);
        view.resize(400, 900);
        view.expandAll();
        QItemSelection selection;
        selection.select(model.index(0, 0), model.index(0, 2));
        selection.select(model.index(1, 0, model.index(2, 0)), model.index(3, 2, model.index(2, 0)));
        selection.select(model.index(3, 0, model.index(3, 0)), model.index(4, 2, model.index(3, 0)));
        view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        view.show();
        // The selection read, then changed.
        ASSERT_FALSE(view.selectedRows().empty());
        view.grab();
        c.change(model, *view.selectionModel());
        view.expandAll();

        std::vector<QModelIndex> qt;
        for (int group = 0; group < model.rowCount(); ++group) {
            const QModelIndex header = model.index(group, 0);
            if (view.selectionModel()->isRowSelected(group, {}))
                qt.push_back(header);
            for (int row = 0; row < model.rowCount(header); ++row)
                if (view.selectionModel()->isRowSelected(row, header))
                    qt.push_back(model.index(row, 0, header));
        }
        EXPECT_EQ(view.selectedRows(), qt);
        view.drawn.clear();
        view.grab();
        ASSERT_FALSE(view.drawn.empty());
        for (const auto& [row, taken] : view.drawn)
            EXPECT_EQ(taken, view.selectionModel()->isRowSelected(row.row(), row.parent()))
                << row.data().toString().toStdString() << " of " << row.parent().data().toString().toStdString();
    }
}

namespace {

// Counts the view's layouts of its rows.
class LayoutCountingView : public OutlineView {
public:
    using OutlineView::OutlineView;
    int layouts = 0;
    void doItemsLayout() override
    {
        ++layouts;
        OutlineView::doItemsLayout();
    }
};

} // namespace

// Rows replaced by another list's: when the current row goes, the selection
// model puts the current on a neighbour for each removal and the owner then
// clears it. Each such move, followed by the view, laid out and measured
// every row again (to scroll to the neighbour and repaint the previous one);
// while the rows are replaced the view lays them out once, after, and the
// rows the current left are painted again then.
TEST(OutlineView, RowsReplacedUnderTheCurrentRowAreLaidOutOnce)
{
    for (const bool replacing : {true, false}) {
        SCOPED_TRACE(replacing ? "replacing rows" : "a plain removal");
        QWidget parent;
        QStandardItemModel model(400, 2);
        for (int row = 0; row < 400; ++row)
            model.setItem(row, 1, new QStandardItem(QStringLiteral("Font %1").arg(row)));
        auto* view = new LayoutCountingView(&parent);
        view->setModel(&model);
        parent.resize(300, 400);
        view->setGeometry(parent.rect());
        parent.show();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        const int middle = view->indexAt(view->viewport()->rect().center()).row();
        ASSERT_GT(middle, 100);
        view->selectionModel()->setCurrentIndex(model.index(middle, 0), QItemSelectionModel::NoUpdate);
        QCoreApplication::processEvents();
        const int offset = view->verticalScrollBar()->value();

        view->layouts = 0;
        view->setReplacingRows(replacing);
        // The current row goes in parts, as a new list's removals come.
        model.removeRows(middle - 20, 40);
        model.removeRows(10, 40);
        model.removeRows(0, 5);
        view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        view->setReplacingRows(false);
        view->layOutPendingItems();
        if (replacing) {
            EXPECT_EQ(view->layouts, 1);
            EXPECT_EQ(view->verticalScrollBar()->value(), offset);
        } else {
            EXPECT_GT(view->layouts, 1);
        }
        EXPECT_FALSE(view->currentIndex().isValid());
    }
}

namespace {

// What Qt keeps of each row it lays out, as a row's path of rows from the
// root and the rest of the item.
struct LaidOutItem {
    std::vector<int> path;
    int column = 0, parentItem = 0;
    bool expanded = false, spanning = false, hasChildren = false, hasMoreSiblings = false;
    unsigned total = 0, level = 0;
    int height = 0;
    bool operator==(const LaidOutItem&) const = default;
};

std::vector<LaidOutItem> laidOutItems(OutlineView& view)
{
    std::vector<LaidOutItem> items;
    for (const QTreeViewItem& item : static_cast<QTreeViewPrivate*>(QObjectPrivate::get(&view))->viewItems) {
        LaidOutItem laid;
        for (QModelIndex at = item.index; at.isValid(); at = at.parent())
            laid.path.insert(laid.path.begin(), at.row());
        laid.column = item.index.column();
        laid.parentItem = item.parentItem;
        laid.expanded = item.expanded;
        laid.spanning = item.spanning;
        laid.hasChildren = item.hasChildren;
        laid.hasMoreSiblings = item.hasMoreSiblings;
        laid.total = item.total;
        laid.level = item.level;
        laid.height = item.height;
        items.push_back(laid);
    }
    return items;
}

std::size_t invalidOpenRows(OutlineView& view)
{
    const auto& open = static_cast<QTreeViewPrivate*>(QObjectPrivate::get(&view))->expandedIndexes;
    return static_cast<std::size_t>(std::count_if(open.begin(), open.end(), [](const auto& row) { return !row.isValid(); }));
}

// A model of families: the rows' children, their children's, and so on.
QStandardItem* family(const QString& name, int members, int depth = 1)
{
    auto* row = new QStandardItem(name);
    for (int member = 0; member < members; ++member) {
        const QString memberName = name + QStringLiteral("/%1").arg(member);
        row->appendRow(depth > 1 ? family(memberName, members, depth - 1) : new QStandardItem(memberName));
    }
    return row;
}

} // namespace

// The view lays its rows out itself, reading which rows are open once: it
// lays them out exactly as Qt does, whatever is open, went or is hidden.
TEST(OutlineView, TheRowsAreLaidOutAsQtLaysThemOut)
{
    struct Case {
        const char* name;
        std::function<void(QStandardItemModel&, OutlineView&)> change;
    };
    const auto open = [](OutlineView& view, QStandardItemModel& model, std::initializer_list<int> rows) {
        for (int row : rows)
            view.expand(model.index(row, 0));
    };
    const std::vector<Case> cases{
        {"every family closed", [](QStandardItemModel&, OutlineView&) {}},
        {"every family open", [](QStandardItemModel&, OutlineView& view) { view.expandAll(); }},
        {"some open, among them the first and the last",
         [&](QStandardItemModel& model, OutlineView& view) { open(view, model, {0, 3, 4, 11}); }},
        {"open families that went, and families moved",
         [&](QStandardItemModel& model, OutlineView& view) {
             open(view, model, {1, 2, 5, 6, 9});
             model.removeRows(5, 2);
             model.insertRow(0, family(QStringLiteral("New"), 2));
             model.moveRows(QModelIndex(), 8, 1, QModelIndex(), 1);
         }},
        {"an open family whose members all went",
         [&](QStandardItemModel& model, OutlineView& view) {
             open(view, model, {2, 7});
             model.removeRows(0, model.rowCount(model.index(2, 0)), model.index(2, 0));
         }},
        {"rows open three levels down",
         [](QStandardItemModel& model, OutlineView& view) {
             model.appendRow(family(QStringLiteral("Deep"), 3, 3));
             view.layOutPendingItems();
             const QModelIndex deep = model.index(model.rowCount() - 1, 0);
             view.expand(deep);
             view.expand(model.index(1, 0, deep));
             view.expand(model.index(2, 0, model.index(1, 0, deep)));
             view.expand(model.index(0, 0, deep));
             view.collapse(deep);
             view.expand(deep);
             // Open under a row closed again: its members stay out.
             view.expand(model.index(1, 0, model.index(0, 0, deep)));
             view.collapse(model.index(0, 0, deep));
             EXPECT_TRUE(view.isExpanded(model.index(1, 0, model.index(0, 0, deep))));
         }},
        {"open rows opened again in another column while the rows wait for their layout",
         [&](QStandardItemModel& model, OutlineView& view) {
             open(view, model, {1, 2, 3, 5, 6, 7});
             model.appendRow(family(QStringLiteral("Late"), 2));
             for (int row : {1, 2, 3, 5, 6, 7})
                 view.expand(model.index(row, 1));
             const auto& held = static_cast<QTreeViewPrivate*>(QObjectPrivate::get(&view))->expandedIndexes;
             EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const auto& row) { return row.column() == 1; }), 6);
         }},
        {"a hidden row (Qt's own layout)",
         [&](QStandardItemModel& model, OutlineView& view) {
             open(view, model, {1, 3});
             view.setRowHidden(2, QModelIndex(), true);
             view.setRowHidden(0, model.index(3, 0), true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        QStandardItemModel model;
        model.setColumnCount(2);
        for (int row = 0; row < 12; ++row)
            model.appendRow(family(QStringLiteral("Family %1").arg(row), row % 4));
        auto* view = new OutlineView(&parent);
        view->setModel(&model);
        parent.resize(300, 400);
        view->setGeometry(parent.rect());
        parent.show();
        view->layOutPendingItems();
        c.change(model, *view);

        view->doItemsLayout();
        const std::vector<LaidOutItem> ours = laidOutItems(*view);
        EXPECT_EQ(invalidOpenRows(*view), 0u);
        view->QTreeView::doItemsLayout();
        const std::vector<LaidOutItem> qts = laidOutItems(*view);
        ASSERT_FALSE(qts.empty());
        EXPECT_EQ(ours.size(), qts.size());
        for (std::size_t i = 0; i < std::min(ours.size(), qts.size()); ++i)
            EXPECT_TRUE(ours[i] == qts[i]) << "item " << i;
    }
}
