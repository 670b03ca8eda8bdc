// The sidebar's context menus and naming popovers in the running program
// over a temporary library: right-clicking rows offers their commands, and
// each command does its work on the library (tags made, nested, renamed,
// deleted after confirmation, the Quick Collection cleared, fonts activated,
// entries hidden) or reaches the
// part of the program that answers it.

#include "AppLibraryWorld.h"
#include "TestEnvironment.h"
#include "qt/SaveShot.h"
#include "qt/ScriptedDialogs.h"
#include "library/TagStorage.h"
#include "ui/menus/qt/MenuEntryRenderer.h"
#include "sidebar/qt/NewTagDropContainer.h"
#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/SidebarDelegate.h"
#include "sidebar/qt/TagAttachController.h"
#include "ui/controls/qt/TextField.h"
#include "sidebar/qt/TagDragSinkView.h"
#include "sidebar/qt/TagNamingPopovers.h"
#include "storage/Database.h"
#include "storage/repos/TagAttachRepo.h"
#include "import/Importer.h"
#include "backups/qt/BackupSavePanel.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/base/qt/QtConversions.h"
#include "window/MainMenuLayout.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainWindow.h"
#include "window/qt/TitlebarManager.h"
#include "window/qt/ToolsBar.h"
#include "foundation/Preferences.h"
#include "platform/facilities/fontreg/FontRegistry.h"
#include "sidebar/qt/TokenSearchField.h"
#include "search/qt/SearchController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

namespace glyphora {

namespace {

// What the program's file and folder commands were asked.
class RecordedFileCommands final : public SidebarFileCommands {
public:
    void importDirectory() override { calls.push_back("import"); }
    void relocate(const Tag& location) override { calls.push_back("relocate " + location.id()); }
    void revealDirectory(const Tag& location) override { calls.push_back("reveal " + location.id()); }
    void refresh(const Tag& source, std::function<void()> settled) override
    {
        calls.push_back("refresh " + source.id());
        settled();
    }
    void exportFonts(const Tag& tag) override { calls.push_back("export " + tag.id()); }
    void backupTag(const Tag& tag) override { calls.push_back("backup " + tag.id()); }

    std::vector<std::string> calls;
};

struct SidebarCommandWorld : AppLibraryWorld {
    explicit SidebarCommandWorld(const std::function<void()>& prepare = {})
        : AppLibraryWorld(testing::TemporaryLibrary::defaultFonts(), nullptr, prepare)
    {
        window().resize(880, 900);
        EXPECT_TRUE(testing::processEventsUntil([&] { return row(Tag::manual()) >= 0; }));
    }

    SidebarController& controller() const { return factory->sidebarPane()->controller(); }

    // Right-clicks the tag's row (none: the empty space below the rows).
    QMenu* rightClick(const std::optional<Tag>& tag)
    {
        if (!tag) {
            // The empty space below the rows.
            QMenu* menu = controller().contextMenu(-1, {});
            if (menu)
                menu->setAttribute(Qt::WA_DeleteOnClose);
            return menu;
        }
        const int shown = row(*tag);
        EXPECT_GE(shown, 0) << tag->id();
        outline().scrollTo(outline().indexForRow(shown));
        const QPoint point(40, outline().cellRect(outline().indexForRow(shown)).center().y());
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, outline().viewport()->mapToGlobal(point));
        QApplication::sendEvent(outline().viewport(), &event);
        return outline().openContextMenu();
    }

    // The menu's action (in it or its submenus) sending the command, with the title when given.
    static QAction* command(const QMenu& menu, const QString& action, const QString& title = {})
    {
        for (QAction* item : menu.actions()) {
            if (menuEntryAction(item) == action && (title.isEmpty() || item->text() == title))
                return item;
            if (item->menu())
                if (QAction* inner = command(*item->menu(), action, title))
                    return inner;
        }
        return nullptr;
    }

    // Right-clicks the row and chooses the command.
    void choose(const std::optional<Tag>& tag, const QString& action, const QString& title = {})
    {
        QMenu* menu = rightClick(tag);
        ASSERT_TRUE(menu);
        QAction* item = command(*menu, action, title);
        ASSERT_TRUE(item) << action.toStdString() << " " << title.toStdString();
        ASSERT_TRUE(item->isEnabled()) << action.toStdString();
        item->trigger();
        menu->close();
        QApplication::processEvents();
    }

    QLineEdit* nameField() const
    {
        auto* popovers = controller().popovers();
        auto* popover = popovers ? popovers->popover() : nullptr;
        return popover ? popover->popover()->findChild<QLineEdit*>(QStringLiteral("nameField")) : nullptr;
    }

    void typeName(const QString& text)
    {
        QLineEdit* field = nameField();
        ASSERT_TRUE(field);
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }

    // A single click, never taken for the second click of a double click.
    void clickOnce(const Tag& tag, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = outline().cellRect(outline().indexForRow(row(tag)));
        QTest::mouseClick(outline().viewport(), Qt::LeftButton, modifiers, QPoint(cell.left() + 30, cell.center().y()),
                          QApplication::doubleClickInterval() + 50);
    }

    // The log's lines that hold the text, for failure messages.
    std::string logLines(const std::string& text) const
    {
        std::string found;
        for (const auto& line : log.lines())
            if (line.find(text) != std::string::npos)
                found += line + "\n";
        return found;
    }

    bool stored(const Tag& tag) const { return coordinator->tagStorage()->getManagedTag(tag).has_value(); }
    std::size_t count(const Tag& tag) const { return library.storage()->makeContainer(tag)->count(); }
};

} // namespace

TEST(AppSidebarCommands, TagsAreMadeNestedRenamedAndDeletedFromTheMenus)
{
    SidebarCommandWorld w;
    // Empty space: New Tag names a top-level tag.
    w.choose(std::nullopt, QStringLiteral("onCreateTag"));
    ASSERT_TRUE(w.nameField());
    EXPECT_TRUE(w.nameField()->text().isEmpty());
    w.typeName(QStringLiteral("Clients"));
    EXPECT_TRUE(w.stored(Tag::custom("Clients")));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Clients")) >= 0; }));

    // Its row: Create Subtag starts with the parent's name.
    w.choose(Tag::custom("Clients"), QStringLiteral("onCreateSubtag:"));
    ASSERT_TRUE(w.nameField());
    EXPECT_EQ(w.nameField()->text(), QStringLiteral("Clients/"));
    w.typeName(QStringLiteral("Clients/Acme"));
    EXPECT_TRUE(w.stored(Tag::custom("Clients/Acme")));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Clients/Acme")) >= 0; }));
    glyphora::testing::saveShot(w.window(), QStringLiteral("app-sidebar-subtag"));

    // A refused name keeps the popover open with the text.
    w.choose(std::nullopt, QStringLiteral("onCreateTag"));
    w.typeName(QStringLiteral("/"));
    ASSERT_TRUE(w.nameField());
    EXPECT_EQ(w.nameField()->text(), QStringLiteral("/"));
    w.controller().popovers()->popover()->close();

    // Rename Tag opens over the row with the tag's name; the new name is stored.
    w.choose(Tag::custom("Clients/Acme"), QStringLiteral("onRenameTag:"));
    ASSERT_TRUE(w.nameField());
    EXPECT_EQ(w.nameField()->text(), QStringLiteral("Clients/Acme"));
    glyphora::testing::saveShot(w.window(), QStringLiteral("app-sidebar-rename"));
    w.typeName(QStringLiteral("Clients/Globex"));
    EXPECT_TRUE(w.stored(Tag::custom("Clients/Globex")));
    EXPECT_FALSE(w.stored(Tag::custom("Clients/Acme")));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Clients/Globex")) >= 0; }));

    // A double click on a tag's row renames it too.
    w.outline().scrollTo(w.outline().indexForRow(w.row(Tag::custom("Clients/Globex"))));
    const QRect cell = w.outline().cellRect(w.outline().indexForRow(w.row(Tag::custom("Clients/Globex"))));
    QTest::mouseDClick(w.outline().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 30, cell.center().y()));
    QApplication::processEvents();
    ASSERT_TRUE(w.nameField());
    EXPECT_EQ(w.nameField()->text(), QStringLiteral("Clients/Globex"));
    w.controller().popovers()->popover()->close();

    // Delete asks first: cancelled keeps the tag, confirmed removes it and its row.
    {
        testing::ScriptedDialogs dialogs;
        dialogs.press(QStringLiteral("Keep"));
        w.choose(Tag::custom("Clients/Globex"), QStringLiteral("onDeleteTags:"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return dialogs.answersLeft() == 0; }));
        QApplication::processEvents();
        EXPECT_TRUE(w.stored(Tag::custom("Clients/Globex")));
    }
    {
        testing::ScriptedDialogs dialogs;
        dialogs.press(QStringLiteral("Delete"));
        w.choose(Tag::custom("Clients/Globex"), QStringLiteral("onDeleteTags:"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !w.stored(Tag::custom("Clients/Globex")); }));
        EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Clients/Globex")) < 0; }));
        ASSERT_EQ(dialogs.seen().size(), 1u);
    }
    EXPECT_TRUE(w.stored(Tag::custom("Clients")));
}

// Deleting the tag that the list shows, or the tag it is nested in, leaves
// the list showing every font: the title names no tag that is gone.
TEST(AppSidebarCommands, TheTitleLeavesADeletedTag)
{
    SidebarCommandWorld w;
    struct Case {
        const char* shown;
        const char* deleted;
    };
    for (const Case& c : {Case{"Clients", "Clients"}, Case{"Clients/Acme", "Clients"}}) {
        SCOPED_TRACE(std::string(c.shown) + " when deleting " + c.deleted);
        w.choose(std::nullopt, QStringLiteral("onCreateTag"));
        w.typeName(QStringLiteral("Clients/Acme"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Clients/Acme")) >= 0; }));
        w.clickOnce(Tag::custom(c.shown));
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{Tag::custom(c.shown)}; }));
        const QString name = toQString(Tag::custom(c.shown).displayName());
        // The title item makes a new label for a new title: read it afresh.
        auto title = [&] { return w.factory->mainWindow()->titlebar().titleLabel().text(); };
        ASSERT_TRUE(testing::processEventsUntil([&] { return title() == name; }, 3000)) << title().toStdString();

        testing::ScriptedDialogs dialogs;
        dialogs.press(QStringLiteral("Delete"));
        w.choose(Tag::custom(c.deleted), QStringLiteral("onDeleteTags:"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !w.stored(Tag::custom(c.shown)); }));
        EXPECT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{Tag::all()}; }))
            << w.shownTags().front().id();
        EXPECT_TRUE(testing::processEventsUntil([&] { return title() == toQString(Tag::all().displayName()); }, 3000))
            << title().toStdString();
        EXPECT_EQ(w.outline().selectedRowNumbers(), std::set<int>{w.row(Tag::all())});
    }
}

// Renaming a tag to the name of another keeps both as they were, and the
// popover says why under the name, until the name is edited.
TEST(AppSidebarCommands, RenamingATagToANameInUseSaysWhy)
{
    SidebarCommandWorld w;
    for (const char* name : {"Clients", "Partners"}) {
        w.choose(std::nullopt, QStringLiteral("onCreateTag"));
        w.typeName(QString::fromUtf8(name));
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom(name)) >= 0; }));
    }
    w.choose(Tag::custom("Partners"), QStringLiteral("onRenameTag:"));
    ASSERT_TRUE(w.nameField());
    w.typeName(QStringLiteral("Clients"));
    // Nothing changed, and the popover stays with the text as typed.
    EXPECT_TRUE(w.stored(Tag::custom("Partners")));
    EXPECT_TRUE(w.stored(Tag::custom("Clients")));
    ASSERT_TRUE(w.nameField());
    EXPECT_EQ(w.nameField()->text(), QStringLiteral("Clients"));
    auto* popover = w.controller().popovers()->popover()->popover();
    auto* refusal = popover->findChild<QLabel*>(QStringLiteral("nameRefusal"));
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->isVisibleTo(popover));
    EXPECT_TRUE(refusal->text().contains(QStringLiteral("\u201cClients\u201d exists already"))) << refusal->text().toStdString();
    // The popover holds the whole message.
    EXPECT_GE(popover->height(), refusal->mapTo(popover, QPoint(0, refusal->height())).y());
    glyphora::testing::saveShot(*popover, QStringLiteral("app-sidebar-rename-refused"));
    // Editing the name takes the message away; a free name renames.
    QTest::keyClick(w.nameField(), Qt::Key_S);
    EXPECT_FALSE(refusal->isVisibleTo(popover));
    QTest::keyClick(w.nameField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w.stored(Tag::custom("Clientss")));
    EXPECT_FALSE(w.stored(Tag::custom("Partners")));
}

// The rename field holds the tag's whole path; a plain new name renames the
// tag where it is, a typed path moves it, and a leading "/" lifts it to the
// top level.
TEST(AppSidebarCommands, RenamingANestedTagKeepsItUnderItsParentUnlessAPathIsTyped)
{
    SidebarCommandWorld w;
    w.choose(std::nullopt, QStringLiteral("onCreateTag"));
    w.typeName(QStringLiteral("Clients/Acme"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Clients/Acme")) >= 0; }));

    struct Step {
        std::string from;
        QString typed;
        std::string to;
    };
    const std::vector<Step> steps{
        {"Clients/Acme", QStringLiteral("Acme Corp"), "Clients/Acme Corp"},
        {"Clients/Acme Corp", QStringLiteral("Partners/Acme"), "Partners/Acme"},
        {"Partners/Acme", QStringLiteral("/Acme"), "Acme"},
        {"Acme", QStringLiteral("Initech"), "Initech"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.to);
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom(step.from)) >= 0; }));
        w.choose(Tag::custom(step.from), QStringLiteral("onRenameTag:"));
        ASSERT_TRUE(w.nameField());
        EXPECT_EQ(w.nameField()->text(), QString::fromStdString(step.from));
        w.typeName(step.typed);
        EXPECT_TRUE(w.stored(Tag::custom(step.to)));
        EXPECT_FALSE(w.stored(Tag::custom(step.from)));
    }
    // The parent that lost its only child stays.
    EXPECT_TRUE(w.stored(Tag::custom("Clients")));
    EXPECT_FALSE(w.stored(Tag::custom("Acme Corp")));
}

// Add to Filters while a font's detail is open: the detail goes, so that the
// list filtered by the new token is what the user sees.
TEST(AppSidebarCommands, AddToFiltersOverAnOpenDetailShowsTheFilteredList)
{
    SidebarCommandWorld w;
    const auto& router = w.coordinator->router();
    const auto fonts = w.library.fonts();
    ASSERT_FALSE(fonts.empty());
    w.coordinator->overviewCoordinator()->overview->showDetail(fonts.front().id, std::nullopt);
    ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));

    w.choose(Tag::manual(), QStringLiteral("onFilterTags:"), QStringLiteral("Add to Filters"));
    EXPECT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 1; }));
    const auto& filters = w.coordinator->overviewCoordinator()->overview->filters();
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters.front()->predicate().description(), Tag::manual().predicate().description());
}

TEST(AppSidebarCommands, SelectionFilterVisibilityAndClearCommandsReachTheProgram)
{
    SidebarCommandWorld w;
    // Show the inverse of a source.
    w.choose(Tag::manual(), QStringLiteral("onSelectTags:"));
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::inverse(Tag::manual())});

    // Add to Filters puts a token into the toolbar's search field.
    w.choose(Tag::manual(), QStringLiteral("onFilterTags:"), QStringLiteral("Add to Filters"));
    const auto content = w.factory->toolbarSearch()->controller().searchField().content();
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(std::get<Tag>(content.front()), Tag::manual());
    // The token reads the source's title; the field keeps the tag itself.
    EXPECT_EQ(TokenSearchField::tokenTitle(std::get<Tag>(content.front())), QStringLiteral("#Manual Imports"));

    // Hiding a fixed entry from the "all" row's menu removes its row, and back.
    const Tag recent = Tag::recent();
    ASSERT_GE(w.row(recent), 0);
    w.choose(Tag::all(), QStringLiteral("onToggleHiddenTag:"), toQString(recent.displayName()));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(recent) < 0; }));
    const auto hidden = Preferences::shared().stringArray(Preferences::hiddenTags());
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), "#" + recent.id()), hidden.end());
    w.choose(Tag::all(), QStringLiteral("onToggleHiddenTag:"), toQString(recent.displayName()));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(recent) >= 0; }));
    // The Quick Collection, hidden at first, is shown the same way.
    if (w.row(Tag::quickCollection()) < 0)
        w.choose(Tag::all(), QStringLiteral("onToggleHiddenTag:"), toQString(Tag::quickCollection().displayName()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::quickCollection()) >= 0; }));

    // Clearing the Quick Collection empties it.
    const auto fonts = w.library.fonts();
    ASSERT_FALSE(fonts.empty());
    {
        auto db = Database::open();
        TagAttachRepo(db).attach({{Tag::quickCollection().name(), true}}, fonts);
    }
    ASSERT_EQ(w.count(Tag::quickCollection()), fonts.size());
    w.choose(Tag::quickCollection(), QStringLiteral("onClearTag:"));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.count(Tag::quickCollection()) == 0; }));
}

TEST(AppSidebarCommands, FileCommandsGoToTheirHandler)
{
    SidebarCommandWorld w;
    auto files = std::make_shared<RecordedFileCommands>();
    w.factory->sidebarBridge()->setFileCommands(files);
    w.coordinator->tagStorage()->create(Tag::custom("Display"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Display")) >= 0; }));

    w.choose(Tag::custom("Display"), QStringLiteral("onExportFonts:"));
    QMenu* menu = w.rightClick(Tag::custom("Display"));
    ASSERT_TRUE(menu);
    QAction* backup = SidebarCommandWorld::command(*menu, QStringLiteral("onExportTag:"));
    ASSERT_TRUE(backup);
    EXPECT_TRUE(backup->isEnabled());
    glyphora::testing::saveShot(*menu, QStringLiteral("app-sidebar-context-menu"));
    menu->close();
    w.choose(Tag::custom("Display"), QStringLiteral("onExportTag:"));

    // The new button offers Import Fonts, which asks for a folder.
    QTest::mouseClick(&w.factory->sidebarPane()->newButton(), Qt::LeftButton);
    auto* popover = w.controller().popovers()->popover();
    ASSERT_TRUE(popover);
    QAbstractButton* importButton = nullptr;
    for (auto* button : popover->popover()->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Import Fonts"))
            importButton = button;
    ASSERT_TRUE(importButton);
    importButton->click();
    QApplication::processEvents();

    EXPECT_EQ(files->calls, (std::vector<std::string>{"export Display", "backup Display", "import"}));

    // Without a handler the commands do nothing (and say so in the log).
    files.reset();
    w.choose(Tag::custom("Display"), QStringLiteral("onExportFonts:"));
    EXPECT_GT(w.log.count("No handler for sidebar command"), 0);
}

// Back Up Tag... on a nested tag's row offers a file named after the whole
// tag, in the folder of the last backup.
TEST(AppSidebarCommands, BackupTagSuggestsTheTagsFullNameInTheLastBackupFolder)
{
    SidebarCommandWorld w;
    const auto folder = testing::makeTempDir("tag-backups");
    Preferences::shared().set(std::optional<std::string>(folder.string()), Preferences::lastBackupSaveDirectory());
    w.coordinator->tagStorage()->create(Tag::custom("Clients"));
    w.coordinator->tagStorage()->create(Tag::custom("Clients/Acme"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Clients/Acme")) >= 0; }));
    w.choose(Tag::custom("Clients/Acme"), QStringLiteral("onExportTag:"));
    exchange::BackupSavePanel* panel = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<exchange::BackupSavePanel*>(widget); shown && shown->isVisible())
                panel = shown;
        return panel != nullptr;
    }));
    EXPECT_EQ(panel->selectedFiles().value(0),
              QString::fromStdString((folder / "Clients-Acme.glyphora-backup").string()));
    panel->reject();
    Preferences::shared().set(std::optional<std::string>(), Preferences::lastBackupSaveDirectory());
}

TEST(AppSidebarCommands, TheSourceSubmenuListsTheTagsAndMovesBetweenRows)
{
    SidebarCommandWorld w;
    QAction* item = w.factory->mainWindow()->menu().itemWithTag(MenuTags::viewMenu, MenuTags::viewSource);
    ASSERT_TRUE(item && item->menu());
    QMenu& source = *item->menu();
    emit source.aboutToShow();
    ASSERT_TRUE(SidebarCommandWorld::command(source, QStringLiteral("onSelectTag:"),
                                             toQString(Tag::quickCollection().displayName())));

    const int selected = w.row(Tag::all());
    ASSERT_GE(selected, 0);
    const auto next = w.controller().item(selected + 1);
    ASSERT_TRUE(next && next->tag());
    QAction* down = SidebarCommandWorld::command(source, QStringLiteral("onSelectNextTag:"));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    down->trigger();
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{*next->tag()});
    emit source.aboutToShow();
    SidebarCommandWorld::command(source, QStringLiteral("onSelectPrevTag:"))->trigger();
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::all()});
}

// View › Source shows each tag's row with the tag's icon, as the sidebar
// shows it: the program's sources and their inverses, and the locations.
TEST(AppSidebarCommands, TheSourceSubmenuRowsCarryTheTagsIcons)
{
    SidebarCommandWorld w;
    QAction* item = w.factory->mainWindow()->menu().itemWithTag(MenuTags::viewMenu, MenuTags::viewSource);
    ASSERT_TRUE(item && item->menu());
    QMenu& source = *item->menu();
    emit source.aboutToShow();
    for (const Tag& tag : {Tag::all(), Tag::quickCollection(), Tag::active(), Tag::inverse(Tag::quickCollection()),
                           Tag::manual()}) {
        SCOPED_TRACE(tag.id());
        QAction* row = SidebarCommandWorld::command(source, QStringLiteral("onSelectTag:"), toQString(tag.displayName()));
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->icon().isNull());
    }
}

TEST(AppSidebarCommands, ActivateAndDeactivateTheFontsOfARow)
{
    SidebarCommandWorld w;
    // The fonts added by hand; the system's own fonts may join the library
    // meanwhile, and they count as active from the start.
    const auto fonts = w.library.fonts();
    const std::size_t all = fonts.size();
    ASSERT_GT(all, 0u);
    auto activeOfThem = [&] {
        const auto active = w.library.storage()->makeContainer(Tag::active());
        return static_cast<std::size_t>(std::count_if(fonts.begin(), fonts.end(), [&](const ManagedFont& font) {
            return active->index(font.id).has_value();
        }));
    };
    ASSERT_EQ(activeOfThem(), 0u);
    w.choose(Tag::manual(), QStringLiteral("onActivateTags:"));
    EXPECT_TRUE(testing::processEventsUntil([&] { return activeOfThem() == all; })) << activeOfThem() << " of " << all;
    // The activation service deactivates every one of them.
    const std::string deactivated = "Deactivated, success: " + std::to_string(all) + ", failed: 0";
    w.choose(Tag::manual(), QStringLiteral("onDeactivateTags:"));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.log.count(deactivated) == 1; })) << w.logLines("ctivat");
}

// Removing a source that takes its fonts out of the library turns its
// activated fonts off first: no link of ours to them stays for fontconfig.
TEST(AppSidebarCommands, RemovingASourceDeactivatesItsFontsFirst)
{
    SidebarCommandWorld w;
    const auto fonts = w.library.fonts();
    ASSERT_GT(fonts.size(), 0u);
    const std::filesystem::path links = FontRegistry::Locations::standard().persistentFolder;
    auto linkCount = [&] {
        std::error_code error;
        std::size_t count = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(links, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_symlink())
                ++count;
        return count;
    };
    Preferences::shared().set(false, Preferences::preferTemporaryActivation());
    w.choose(Tag::manual(), QStringLiteral("onActivateTags:"));
    // One link per file (a collection's faces share theirs).
    std::set<std::string> files;
    {
        auto db = Database::open(w.library.configuration());
        for (const ManagedFont& font : fonts)
            if (auto file = font.fileURL(*db))
                files.insert(file->string());
    }
    ASSERT_TRUE(testing::processEventsUntil([&] { return linkCount() == files.size(); })) << linkCount();
    // The activation records its fonts after their links are made: its
    // writes end before the library goes with the test.
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("] Activated, success: ") > 0; }));

    // The confirmation, then the removal's progress sheet (its closing
    // leaves the removal running).
    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Remove"));
    dialogs.pressEscape();
    w.choose(Tag::manual(), QStringLiteral("onDeleteTags:"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.library.fonts().empty(); }, 10000));
    EXPECT_TRUE(testing::processEventsUntil([&] { return linkCount() == 0; }, 10000)) << linkCount();
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.log.count("] Deactivated, success: ") > 0; }));
}

} // namespace glyphora

namespace glyphora {

TEST(AppSidebarState, AltClickOnTheSelectedRowShowsItsInverse)
{
    SidebarCommandWorld w;
    w.clickOnce(Tag::manual());
    ASSERT_EQ(w.shownTags(), std::vector<Tag>{Tag::manual()});
    // Alt on the row already selected: the inverse, on the same row.
    for (int repeat = 0; repeat < 2; ++repeat) {
        w.clickOnce(Tag::manual(), Qt::AltModifier);
        EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::inverse(Tag::manual())}) << repeat;
        EXPECT_EQ(w.outline().selectedRowNumbers(), std::set<int>{w.row(Tag::manual())});
        TagCellView* cell = w.factory->sidebarPane()->delegate().existingTagCell(
            w.outline().indexForRow(w.row(Tag::manual())));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->state().selection(), TagCellState::Selection::secondary);
    }
    // A plain click shows the source again.
    w.clickOnce(Tag::manual());
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::manual()});
}

TEST(AppSidebarState, OpenAndClosedRowsSurviveARestart)
{
    SidebarCommandWorld w;
    const Tag parent = Tag::custom("Clients");
    const Tag child = Tag::custom("Clients/Acme");
    w.coordinator->tagStorage()->create(parent);
    w.coordinator->tagStorage()->create(child);
    // Tags with children start open.
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(child) >= 0; }));

    auto toggle = [&] {
        w.outline().scrollTo(w.outline().indexForRow(w.row(parent)));
        const QRect triangle = w.outline().disclosureRect(w.outline().indexForRow(w.row(parent)));
        ASSERT_FALSE(triangle.isEmpty());
        QTest::mouseClick(w.outline().viewport(), Qt::LeftButton, Qt::NoModifier, triangle.center());
    };
    toggle();
    EXPECT_LT(w.row(child), 0);
    const auto collapsed = Preferences::shared().stringArray(Preferences::collapsedTags());
    EXPECT_NE(std::find(collapsed.begin(), collapsed.end(), parent.name()), collapsed.end());

    w.restart();
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(parent) >= 0; }));
    EXPECT_LT(w.row(child), 0);
    EXPECT_FALSE(w.outline().isExpanded(w.outline().indexForRow(w.row(parent))));

    toggle();
    EXPECT_GE(w.row(child), 0);
    w.restart();
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(parent) >= 0; }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(child) >= 0; }));
    EXPECT_TRUE(Preferences::shared().stringArray(Preferences::collapsedTags()).empty());
}

} // namespace glyphora

namespace glyphora {

TEST(AppToolbarDrop, FontsDroppedOnTheToolbarTargetGetItsTagAndLoseItWithAlt)
{
    SidebarCommandWorld w;
    TagDragSinkView* target = w.factory->toolbarDrop()->view();
    ASSERT_TRUE(target);
    EXPECT_TRUE(w.factory->mainWindow()->tools().isAncestorOf(target));
    // Sent events carry no drag source: stand in for a drag of this program,
    // the only one the target takes fonts from.
    QObject dragOwner;
    target->dragSourceOf = [&dragOwner](const QDropEvent&) -> QObject* { return &dragOwner; };
    w.coordinator->tagStorage()->create(Tag::custom("Display"));
    // The target menu lists the user's tags as the sidebar nests them.
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Display")) >= 0; }));
    const auto nodes = w.factory->toolbarDrop()->userTagNodes();
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(),
                            [](const auto& node) { return node->tag() == Tag::custom("Display"); }));
    target->sink().selectTag(Tag::custom("Display"));

    const auto fonts = w.library.fonts();
    ASSERT_GE(fonts.size(), 2u);
    auto drop = [&](Qt::KeyboardModifiers modifiers) {
        auto data = std::make_unique<QMimeData>();
        FontItemDescriptor item;
        item.fontIDs = {fonts[0].id, fonts[1].id};
        item.primaryID = fonts[0].id;
        setFontItems(*data, {item});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &event);
    };
    drop(Qt::NoModifier);
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.count(Tag::custom("Display")) == 2; }));
    drop(Qt::AltModifier);
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.count(Tag::custom("Display")) == 0; }));
    Preferences::shared().set(std::nullopt, Preferences::dragSinkTargetTag());
}

// Without a target tag, a drop opens the font menus' own quick attach beside
// the target: the same tags offered, and the chosen ones written to every
// dropped font in one request.
TEST(AppToolbarDrop, FontsDroppedWithoutATargetTagGoToTheFontMenusQuickAttach)
{
    SidebarCommandWorld w;
    TagDragSinkView* target = w.factory->toolbarDrop()->view();
    ASSERT_TRUE(target);
    QObject dragOwner;
    target->dragSourceOf = [&dragOwner](const QDropEvent&) -> QObject* { return &dragOwner; };
    Preferences::shared().set(std::nullopt, Preferences::dragSinkTargetTag());
    w.coordinator->tagStorage()->create(Tag::custom("Display"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Display")) >= 0; }));

    const auto fonts = w.library.fonts();
    ASSERT_GE(fonts.size(), 2u);
    auto data = std::make_unique<QMimeData>();
    FontItemDescriptor item;
    item.fontIDs = {fonts[0].id, fonts[1].id};
    item.primaryID = fonts[0].id;
    setFontItems(*data, {item});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);

    TagAttachController* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        // The popover's frame: a window of its own beside the main window.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != &w.window())
                if (auto* found = top->findChild<TagAttachController*>())
                    editor = found;
        return editor != nullptr;
    }));
    EXPECT_TRUE(editor->state().isTargetingMultiple);
    EXPECT_TRUE(std::find(editor->state().availableTags.begin(), editor->state().availableTags.end(),
                          Tag::custom("Display")) != editor->state().availableTags.end());
    // Return takes the suggested tag, Return on the empty field ends the
    // edit; the popover (and its editor) may go as soon as it ends.
    QPointer<TagAttachController> held(editor);
    QTest::keyClicks(&editor->inputField(), QStringLiteral("disp"));
    QTest::keyClick(&editor->inputField(), Qt::Key_Return);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->state().attachedTags.contains(Tag::custom("Display")));
    QTest::keyClick(&held->inputField(), Qt::Key_Return);
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.count(Tag::custom("Display")) == 2; }));
}

} // namespace glyphora

namespace glyphora {

namespace {

// The system's own DejaVu faces added by hand to the library, in place: the
// "System" source lists them, "User" the fixture fonts.
void importSystemFaces()
{
    std::vector<PreCandidate> candidates;
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator("/usr/share/fonts/truetype/dejavu", ignored))
        if (entry.path().extension() == ".ttf")
            candidates.push_back({entry.path(), {}, false});
    ASSERT_FALSE(candidates.empty()) << "no DejaVu faces under /usr/share/fonts/truetype/dejavu";
    Importer importer({});
    importer.import(candidates, nullptr, false, Importer::ImportType::explicitly);
}

// Every tag row, as drawn, names its own tag (the row that shows an inverse
// selection, the inverse); only the row that shows the selection (`shown`,
// as `selection`) has a count, that of its own tag's fonts.
void expectRowsShowTheirOwnTags(SidebarCommandWorld& w, const Tag& shown, TagCellState::Selection selection)
{
    SidebarDelegate& delegate = w.factory->sidebarPane()->delegate();
    int countedRows = 0;
    for (int row = 0; row < w.outline().numberOfRows(); ++row) {
        const QModelIndex index = w.outline().indexForRow(row);
        const auto node = w.outline().sidebarModel()->node(index);
        if (!node || !node->tag())
            continue;
        const Tag& tag = *node->tag();
        SCOPED_TRACE("row " + std::to_string(row) + " of " + tag.id());
        // The cell as the row's first paint makes it.
        TagCellView* cell = delegate.tagCell(index);
        ASSERT_TRUE(cell);
        const TagCellState& state = cell->state();
        const bool isShown = tag == shown;
        const Tag named = isShown && selection == TagCellState::Selection::secondary ? SidebarCoordinator::counterpart(tag)
                                                                                     : tag;
        EXPECT_EQ(state.title(), named.displayName());
        EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString().toStdString(), named.displayName());
        EXPECT_EQ(state.selection(), isShown ? selection : TagCellState::Selection::none);
        if (isShown) {
            ++countedRows;
            // The count of the row's own tag's fonts, an inverse's too.
            EXPECT_TRUE(testing::processEventsUntil(
                [&] { return state.countText() == std::to_string(w.count(tag)); }, 5000))
                << state.countText().value_or("no count") << " for " << w.count(tag);
        } else {
            EXPECT_FALSE(state.countText()) << *state.countText();
        }
    }
    EXPECT_EQ(countedRows, 1);
}

} // namespace

// "User" and "System" are each other's inverses and both have rows: the row
// of the one that is not selected reads as itself after a start, a restart
// and a new tag, never as the selected one with a count of its own.
TEST(AppSidebarRows, EachSourceRowShowsItsOwnTitleAndCountAcrossRestarts)
{
    SidebarCommandWorld w(importSystemFaces);
    const Tag user = Tag::user();
    const Tag system = Tag::inverse(Tag::user());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(user) >= 0 && w.row(system) >= 0; }));
    ASSERT_GT(w.count(user), 0u);
    ASSERT_GT(w.count(system), 0u);

    for (const Tag& chosen : {user, system}) {
        SCOPED_TRACE(chosen.id());
        w.clickOnce(chosen);
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{chosen}; }));
        expectRowsShowTheirOwnTags(w, chosen, TagCellState::Selection::primary);

        w.restart();
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{chosen}; }));
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::manual()) >= 0; }));
        expectRowsShowTheirOwnTags(w, chosen, TagCellState::Selection::primary);
        glyphora::testing::saveShot(w.window(), QStringLiteral("app-sidebar-rows-after-restart"));
    }

    // A new tag rebuilds the rows.
    w.choose(std::nullopt, QStringLiteral("onCreateTag"));
    w.typeName(QStringLiteral("Headlines"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Headlines")) >= 0; }));
    expectRowsShowTheirOwnTags(w, system, TagCellState::Selection::primary);
}

// A row selected by a command, not a click, shows its count and reads as the
// inverse when the command chose the inverse.
TEST(AppSidebarRows, ARowSelectedByACommandShowsItsCountAndLook)
{
    SidebarCommandWorld w;
    const Tag headlines = Tag::custom("Headlines");
    w.choose(std::nullopt, QStringLiteral("onCreateTag"));
    w.typeName(QStringLiteral("Headlines"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(headlines) >= 0; }));
    w.clickOnce(Tag::all());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{Tag::all()}; }));
    QApplication::setActiveWindow(&w.window());
    w.window().activateWindow();

    // Ctrl+Shift+Down: the next row.
    const auto next = w.controller().item(w.row(Tag::all()) + 1);
    ASSERT_TRUE(next && next->tag());
    w.outline().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&w.outline(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{*next->tag()}; }));
    expectRowsShowTheirOwnTags(w, *next->tag(), TagCellState::Selection::primary);

    // Alt with the digit the Source menu gives "User".
    QAction* sourceItem = w.factory->mainWindow()->menu().itemWithTag(MenuTags::viewMenu, MenuTags::viewSource);
    ASSERT_TRUE(sourceItem && sourceItem->menu());
    emit sourceItem->menu()->aboutToShow();
    QAction* userItem = SidebarCommandWorld::command(*sourceItem->menu(), QStringLiteral("onSelectTag:"),
                                                     toQString(Tag::user().displayName()));
    ASSERT_TRUE(userItem);
    const QKeySequence userKey = userItem->shortcut();
    emit sourceItem->menu()->aboutToHide();
    ASSERT_EQ(userKey.count(), 1);
    QApplication::processEvents();
    QTest::keyClick(&w.outline(), Qt::Key(userKey[0].key()), userKey[0].keyboardModifiers());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{Tag::user()}; }));
    expectRowsShowTheirOwnTags(w, Tag::user(), TagCellState::Selection::primary);

    // The context menu's "Show Fonts Without Headlines": the inverse on the tag's row.
    w.choose(headlines, QStringLiteral("onSelectTags:"));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return w.shownTags() == std::vector<Tag>{Tag::inverse(headlines)}; }));
    expectRowsShowTheirOwnTags(w, headlines, TagCellState::Selection::secondary);

    // The keyboard in the sidebar: Up selects the row above.
    const int above = w.row(headlines) - 1;
    const auto aboveNode = w.controller().item(above);
    ASSERT_TRUE(aboveNode);
    w.outline().setCurrentIndex(w.outline().indexForRow(w.row(headlines)));
    if (aboveNode->tag()) {
        QTest::keyClick(&w.outline(), Qt::Key_Up);
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return w.shownTags() == std::vector<Tag>{*aboveNode->tag()}; }));
        expectRowsShowTheirOwnTags(w, *aboveNode->tag(), TagCellState::Selection::primary);
    }
}

} // namespace glyphora
