// Find Duplicates in the program: the menu command opens one duplicates
// window over the library, searched on every command and let go once closed.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/qt/ShellMainWindow.h"
#include "families/DuplicateFinder.h"
#include "families/qt/DuplicateTableModel.h"
#include "families/qt/DuplicatesWindow.h"
#include "ImportFixtures.h"
#include "ui/qt/PopoverController.h"
#include "ui/qt/TableView.h"
#include "qt/SaveShot.h"
#include "window/MenuCommand.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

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

// A copy in a linked folder and the same font imported by itself: each
// location cell shows the icon of its own source, and only a click on the
// icon or the name opens the path, not one in the blank rest of the cell.
TEST(AppDuplicates, LocationCellsShowTheirSourcesIconAndOpenThePathFromIt)
{
    AppLibraryWorld w;
    const std::filesystem::path folder = testing::scratchFolder("duplicate-copies") / "Copies";
    testing::copyFont(testing::TemporaryLibrary::defaultFonts().front(), folder);
    w.coordinator->importDirectory(folder, DirectoryOptions(3));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::fromDirectoryPath(folder.string())) >= 0; }));

    ShellMainWindow& shell = *w.factory->mainWindow();
    DuplicatesWindow* window = nullptr;
    int copies = 0;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        if (!window || window->state().phase() == DuplicateWindowState::Phase::empty) {
            shell.performCommand(MenuCommand::findDuplicates);
            testing::processEventsUntil([&] {
                window = shownDuplicatesWindow();
                return window && window->state().phase() != DuplicateWindowState::Phase::searching;
            });
        }
        copies = window ? window->table()->model()->rowCount() : 0;
        return window && window->state().phase() == DuplicateWindowState::Phase::results && copies == 3;
    }));
    window->resize(900, 400);
    TableView* table = window->table();
    const QAbstractItemModel* model = table->model();

    // Header first, then one copy from each source, each with its own icon.
    std::map<QString, QString> iconBySource;
    for (int row = 1; row < 3; ++row) {
        const QModelIndex location = model->index(row, DuplicateTableModel::locationColumn);
        iconBySource[location.data().toString()] = location.data(DuplicateTableModel::iconNameRole).toString();
    }
    EXPECT_EQ(iconBySource, (std::map<QString, QString>{{QStringLiteral("Copies"), QStringLiteral("directoryTemplate")},
                                                        {QStringLiteral("Manual Imports"), QStringLiteral("filesTemplate")}}));
    testing::saveShot(*window, "app-duplicates-locations");

    const QModelIndex location = model->index(1, DuplicateTableModel::locationColumn);
    const QRect cell = table->visualRect(location);
    ASSERT_GT(cell.width(), 150);
    const QRect hit = DuplicateCellDelegate::locationHitArea(cell, location.data().toString(), table->fontMetrics());
    ASSERT_LT(hit.right(), cell.right() - 20);
    // The blank end of the cell: nothing.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 8, cell.center().y()));
    QApplication::processEvents();
    EXPECT_EQ(PopoverController::shown(), nullptr);
    // The name: the path.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(hit.left() + 24, cell.center().y()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return PopoverController::shown() != nullptr; }));
    QTest::keyClick(PopoverController::shown()->popover(), Qt::Key_Escape);
    window->close();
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
