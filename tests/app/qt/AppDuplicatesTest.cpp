// Find Duplicates in the program: the menu command opens one duplicates
// window over the library, searched on every command and let go once closed.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/qt/ShellMainWindow.h"
#include "families/DuplicateFinder.h"
#include "families/qt/DuplicatesWindow.h"
#include "qt/SaveShot.h"
#include "window/MenuCommand.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

DuplicatesWindow* shownDuplicatesWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<DuplicatesWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

TEST(AppDuplicates, FindDuplicatesOpensTheWindow)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    ASSERT_TRUE(shell.handlesCommand(MenuCommand::findDuplicates));
    ASSERT_TRUE(shell.validateCommand(MenuCommand::findDuplicates));
    shell.performCommand(MenuCommand::findDuplicates);
    DuplicatesWindow* window = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        window = shownDuplicatesWindow();
        return window && window->state().phase() != DuplicateWindowState::Phase::searching;
    }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Duplicates"));
    // The library's fixture fonts are all different: nothing found.
    EXPECT_EQ(window->state().phase(), DuplicateWindowState::Phase::empty);
    EXPECT_EQ(window->messageTitle()->text(), QStringLiteral("No duplicates found"));
    testing::saveShot(*window, "app-duplicates");

    // Again: the same window searches again.
    shell.performCommand(MenuCommand::findDuplicates);
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return window->state().phase() != DuplicateWindowState::Phase::searching; }));
    EXPECT_EQ(shownDuplicatesWindow(), window);

    window->close();
    ASSERT_NE(w.factory->duplicateFinder(), nullptr);
    EXPECT_FALSE(w.factory->duplicateFinder()->hasWindow());
}

// The duplicates window's removals confirm and report through the font
// delegate of the coordinator's duplicate finder: its alerts are sheets on
// the duplicates window, so the main window does not come up over it.
TEST(AppDuplicates, ItsAlertsAreSheetsOnItsOwnWindow)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    shell.performCommand(MenuCommand::findDuplicates);
    DuplicatesWindow* window = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (window = shownDuplicatesWindow()) != nullptr; }));
    const auto member = w.coordinator->duplicateFinder();
    ASSERT_TRUE(member && member->alerter && member->fontDelegate);
    EXPECT_EQ(member->fontDelegate->alerter(), member->alerter);
    Alert alert;
    alert.messageText = "Remove the duplicates?";
    member->alerter->show(alert, std::nullopt, [](AlertResponse) {});
    QDialog* sheet = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                sheet = dialog;
        return sheet != nullptr;
    }));
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->reject();
    window->close();
}

} // namespace
} // namespace glyphora
