// Manage Layouts… in the pairing studio of the assembled program, used as a
// person uses it: the studio opened from a font's context menu in the main
// window, the layout drop-down clicked, Manage Layouts… chosen; in its window
// a layout is renamed (its file, the drop-down and the menu follow) and one
// is removed after a question whose Return keeps it.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "ShownAlerts.h"
#include "app/qt/PairingStudioMember.h"
#include "lists/qt/GridController.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingToolbar.h"
#include "pairing/qt/PairingWindow.h"
#include "base/paths/Paths.h"
#include "preview/qt/TextLayoutsDialog.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

QAction* menuRow(QMenu& menu, const QString& title)
{
    for (QAction* action : testing::leafItems(menu))
        if (testing::plainTitle(action->text()) == title)
            return action;
    return nullptr;
}

// The pairing window opened from the first grid font's "Pair…".
PairingWindow* pairFromTheGrid(AppLibraryWorld& world)
{
    // Every font in view.
    world.click(Tag::all());
    GridController* grid = testing::sweepGrid(world);
    EXPECT_TRUE(grid) << "no grid";
    if (!grid)
        return nullptr;
    GridCell* first = nullptr;
    testing::processEventsUntil([&] {
        for (GridCell* cell : grid->gridView().visibleCells())
            if (!first || cell->index < first->index)
                first = cell;
        return first != nullptr;
    });
    EXPECT_TRUE(first) << "no cell";
    if (!first)
        return nullptr;
    testing::rightClick(first->view(), first->view().rect().center());
    QMenu* menu = testing::shownMenu();
    EXPECT_TRUE(menu) << "no menu";
    if (!menu)
        return nullptr;
    QAction* pair = menuRow(*menu, QStringLiteral("Pair"));
    EXPECT_TRUE(pair) << "no Pair row";
    if (!pair)
        return nullptr;
    pair->trigger();
    menu->close();
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    PairingWindow* window = nullptr;
    testing::processEventsUntil([&] {
        if (member && member->studio && !member->studio->windows().empty())
            window = member->studio->windows().front();
        return window && window->isVisible();
    });
    return window;
}

// Clicks the toolbar's layout drop-down and chooses the row.
void chooseLayoutRow(PairingWindow& window, const QString& title)
{
    QAbstractButton* dropDown = nullptr;
    for (QAbstractButton* button : window.toolbar()->findChildren<QAbstractButton*>())
        if (button->text() == QString::fromStdString(window.model().layoutName()))
            dropDown = button;
    ASSERT_TRUE(dropDown) << window.model().layoutName();
    QTest::mouseClick(dropDown, Qt::LeftButton, {}, dropDown->rect().center());
    QMenu* menu = testing::shownMenu();
    ASSERT_TRUE(menu);
    QAction* row = menuRow(*menu, title);
    ASSERT_TRUE(row) << title.toStdString();
    row->trigger();
    menu->close();
    QApplication::processEvents();
}

std::set<std::string> layoutFiles()
{
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(paths::applicationSupport() / "layouts", error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".txt")
            names.insert(it->path().stem().string());
    return names;
}

QStringList rows(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

TEST(AppLayoutsManager, RenamesAndRemovesLayoutsFromThePairingStudio)
{
    AppLibraryWorld world;
    PairingWindow* window = pairFromTheGrid(world);
    ASSERT_TRUE(window);
    chooseLayoutRow(*window, QStringLiteral("New Layout"));
    chooseLayoutRow(*window, QStringLiteral("New Layout"));
    const std::set<std::string> made = layoutFiles();
    ASSERT_EQ(made.size(), 2u);
    const std::string shown = window->model().layoutName();
    ASSERT_TRUE(made.contains(shown)) << shown;
    const std::string other = *made.begin() == shown ? *made.rbegin() : *made.begin();

    chooseLayoutRow(*window, QStringLiteral("Manage Layouts"));
    TextLayoutsDialog* manager = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TextLayoutsDialog*>(widget); dialog && dialog->isVisible())
                manager = dialog;
        return manager != nullptr;
    })) << "Manage Layouts opened no window of the program's";
    QListWidget& list = *manager->list();
    QStringList listed = rows(list);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QString::fromStdString(*made.begin()), QString::fromStdString(*made.rbegin())}));

    // Rename the shown layout in place, as a person types it.
    const auto items = list.findItems(QString::fromStdString(shown), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    list.setCurrentItem(items.front());
    manager->renameButton()->click();
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (editor = list.findChild<QLineEdit*>()) != nullptr; }));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Manifesto for Clients"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(testing::processEventsUntil([&] { return layoutFiles().contains("Manifesto for Clients"); }))
        << ::testing::PrintToString(layoutFiles());
    EXPECT_FALSE(layoutFiles().contains(shown));
    EXPECT_EQ(window->model().layoutName(), "Manifesto for Clients");

    // A name that is taken is refused, and the row keeps its own.
    const auto otherItems = list.findItems(QString::fromStdString(other), Qt::MatchExactly);
    ASSERT_EQ(otherItems.size(), 1);
    otherItems.front()->setText(QStringLiteral("Manifesto for Clients"));
    QDialog* refused = testing::shownAlert();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(testing::alertText(*refused).contains(QStringLiteral("exists already")))
        << testing::alertText(*refused).toStdString();
    testing::pressAlertButton(*refused, QStringLiteral("OK"));
    EXPECT_EQ(otherItems.front()->text(), QString::fromStdString(other));
    EXPECT_TRUE(layoutFiles().contains(other));

    // Remove the other: Return keeps it, Remove Layout takes it away.
    list.setCurrentItem(otherItems.front());
    manager->removeButton()->click();
    QDialog* question = testing::shownAlert();
    ASSERT_TRUE(question);
    QTest::keyClick(question, Qt::Key_Return);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !question->isVisible(); }));
    EXPECT_TRUE(layoutFiles().contains(other));
    manager->removeButton()->click();
    question = testing::shownAlert();
    ASSERT_TRUE(question);
    ASSERT_TRUE(testing::pressAlertButton(*question, QStringLiteral("Remove Layout")));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !layoutFiles().contains(other); }));
    EXPECT_EQ(rows(list), QStringList{QStringLiteral("Manifesto for Clients")});

    // The drop-down's menu lists the layouts as they are now.
    manager->close();
    QAbstractButton* dropDown = nullptr;
    for (QAbstractButton* button : window->toolbar()->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Manifesto for Clients"))
            dropDown = button;
    ASSERT_TRUE(dropDown);
    QTest::mouseClick(dropDown, Qt::LeftButton, {}, dropDown->rect().center());
    QMenu* menu = testing::shownMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menuRow(*menu, QStringLiteral("Manifesto for Clients")));
    EXPECT_FALSE(menuRow(*menu, QString::fromStdString(other)));
    menu->close();
    window->close();
}

} // namespace
} // namespace glyphora
