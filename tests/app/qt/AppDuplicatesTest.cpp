// Find Duplicates in the program: the menu command opens one duplicates
// window over the library, searched on every command and let go once closed.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/qt/ShellMainWindow.h"
#include "families/DuplicateFinder.h"
#include "families/qt/DuplicateTableModel.h"
#include "families/qt/DuplicatesWindow.h"
#include "ImportFixtures.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/tables/qt/TableView.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "qt/SaveShot.h"
#include "qt/ScriptedDialogs.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedBookmark.h"
#include "window/MenuCommand.h"
#include "window/OverviewCoordinator.h"
#include "fileops/FontDelegate.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace glyphora {
namespace {

using Phase = DuplicateWindowState::Phase;

DuplicatesWindow* shownDuplicatesWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<DuplicatesWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Find Duplicates from the menus; the window once its search has ended.
DuplicatesWindow* findDuplicates(ShellMainWindow& shell)
{
    shell.performCommand(MenuCommand::findDuplicates);
    DuplicatesWindow* window = nullptr;
    const bool searched = testing::processEventsUntil([&] {
        window = shownDuplicatesWindow();
        return window && window->state().phase() != Phase::searching;
    });
    return searched ? window : nullptr;
}

// Links a folder holding copies of the fixture fonts.
std::filesystem::path linkCopies(AppLibraryWorld& w, const std::filesystem::path& folder,
                                 const std::vector<std::string>& fonts)
{
    for (const auto& font : fonts)
        testing::copyFont(font, folder);
    w.coordinator->importDirectory(folder, DirectoryOptions(3));
    return folder;
}

// The rows' texts: "# name" for a group, the file's path for a copy.
std::vector<std::string> shownRows(DuplicatesWindow& window)
{
    std::vector<std::string> shown;
    for (const auto& row : window.state().rows())
        shown.push_back(row.isGroup() ? "# " + row.name : row.info.path);
    return shown;
}

// Every row at the height of its kind.
void expectRowHeights(DuplicatesWindow& window)
{
    const auto& rows = window.state().rows();
    ASSERT_EQ(window.table()->model()->rowCount(), static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        EXPECT_EQ(window.table()->rowHeight(row), rows[static_cast<std::size_t>(row)].isGroup()
                                                      ? DuplicateTableModel::groupRowHeight
                                                      : DuplicateTableModel::copyRowHeight)
            << "row " << row;
}

// The bookmarks of the stored fonts whose files lie in the folder.
std::vector<std::string> bookmarksIn(const std::filesystem::path& folder)
{
    std::vector<std::string> bookmarks;
    auto db = FontRepo().db();
    for (const auto& font : FontRepo(db).allFonts()->objects())
        if (auto bookmark = font.bookmark ? db->object(font.bookmark) : std::nullopt;
            bookmark && bookmark->path.starts_with(folder.string() + "/"))
            bookmarks.push_back(bookmark->id);
    return bookmarks;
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
    // The location column fits its texts; widened as the user may widen it,
    // it has a blank end after them.
    table->horizontalHeader()->resizeSection(DuplicateTableModel::locationColumn, 200);
    const QAbstractItemModel* model = table->model();

    // Header first, then one copy from each source, each with its own icon.
    // The folder's import may still be ending (its location reads as gone
    // until it has): the icons are read until they have settled.
    const std::map<QString, QString> wanted{{QStringLiteral("Copies"), QStringLiteral("directoryTemplate")},
                                            {QStringLiteral("Manual Imports"), QStringLiteral("filesTemplate")}};
    std::map<QString, QString> iconBySource;
    testing::processEventsUntil([&] {
        iconBySource.clear();
        for (int row = 1; row < 3; ++row) {
            const QModelIndex location = model->index(row, DuplicateTableModel::locationColumn);
            iconBySource[location.data().toString()] = location.data(DuplicateTableModel::iconNameRole).toString();
        }
        return iconBySource == wanted;
    });
    EXPECT_EQ(iconBySource, wanted);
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

// While the window is open, copies that join the library show up and copies
// that leave it go, without finding duplicates again; the toolbar counts the
// copies that would go, one copy of each font being kept.
TEST(AppDuplicates, FollowsTheLibraryWhileOpenAndCountsTheCopiesThatWouldGo)
{
    AppLibraryWorld w;
    DuplicatesWindow* window = findDuplicates(*w.factory->mainWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->state().phase(), Phase::empty);
    const auto& fonts = testing::TemporaryLibrary::defaultFonts();
    const std::filesystem::path root = testing::scratchFolder("duplicates-follow");

    // Two fonts twice: two groups of two, one copy of each to go.
    const auto copies = linkCopies(w, root / "Copies", {fonts[0], fonts[1]});
    ASSERT_TRUE(testing::processEventsUntil([&] { return window->state().rows().size() == 6; }))
        << window->state().rows().size();
    EXPECT_EQ(window->state().phase(), Phase::results);
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("2 duplicates found"));

    // A third copy of one of them.
    linkCopies(w, root / "More", {fonts[0]});
    ASSERT_TRUE(testing::processEventsUntil([&] { return window->state().rows().size() == 7; }));
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("3 duplicates found"));
    expectRowHeights(*window);

    // The copies of the first folder leave the library, as they do when its
    // location is removed: their rows go, and the font left with one copy
    // is no duplicate any more.
    const std::vector<std::string> bookmarks = bookmarksIn(copies);
    ASSERT_EQ(bookmarks.size(), 2u);
    w.coordinator->overviewCoordinator()->overview->fontDelegate()->remove(bookmarks, [](const Result<Void>&) {});
    ASSERT_TRUE(testing::processEventsUntil([&] { return window->state().rows().size() == 3; }))
        << ::testing::PrintToString(shownRows(*window));
    for (const auto& shown : shownRows(*window))
        EXPECT_FALSE(shown.starts_with(copies.string())) << shown;
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("1 duplicate found"));
    EXPECT_EQ(shownDuplicatesWindow(), window);
    window->close();
}

// A trash that takes a whole group away leaves every row at the height of
// its kind: no copy takes the height of the group that stood in its place.
TEST(AppDuplicates, RowsKeepTheHeightOfTheirKindAfterATrash)
{
    AppLibraryWorld w;
    const auto& fonts = testing::TemporaryLibrary::defaultFonts();
    const std::filesystem::path root = testing::scratchFolder("duplicates-trash");
    // One font twice, the other three times.
    DuplicatesWindow* window = findDuplicates(*w.factory->mainWindow());
    ASSERT_NE(window, nullptr);
    const auto copies = linkCopies(w, root / "Copies", {fonts[0], fonts[1]});
    linkCopies(w, root / "More", {fonts[0]});
    ASSERT_TRUE(testing::processEventsUntil([&] { return window->state().rows().size() == 7; }));
    expectRowHeights(*window);

    // The group of two loses a copy, and with it its place in the table.
    const std::string trashed = (copies / fonts[1]).string();
    const auto& rows = window->state().rows();
    const auto copy = std::find_if(rows.begin(), rows.end(), [&](const DuplicateRow& row) { return row.info.path == trashed; });
    ASSERT_NE(copy, rows.end());
    ASSERT_TRUE(window->state().select(copy->id));
    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Move to Trash"));
    window->state().removeSelected(true);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return !window->state().isRemoving() && window->state().phase() == Phase::results &&
               window->state().rows().size() == 4;
    })) << ::testing::PrintToString(shownRows(*window));
    EXPECT_EQ(dialogs.answersLeft(), 0u);
    ASSERT_TRUE(testing::processEventsUntil([&] { return window->messagePanel()->parentWidget() == nullptr; }));
    EXPECT_FALSE(std::filesystem::exists(trashed));
    expectRowHeights(*window);
    testing::saveShot(*window, "app-duplicates-after-trash");
    window->close();
}

// What the table's model shows, as shownRows() reads it from the state: the
// two must agree after every change.
std::vector<std::string> modelRows(const QAbstractItemModel& model)
{
    std::vector<std::string> shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, DuplicateTableModel::selectionColumn);
        shown.push_back(index.data(DuplicateTableModel::isGroupRole).toBool()
                            ? "# " + index.data().toString().toStdString()
                            : model.index(row, DuplicateTableModel::filenameColumn)
                                  .data(Qt::ToolTipRole).toString().toStdString());
    }
    return shown;
}

// The table's model under the model tester, which aborts the test on the
// first broken promise, while the library changes under the open window:
// copies linked in bring rows, a tick changes one cell, a trash and a
// removal from the library take rows away, down to none.
TEST(AppDuplicates, TheTableModelKeepsItsPromisesWhileTheLibraryChanges)
{
    AppLibraryWorld w;
    DuplicatesWindow* window = findDuplicates(*w.factory->mainWindow());
    ASSERT_NE(window, nullptr);
    QAbstractItemModel& model = *window->table()->model();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 0);
    const auto& fonts = testing::TemporaryLibrary::defaultFonts();
    const std::filesystem::path root = testing::scratchFolder("duplicates-model");
    const auto agrees = [&] { return modelRows(model) == shownRows(*window); };

    const auto copies = linkCopies(w, root / "Copies", {fonts[0], fonts[1]});
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.rowCount() == 6; })) << model.rowCount();
    EXPECT_TRUE(agrees());
    const auto more = linkCopies(w, root / "More", {fonts[0]});
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.rowCount() == 7; })) << model.rowCount();
    EXPECT_TRUE(agrees());

    // A tick repaints its own cell and no other.
    const std::string trashed = (copies / fonts[1]).string();
    const auto& rows = window->state().rows();
    const auto copy = std::find_if(rows.begin(), rows.end(), [&](const DuplicateRow& row) { return row.info.path == trashed; });
    ASSERT_NE(copy, rows.end());
    const int tickedRow = static_cast<int>(copy - rows.begin());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(window->state().select(copy->id));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front().at(0).toModelIndex(), model.index(tickedRow, DuplicateTableModel::selectionColumn));
    EXPECT_EQ(changed.front().at(1).toModelIndex(), model.index(tickedRow, DuplicateTableModel::selectionColumn));
    EXPECT_EQ(model.index(tickedRow, DuplicateTableModel::selectionColumn).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // To the Trash: the group of two goes with its copy.
    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Move to Trash"));
    window->state().removeSelected(true);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return !window->state().isRemoving() && model.rowCount() == 4;
    })) << ::testing::PrintToString(modelRows(model));
    EXPECT_TRUE(agrees());

    // The other copies leave the library: no duplicate, no row is left.
    auto bookmarks = bookmarksIn(copies);
    for (auto& bookmark : bookmarksIn(more))
        bookmarks.push_back(std::move(bookmark));
    ASSERT_EQ(bookmarks.size(), 2u);
    w.coordinator->overviewCoordinator()->overview->fontDelegate()->remove(bookmarks, [](const Result<Void>&) {});
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.rowCount() == 0; }))
        << ::testing::PrintToString(modelRows(model));
    EXPECT_EQ(window->state().phase(), Phase::empty);
    window->close();
}

// The table keeps 32 points from the window's sides, and at the window's
// first size a copy's file name shows whole.
TEST(AppDuplicates, TheTableKeepsClearOfTheSidesAndShowsWholeFileNames)
{
    AppLibraryWorld w;
    const auto& fonts = testing::TemporaryLibrary::defaultFonts();
    DuplicatesWindow* window = findDuplicates(*w.factory->mainWindow());
    ASSERT_NE(window, nullptr);
    linkCopies(w, testing::scratchFolder("duplicates-names") / "Copies", fonts);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return window->state().phase() == Phase::results && window->state().rows().size() >= 14;
    })) << window->state().rows().size();
    // The empty state's message leaves the rows in view.
    ASSERT_TRUE(testing::processEventsUntil([&] { return window->messagePanel()->parentWidget() == nullptr; }));
    TableView* table = window->table();
    const QRect viewport = table->viewport()->geometry();
    EXPECT_EQ(viewport.left(), 32);
    EXPECT_GE(table->width() - viewport.right() - 1, 32);
    EXPECT_GE(table->height() - viewport.bottom() - 1, 16);

    const auto* delegate = dynamic_cast<DuplicateCellDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const auto& rows = window->state().rows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        if (rows[static_cast<std::size_t>(row)].isGroup())
            continue;
        const QModelIndex name = table->model()->index(row, DuplicateTableModel::filenameColumn);
        // As the table hands its cells over to be drawn.
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.font = table->font();
        option.rect = table->visualRect(name);
        EXPECT_EQ(delegate->shownText(option, name).toStdString(), name.data().toString().toStdString())
            << row << " in " << option.rect.width();
    }
    testing::saveShot(*window, "app-duplicates-names");
    window->close();
}

// A click on a group row selects it: its band hugs the group's title line,
// not the whole row; a click on a copy row bands the row from top to bottom.
TEST(AppDuplicates, AClickedGroupRowsBandHugsItsTitle)
{
    AppLibraryWorld w;
    const auto& fonts = testing::TemporaryLibrary::defaultFonts();
    DuplicatesWindow* window = findDuplicates(*w.factory->mainWindow());
    ASSERT_NE(window, nullptr);
    linkCopies(w, testing::scratchFolder("duplicates-band") / "Copies", {fonts[0]});
    ASSERT_TRUE(testing::processEventsUntil([&] { return window->state().rows().size() == 3; }))
        << window->state().rows().size();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window->messagePanel()->parentWidget() == nullptr; }));
    ASSERT_TRUE(window->state().rows()[0].isGroup());
    TableView* table = window->table();
    auto* delegate = dynamic_cast<DuplicateCellDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QRgb band = toQColor(Theme::current().Selection).rgb();

    struct Case {
        const char* name;
        int row;
        // The band's top and bottom, given the row's rectangle and its title's frame (none: no title).
        std::function<std::pair<int, int>(const QRect& row, const std::optional<QRect>& title)> extent;
    };
    const Case cases[] = {
        {"the group row", 0,
         [](const QRect&, const std::optional<QRect>& title) {
             return std::pair{title->top() - 8, title->bottom() + 1 + 9};
         }},
        {"a copy row", 1, [](const QRect& row, const std::optional<QRect>&) { return std::pair{row.top(), row.bottom() + 1}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect row(0, table->rowViewportPosition(c.row), table->viewport()->width(), table->rowHeight(c.row));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(c.row, DuplicateTableModel::kindColumn)).center());
        ASSERT_TRUE(testing::processEventsUntil([&] { return table->selectionModel()->isRowSelected(c.row, {}); }));
        const std::optional<QRect> title = delegate->groupTitleRect(row, table->model()->index(c.row, 0));
        ASSERT_EQ(title.has_value(), c.row == 0);
        const auto [top, bottom] = c.extent(row, title);
        const QImage shot = testing::shownInWindow(*table->viewport());
        const double ratio = shot.devicePixelRatio();
        const int x = row.center().x();
        // Inside the band (the group header's own line crosses it near its bottom).
        EXPECT_EQ(shot.pixelColor(QPoint(x, top + 2) * ratio).rgb(), band);
        EXPECT_EQ(shot.pixelColor(QPoint(x, (top + bottom) / 2) * ratio).rgb(), band);
        // The rest of the row stays clear.
        for (int y : {top - 2, bottom + 2})
            if (y >= row.top() && y <= row.bottom())
                EXPECT_NE(shot.pixelColor(QPoint(x, y) * ratio).rgb(), band) << y - row.top();
        testing::saveShot(*window, QStringLiteral("app-duplicates-band-%1").arg(c.row));
    }
    window->close();
}

} // namespace
} // namespace glyphora
