// The program's own help, welcome and About over a temporary library, with no
// content or update server configured and no network: F1, the welcome page
// (on demand and at the first start of a fresh home) and About show pages
// that ship with the program; Check for Updates says that updates come from
// the package manager; the question before a manual import offers its own
// help page and "Do not ask again", and asks again unless that was ticked;
// "Show Data Folder" and Manage Layouts' "Show Folder" hand their folder to the
// desktop's folder handler and say so when it fails.

#include "AppLibraryWorld.h"
#include "FolderHandler.h"
#include "ImportFixtures.h"
#include "TestEnvironment.h"
#include "app/qt/PairingStudioMember.h"
#include "app/qt/ShellMainWindow.h"
#include "app/qt/SupportToolsProgram.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingToolbar.h"
#include "pairing/qt/PairingWindow.h"
#include "preview/qt/TextLayoutsDialog.h"
#include "platform/facilities/desktop/ItemRevealing.h"
#include "base/paths/Paths.h"
#include "qt/SaveShot.h"
#include "settings/qt/GeneralSettingsController.h"
#include "support/HelpPages.h"
#include "support/SystemInfo.h"
#include "support/qt/AboutWindow.h"
#include "support/qt/HelpCenter.h"
#include "support/qt/HelpWindow.h"
#include "support/qt/IntroWindow.h"
#include "support/qt/SupportServices.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainViewController.h"
#include "window/qt/OverviewGridController.h"
#include "lists/qt/GridController.h"
#include "ui/grid/qt/GridView.h"
#include "library/MainStorage.h"
#include "library/Container.h"
#include "navigation/Router.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// Neither server is configured while it lives, as in a fresh home.
struct NoServers {
    NoServers()
    {
        Preferences::shared().set(std::string(), Preferences::contentServerURL());
        Preferences::shared().set(std::string(), Preferences::updateServerURL());
    }
};

// The visible alert dialog in front; null when none shows. Other dialogs (a
// manager window the test opened) are not alerts.
QDialog* shownDialog()
{
    const auto isAlert = [](QDialog* dialog) {
        return dialog && dialog->isVisible() && dialog->findChild<QWidget*>(QStringLiteral("alertTitle"));
    };
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()); isAlert(modal))
        return modal;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); isAlert(dialog))
            return dialog;
    return nullptr;
}

// Runs `answer` on the next alert once it shows, whether it runs its own
// loop (no window to attach to) or shows as a sheet: a timer looks for it,
// so that an alert that opens inside another wait is answered too.
struct AlertWatch {
    bool came = false;
    // The alert was answered, or none came within the wait.
    bool done = false;
};
std::shared_ptr<AlertWatch> whenAlertShows(std::function<void(QDialog&)> answer, int waitMs = 10000)
{
    auto watch = std::make_shared<AlertWatch>();
    auto* timer = new QTimer;
    timer->setInterval(20);
    auto deadline = std::make_shared<QDeadlineTimer>(waitMs);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer), watch, deadline] {
        QDialog* dialog = shownDialog();
        if (!dialog && !deadline->hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog) {
            watch->came = true;
            answer(*dialog);
        }
        watch->done = true;
    });
    timer->start();
    return watch;
}

QPushButton* button(QDialog& dialog, const QString& text)
{
    for (auto* candidate : dialog.findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

QString alertText(QDialog& dialog)
{
    QString text;
    for (auto* label : dialog.findChildren<QLabel*>())
        text += label->text() + QLatin1Char('\n');
    for (auto* list : dialog.findChildren<QPlainTextEdit*>())
        text += list->toPlainText() + QLatin1Char('\n');
    return text;
}

HelpWindow* helpWindow(AppLibraryWorld& world)
{
    return world.factory->helpCenter() ? world.factory->helpCenter()->helpWindow() : nullptr;
}

bool showsArticle(AppLibraryWorld& world, const std::string& article)
{
    HelpWindow* help = helpWindow(world);
    return help && help->isVisible() && help->currentArticle() == article;
}

TEST(AppHelp, F1ShowsTheHelpThatShipsWithTheProgramAndItsLinksLeadOn)
{
    NoServers none;
    AppLibraryWorld world;
    ShellMainWindow& shell = *world.factory->mainWindow();
    QAction* item = shell.menu().itemFor(MenuCommand::showHelp);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F1));
    // No website to open: the item that would only say so is not offered.
    ASSERT_TRUE(shell.menu().itemFor(MenuCommand::showWebsite));
    EXPECT_FALSE(shell.menu().itemFor(MenuCommand::showWebsite)->isVisible());

    item->trigger();
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsArticle(world, "index"); }));
    HelpWindow& help = *helpWindow(world);
    // The page of the program's resources, found from the build tree.
    EXPECT_EQ(fs::path(help.browser()->source().toLocalFile().toStdString()),
              fs::canonical(HelpPages::folder() / "index.html"));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Glyphora Help"));
    const QString contents = help.browser()->toPlainText();
    for (const char* topic : {"Adding fonts", "Tags", "Activating fonts", "Families and duplicates", "Backups",
                              "Keyboard shortcuts"})
        EXPECT_TRUE(contents.contains(QString::fromUtf8(topic))) << topic;
    testing::saveShot(help, "app-help-contents");

    // A link between articles stays in the window; Back returns.
    emit help.browser()->anchorClicked(help.browser()->source().resolved(QUrl(QStringLiteral("shortcuts.html"))));
    EXPECT_EQ(help.currentArticle(), "shortcuts");
    EXPECT_TRUE(help.browser()->toPlainText().contains(QStringLiteral("Ctrl+Alt+S")));
    testing::saveShot(help, "app-help-shortcuts");
    ASSERT_TRUE(help.backButton()->isEnabled());
    help.backButton()->click();
    EXPECT_EQ(help.currentArticle(), "index");
    // Nothing outside the help folder is shown.
    emit help.browser()->anchorClicked(QUrl::fromLocalFile(QStringLiteral("/etc/hostname")));
    EXPECT_EQ(help.currentArticle(), "index");
    help.close();
}

// The shortcuts page says what Ctrl+A does in the font list: it selects the
// shown fonts, and collects them only where a click collects.
TEST(AppHelp, TheShortcutsPageSaysWhatCtrlADoesInTheList)
{
    NoServers none;
    AppLibraryWorld world(testing::TemporaryLibrary::defaultFonts(), nullptr, [] {
        Preferences& prefs = Preferences::shared();
        prefs.set(std::int64_t{0}, Preferences::cellActionPrimary());
        prefs.set(false, Preferences::collapseFamilies());
        Overview::save(Overview::Display::grid, prefs);
    });
    world.factory->mainWindow()->menu().itemFor(MenuCommand::showHelp)->trigger();
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsArticle(world, "index"); }));
    HelpWindow& help = *helpWindow(world);
    emit help.browser()->anchorClicked(help.browser()->source().resolved(QUrl(QStringLiteral("shortcuts.html"))));
    ASSERT_EQ(help.currentArticle(), "shortcuts");
    // The table's cells come a line each: the keys, then what they do.
    QString row;
    const QStringList lines = help.browser()->toPlainText().split(QLatin1Char('\n'));
    for (qsizetype k = 0; k + 1 < lines.size(); ++k)
        if (lines[k].contains(QStringLiteral("Ctrl+Shift+A")))
            row = lines[k + 1];
    EXPECT_TRUE(row.contains(QStringLiteral("Select all shown fonts, or none"))) << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("Quick Collection"))) << row.toStdString();
    help.close();

    auto grid = [&] {
        return dynamic_cast<OverviewGridController*>(world.coordinator->overviewCoordinator()->overview->controller().get());
    };
    auto collected = [&] { return world.library.storage()->makeContainer(Tag::quickCollection())->count(); };
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid() && grid()->gridController().gridView().cellCount() >= 3; }));
    const std::size_t shown = std::size_t(grid()->gridController().gridView().cellCount());
    QApplication::setActiveWindow(&world.window());
    grid()->gridController().gridView().setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid()->gridController().gridView().hasFocus(); }));
    // A click selects: Ctrl+A selects every shown font and collects none.
    QTest::keyClick(&grid()->gridController().gridView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid()->selectedFonts().size(), shown);
    EXPECT_EQ(collected(), 0u);
    QTest::keyClick(&grid()->gridController().gridView(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(grid()->selectedFonts().empty());

    // A click collects: Ctrl+A adds the shown fonts to the Quick Collection.
    Preferences::shared().set(std::int64_t{2}, Preferences::cellActionPrimary());
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid() && grid()->gridController().selection().isCollectionMode; }));
    grid()->gridController().gridView().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&grid()->gridController().gridView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(testing::processEventsUntil([&] { return collected() == shown; })) << collected() << " of " << shown;
    QTest::keyClick(&grid()->gridController().gridView(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(testing::processEventsUntil([&] { return collected() == 0u; }));
    Preferences::shared().set(std::int64_t{0}, Preferences::cellActionPrimary());
}

TEST(AppHelp, AboutShowsTheBuildsVersionTheDataFoldersAndTheLicences)
{
    NoServers none;
    AppLibraryWorld world;
    QAction* item = world.factory->mainWindow()->menu().itemFor(MenuCommand::showAbout);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text().remove(QLatin1Char('&')), QStringLiteral("About Glyphora"));
    item->trigger();
    AboutWindow* about = world.factory->helpCenter()->aboutWindow();
    ASSERT_TRUE(about);
    ASSERT_TRUE(testing::processEventsUntil([&] { return about->isVisible(); }));
    // The version CMake's project gives the build.
    EXPECT_FALSE(SystemInfo::version().empty());
    EXPECT_TRUE(about->versionLabel()->text().contains(QString::fromStdString(SystemInfo::version())))
        << about->versionLabel()->text().toStdString();
    EXPECT_TRUE(about->updatesLabel()->text().contains(QStringLiteral("package manager")));
    QStringList folders;
    for (QLabel* label : about->folderLabels())
        folders << label->text();
    for (const fs::path& folder : {paths::applicationSupport(), paths::config(), paths::logs(), paths::caches()})
        EXPECT_TRUE(folders.contains(QString::fromStdString(folder.string()))) << folder;
    const QString licences = about->licences()->toPlainText();
    for (const char* component : {"Qt 6", "FreeType", "HarfBuzz", "SQLite", "Unicode"})
        EXPECT_TRUE(licences.contains(QString::fromUtf8(component))) << component;
    testing::saveShot(*about, "app-about");
    about->close();
}

TEST(AppHelp, TheWelcomePageShipsWithTheProgramAndOpensAtTheFirstStart)
{
    NoServers none;
    AppLibraryWorld world;
    SupportServices support({});
    // A fresh home: no version was stored before this launch.
    support.showIntroductionAtStartup(0, 1);
    IntroWindow* intro = support.introWindow();
    ASSERT_TRUE(intro);
    ASSERT_TRUE(testing::processEventsUntil([&] { return intro->isVisible(); }));
    EXPECT_TRUE(intro->hasPage());
    EXPECT_TRUE(intro->browser()->toPlainText().contains(QStringLiteral("Welcome to Glyphora")));
    testing::saveShot(*intro, "app-welcome");
    // Its help links open the program's help.
    emit intro->browser()->anchorClicked(QUrl(QStringLiteral("glyphora-help:importing")));
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsArticle(world, "importing"); }));
    helpWindow(world)->close();
    intro->close();

    // From the menu, again; a later start of the same version shows nothing.
    support.showIntroduction(WelcomePage::Trigger::manual);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_TRUE(intro->hasPage());
    intro->close();
    support.showIntroductionAtStartup(1, 1);
    EXPECT_FALSE(intro->isVisible());
}

TEST(AppHelp, WithoutAnUpdateServerUpdatesComeFromThePackageManager)
{
    NoServers none;
    AppLibraryWorld world;
    SupportServices support({});
    support.startUpdates();
    QString said;
    auto watch = whenAlertShows([&](QDialog& alert) {
        said = alertText(alert);
        alert.findChildren<QPushButton*>().front()->click();
    });
    support.checkForUpdates();
    ASSERT_TRUE(testing::processEventsUntil([&] { return watch->done && !shownDialog(); }));
    ASSERT_TRUE(watch->came);
    EXPECT_TRUE(said.contains(QString::fromStdString(SystemInfo::version()))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("package manager"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("updateServerURL"))) << said.toStdString();

    // The automatic check shows off, cannot be turned on, and says why.
    GeneralSettingsController pane(Preferences::shared(), nullptr, nullptr);
    QCheckBox* box = nullptr;
    for (auto* candidate : pane.findChildren<QCheckBox*>())
        if (candidate->text() == QStringLiteral("Check for updates"))
            box = candidate;
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    bool explained = false;
    for (auto* label : pane.findChildren<QLabel*>())
        explained = explained || label->text().contains(QStringLiteral("package manager"));
    EXPECT_TRUE(explained);
}

TEST(AppHelp, TheManualImportQuestionHasItsHelpPageAndAsksAgainUnlessTold)
{
    NoServers none;
    AppLibraryWorld world;
    const auto suppressed = Preferences::shared().stringArray(Preferences::suppressed());
    Preferences::shared().set(Preferences::StringArray{}, Preferences::suppressed());
    QWidget& view = world.factory->mainWindow()->mainView();
    const auto drop = [&](const std::string& name) {
        const fs::path folder = testing::scratchFolder(name);
        const fs::path font = testing::copyFont("GlyphoraTestWide-Regular.ttf", folder);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(font.string()))});
        const QPoint at = view.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &dropped);
    };
    const auto isSuppressed = [] {
        const auto now = Preferences::shared().stringArray(Preferences::suppressed());
        return std::find(now.begin(), now.end(), "import.files") != now.end();
    };

    struct Answer {
        bool tick;
        bool asksAfter;
    };
    int asked = 0;
    for (const Answer answer : {Answer{false, true}, Answer{true, false}}) {
        SCOPED_TRACE(answer.tick ? "ticked" : "not ticked");
        bool helped = false;
        auto watch = whenAlertShows([&](QDialog& alert) {
                ++asked;
                EXPECT_TRUE(alertText(alert).contains(
                    QStringLiteral("Are you sure you want to manually import these fonts?")));
                // Its Help opens the shipped page on importing, beside the question.
                QPushButton* help = button(alert, QStringLiteral("Help"));
                ASSERT_TRUE(help);
                help->click();
                helped = testing::processEventsUntil([&] { return showsArticle(world, "importing"); }, 5000);
                QCheckBox* again = alert.findChild<QCheckBox*>();
                ASSERT_TRUE(again);
                EXPECT_EQ(again->text(), QStringLiteral("Do not ask again"));
                again->setChecked(answer.tick);
                testing::saveShot(alert, "app-import-question");
                button(alert, QStringLiteral("Import"))->click();
        });
        drop(answer.tick ? "ticked" : "unticked");
        ASSERT_TRUE(testing::processEventsUntil([&] { return watch->done && !shownDialog(); }));
        ASSERT_TRUE(watch->came);
        EXPECT_TRUE(helped);
        EXPECT_EQ(isSuppressed(), !answer.asksAfter);
        if (HelpWindow* help = helpWindow(world))
            help->close();
    }
    EXPECT_EQ(asked, 2);
    // Told not to ask, the next drop imports without a question.
    auto watch = whenAlertShows([](QDialog& alert) { alert.reject(); }, 2000);
    drop("silent");
    ASSERT_TRUE(testing::processEventsUntil([&] { return watch->done; }));
    EXPECT_FALSE(watch->came);
    Preferences::shared().set(suppressed, Preferences::suppressed());
}

using testing::FolderHandler;

struct Handling {
    const char* name;
    int exitCode;
    bool alerts;
};
const Handling handlings[] = {{"the handler opens it", 0, false}, {"the handler finds nothing to open it with", 3, true}};

TEST(AppHelp, ShowDataFolderAsksTheFolderHandlerAndSaysWhenItFails)
{
    for (const Handling& handling : handlings) {
        SCOPED_TRACE(handling.name);
        FolderHandler handler(handling.exitCode);
        SupportServices support({});
        auto window = makeSupportToolsWindow(support, [] {});
        window->showWindow();
        QString said;
        auto watch = whenAlertShows(
            [&](QDialog& alert) {
                said = alertText(alert);
                alert.findChildren<QPushButton*>().front()->click();
            },
            handling.alerts ? 10000 : 3000);
        window->showConfigButton()->click();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !handler.asked().empty(); }, 10000));
        EXPECT_TRUE(handler.asked().starts_with("file://")) << handler.asked();
        EXPECT_NE(handler.asked().find(paths::dataHome().string()), std::string::npos) << handler.asked();
        if (handling.alerts) {
            ASSERT_TRUE(testing::processEventsUntil([&] { return watch->done && !shownDialog(); }));
            ASSERT_TRUE(watch->came);
            EXPECT_TRUE(said.contains(QStringLiteral("The folder could not be shown"))) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromStdString(paths::applicationSupport().string())));
        } else {
            ASSERT_TRUE(testing::processEventsUntil([&] { return watch->done; }));
            EXPECT_FALSE(watch->came);
        }
        window->close();
    }
}

TEST(AppHelp, ManageLayoutsShowFolderInThePairingStudioAsksTheFolderHandlerAndSaysWhenItFails)
{
    AppLibraryWorld world;
    std::vector<std::string> ids;
    for (const ManagedFont& font : world.library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio && !ids.empty());
    member->studio->show(ids, ids.front(), DisplayConfig{});
    ASSERT_EQ(member->studio->windows().size(), 1u);
    PairingWindow& pairing = *member->studio->windows().front();
    ASSERT_TRUE(pairing.toolbar()->layoutMenu);
    {
        std::unique_ptr<QMenu> menu(pairing.toolbar()->layoutMenu(nullptr));
        ASSERT_TRUE(menu);
        QAction* manage = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QStringLiteral("Manage Layouts")))
                manage = action;
        ASSERT_TRUE(manage);
        manage->trigger();
    }
    TextLayoutsDialog* manager = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TextLayoutsDialog*>(widget); dialog && dialog->isVisible())
                manager = dialog;
        return manager != nullptr;
    }));
    ASSERT_TRUE(manager->showFolderButton());
    for (const Handling& handling : handlings) {
        SCOPED_TRACE(handling.name);
        FolderHandler handler(handling.exitCode);
        QString said;
        auto watch = whenAlertShows(
            [&](QDialog& alert) {
                said = alertText(alert);
                alert.findChildren<QPushButton*>().front()->click();
            },
            handling.alerts ? 10000 : 3000);
        manager->showFolderButton()->click();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !handler.asked().empty(); }, 10000));
        EXPECT_NE(handler.asked().find(paths::applicationSupport().string()), std::string::npos) << handler.asked();
        if (handling.alerts) {
            ASSERT_TRUE(testing::processEventsUntil([&] { return watch->done && !shownDialog(); }));
            ASSERT_TRUE(watch->came);
            EXPECT_TRUE(said.contains(QStringLiteral("The folder could not be shown"))) << said.toStdString();
        } else {
            ASSERT_TRUE(testing::processEventsUntil([&] { return watch->done; }));
            EXPECT_FALSE(watch->came);
        }
    }
    manager->close();
    pairing.close();
}

} // namespace
} // namespace glyphora
