// The duplicates window over a scratch library: its title and size, the
// count in the toolbar, the rows with their badges and heights, ticking by
// file, the protected-font note, the removal question with a recording
// handler, the precision switch, Deselect All, the empty states, the rule
// menu's Location submenu, a theme change, and the searching panel with its
// rotating messages.

#include "../DuplicateStoreFixture.h"
#include "ManualTimedQueue.h"
#include "families/DuplicateFinder.h"
#include "families/qt/DuplicateHandler.h"
#include "families/qt/DuplicateTableModel.h"
#include "families/qt/DuplicatesWindow.h"
#include "foundation/Localization.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/tables/GroupHeaderLayout.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/controls/qt/Label.h"
#include "ui/alerts/qt/MessageViewController.h"
#include "ui/controls/qt/PathControl.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/tables/qt/TableGroupView.h"
#include "ui/tables/qt/TableView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace glyphora {
namespace {

using ::testing::ElementsAre;
using Phase = DuplicateWindowState::Phase;
using namespace std::chrono_literals;

// The recording remover with the font rows of a handler.
struct ViewHandler : DuplicateHandler {
    testing::RecordingRemover remover;
    void remove(const std::vector<std::string>& ids, std::function<void(bool)> completion) override
    {
        remover.remove(ids, std::move(completion));
    }
    void moveToTrash(const std::vector<ManagedBookmark>& bookmarks, std::function<void(bool)> completion) override
    {
        remover.moveToTrash(bookmarks, std::move(completion));
    }
    QMenu* infoMenu(const ManagedFont& font, QWidget* parent) override
    {
        auto* menu = new QMenu(parent);
        menu->addAction(QString::fromStdString("PostScript Name  " + font.name));
        return menu;
    }
    QList<QAction*> pathnameItems(const ManagedFont&, QWidget* parent) override
    {
        return {new QAction(QStringLiteral("Copy Pathname"), parent),
                new QAction(QStringLiteral("Show in File Manager"), parent)};
    }
};

struct DuplicatesFixture {
    testing::DuplicateStore lib;
    std::shared_ptr<ViewHandler> handler = std::make_shared<ViewHandler>();
    int searches = 0;
    // Searches wait here until the test runs them.
    bool holdSearches = false;
    std::vector<std::function<void()>> heldSearches;
    std::shared_ptr<testing::ManualTimedQueue> messageClock = std::make_shared<testing::ManualTimedQueue>();
    bool importsDuplicates = true;
    bool brokenLibrary = false;
    bool closed = false;
    std::unique_ptr<DuplicatesWindow> window;

    DuplicatesFixture()
    {
        handler->remover.forget = [this](const std::vector<std::string>& ids) {
            testing::forgetBookmarks(*lib.store.db, ids);
        };
    }
    DuplicateWindowState::Services services()
    {
        DuplicateWindowState::Services made;
        made.database = [this] {
            if (brokenLibrary)
                throw std::runtime_error("the library cannot be opened");
            return lib.store.db;
        };
        made.background = [this](std::function<void()> work) {
            ++searches;
            if (holdSearches)
                heldSearches.push_back(std::move(work));
            else
                work();
        };
        made.main = [](std::function<void()> work) { work(); };
        made.isProtected = [](const std::string& path) { return path.starts_with("/usr/share/fonts/"); };
        made.importsDuplicates = [this] { return importsDuplicates; };
        made.setImportsDuplicates = [this](bool imports) { importsDuplicates = imports; };
        return made;
    }
    DuplicatesWindow& open()
    {
        window = std::make_unique<DuplicatesWindow>(
            services(), handler, nullptr, [this] { closed = true; }, messageClock,
            [](std::vector<std::string>& messages) { std::reverse(messages.begin(), messages.end()); });
        window->show();
        window->reload();
        if (!holdSearches)
            settle(*window);
        return *window;
    }
    // A result reaches the window once the searching panel has faded in;
    // then the panel fades out, or into the empty or failure message.
    static void settle(DuplicatesWindow& shown)
    {
        EXPECT_TRUE(testing::waitUntil([&] {
            const Phase phase = shown.state().phase();
            if (phase == Phase::searching)
                return false;
            if (phase == Phase::results)
                return shown.messagePanel()->parentWidget() == nullptr;
            return shown.message().revealPromise().isFulfilled() && shown.message().progressOpacity() == 0;
        }));
    }
    DuplicateTableModel& model() const { return *static_cast<DuplicateTableModel*>(window->table()->model()); }
    QString text(int row, int column) const { return model().index(row, column).data().toString(); }
    QString badge(int row) const
    {
        return model().index(row, DuplicateTableModel::filenameColumn).data(DuplicateTableModel::supplementRole).toString();
    }
    bool ticked(int row) const
    {
        return model().index(row, DuplicateTableModel::selectionColumn).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    int rowHeight(int row) const
    {
        return window->table()->visualRect(model().index(row, DuplicateTableModel::filenameColumn)).height();
    }
    static QStringList titles(const QMenu& menu)
    {
        QStringList result;
        for (QAction* action : menu.actions())
            result << (action->isSeparator() ? QStringLiteral("--") : action->text());
        return result;
    }
    static QMenu* submenu(const QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }
    void shot(const QString& name) { testing::saveShot(*window, QStringLiteral("duplicates-") + name); }
};

// Two groups: X with three copies (a collection face, a variable font and a
// protected system copy) and Y with two.
void fillTwoGroups(DuplicatesFixture& f)
{
    f.lib.linkFolder("/home/u/Fonts/", "Fonts");
    f.lib.file({"/home/u/Fonts/Family.ttc", {"X-Regular", "Y-Regular"}, {"TrueType", "OpenType"}});
    f.lib.file({"/home/u/Fonts/X-Var.ttf", {"X-Regular"}, {"TrueType", "OpenType"}, "Type Foundry", "Version 2.1",
                /*variable=*/true});
    f.lib.file({"/usr/share/fonts/X-Regular.otf", {"X-Regular"}, {"OpenType", "CompactFontFormat"}, std::nullopt,
                "Version 1.0"});
    f.lib.font("/home/u/Downloads/Y-Regular.otf", "Y-Regular");
}

TEST(DuplicatesWindow, ShowsGroupsAndCopiesWithTheirCount)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    DuplicatesWindow& w = f.open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Duplicates"));
    EXPECT_EQ(w.size(), QSize(700, 600));
    EXPECT_FALSE(w.toolbar()->isMovable());
    ASSERT_EQ(w.state().phase(), Phase::results);
    EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("3 duplicates found"));
    EXPECT_FALSE(w.removeButton()->isEnabled());
    EXPECT_EQ(w.selectedLabel()->text(), QStringLiteral("<b>0 fonts</b> selected for removal"));

    // Header, then the copies by path; badges, makers and versions.
    ASSERT_EQ(f.model().rowCount(), 7);
    const QStringList files = {f.text(0, 0), f.text(1, 1), f.text(2, 1), f.text(3, 1), f.text(4, 0), f.text(5, 1),
                               f.text(6, 1)};
    EXPECT_EQ(files, (QStringList{"X-Regular", "Family.ttc", "X-Var.ttf", "X-Regular.otf", "Y-Regular",
                                  "Y-Regular.otf", "Family.ttc"}));
    EXPECT_EQ(f.badge(1), QStringLiteral("2"));
    EXPECT_EQ(f.badge(2), QStringLiteral("VAR"));
    EXPECT_EQ(f.badge(3), QString());
    EXPECT_EQ(f.text(3, DuplicateTableModel::manufacturerColumn), QStringLiteral("-"));
    EXPECT_EQ(f.text(2, DuplicateTableModel::manufacturerColumn), QStringLiteral("Type Foundry"));
    EXPECT_EQ(f.text(2, DuplicateTableModel::versionColumn), QStringLiteral("2.1"));
    EXPECT_EQ(f.text(1, DuplicateTableModel::locationColumn), QStringLiteral("Fonts"));
    EXPECT_EQ(f.rowHeight(0), DuplicateTableModel::groupRowHeight);
    EXPECT_EQ(f.rowHeight(1), DuplicateTableModel::copyRowHeight);
    EXPECT_EQ(w.table()->columnSpan(0, 0), DuplicateTableModel::columnCount_);
    EXPECT_EQ(w.table()->columnSpan(1, 0), 1);
    f.shot("results");
}

TEST(DuplicatesWindow, SearchingPanelRotatesItsMessagesAndWaitsForItsFadeIn)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    f.holdSearches = true;
    DuplicatesWindow& w = f.open();
    ASSERT_EQ(f.heldSearches.size(), 1u);

    // Over the table: the title, the first message of the (reversed) order,
    // a busy bar; Remove off and the toolbar's count as before the search.
    ASSERT_TRUE(w.messagePanel()->isVisible());
    EXPECT_EQ(w.messagePanel()->geometry(), w.table()->geometry());
    EXPECT_EQ(w.messageTitle()->text(), QStringLiteral("Pim is searching for duplicates"));
    EXPECT_EQ(w.messageText()->text(), QStringLiteral("Reproducing replicas..."));
    EXPECT_TRUE(w.message().isFollowingProgress());
    EXPECT_EQ(w.message().progressIndicator()->maximum(), 0);
    EXPECT_FALSE(w.removeButton()->isEnabled());
    EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("No duplicates found"));
    // Nothing to count yet: no "0 fonts".
    EXPECT_EQ(w.selectedLabel()->text(), QStringLiteral("No files selected for removal"));

    // A message every 2 seconds, round and round.
    const std::pair<std::chrono::duration<double>, const char*> steps[] = {
        {1.9s, "Reproducing replicas..."}, {0.1s, "Discarding imitations..."}, {2s, "Inspecting copies..."},
        {2s, "Comparing fonts..."},        {2s, "Reproducing replicas..."},
    };
    for (const auto& [by, expected] : steps) {
        f.messageClock->advance(by);
        EXPECT_EQ(w.messageText()->text().toStdString(), expected);
    }

    ASSERT_TRUE(testing::waitUntil([&] { return w.message().revealPromise().isFulfilled(); }));
    f.shot("searching");

    // Asked again while it shows, the panel fades in anew; a result that
    // comes meanwhile waits for it.
    w.reload();
    ASSERT_EQ(f.heldSearches.size(), 2u);
    ASSERT_FALSE(w.message().revealPromise().isFulfilled());
    f.heldSearches[0]();
    f.heldSearches[1]();
    EXPECT_EQ(w.state().phase(), Phase::searching);
    EXPECT_EQ(f.model().rowCount(), 0);

    // Then the rows, the count, and the panel fades out of the window.
    f.settle(w);
    EXPECT_EQ(f.model().rowCount(), 7);
    EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("3 duplicates found"));
    EXPECT_EQ(w.selectedLabel()->text(), QStringLiteral("<b>0 fonts</b> selected for removal"));
    EXPECT_EQ(w.messagePanel()->parentWidget(), nullptr);
    EXPECT_FALSE(w.message().isRotating());

    // A new search covers the rows of the last one until its result is in.
    w.reload();
    EXPECT_TRUE(w.messagePanel()->isVisible());
    EXPECT_EQ(f.model().rowCount(), 7);
}

TEST(DuplicatesWindow, OneSearchingMessageStaysWithoutRotation)
{
    installTranslations({{"duplicates.searching.messages", "\n  Looking closely\t \n\n"}});
    DuplicatesFixture f;
    f.holdSearches = true;
    DuplicatesWindow& w = f.open();
    EXPECT_EQ(w.messageText()->text(), QStringLiteral("Looking closely"));
    EXPECT_FALSE(w.message().isRotating());
    f.messageClock->advance(10s);
    EXPECT_EQ(w.messageText()->text(), QStringLiteral("Looking closely"));
    installTranslations({{"duplicates.searching.messages",
                          "Comparing fonts...\nInspecting copies...\nDiscarding imitations...\nReproducing replicas..."}});
}

TEST(DuplicatesWindow, TickingChoosesTheWholeFileAndWarnsForProtectedCopies)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    DuplicatesWindow& w = f.open();

    // A face of the collection: its sibling in the other group is ticked too.
    w.clickCheck(1);
    EXPECT_TRUE(f.ticked(1));
    EXPECT_TRUE(f.ticked(6));
    EXPECT_EQ(PopoverController::shown(), nullptr);
    EXPECT_TRUE(w.removeButton()->isEnabled());
    EXPECT_EQ(w.selectedLabel()->text(), QStringLiteral("<b>2 fonts</b> selected for removal"));

    // The protected copy: ticked, with the note on why it is only forgotten.
    w.clickCheck(3);
    EXPECT_TRUE(f.ticked(3));
    ASSERT_NE(PopoverController::shown(), nullptr);
    auto* note = PopoverController::shown()->popover()->findChild<QLabel*>(QStringLiteral("duplicatesProtectedNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Protected system fonts cannot be moved to Trash.")));
    f.shot("protected-note");
    PopoverController::shown()->close();
    // Letting it go shows nothing.
    w.clickCheck(3);
    EXPECT_FALSE(f.ticked(3));
    EXPECT_EQ(PopoverController::shown(), nullptr);
    // Delete on the collection's row lets the whole file go.
    w.deselectRow(6);
    EXPECT_FALSE(f.ticked(1));
    EXPECT_TRUE(w.state().selection().empty());
    // Return on a header chooses by the automatic rule within the group.
    w.toggleRow(0);
    EXPECT_EQ(int(f.ticked(1)) + int(f.ticked(2)) + int(f.ticked(3)), 2);
    f.shot("ticked");
}

TEST(DuplicatesWindow, KeyboardReachesThePathPopoverAndItsMenu)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    DuplicatesWindow& w = f.open();
    TableView* table = w.table();

    // Ctrl+L on a group header shows nothing.
    table->setCurrentIndex(f.model().index(0, DuplicateTableModel::filenameColumn));
    QTest::keyClick(table, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(PopoverController::shown(), nullptr);

    // On a copy: its path, with the focus on the file's component.
    table->setCurrentIndex(f.model().index(2, DuplicateTableModel::filenameColumn));
    QTest::keyClick(table, Qt::Key_L, Qt::ControlModifier);
    ASSERT_NE(PopoverController::shown(), nullptr);
    PathControl* path = w.pathControl();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(PopoverController::shown()->popover()->focusWidget(), path);
    ASSERT_EQ(path->currentIndex(), static_cast<int>(path->components().size()) - 1);
    EXPECT_EQ(path->components().back().path, "/home/u/Fonts/X-Var.ttf");
    testing::saveShot(*PopoverController::shown()->popover(), QStringLiteral("duplicates-path-keyboard"));

    // Left to the folder, Return for its menu, then the menu by keys:
    // "Auto Select Duplicates in this Folder" chooses the copies there.
    QTest::keyClick(path, Qt::Key_Left);
    ASSERT_EQ(path->components()[static_cast<std::size_t>(path->currentIndex())].path, "/home/u/Fonts");
    QStringList menuTitles;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuTitles = f.titles(*menu);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(menuTitles, (QStringList{"Fonts", "--", "Auto Select Duplicates in this Folder", "Show in File Manager"}));
    EXPECT_FALSE(w.state().selection().empty());

    // Escape closes the popover.
    ASSERT_NE(PopoverController::shown(), nullptr);
    QTest::keyClick(PopoverController::shown()->popover(), Qt::Key_Escape);
    EXPECT_EQ(PopoverController::shown(), nullptr);
}

TEST(DuplicatesWindow, RemovalAsksThenTrashesOrForgets)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    DuplicatesWindow& w = f.open();
    testing::RecordingRemover& remover = f.handler->remover;
    const auto select = [&] {
        w.clickCheck(1);
        w.clickCheck(3);
        if (PopoverController::shown())
            PopoverController::shown()->close();
    };

    // Dismissing the question removes nothing.
    select();
    w.askRemoval();
    ASSERT_NE(w.confirmation(), nullptr);
    EXPECT_EQ(w.confirmation()->confirmButton()->text(), QStringLiteral("Move to Trash"));
    EXPECT_EQ(w.confirmation()->cancelButton()->text(), QStringLiteral("Remove from Library"));
    f.shot("remove-question");
    QTest::keyClick(PopoverController::shown()->popover(), Qt::Key_Escape);
    EXPECT_TRUE(remover.trashed.empty());
    EXPECT_TRUE(remover.removed.empty());
    EXPECT_EQ(w.state().selection().size(), 3u);

    // A failing Trash keeps the choice.
    remover.failTrash = true;
    w.askRemoval();
    w.confirmation()->clickedConfirm();
    EXPECT_THAT(remover.trashed, ElementsAre(ElementsAre("/home/u/Fonts/Family.ttc")));
    EXPECT_TRUE(remover.removed.empty());
    EXPECT_EQ(w.state().selection().size(), 3u);

    // Move to Trash: the collection trashed, the system copy only forgotten;
    // the choice empties and the search runs again.
    remover.failTrash = false;
    remover.trashed.clear();
    const std::string systemFile = f.lib.bookmarkOf(w.state().rows()[3].id);
    const int before = f.searches;
    w.askRemoval();
    w.confirmation()->clickedConfirm();
    EXPECT_THAT(remover.trashed, ElementsAre(ElementsAre("/home/u/Fonts/Family.ttc")));
    EXPECT_THAT(remover.removed, ElementsAre(ElementsAre(systemFile)));
    EXPECT_TRUE(w.state().selection().empty());
    EXPECT_EQ(f.searches, before + 1);
    f.settle(w);
    // X keeps only its variable copy, Y its download: nothing left to show.
    EXPECT_EQ(w.state().phase(), Phase::empty);
    f.shot("after-removal");
}

TEST(DuplicatesWindow, PrecisionSwitchAndDeselectAll)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    DuplicatesWindow& w = f.open();
    w.clickCheck(2);
    ASSERT_FALSE(w.state().selection().empty());

    // Deselect All from the rule menu: cleared, no new search.
    int before = f.searches;
    auto menu = w.makeAutoSelectMenu();
    EXPECT_EQ(f.titles(*menu), (QStringList{"Automatic", "Kind", "Location", "--", "Deselect All"}));
    QMenu* location = f.submenu(*menu, QStringLiteral("Location"));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(f.titles(*location), (QStringList{"System", "--", "Fonts"}));
    menu->actions().back()->trigger();
    EXPECT_TRUE(w.state().selection().empty());
    EXPECT_FALSE(f.ticked(2));
    EXPECT_EQ(f.searches, before);

    // Exact: the choice empties and the search runs again at that precision.
    w.clickCheck(2);
    before = f.searches;
    w.switcherButton(true)->click();
    EXPECT_TRUE(w.state().isExact());
    EXPECT_TRUE(w.state().selection().empty());
    EXPECT_EQ(f.searches, before + 1);
    f.settle(w);
    // Every copy has its own digest here: no exact duplicates.
    EXPECT_EQ(w.state().phase(), Phase::empty);
    EXPECT_EQ(w.totalLabel()->text(), QStringLiteral("0 duplicates found"));
    f.shot("exact-empty");
}

TEST(DuplicatesWindow, EmptyStatesFollowTheImportSetting)
{
    struct Case {
        bool imports;
        const char* message;
    };
    const Case cases[] = {
        {true, "Glyphora will continue to import newly found duplicates.\nYou can prevent this in Settings."},
        {false, "Glyphora will prevent importing new duplicates.\nYou can change this in Settings."},
    };
    for (const auto& c : cases) {
        DuplicatesFixture f;
        f.importsDuplicates = c.imports;
        DuplicatesWindow& w = f.open();
        EXPECT_EQ(w.state().phase(), Phase::empty);
        // The panel lies over the table, edge to edge, with no bar.
        ASSERT_TRUE(w.messagePanel()->isVisible());
        EXPECT_EQ(w.messagePanel()->geometry(), w.table()->geometry());
        EXPECT_FALSE(w.message().isFollowingProgress());
        // Two lines, each whole.
        EXPECT_LE(w.messageText()->height(), 2 * w.messageText()->fontMetrics().lineSpacing() + 2);
        EXPECT_EQ(w.messageTitle()->text(), QStringLiteral("No duplicates found"));
        EXPECT_EQ(w.messageText()->text().toStdString(), c.message);
        // The settings item is on exactly when new duplicates are kept out.
        auto settings = w.makeSettingsMenu();
        EXPECT_EQ(settings->actions().front()->isChecked(), !c.imports);
        f.shot(c.imports ? QStringLiteral("empty") : QStringLiteral("empty-prevent"));
    }
}

TEST(DuplicatesWindow, AFailedSearchSaysSoInThePanel)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    f.brokenLibrary = true;
    DuplicatesWindow& w = f.open();
    EXPECT_EQ(w.state().phase(), Phase::failed);
    ASSERT_TRUE(w.messagePanel()->isVisible());
    EXPECT_EQ(w.messageTitle()->text(), QStringLiteral("Could not search for duplicates"));
    EXPECT_TRUE(w.messageText()->text().isEmpty());
    EXPECT_EQ(f.model().rowCount(), 0);

    // The next search that works shows the rows and lets the panel go.
    f.brokenLibrary = false;
    w.reload();
    f.settle(w);
    EXPECT_EQ(f.model().rowCount(), 7);
    EXPECT_EQ(w.messagePanel()->parentWidget(), nullptr);
}

TEST(DuplicatesWindow, ContextMenusOfGroupsAndCopies)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    DuplicatesWindow& w = f.open();
    auto group = w.makeContextMenu(0);
    EXPECT_EQ(f.titles(*group), (QStringList{"X-Regular", "--", "Auto Select for Removal", "Deselect for Removal"}));
    auto copy = w.makeContextMenu(2);
    EXPECT_EQ(f.titles(*copy), (QStringList{"X-Var.ttf", "--", "Info", "--", "Select for Removal", "Copy Pathname",
                                            "Show in File Manager"}));
    EXPECT_TRUE(w.makeContextMenu(7)->isEmpty());
}

// A group row is the table kit's group header: its title on the bottom
// margin over the header's line, and the outline of its menu hugs the title
// line. A copy's menu outlines its whole row while it is open.
TEST(DuplicatesWindow, GroupRowsAreTableHeadersAndMenusOutlineTheirRow)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    DuplicatesWindow& w = f.open();
    TableView* table = w.table();
    QApplication::processEvents();

    const QRect groupRow = table->visualRect(f.model().index(0, 0));
    ASSERT_EQ(groupRow.height(), DuplicateTableModel::groupRowHeight);
    auto* delegate = dynamic_cast<DuplicateCellDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->groupHeader(f.model().index(1, 0), groupRow.size()), nullptr);
    TableGroupView* header = delegate->groupHeader(f.model().index(0, 0), groupRow.size());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("X-Regular"));
    const QRect title = header->titleLabel()->geometry();

    // The header's line, 3 above the row's bottom, runs under the title.
    const QImage shot = testing::shownInWindow(*table->viewport());
    const double ratio = shot.devicePixelRatio();
    GroupHeaderLayout::Input layout;
    layout.row = {double(groupRow.width()), double(groupRow.height())};
    layout.title = {double(title.width()), double(title.height())};
    const Rect line = GroupHeaderLayout::groupHeader(layout).line;
    const QPoint onLine(groupRow.left() + title.left() + 4, groupRow.top() + int(line.origin.y));
    EXPECT_EQ(shot.pixelColor(onLine * ratio).rgb(), toQColor(Theme::current().Interface).rgb());
    EXPECT_NE(shot.pixelColor(QPoint(onLine.x(), groupRow.bottom()) * ratio).rgb(),
              toQColor(Theme::current().Interface).rgb());
    // Some of the title's ink lies in its frame.
    bool ink = false;
    for (int x = title.left(); x < title.right() && !ink; ++x)
        for (int y = title.top(); y < title.bottom() && !ink; ++y)
            ink = shot.pixelColor(QPoint(x, groupRow.top() + y) * ratio).rgb() !=
                  toQColor(Theme::current().Base).rgb();
    EXPECT_TRUE(ink);

    // The group's outline: 8 above the title to 9 below it.
    EXPECT_EQ(table->highlightRect(0),
              QRect(0, groupRow.top() + title.top() - 8, table->viewport()->width(), title.height() + 17));

    auto contextClick = [&](int row) {
        const QPoint at = table->visualRect(f.model().index(row, DuplicateTableModel::kindColumn)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    QMenu* menu = contextClick(2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(f.titles(*menu).front(), QStringLiteral("X-Var.ttf"));
    ASSERT_EQ(table->contextRow(), 2);
    const QRect copyRow = table->highlightRect(2);
    EXPECT_EQ(copyRow.height(), DuplicateTableModel::copyRowHeight);
    const QImage outlined = testing::shownInWindow(*table->viewport());
    const QRgb highlight = toQColor(Theme::current().Highlight).rgb();
    EXPECT_EQ(outlined.pixelColor(QPoint(copyRow.center().x(), copyRow.top()) * ratio).rgb(), highlight);
    EXPECT_EQ(outlined.pixelColor(QPoint(copyRow.center().x(), copyRow.bottom()) * ratio).rgb(), highlight);
    f.shot("copy-menu");
    menu->close();
    QApplication::processEvents();
    EXPECT_FALSE(table->contextRow());

    menu = contextClick(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(f.titles(*menu).front(), QStringLiteral("X-Regular"));
    const QImage group = testing::shownInWindow(*table->viewport());
    const QRect hug = table->highlightRect(0);
    EXPECT_EQ(group.pixelColor(QPoint(hug.center().x(), hug.top()) * ratio).rgb(), highlight);
    EXPECT_NE(group.pixelColor(QPoint(hug.center().x(), groupRow.top()) * ratio).rgb(), highlight);
    f.shot("group-menu");
    menu->close();
}

TEST(DuplicatesWindow, FinderKeepsOneWindowAndRecoloursIt)
{
    DuplicatesFixture f;
    fillTwoGroups(f);
    int made = 0;
    const auto factory = duplicatesWindowFactory([&] { return f.services(); }, f.handler, nullptr);
    DuplicateFinder finder([&](DuplicateFinder& opener) {
        ++made;
        return factory(opener);
    });
    finder.showWindow();
    auto* shown = dynamic_cast<DuplicatesWindow*>(finder.window());
    ASSERT_NE(shown, nullptr);
    f.settle(*shown);
    shown->clickCheck(2);
    const int before = f.searches;
    finder.showWindow();
    f.settle(*shown);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(f.searches, before + 1);
    // A new search keeps the choice.
    EXPECT_FALSE(shown->state().selection().empty());

    const Theme previous = Theme::current();
    Theme::setCurrent(Theme::night());
    finder.applyTheme();
    EXPECT_EQ(shown->palette().color(QPalette::Window), toQColor(Theme::night().Base));
    EXPECT_EQ(shown->table()->palette().color(QPalette::Base), toQColor(Theme::night().Base));
    EXPECT_EQ(shown->message().view()->color(), toQColor(Theme::night().Base));
    testing::saveShot(*shown, QStringLiteral("duplicates-night"));
    Theme::setCurrent(previous);

    shown->close();
    EXPECT_FALSE(finder.hasWindow());
    finder.showWindow();
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(finder.window() != nullptr);
    dynamic_cast<DuplicatesWindow*>(finder.window())->close();
}

} // namespace
} // namespace glyphora
