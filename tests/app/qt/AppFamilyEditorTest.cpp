// The family editor in the program: Manage Families in the menus and Edit
// Families of the font menus open one editor window over the library.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/FamilyEditor.h"
#include "families/qt/FamilyEditorView.h"
#include "fileops/FontDelegate.h"
#include "qt/SaveShot.h"
#include "window/MenuCommand.h"
#include "window/OverviewCoordinator.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

FamilyEditorView* shownFamilyEditor()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* editor = dynamic_cast<FamilyEditorView*>(widget); editor && editor->isVisible())
            return editor;
    return nullptr;
}

TEST(AppFamilyEditor, ManageAndEditFamiliesOpenOneEditor)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    ASSERT_TRUE(shell.handlesCommand(MenuCommand::manageFamilies));
    ASSERT_TRUE(shell.validateCommand(MenuCommand::manageFamilies));
    shell.performCommand(MenuCommand::manageFamilies);
    FamilyEditorView* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        editor = shownFamilyEditor();
        return editor && editor->state().phase() == FamilyEditorState::Phase::loaded;
    }));
    const FamilyRows& rows = editor->state().rows();
    ASSERT_FALSE(rows.groups.empty());
    EXPECT_TRUE(editor->state().checkedIDs().empty());
    const std::string fontID = rows.groups.front().fonts.front().id;

    // Edit Families of the font menus: the same window, the font ticked.
    auto delegate = w.coordinator->overviewCoordinator()->overview->fontDelegate();
    ASSERT_TRUE(delegate && delegate->editFamilies);
    delegate->editFamilies({fontID});
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return editor->state().phase() == FamilyEditorState::Phase::loaded && !editor->state().checkedIDs().empty();
    }));
    EXPECT_EQ(shownFamilyEditor(), editor);
    EXPECT_EQ(editor->state().checkedIDs(), std::vector<std::string>{fontID});
    EXPECT_FALSE(editor->nameField()->text().isEmpty());
    testing::saveShot(*editor, "app-family-editor");

    // Closed, it is let go; the next opening builds a new window.
    editor->close();
    ASSERT_NE(w.factory->familyEditor(), nullptr);
    EXPECT_FALSE(w.factory->familyEditor()->hasWindow());
    shell.performCommand(MenuCommand::manageFamilies);
    ASSERT_TRUE(testing::processEventsUntil([&] { return shownFamilyEditor() != nullptr; }));
    shownFamilyEditor()->close();
}

} // namespace
} // namespace glyphora
