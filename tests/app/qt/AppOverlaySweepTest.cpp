// The program's overlays, popovers and panels, each opened and closed in
// each of its ways: the preview options panel from its toolbar button, the
// View menu and Space over the grid, closed by Escape, Return, its button
// again, a click outside and its colour button (which opens the colour panel); the text block settings of
// the detail pane's Text tab by Escape and a click outside; the quick attach
// popover by Escape. After each the program runs on, the overlay is gone and
// what was typed stays applied.

#include "AppLibraryWorld.h"
#include "AppThemeFixture.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "preview/qt/TextBlockController.h"
#include "preview/qt/TextBlockPopover.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/panels/qt/PreviewColorPanel.h"
#include "ui/grid/qt/GridView.h"
#include "ui/alerts/qt/ModalController.h"
#include "ui/controls/qt/TextField.h"
#include "window/ToolsController.h"
#include "lists/qt/GridController.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainViewController.h"
#include "window/qt/PreviewOptionsController.h"
#include "window/qt/PreviewOptionsOverlay.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

using testing::SweepState;

enum class Opening { toolbarButton, viewMenu, spaceOverGrid };
enum class Closing { escape, returnKey, toolbarButton, clickOutside, colorButton };

struct OverlayCase {
    Opening opening;
    Closing closing;
    const char* name;
};

const OverlayCase overlayCases[] = {
    {Opening::toolbarButton, Closing::escape, "ButtonThenEscape"},
    {Opening::toolbarButton, Closing::returnKey, "ButtonThenReturn"},
    {Opening::toolbarButton, Closing::toolbarButton, "ButtonThenButton"},
    {Opening::toolbarButton, Closing::clickOutside, "ButtonThenClickOutside"},
    {Opening::toolbarButton, Closing::colorButton, "ButtonThenColors"},
    {Opening::viewMenu, Closing::escape, "MenuThenEscape"},
    {Opening::viewMenu, Closing::clickOutside, "MenuThenClickOutside"},
    {Opening::spaceOverGrid, Closing::returnKey, "SpaceThenReturn"},
    {Opening::spaceOverGrid, Closing::toolbarButton, "SpaceThenButton"},
};

PreviewColorPanel* shownColorPanel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<PreviewColorPanel*>(widget); panel && panel->isVisible())
            return panel;
    return nullptr;
}

class AppPreviewOptionsClosing : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(AppPreviewOptionsClosing, ThePanelLeavesAndTheTypedTextStays)
{
    const OverlayCase& step = GetParam();
    auto world = testing::makeSweepWorld({SweepState::Kind::oneFont});
    ASSERT_TRUE(testing::enterSweepState(*world, {SweepState::Kind::oneFont}));
    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::escape);
    ShellMainWindow& shell = *world->factory->mainWindow();
    MainViewController& view = shell.mainView();
    ToolsBar& tools = shell.tools();
    PreviewOptionsOverlay& overlay = shell.previewOptions();

    switch (step.opening) {
    case Opening::toolbarButton: tools.previewToggle()->click(); break;
    case Opening::viewMenu: overlay.showPreviewOptions(nullptr); break;
    case Opening::spaceOverGrid: {
        GridController* grid = testing::sweepGrid(*world);
        ASSERT_TRUE(grid);
        grid->gridView().setFocus();
        QTest::keyClick(&grid->gridView(), Qt::Key_Space);
        break;
    }
    }
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return overlay.panel() && view.modal() && !view.modal()->isHidden() && overlay.panel()->isVisible();
    }));
    std::weak_ptr<ModalController> modal = view.modal();
    PreviewOptionsController* panel = overlay.panel();
    TextField& input = panel->inputController().input();
    input.setFocus();
    // The text of an earlier test of this process is kept: typed over.
    input.selectAll();
    QTest::keyClicks(&input, QStringLiteral("Hamburg"));
    // Let the card come to rest: closing it mid-way is another path.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !modal.lock() || modal.lock()->card()->isVisible(); }));
    QTest::qWait(450);

    switch (step.closing) {
    case Closing::escape: QTest::keyClick(&input, Qt::Key_Escape); break;
    case Closing::returnKey: QTest::keyClick(&input, Qt::Key_Return); break;
    case Closing::toolbarButton: tools.previewToggle()->click(); break;
    case Closing::clickOutside: {
        QWidget* overlayView = modal.lock()->overlay();
        QTest::mouseClick(overlayView, Qt::LeftButton, Qt::NoModifier, QPoint(5, overlayView->height() - 5));
        break;
    }
    case Closing::colorButton: panel->colorButton().click(); break;
    }
    // The overlay goes, and with it the controller that ran its closing.
    ASSERT_TRUE(testing::processEventsUntil([&] { return modal.expired() && !view.modal(); }));
    EXPECT_TRUE(testing::mainQueueRuns());
    ASSERT_TRUE(janitor.closeAll());
    const auto* text = std::get_if<DisplayContent::Text>(&tools.tools().displayConfig().content.value);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "Hamburg");
    EXPECT_FALSE(tools.previewToggle()->isChecked());

    // It opens again, and closes again.
    overlay.showPreviewOptions(nullptr);
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.modal() && overlay.panel(); }));
    QTest::keyClick(&overlay.panel()->inputController().input(), Qt::Key_Escape);
    EXPECT_TRUE(testing::processEventsUntil([&] { return !view.modal(); }));
}

INSTANTIATE_TEST_SUITE_P(Ways, AppPreviewOptionsClosing, ::testing::ValuesIn(overlayCases),
                         [](const ::testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

class AppPreviewOptionsColors : public testing::AppThemeTest {};

// The preview options' colour wheel hands over to the colour panel, as View ›
// Show Colors does: the options close and the panel stays open after them.
TEST_F(AppPreviewOptionsColors, TheColourButtonOpensTheColourPanel)
{
    AppLibraryWorld world(testing::sweepFonts(), manager());
    // No window janitor: it would answer the colour panel with Escape.
    ShellMainWindow& shell = *world.factory->mainWindow();
    MainViewController& view = shell.mainView();
    PreviewOptionsOverlay& overlay = shell.previewOptions();
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.window().isVisible(); }));
    ASSERT_FALSE(shownColorPanel());
    shell.tools().previewToggle()->click();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return overlay.panel() && view.modal() && !view.modal()->isHidden() && overlay.panel()->isVisible();
    }));
    std::weak_ptr<ModalController> modal = view.modal();
    overlay.panel()->colorButton().click();
    ASSERT_TRUE(testing::processEventsUntil([&] { return modal.expired() && !view.modal(); }));
    PreviewColorPanel* colors = nullptr;
    EXPECT_TRUE(testing::processEventsUntil([&] { return (colors = shownColorPanel()) != nullptr; }))
        << "the colour button opened no colour panel; panels: "
        << world.window().findChildren<PreviewColorPanel*>().size();
    if (colors)
        colors->close();
}

// The block settings of the Text tab take what is typed into them: keys go
// to the block's text, not to the window behind (where Space would close the
// detail pane and letters would start a preview).
TEST(AppTextBlockSettings, TypingEditsTheBlockAndEscapeOrAClickOutsideCloses)
{
    auto world = testing::makeSweepWorld({SweepState::Kind::detail, DetailTab::text});
    ASSERT_TRUE(testing::enterSweepState(*world, {SweepState::Kind::detail, DetailTab::text}));
    DetailController* pane = testing::sweepDetail(*world);
    ASSERT_TRUE(pane);
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "click outside");
        TextBlockController* block = nullptr;
        ASSERT_TRUE(testing::processEventsUntil([&] {
            const auto blocks = pane->findChildren<TextBlockController*>();
            for (TextBlockController* candidate : blocks)
                if (candidate->isVisible() && candidate->width() > 50)
                    block = candidate;
            return block != nullptr;
        }));
        const int apart = QApplication::doubleClickInterval() + 100;
        QTest::mouseDClick(block, Qt::LeftButton, Qt::NoModifier, block->rect().center(), apart);
        TextBlockPopover* popover = nullptr;
        ASSERT_TRUE(testing::processEventsUntil([&] {
            popover = block->findChild<TextBlockPopover*>();
            return popover && popover->isVisible();
        }));
        auto* editor = popover->findChild<QPlainTextEdit*>();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::focusWidget() == editor; }))
            << "the block's text editor takes the keys";
        editor->moveCursor(QTextCursor::End);
        // Typed as a person types: to whatever has the keyboard focus.
        for (const QChar c : QStringLiteral(" Ag q")) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            QTest::keyClick(focus, c.toLatin1());
        }
        EXPECT_TRUE(editor->toPlainText().endsWith(QStringLiteral(" Ag q"))) << editor->toPlainText().toStdString();
        EXPECT_EQ(testing::sweepDetail(*world), pane) << "the detail pane stays";
        EXPECT_FALSE(world->factory->mainWindow()->mainView().modal()) << "no preview panel";
        QPointer<TextBlockPopover> open(popover);
        if (byEscape) {
            QTest::keyClick(editor, Qt::Key_Escape);
        } else {
            const QPoint outside = popover->mapToGlobal(QPoint(-40, popover->height() + 40));
            QTest::mouseClick(popover, Qt::LeftButton, Qt::NoModifier, popover->mapFromGlobal(outside));
        }
        EXPECT_TRUE(testing::processEventsUntil([&] { return !open || !open->isVisible(); }));
        EXPECT_TRUE(testing::mainQueueRuns());
        EXPECT_EQ(testing::sweepDetail(*world), pane);
    }
}

} // namespace
} // namespace glyphora

namespace glyphora {
namespace {

// The program ends while a block's settings are open (Quit typed into them,
// the desktop's session ending): the detail and its blocks go one by one and
// the settings with them, without a call to the blocks already gone.
TEST(AppTextBlockSettings, TheProgramEndsWithTheSettingsOpen)
{
    auto world = testing::makeSweepWorld({SweepState::Kind::detail, DetailTab::text});
    ASSERT_TRUE(testing::enterSweepState(*world, {SweepState::Kind::detail, DetailTab::text}));
    DetailController* pane = testing::sweepDetail(*world);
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
    ASSERT_TRUE(testing::processEventsUntil([&] {
        auto* popover = block->findChild<TextBlockPopover*>();
        return popover && popover->isVisible();
    }));
    world.reset();
    EXPECT_TRUE(testing::mainQueueRuns());
}

// Paste into the block's text from a clipboard nobody owns: Qt's editors
// crash on X11 reading it, so the program lets such a paste fall; a paste of
// real text still arrives.
TEST(AppTextBlockSettings, PastingFromAnEmptyClipboardLeavesTheTextAndAPasteOfTextArrives)
{
    auto world = testing::makeSweepWorld({SweepState::Kind::detail, DetailTab::text});
    ASSERT_TRUE(testing::enterSweepState(*world, {SweepState::Kind::detail, DetailTab::text}));
    DetailController* pane = testing::sweepDetail(*world);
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
    TextBlockPopover* popover = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (popover = block->findChild<TextBlockPopover*>()); }));
    auto* editor = popover->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(editor);
    const QString before = editor->toPlainText();

    QGuiApplication::clipboard()->clear();
    QKeyEvent empty(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(editor, &empty);
    EXPECT_TRUE(empty.isAccepted()) << "the paste of nothing is taken, not handed to the editor";
    EXPECT_EQ(editor->toPlainText(), before);

    QGuiApplication::clipboard()->setText(QStringLiteral("Quartz"));
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText(), before + QStringLiteral("Quartz"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(testing::mainQueueRuns());
}

} // namespace
} // namespace glyphora
