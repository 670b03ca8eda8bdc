// The family editor in the program: Manage Families in the menus and Edit
// Families of the font menus open one editor window over the library.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/FamilyEditor.h"
#include "families/qt/FamilyEditorView.h"
#include "fileops/FontDelegate.h"
#include "qt/SaveShot.h"
#include "ui/qt/ConfirmViewController.h"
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

// Over the real library: the editor opened for one font, the name of another
// stored family typed with spaces around it (a family none of whose fonts is
// ticked) asks before merging; the main preview moves without a reload.
TEST(AppFamilyEditor, MergingIntoAnotherStoredFamilyAsksAndTheMainPreviewMovesInPlace)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    shell.performCommand(MenuCommand::manageFamilies);
    FamilyEditorView* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        editor = shownFamilyEditor();
        return editor && editor->state().phase() == FamilyEditorState::Phase::loaded;
    }));
    const FamilyRows all = editor->state().rows();
    ASSERT_GE(all.groups.size(), 2u);
    const FontGroup& first = all.groups.front();
    const FontGroup& other = all.groups.back();

    auto delegate = w.coordinator->overviewCoordinator()->overview->fontDelegate();
    delegate->editFamilies({first.fonts.front().id});
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return editor->state().phase() == FamilyEditorState::Phase::loaded && !editor->state().checkedIDs().empty();
    }));
    // The name suggested is the family the font is in now.
    EXPECT_EQ(editor->nameField()->text().toStdString(), first.name);

    editor->nameField()->setText(QString::fromStdString("  " + other.name + " "));
    editor->applyName();
    ConfirmViewController* confirm = editor->confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->message.startsWith(QString::fromStdString(other.name + " already exists.")))
        << confirm->message.toStdString();
    confirm->clickedCancel();

    // The main preview of the family moves without the editor loading again.
    editor->state().setPrimary(first.fonts.front().id);
    EXPECT_EQ(editor->state().phase(), FamilyEditorState::Phase::loaded);
    bool marked = false;
    for (const auto& group : editor->state().rows().groups)
        for (const auto& font : group.fonts)
            marked = marked || (font.id == first.fonts.front().id && font.isPrimary);
    EXPECT_TRUE(marked);
    editor->close();
}

} // namespace
} // namespace glyphora
