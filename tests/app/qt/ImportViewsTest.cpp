// The import views offscreen: the import menus and their actions over a
// recording coordinator and scripted panels, the drop message and drop of
// the main view, and the refresh alert with its relink offer.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "ShownAlerts.h"
#include "SidebarChoosing.h"
#include "TestEnvironment.h"
#include "app/LocationFlows.h"
#include "app/qt/ImportChooser.h"
#include "app/qt/MainViewDrops.h"
#include "backups/qt/BackupOpenPanel.h"
#include "locations/FileAccessRequesting.h"
#include "locations/StorageManager.h"
#include "foundation/Preferences.h"
#include "base/dispatch/MainQueue.h"
#include "qt/SaveShot.h"
#include "remote/RemoteConfigurator.h"
#include "catalogue/qt/SyncOptionsDialog.h"
#include "ui/alerts/qt/Alerter.h"
#include "window/MainMenuLayout.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainViewController.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RecordingImportHandler final : public ImportHandler {
public:
    std::vector<std::string> calls;
    bool isImported(const Tag&) override { return false; }
    void importFontBook() override { calls.push_back("importFontBook"); }
    void importDirectory(const fs::path& url, DirectoryOptions options, const std::optional<std::string>&) override
    {
        calls.push_back("import " + url.string() + " " + std::to_string(options.rawValue));
    }
    void relocate(const Tag& tag, const fs::path& to) override { calls.push_back("relocate " + tag.id() + " " + to.string()); }
    std::map<std::string, fs::path> folders;
    std::optional<fs::path> directoryURL(const Tag& tag) override
    {
        const auto found = folders.find(tag.id());
        return found == folders.end() ? std::nullopt : std::optional<fs::path>(found->second);
    }
    void importFiles(const std::vector<fs::path>& files) override
    {
        std::string call = "files";
        for (const auto& file : files)
            call += " " + file.string();
        calls.push_back(call);
    }
};

// Answers every request at once with the scripted folders.
class ScriptedPanel final : public FileAccessRequesting {
public:
    std::vector<fs::path> answer;
    DirectoryOptions options = DirectoryOptions(3);
    std::vector<FileAccessRequest> requests;
    void requestAccess(const FileAccessRequest& request, Completion completion) override
    {
        requests.push_back(request);
        DispatchQueue::main().async([completion, answer = answer, options = options] { completion(answer, options); });
    }
};

class ImportChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::shared().set(false, Preferences::importSystemFonts());
        Preferences::shared().set({}, Preferences::hiddenTags());
    }
    void TearDown() override
    {
        Preferences::shared().set(false, Preferences::importSystemFonts());
        Preferences::shared().set({}, Preferences::hiddenTags());
    }

    std::shared_ptr<RecordingImportHandler> handler = std::make_shared<RecordingImportHandler>();
    std::shared_ptr<ScriptedPanel> panel = std::make_shared<ScriptedPanel>();
    ImportChooser chooser{handler, [] { return nullptr; }, nullptr, [this](QWidget*) { return panel; }};
};

QAction* actionFor(QMenu& menu, ImportSourceItem::Action action)
{
    for (QAction* item : menu.actions())
        if (ImportChooser::actionOf(*item) == action)
            return item;
    return nullptr;
}

// A dropped file URL holding "%00" names another file than the system would
// open: the drop leaves it out as the instance socket does.
TEST(MainViewDropsFiles, PathsWithANulAreLeftOut)
{
    const auto folder = std::filesystem::canonical(glyphora::testing::makeTempDir("drops"));
    glyphora::testing::writeFile(folder / "named.otf", "font");
    glyphora::testing::writeFile(folder / "good.otf", "font");
    const std::string base = "file://" + folder.string();
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"),
                 QByteArray::fromStdString(base + "/named.otf%00.txt\r\n" + base + "/good.otf\r\n"));
    EXPECT_EQ(MainViewDrops::localFiles(data), (std::vector<std::filesystem::path>{folder / "good.otf"}));
}

TEST_F(ImportChooserTest, TheMenusListTheSourcesAndOnlyTheFileCopyHasTheShortcutAndTags)
{
    std::unique_ptr<QMenu> sidebar(chooser.makeMenu(false, false));
    std::unique_ptr<QMenu> file(chooser.makeMenu(true, true));
    ASSERT_EQ(sidebar->actions().size(), 6);
    ASSERT_EQ(file->actions().size(), 9);
    int visible = 0;
    for (QAction* action : sidebar->actions())
        visible += action->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 4); // folder, separator, Google Fonts, Font Book
    EXPECT_EQ(file->actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_TRUE(sidebar->actions()[0]->shortcut().isEmpty());
    EXPECT_EQ(file->actions()[8]->text(), QStringLiteral("Tags"));
    ASSERT_TRUE(file->actions()[8]->menu());
}

TEST_F(ImportChooserTest, ChosenFontFilesAndBackupsGoWhereTheyBelong)
{
    // The dialog answers at once with what the test scripted, and records what it was asked.
    std::vector<ImportChooser::FileChoice> asked;
    std::vector<fs::path> answer;
    chooser.setFileChooser([&](QWidget*, const ImportChooser::FileChoice& choice,
                               std::function<void(std::vector<fs::path>)> chosen) {
        asked.push_back(choice);
        if (!answer.empty())
            chosen(answer);
    });
    std::vector<fs::path> restored;
    chooser.setBackupRestorer([&](const fs::path& file) { restored.push_back(file); });
    std::unique_ptr<QMenu> file(chooser.makeMenu(true, true));
    QAction* files = actionFor(*file, ImportSourceItem::Action::importFiles);
    ASSERT_TRUE(files);
    ASSERT_TRUE(files->isEnabled());

    answer = {"/srv/a.otf", "/srv/b.ttf"};
    files->trigger();
    EXPECT_EQ(handler->calls, std::vector<std::string>{"files /srv/a.otf /srv/b.ttf"});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].multiple);
    // Font files in either case of their extension, and anything else on request.
    ASSERT_EQ(asked[0].nameFilters.size(), 2);
    EXPECT_TRUE(asked[0].nameFilters[0].contains(QStringLiteral("*.otf")));
    EXPECT_TRUE(asked[0].nameFilters[0].contains(QStringLiteral("*.TTF")));
    EXPECT_TRUE(asked[0].nameFilters[0].contains(QStringLiteral("*.woff2")));
    EXPECT_TRUE(asked[0].nameFilters[1].contains(QStringLiteral("(*)")));

    // A cancelled dialog imports nothing.
    answer.clear();
    files->trigger();
    EXPECT_EQ(handler->calls.size(), 1u);

    // Import Backup hands the one file to the restore, never to the import.
    QMenu* tags = file->actions()[8]->menu();
    QAction* backup = actionFor(*tags, ImportSourceItem::Action::importTags);
    ASSERT_TRUE(backup);
    const fs::path chosen = fs::canonical(testing::makeTempDir("chosen-backup")) / "Tags.glyphora-backup";
    testing::writeFile(chosen, "{}");
    backup->trigger();
    exchange::BackupOpenPanel* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<exchange::BackupOpenPanel*>(widget); shown && shown->isVisible())
            panel = shown;
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(panel->nameFilters().front(), QStringLiteral("Glyphora Backup (*.glyphora-backup)"));
    panel->selectFile(QString::fromStdString(chosen.string()));
    static_cast<QDialog*>(panel)->accept();
    drainMainQueue([&] { return !restored.empty(); }, 5000ms);
    EXPECT_EQ(restored, std::vector<fs::path>{chosen});
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(handler->calls.size(), 1u);
}

TEST_F(ImportChooserTest, GoogleFontsOpensTheSyncOptionsWhileThereIsNoRemoteLocation)
{
    // Without a configurator nothing opens and the answer is no.
    std::optional<bool> heard;
    chooser.presentSyncOptions([&](bool handed) { heard = handed; });
    EXPECT_EQ(heard, std::optional<bool>(false));

    chooser.setRemoteConfigurator(std::make_shared<RemoteConfigurator>(nullptr, nullptr, std::weak_ptr<RemoteImporter>()));
    std::unique_ptr<QMenu> file(chooser.makeMenu(true, true));
    QAction* google = actionFor(*file, ImportSourceItem::Action::toggleGoogle);
    ASSERT_TRUE(google);
    EXPECT_TRUE(google->isVisible());
    EXPECT_FALSE(google->isChecked());
    google->trigger();
    SyncOptionsDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<SyncOptionsDialog*>(widget); shown && shown->isVisible())
            dialog = shown;
    ASSERT_TRUE(dialog);
    dialog->reject();
}

TEST_F(ImportChooserTest, FontBookShowsMixedWhileHiddenAndChoosingItShowsItAgain)
{
    Preferences::shared().set(true, Preferences::importSystemFonts());
    Preferences::shared().set({"#//font-book"}, Preferences::hiddenTags());
    std::unique_ptr<QMenu> file(chooser.makeMenu(true, true));
    QAction* fontBook = actionFor(*file, ImportSourceItem::Action::toggleFontBook);
    ASSERT_TRUE(fontBook);
    emit file->aboutToShow();
    EXPECT_TRUE(fontBook->property("mixed").toBool());
    EXPECT_FALSE(fontBook->isChecked());

    fontBook->trigger();
    EXPECT_TRUE(Preferences::shared().stringArray(Preferences::hiddenTags()).empty());
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::importSystemFonts()));
    EXPECT_TRUE(handler->calls.empty());
    emit file->aboutToShow();
    EXPECT_FALSE(fontBook->property("mixed").toBool());
    EXPECT_TRUE(fontBook->isChecked());

    // Off: choosing it turns the source on through the coordinator.
    Preferences::shared().set(false, Preferences::importSystemFonts());
    fontBook->trigger();
    EXPECT_EQ(handler->calls, std::vector<std::string>{"importFontBook"});
}

TEST_F(ImportChooserTest, ChosenFoldersAreImportedInOrderWithThePanelsOptions)
{
    panel->answer = {"/srv/a", "/srv/b", "/srv/c"};
    std::unique_ptr<QMenu> file(chooser.makeMenu(true, true));
    file->actions()[0]->trigger();
    drainMainQueue([&] { return handler->calls.size() == 3; }, 5000ms);
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"import /srv/a 3", "import /srv/b 3", "import /srv/c 3"}));
    ASSERT_EQ(panel->requests.size(), 1u);
    EXPECT_EQ(panel->requests[0].startDir.kind, StartDir::Kind::last);
    EXPECT_TRUE(panel->requests[0].allowsMultiple);
    EXPECT_EQ(panel->requests[0].prompt, "Import");

    // The relink panel relocates the location to the one folder chosen.
    handler->calls.clear();
    panel->answer = {"/srv/moved"};
    chooser.relocate(Tag::fromDirectoryPath("/srv/old"));
    drainMainQueue([&] { return !handler->calls.empty(); }, 5000ms);
    EXPECT_EQ(handler->calls, std::vector<std::string>{"relocate //srv/old /srv/moved"});
    EXPECT_FALSE(panel->requests.back().allowsMultiple);
}

// The relink panel opens where the location's folder was, warns that fonts
// missing from the chosen folder leave the library, and a cancel relinks
// nothing.
TEST_F(ImportChooserTest, TheRelinkPanelStartsAtTheLocationsFolderAndWarns)
{
    const fs::path root = fs::canonical(testing::makeTempDir("relink-start"));
    fs::create_directories(root / "Kept" / "Fonts");
    handler->folders = {{"//kept", root / "Kept" / "Fonts"}, {"//gone", root / "Kept" / "Moved" / "Fonts"}};
    struct Case {
        const char* tag;
        StartDir::Kind kind;
        fs::path start;
    };
    const Case cases[] = {
        {"//kept", StartDir::Kind::dir, root / "Kept" / "Fonts"},
        // A folder that is gone: the nearest folder above it that is not.
        {"//gone", StartDir::Kind::dir, root / "Kept"},
        // No folder recorded: the folder last used.
        {"//unknown", StartDir::Kind::last, {}},
    };
    testing::LogCapture log;
    panel->answer = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        chooser.relocate(Tag::directory(c.tag));
        ASSERT_FALSE(panel->requests.empty());
        const FileAccessRequest& request = panel->requests.back();
        EXPECT_EQ(request.startDir.kind, c.kind);
        EXPECT_EQ(request.startDir.url, c.start);
        EXPECT_EQ(request.title, "");
        EXPECT_EQ(request.prompt, "Import");
        EXPECT_NE(request.message.find("Imported fonts that are not stored in the chosen folder will be removed "
                                       "from Glyphora."),
                  std::string::npos)
            << request.message;
    }
    drainMainQueue([&] { return log.count("Did not select folder to relocate") == std::size(cases); }, 5000ms);
    EXPECT_EQ(log.count("Did not select folder to relocate"), std::size(cases));
    EXPECT_TRUE(handler->calls.empty());
}

// The drop handler's delegate as the coordinator is, minus the import.
class DropViewDelegate final : public ImportDropHandler::Delegate {
public:
    std::vector<ImportDropHandler::DraggingType> types;
    std::vector<std::vector<fs::path>> opened;
    void setDraggingType(ImportDropHandler::DraggingType type) override { types.push_back(type); }
    void open(const std::vector<fs::path>& urls, const std::optional<Tag>&) override { opened.push_back(urls); }
};

TEST(MainViewDrops, AHoveringDragShowsWhatItWouldImportAndTheDropImportsIt)
{
    const fs::path root = fs::canonical(testing::makeTempDir("main-drops"));
    fs::create_directories(root / "Fonts");
    auto delegate = std::make_shared<DropViewDelegate>();
    auto handler = std::make_shared<ImportDropHandler>(delegate, nullptr);
    QWidget content;
    content.resize(600, 400);
    content.show();
    MainViewDrops drops(content, handler);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((root / "Fonts").string())),
                  QUrl::fromLocalFile(QString::fromStdString((root / "Fonts" / ".." / "Fonts").string())),
                  QUrl(QStringLiteral("https://example.com/font.ttf"))});
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&content, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(delegate->types, std::vector<ImportDropHandler::DraggingType>{ImportDropHandler::DraggingType::folder});

    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&content, &drop);
    EXPECT_EQ(delegate->types.back(), ImportDropHandler::DraggingType::none);
    // Only the local folder, once.
    EXPECT_EQ(delegate->opened, std::vector<std::vector<fs::path>>{{root / "Fonts"}});
    EXPECT_TRUE(handler->accessedURLs().empty());
}

TEST(RefreshAlert, OffersToRelinkADirectoryLocation)
{
    QWidget window;
    window.resize(700, 500);
    window.show();
    LocationFlows::Members members;
    members.alerter = std::make_shared<Alerter>([&]() -> QWidget* { return &window; });
    auto flows = LocationFlows::make(std::move(members));
    std::vector<std::string> asked;
    flows->askRelocation = [&](const Tag& tag) { asked.push_back(tag.id()); };

    flows->showRefreshError(Tag::fromDirectoryPath("/media/al/Fonts"));
    auto* dialog = window.findChild<QDialog*>();
    ASSERT_TRUE(dialog);
    testing::saveShot(*dialog, QStringLiteral("refresh-alert"));
    QPushButton* relink = nullptr;
    for (auto* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Relink Location"))
            relink = button;
    ASSERT_TRUE(relink);
    relink->click();
    drainMainQueue([&] { return !asked.empty(); }, 5000ms);
    EXPECT_EQ(asked, std::vector<std::string>{"//media/al/Fonts"});
}

TEST(ImportInTheProgram, FileImportIsInstalledAndAFolderDroppedOnTheMainViewBecomesALocation)
{
    AppLibraryWorld world;
    QAction* add = world.factory->mainWindow()->menu().itemWithTag(MenuTags::fileMenu, MenuTags::importSources);
    ASSERT_TRUE(add && add->menu());
    ASSERT_EQ(add->menu()->actions().size(), 9);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(add->menu()->actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));

    const fs::path folder = fs::canonical(testing::makeTempDir("dropped")) / "Dropped";
    testing::copyFont("GlyphoraTestWide-Regular.ttf", folder);
    QWidget& mainView = world.factory->mainWindow()->mainView();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.string()))});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&mainView, &enter);
    ASSERT_TRUE(enter.isAccepted());
    // The title strip says what the drop does.
    EXPECT_EQ(world.factory->mainWindow()->mainView().windowTitle(), "Drop to import folder");
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&mainView, &drop);
    EXPECT_NE(world.factory->mainWindow()->mainView().windowTitle(), "Drop to import folder");
    EXPECT_EQ(world.log.count("Importing, 1, urls"), 1u);
    const Tag location = Tag::fromDirectoryPath(folder.string());
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.shownTags() == std::vector<Tag>{location}; }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return world.row(location) >= 0; }));
}

// A linked folder that was moved away: Refresh Location says so and offers
// to relink it; the relink panel opens above the lost folder and warns that
// fonts missing from the chosen folder leave the library.
TEST(ImportInTheProgram, RefreshingAGoneFolderOffersToRelinkIt)
{
    AppLibraryWorld world;
    const fs::path root = fs::canonical(testing::makeTempDir("gone-location"));
    const fs::path folder = root / "Fonts";
    testing::copyFont("GlyphoraTestWide-Regular.ttf", folder);
    // The start-up synchronisation and the folder's import have ended: a
    // refresh meanwhile would only be told that one runs.
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.log.count("Synchronizing done") >= 1; }, 20000));
    const StorageManager::DirectoryOutcome import =
        world.coordinator->storageManager()->importDirectory(folder, DirectoryOptions::defaultOptions);
    ASSERT_TRUE(testing::processEventsUntil([&] { return import.job.isSettled(); }));
    const Tag location = Tag::fromDirectoryPath(folder.string());
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.row(location) >= 0; }));
    fs::remove_all(folder);

    // Refresh Location in the row's menu.
    testing::chooseInSidebar(world, location, QStringLiteral("onRefreshDirectory:"));
    QDialog* alert = testing::shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(testing::alertText(*alert).contains(QStringLiteral("Could not refresh location")))
        << testing::alertText(*alert).toStdString();
    ASSERT_TRUE(testing::pressAlertButton(*alert, QStringLiteral("Relink Location")));

    QFileDialog* panel = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                panel = dialog;
        return panel != nullptr;
    }));
    EXPECT_EQ(fs::path(panel->directory().absolutePath().toStdString()), root);
    QStringList texts;
    for (const QLabel* label : panel->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Imported fonts that are not stored in the chosen folder will be "
                                             "removed from Glyphora.")))
        << texts.join(QLatin1Char('|')).toStdString();
    panel->reject();
    EXPECT_TRUE(testing::processEventsUntil([&] { return world.log.count("Did not select folder to relocate") == 1; }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return world.row(location) >= 0; }));
}

} // namespace
} // namespace glyphora
