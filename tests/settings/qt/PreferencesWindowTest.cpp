#include "settings/qt/PreferencesWindowController.h"

#include "settings/qt/BackupSettingsController.h"
#include "settings/qt/GeneralSettingsController.h"
#include "settings/qt/LibrarySettingsController.h"

#include "SettingsTestSupport.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

class PreferencesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PreferencesWindowController::setAnimationDuration(0);
        SettingsEnvironment environment;
        environment.prefs = prefs.get();
        const fs::path backups = makeTempDir("backups");
        environment.makeExporter = [backups] {
            return std::make_shared<exchange::BackupExporter>(false, nullptr,
                                                              exchange::BackupExporter::defaultAutoBackupPrefix, backups);
        };
        environment.makeActivationPane = [this] {
            ++activationPanesMade;
            auto* label = new QLabel(QStringLiteral("Activation pane"));
            label->setMinimumHeight(120);
            return HostedPane{label, [this] { ++activationRefreshes; }};
        };
        window = std::make_unique<PreferencesWindowController>(std::move(environment));
    }
    void TearDown() override { PreferencesWindowController::setAnimationDuration(200); }

    void clickTab(const char* identifier)
    {
        window->tabManager().action(identifier)->trigger();
        settle();
    }
    int paneHeight() const { return window->currentController()->height(); }

    std::unique_ptr<Preferences> prefs = freshPreferences();
    int activationPanesMade = 0;
    int activationRefreshes = 0;
    std::unique_ptr<PreferencesWindowController> window;
};

TEST_F(PreferencesWindowTest, OpensOnGeneralAtLeast600WideAndAsHighAsThePane)
{
    window->showWindow();
    settle();
    saveShot(*window, "settings-window-general");
    EXPECT_EQ(window->windowTitle(), "Settings");
    EXPECT_NE(dynamic_cast<GeneralSettingsController*>(window->currentController()), nullptr);
    EXPECT_EQ(window->tabManager().selectedItemIdentifier(), PreferenceTabManager::generalId);
    EXPECT_GE(window->width(), 600);
    EXPECT_EQ(window->currentController()->height(), window->currentController()->sizeHint().height());
    EXPECT_EQ(window->height(), window->tabManager().toolbar()->height() + paneHeight());
    // Title and close button only.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->tabManager().toolbar()->isMovable());
    EXPECT_EQ(window->tabManager().toolbar()->objectName(), "preferenceToolbar");
}

TEST_F(PreferencesWindowTest, TheTabsKeepTheirIdentifiersAndAreExclusive)
{
    EXPECT_EQ(PreferenceTabManager::selectableItemIdentifiers(),
              (std::vector<std::string>{"preferenceGeneral", "peferenceImport", "peferenceActivation",
                                        "peferenceBackup"}));
    std::vector<std::string> titles;
    for (const auto& identifier : PreferenceTabManager::selectableItemIdentifiers()) {
        QAction* action = window->tabManager().action(identifier);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isCheckable());
        titles.push_back(action->text().toStdString());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"General", "Library", "Activation", "Backup"}));
    window->showWindow();
    clickTab(PreferenceTabManager::backupId);
    EXPECT_TRUE(window->tabManager().action(PreferenceTabManager::backupId)->isChecked());
    EXPECT_FALSE(window->tabManager().action(PreferenceTabManager::generalId)->isChecked());
    const std::unique_ptr<QWidget> empty(window->controller("unknown"));
    EXPECT_EQ(empty->layout(), nullptr);
}

TEST_F(PreferencesWindowTest, SwitchingPanesKeepsTheTopEdge)
{
    window->showWindow();
    settle();
    const int top = window->geometry().top();
    const int left = window->geometry().left();
    struct Step {
        const char* tab;
        const char* shot;
    };
    for (const Step& step : {Step{PreferenceTabManager::importId, "settings-window-library"},
                             Step{PreferenceTabManager::activationId, "settings-window-activation"},
                             Step{PreferenceTabManager::backupId, "settings-window-backup"},
                             Step{PreferenceTabManager::generalId, nullptr}}) {
        SCOPED_TRACE(step.tab);
        clickTab(step.tab);
        EXPECT_EQ(window->targetGeometry().top(), top);
        EXPECT_EQ(window->geometry().top(), top);
        EXPECT_EQ(window->geometry().left(), left);
        EXPECT_EQ(window->height(), window->tabManager().toolbar()->height() + paneHeight());
        EXPECT_GE(window->width(), 600);
        if (step.shot)
            saveShot(*window, step.shot);
    }
    EXPECT_EQ(activationPanesMade, 1);
}

TEST_F(PreferencesWindowTest, ClickingTheShownTabMakesItsPaneAgain)
{
    window->showWindow();
    clickTab(PreferenceTabManager::importId);
    QPointer<QWidget> first = window->currentController();
    EXPECT_NE(dynamic_cast<LibrarySettingsController*>(first.data()), nullptr);
    clickTab(PreferenceTabManager::importId);
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(dynamic_cast<LibrarySettingsController*>(window->currentController()), nullptr);

    // Reopening makes the pane of the tab chosen last anew.
    QPointer<QWidget> second = window->currentController();
    window->close();
    window->showWindow();
    settle();
    EXPECT_TRUE(second.isNull());
    EXPECT_NE(dynamic_cast<LibrarySettingsController*>(window->currentController()), nullptr);
}

TEST_F(PreferencesWindowTest, APreferenceChangedBehindTheWindowShowsAfterActivation)
{
    window->showWindow();
    settle();
    QCheckBox* background = checkBoxTitled(*window, "Run app in background");
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->isChecked());
    prefs->set(true, Preferences::backgroundMode());
    settle();
    EXPECT_FALSE(background->isChecked());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activate);
    settle();
    EXPECT_TRUE(background->isChecked());

    // A pane made elsewhere is refreshed through its own function.
    clickTab(PreferenceTabManager::activationId);
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(activationRefreshes, 1);
}

TEST_F(PreferencesWindowTest, TheFrameIsKeptUnderPreferenceWindow)
{
    window->showWindow();
    settle();
    window->move(window->pos() + QPoint(10, 10));
    settle();
    const auto stored = prefs->storage()->object(PreferencesWindowController::frameAutosaveName);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->data(), nullptr);

    // The next settings window opens where this one was left.
    const QPoint left = window->pos();
    window->close();
    SettingsEnvironment environment;
    environment.prefs = prefs.get();
    PreferencesWindowController next(std::move(environment));
    next.showWindow();
    settle();
    EXPECT_EQ(next.pos(), left);
}

TEST_F(PreferencesWindowTest, AnAnimatedSwitchSettlesOnTheLastPaneWithTheTopEdgeKept)
{
    window->showWindow();
    settle();
    const QPoint topLeft = window->geometry().topLeft();
    PreferencesWindowController::setAnimationDuration(120);
    window->tabManager().action(PreferenceTabManager::importId)->trigger();
    waitUntil([] { return false; }, std::chrono::milliseconds(40));
    // Another tab while the window is still on its way to the first.
    window->tabManager().action(PreferenceTabManager::backupId)->trigger();
    const QRect target = window->targetGeometry();
    ASSERT_TRUE(waitUntil([&] { return window->geometry() == target && window->maximumSize() == target.size(); }));
    EXPECT_EQ(target.topLeft(), topLeft);
    EXPECT_NE(dynamic_cast<BackupSettingsController*>(window->currentController()), nullptr);
    // Nothing left running pulls the window elsewhere afterwards.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(window->geometry(), target);
    EXPECT_EQ(window->height(), window->tabManager().toolbar()->height() + paneHeight());
}
