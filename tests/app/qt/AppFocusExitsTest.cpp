// The keyboard is never shut in. Each of the program's popovers (the preview
// options over the fonts, quick attach, the new tag's name, a text block's
// settings) closes on Escape from wherever its focus is, and Tab past its
// last control or Shift+Tab before its first leaves it, closed, for the
// window it came from; F6 leaves the preview options for the next pane. Tab
// and Shift+Tab leave the family editor's and the duplicates' tables at once.
// In the grid a ring shows where the keyboard is: round the grid while no
// font is the target, round the target's cell once the arrows chose one,
// which they select; Tab and Shift+Tab leave the grid again.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "families/qt/DuplicatesWindow.h"
#include "families/qt/FamilyEditorView.h"
#include "families/qt/FamilyTableModel.h"
#include "families/FontGroup.h"
#include "ui/controls/qt/PathControl.h"
#include "ui/tables/qt/TableView.h"
#include "lists/qt/GridController.h"
#include "preview/qt/TextBlockController.h"
#include "preview/qt/TextBlockPopover.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/FocusRing.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "ui/alerts/qt/ModalController.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/controls/qt/TextField.h"
#include "window/OverviewCoordinator.h"
#include "lists/Overview.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainViewController.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/PreviewOptionsController.h"
#include "window/qt/PreviewOptionsOverlay.h"
#include "window/qt/ToolsBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace glyphora {
namespace {

using testing::SweepState;

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no widget has the focus";
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

std::string describe(const QWidget* widget)
{
    return widget ? std::string(widget->metaObject()->className()) + " '" + widget->objectName().toStdString() + "'"
                  : std::string("nothing");
}

bool holds(const QWidget* outer, const QWidget* inner)
{
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

enum class Popover { previewOptions, quickAttach, newTagName, textBlock };
enum class Closing { escape, tabPastTheEnd, backtabPastTheStart, f6 };

struct PopoverCase {
    Popover popover;
    Closing closing;
    const char* name;
};

const PopoverCase popoverCases[] = {
    {Popover::previewOptions, Closing::escape, "PreviewOptionsEscape"},
    {Popover::previewOptions, Closing::tabPastTheEnd, "PreviewOptionsTab"},
    {Popover::previewOptions, Closing::backtabPastTheStart, "PreviewOptionsShiftTab"},
    {Popover::previewOptions, Closing::f6, "PreviewOptionsF6"},
    {Popover::quickAttach, Closing::escape, "QuickAttachEscape"},
    {Popover::quickAttach, Closing::tabPastTheEnd, "QuickAttachTab"},
    {Popover::quickAttach, Closing::backtabPastTheStart, "QuickAttachShiftTab"},
    {Popover::newTagName, Closing::escape, "NewTagNameEscape"},
    {Popover::newTagName, Closing::tabPastTheEnd, "NewTagNameTab"},
    {Popover::newTagName, Closing::backtabPastTheStart, "NewTagNameShiftTab"},
    {Popover::textBlock, Closing::escape, "TextBlockEscape"},
    {Popover::textBlock, Closing::tabPastTheEnd, "TextBlockTab"},
    {Popover::textBlock, Closing::backtabPastTheStart, "TextBlockShiftTab"},
};

class AppPopoverKeys : public ::testing::TestWithParam<PopoverCase> {
protected:
    // The popover's frame (the preview options' card) while it is open.
    QWidget* open() const
    {
        switch (GetParam().popover) {
        case Popover::previewOptions: {
            auto modal = world_->factory->mainWindow()->mainView().modal();
            return modal && !modal->isHidden() ? modal->card() : nullptr;
        }
        case Popover::textBlock: {
            DetailController* pane = testing::sweepDetail(*world_);
            auto* popover = pane ? pane->findChild<TextBlockPopover*>() : nullptr;
            return popover && popover->isVisible() ? popover : nullptr;
        }
        case Popover::quickAttach:
        case Popover::newTagName: {
            PopoverController* shown = PopoverController::shown();
            QFrame* frame = shown ? shown->popover() : nullptr;
            return frame && frame->isVisible() ? frame : nullptr;
        }
        }
        return nullptr;
    }

    void openPopover()
    {
        const Popover kind = GetParam().popover;
        const SweepState state = kind == Popover::textBlock ? SweepState{SweepState::Kind::detail, DetailTab::text}
                                                            : SweepState{SweepState::Kind::oneFont};
        world_ = testing::makeSweepWorld(state);
        ASSERT_TRUE(testing::enterSweepState(*world_, state));
        QApplication::setActiveWindow(&world_->window());
        switch (kind) {
        case Popover::previewOptions:
        case Popover::quickAttach:
        case Popover::newTagName: {
            GridController* grid = testing::sweepGrid(*world_);
            ASSERT_TRUE(grid);
            grid->gridView().setFocus(Qt::OtherFocusReason);
            if (kind == Popover::previewOptions)
                ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Space));
            else if (kind == Popover::quickAttach)
                ASSERT_NO_FATAL_FAILURE(press(Qt::Key_T, Qt::ControlModifier));
            else
                ASSERT_NO_FATAL_FAILURE(press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier));
            break;
        }
        case Popover::textBlock: {
            DetailController* pane = testing::sweepDetail(*world_);
            ASSERT_TRUE(pane);
            TextBlockController* block = nullptr;
            ASSERT_TRUE(testing::processEventsUntil([&] {
                for (TextBlockController* candidate : pane->findChildren<TextBlockController*>())
                    if (candidate->isVisible() && candidate->width() > 50)
                        block = candidate;
                return block != nullptr;
            }));
            QTest::mouseDClick(block, Qt::LeftButton, Qt::NoModifier, block->rect().center(),
                               QApplication::doubleClickInterval() + 100);
            break;
        }
        }
        ASSERT_TRUE(testing::processEventsUntil([&] { return open() != nullptr; })) << "the popover did not open";
        ASSERT_TRUE(testing::processEventsUntil([&] { return holds(open(), QApplication::focusWidget()); }))
            << "the focus is not in the popover but at " << describe(QApplication::focusWidget());
        // The preview options' card at rest.
        if (kind == Popover::previewOptions)
            ASSERT_TRUE(testing::processEventsUntil([&] { return open() && open()->isVisible(); }));
    }

    std::unique_ptr<AppLibraryWorld> world_;
};

} // namespace

TEST_P(AppPopoverKeys, TheKeysLeaveThePopover)
{
    ASSERT_NO_FATAL_FAILURE(openPopover());
    const QPointer<QWidget> popover = open();
    const PopoverCase& step = GetParam();
    switch (step.closing) {
    case Closing::escape:
        // From a control other than the text field the popover opens in,
        // where it has one: the preview options' switchers, the text block's
        // rows.
        if (step.popover == Popover::previewOptions)
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
        if (step.popover == Popover::textBlock)
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Backtab, Qt::ShiftModifier));
        ASSERT_TRUE(holds(open(), QApplication::focusWidget())) << "the keys left at once";
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Escape));
        break;
    case Closing::tabPastTheEnd:
    case Closing::backtabPastTheStart: {
        const bool forward = step.closing == Closing::tabPastTheEnd;
        for (int count = 0; count < 40 && open() && holds(open(), QApplication::focusWidget()); ++count) {
            ASSERT_NO_FATAL_FAILURE(forward ? press(Qt::Key_Tab) : press(Qt::Key_Backtab, Qt::ShiftModifier));
        }
        break;
    }
    case Closing::f6: ASSERT_NO_FATAL_FAILURE(press(Qt::Key_F6)); break;
    }
    EXPECT_TRUE(testing::processEventsUntil([&] { return open() == nullptr; }))
        << "still open; the focus is at " << describe(QApplication::focusWidget());
    EXPECT_TRUE(testing::mainQueueRuns());
    // Where the keys go in the window (the offscreen platform may hand the
    // activation to the closed popup meanwhile; a desktop gives it back).
    QWidget* focus = world_->window().focusWidget();
    EXPECT_TRUE(focus && !holds(popover, focus)) << "the window's focus is at " << describe(focus);
}

INSTANTIATE_TEST_SUITE_P(Popovers, AppPopoverKeys, ::testing::ValuesIn(popoverCases),
                         [](const ::testing::TestParamInfo<PopoverCase>& info) { return info.param.name; });

TEST(AppTableKeys, TabAndShiftTabLeaveTheFamilyEditorsAndTheDuplicatesTables)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    struct Window {
        MenuCommand command;
        const char* name;
    };
    for (const Window& window : {Window{MenuCommand::manageFamilies, "family editor"},
                                 Window{MenuCommand::findDuplicates, "duplicates"}}) {
        SCOPED_TRACE(window.name);
        QAction* item = shell.menu().itemFor(window.command);
        ASSERT_TRUE(item);
        item->trigger();
        QAbstractItemView* table = nullptr;
        ASSERT_TRUE(testing::processEventsUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                const bool ours = window.command == MenuCommand::manageFamilies
                                      ? dynamic_cast<FamilyEditorView*>(top) != nullptr
                                      : dynamic_cast<DuplicatesWindow*>(top) != nullptr;
                if (ours && top->isVisible())
                    for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>())
                        if (view->isVisible() && view->isEnabled())
                            table = view;
            }
            return table != nullptr;
        }));
        QApplication::setActiveWindow(table->window());
        for (const bool forward : {true, false}) {
            table->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(testing::processEventsUntil([&] { return table->hasFocus(); }));
            if (table->model() && table->model()->rowCount() > 0)
                table->setCurrentIndex(table->model()->index(0, 0));
            ASSERT_NO_FATAL_FAILURE(forward ? press(Qt::Key_Tab) : press(Qt::Key_Backtab, Qt::ShiftModifier));
            QWidget* focus = QApplication::focusWidget();
            EXPECT_FALSE(holds(table, focus)) << (forward ? "Tab" : "Shift+Tab") << " stayed in the table";
            EXPECT_TRUE(focus && focus->window() == table->window()) << describe(focus);
        }
        table->window()->close();
    }
}

// The file's path that a click on a font's source shows beside the family
// editor's table: Escape closes it, and Tab and Shift+Tab leave it for the
// table's window, Shift+Tab back to the table.
TEST(AppPathPopupKeys, EscapeClosesThePathAndTabLeavesItForTheTable)
{
    AppLibraryWorld w;
    QAction* item = w.factory->mainWindow()->menu().itemFor(MenuCommand::manageFamilies);
    ASSERT_TRUE(item);
    item->trigger();
    FamilyEditorView* editor = nullptr;
    int member = -1;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<FamilyEditorView*>(top); shown && shown->isVisible())
                editor = shown;
        if (!editor || editor->state().phase() != FamilyEditorState::Phase::loaded)
            return false;
        const QAbstractItemModel& model = *editor->table()->model();
        for (int row = 0; row < model.rowCount() && member < 0; ++row)
            if (model.index(row, FamilyTableModel::styleColumn).data(FamilyTableModel::kindRole).toInt() ==
                static_cast<int>(FamilyRow::Kind::member))
                member = row;
        return member >= 0;
    }));
    QApplication::setActiveWindow(editor);
    TableView& table = *editor->table();
    const auto openPath = [&] {
        const QRect cell = table.visualRect(table.model()->index(member, FamilyTableModel::sourceColumn));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 20, cell.center().y()));
        return testing::processEventsUntil([&] { return editor->pathControl() && editor->pathControl()->isVisible(); });
    };
    struct Way {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* what;
    };
    for (const Way& way : {Way{Qt::Key_Escape, Qt::NoModifier, "Escape"}, Way{Qt::Key_Tab, Qt::NoModifier, "Tab"},
                           Way{Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"}}) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(openPath()) << "no path shows";
        QPointer<QWidget> popup = editor->pathControl()->window();
        // The keys go to the popup while it is open, to its focus if it has one.
        ASSERT_EQ(QApplication::activePopupWidget(), popup.data());
        QWidget* focus = popup->focusWidget();
        QTest::keyClick(focus ? focus : popup.data(), Qt::Key(way.key), way.modifiers);
        EXPECT_TRUE(testing::processEventsUntil([&] { return !popup || !popup->isVisible(); })) << "the path stays";
        QWidget* now = editor->focusWidget();
        EXPECT_TRUE(now && !holds(popup, now)) << describe(now);
        if (way.key == Qt::Key_Backtab)
            EXPECT_EQ(now, &table) << describe(now);
        QApplication::setActiveWindow(editor);
    }
}

TEST(AppGridFocusMark, ARingShowsWhereTheKeysAreAndTheArrowsSelect)
{
    auto world = testing::makeSweepWorld({SweepState::Kind::nothingSelected});
    ASSERT_TRUE(testing::enterSweepState(*world, {SweepState::Kind::nothingSelected}));
    QApplication::setActiveWindow(&world->window());
    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    GridView& view = grid->gridView();
    ToolsBar& tools = world->factory->mainWindow()->tools();
    auto* overview =
        dynamic_cast<OverviewGridController*>(world->coordinator->overviewCoordinator()->overview->controller().get());
    ASSERT_TRUE(overview);
    ASSERT_TRUE(overview->selectedFonts().empty());

    // The ring: of the theme's Primary, made to read on the grid's background.
    const QColor ring = focusring::colour(view.backgroundColor());
    const auto ringPixels = [&](const QRect& area) {
        const QImage shot = view.viewport()->grab().toImage();
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y : {area.top() + 1, area.bottom() - 1})
                if (shot.rect().contains(x, y) && shot.pixelColor(x, y) == ring)
                    ++count;
        return count;
    };
    const QRect whole = view.viewport()->rect();
    ASSERT_EQ(ringPixels(whole), 0) << "a ring before the grid has the focus";

    // Tab from the toolbar's search field lands in the grid.
    tools.searchField()->setFocus(Qt::OtherFocusReason);
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    ASSERT_EQ(QApplication::focusWidget(), &view) << describe(QApplication::focusWidget());
    QCoreApplication::processEvents();
    EXPECT_GT(ringPixels(whole), whole.width()) << "nothing shows that the grid has the focus";

    // Right chooses the first font: selected, and the ring goes round its cell.
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Right));
    ASSERT_EQ(overview->selectedFonts().size(), 1u);
    EXPECT_EQ(overview->selectedFonts().front().id, grid->container()->managed(0).id);
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.cellAt(0) != nullptr; }));
    QCoreApplication::processEvents();
    const QRect first = view.cellAt(0)->view().geometry();
    EXPECT_GT(ringPixels(first), first.width()) << "no ring round the chosen cell";
    EXPECT_LT(ringPixels(whole), whole.width() / 2) << "the ring still goes round the whole grid";
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Right));
    ASSERT_EQ(overview->selectedFonts().size(), 1u);
    EXPECT_EQ(overview->selectedFonts().front().id, grid->container()->managed(1).id);

    // Tab and Shift+Tab leave the grid; the ring goes with the focus.
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    EXPECT_NE(QApplication::focusWidget(), &view);
    QCoreApplication::processEvents();
    EXPECT_EQ(ringPixels(whole), 0) << "the ring stayed without the focus";
    view.setFocus(Qt::OtherFocusReason);
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(QApplication::focusWidget(), tools.searchField()) << describe(QApplication::focusWidget());
}

} // namespace glyphora
