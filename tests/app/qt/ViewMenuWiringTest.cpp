// The View menu's entries that reach into the main window's views: Adjust
// Preview opens the preview options panel, and the search entry moves the
// focus to the toolbar's search field only when there is one to take it.

#include "AppLibraryWorld.h"
#include "app/qt/ShellMainWindow.h"
#include "window/MainContentActions.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/PreviewOptionsOverlay.h"
#include "window/qt/ToolsBar.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace glyphora {

namespace {

bool performViewAction(MainContentActions& actions, ViewAction action)
{
    if (!actions.validateAction(action))
        return false;
    ActionSender sender{{}, ItemState::off, true, false};
    actions.performAction(action, sender);
    return true;
}

} // namespace

TEST(ViewMenuWiring, AdjustPreviewOpensThePreviewOptionsPanel)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    ASSERT_FALSE(shell.previewOptions().panel());
    ASSERT_TRUE(performViewAction(shell.contentMenus().actions(), ViewAction::showPreviewOptions));
    EXPECT_TRUE(testing::processEventsUntil([&] { return shell.previewOptions().panel() != nullptr; }));
}

TEST(ViewMenuWiring, FocusSearchNeedsAFieldAndFocusesIt)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    MainContentActions& actions = shell.contentMenus().actions();
    // No field in the toolbar: the entry is off.
    if (!shell.tools().searchField()) {
        EXPECT_FALSE(actions.validateAction(ViewAction::focusSearch));
    }

    auto* field = new QLineEdit(&shell.tools());
    field->show();
    shell.tools().setSearchField(field);
    w.window().activateWindow();
    ASSERT_TRUE(performViewAction(actions, ViewAction::focusSearch));
    EXPECT_TRUE(testing::processEventsUntil([&] { return field->hasFocus(); }));

    // A disabled field does not take the focus.
    field->clearFocus();
    field->setEnabled(false);
    EXPECT_FALSE(actions.validateAction(ViewAction::focusSearch));
}

} // namespace glyphora
