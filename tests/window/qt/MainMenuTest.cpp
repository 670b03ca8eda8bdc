#include "window/MainMenuLayout.h"
#include "window/qt/ActionRouter.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainWindow.h"

#include "base/defaults/UserDefaults.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace glyphora;

namespace {

// A responder widget (a field that takes Full Screen for itself, say) and a
// recording application responder at the end of the chain.
class RespondingField : public QLineEdit, public CommandResponder {
public:
    using QLineEdit::QLineEdit;
    std::set<MenuCommand> handled;
    std::vector<MenuCommand> ran;
    bool handlesCommand(MenuCommand command) const override { return handled.count(command) > 0; }
    void performCommand(MenuCommand command) override { ran.push_back(command); }
};

class RespondingPanel : public QWidget, public CommandResponder {
public:
    using QWidget::QWidget;
    std::vector<MenuCommand> ran;
    bool handlesCommand(MenuCommand command) const override { return command == MenuCommand::showHelp; }
    void performCommand(MenuCommand command) override { ran.push_back(command); }
};

class ApplicationResponder : public CommandResponder {
public:
    bool hasLibrary = true;
    std::vector<MenuCommand> ran;
    bool handlesCommand(MenuCommand command) const override
    {
        return command == MenuCommand::showPreferences || command == MenuCommand::findDuplicates ||
               command == MenuCommand::showHelp;
    }
    bool validateCommand(MenuCommand command) const override { return validateAppCommand(command, hasLibrary); }
    void performCommand(MenuCommand command) override { ran.push_back(command); }
};

// The real window with its menu: a panel holding a field, a plain field.
class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest()
        : defaults_(std::make_shared<UserDefaults>(std::filesystem::temp_directory_path() /
                                                    ("main-menu-" + std::to_string(QCoreApplication::applicationPid()) + ".json"))),
          window_(defaults_), router_(window_), menu_(window_, router_)
    {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        panel_ = new RespondingPanel(content);
        auto* panelLayout = new QVBoxLayout(panel_);
        panelField_ = new RespondingField(panel_);
        panelLayout->addWidget(panelField_);
        plainField_ = new QLineEdit(content);
        layout->addWidget(panel_);
        layout->addWidget(plainField_);
        window_.setCentralWidget(content);
        router_.setApplicationResponder(&application_);
        menu_.setQuitHandler([this] { ++quits_; });
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QAction& item(MenuCommand command)
    {
        QAction* action = menu_.itemFor(command);
        EXPECT_NE(action, nullptr) << commandName(command);
        return *action;
    }

    // Opens and closes the menu holding the item, as a click on the menu bar does.
    bool enabledWhenShown(MenuCommand command)
    {
        QAction& action = item(command);
        for (QAction* menuAction : window_.menuBar()->actions())
            if (menuAction->menu() && menuAction->menu()->actions().contains(&action)) {
                emit menuAction->menu()->aboutToShow();
                const bool enabled = action.isEnabled();
                emit menuAction->menu()->aboutToHide();
                return enabled;
            }
        ADD_FAILURE() << "no menu holds " << commandName(command);
        return false;
    }

    std::shared_ptr<UserDefaults> defaults_;
    MainWindow window_;
    ActionRouter router_;
    MainMenu menu_;
    ApplicationResponder application_;
    RespondingPanel* panel_ = nullptr;
    RespondingField* panelField_ = nullptr;
    QLineEdit* plainField_ = nullptr;
    int quits_ = 0;
};

TEST_F(MainMenuTest, MenusAndItemsAreFoundByTag)
{
    struct Case {
        int menu;
        int item;
        const char* title;
    };
    const Case cases[] = {
        // Each title marks its access key.
        {MenuTags::applicationMenu, MenuTags::settings, "&Settings…"},
        {MenuTags::applicationMenu, MenuTags::checkForUpdates, "Check for &Updates…"},
        {MenuTags::fileMenu, MenuTags::importSources, "&Add Fonts"},
        {MenuTags::viewMenu, MenuTags::viewSource, "&Source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QAction* action = menu_.itemWithTag(c.menu, c.item);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(MainMenu::tagOf(*action), c.item);
    }
    ASSERT_NE(menu_.menuWithTag(MenuTags::typographyMenu), nullptr);
    EXPECT_EQ(menu_.menuWithTag(MenuTags::typographyMenu)->title(), "&Typography");
    EXPECT_EQ(menu_.menuWithTag(4242), nullptr);
    EXPECT_EQ(menu_.itemWithTag(MenuTags::fileMenu, 4242), nullptr);

    // Check for Updates waits for the updater; the submenus that later
    // components fill (and enable) are there. The program's own state of
    // every item is the program tests' business (tests/app/qt).
    EXPECT_FALSE(menu_.itemWithTag(MenuTags::applicationMenu, MenuTags::checkForUpdates)->isVisible());
    for (const auto& [menuTag, itemTag] : {std::pair{MenuTags::fileMenu, MenuTags::importSources},
                                           std::pair{MenuTags::fileMenu, MenuTags::exportMenu},
                                           std::pair{MenuTags::viewMenu, MenuTags::viewSource}})
        EXPECT_NE(menu_.itemWithTag(menuTag, itemTag)->menu(), nullptr);
}

TEST_F(MainMenuTest, ACommandGoesToTheFirstResponderFromTheFocusedWidgetUp)
{
    // Help: the focused field does not take it, its panel does, before the application.
    panelField_->setFocus();
    item(MenuCommand::showHelp).trigger();
    EXPECT_EQ(panel_->ran, std::vector<MenuCommand>{MenuCommand::showHelp});
    EXPECT_TRUE(application_.ran.empty());

    // From a field outside the panel, Help reaches the application.
    plainField_->setFocus();
    item(MenuCommand::showHelp).trigger();
    EXPECT_EQ(application_.ran, std::vector<MenuCommand>{MenuCommand::showHelp});

    // A focused widget that takes Full Screen keeps the window from switching.
    panelField_->handled = {MenuCommand::toggleFullScreen};
    panelField_->setFocus();
    item(MenuCommand::toggleFullScreen).trigger();
    EXPECT_EQ(panelField_->ran, std::vector<MenuCommand>{MenuCommand::toggleFullScreen});
    EXPECT_FALSE(window_.isFullScreenState());

    // Elsewhere the window takes it itself.
    plainField_->setFocus();
    item(MenuCommand::toggleFullScreen).trigger();
    QTRY_VERIFY(window_.isFullScreenState());
    window_.showNormal();
    QTRY_VERIFY(!window_.isFullScreenState());
}

TEST_F(MainMenuTest, OpeningAMenuEnablesWhatTheChainValidates)
{
    plainField_->setFocus();
    EXPECT_TRUE(enabledWhenShown(MenuCommand::showPreferences));
    EXPECT_TRUE(enabledWhenShown(MenuCommand::findDuplicates));
    EXPECT_TRUE(enabledWhenShown(MenuCommand::closeWindow));
    // Nobody handles these yet: disabled.
    EXPECT_FALSE(enabledWhenShown(MenuCommand::showFeedbackDialog));
    EXPECT_FALSE(enabledWhenShown(MenuCommand::showIntroduction));

    application_.hasLibrary = false;
    EXPECT_FALSE(enabledWhenShown(MenuCommand::findDuplicates));
    EXPECT_FALSE(enabledWhenShown(MenuCommand::manageFamilies));
    EXPECT_TRUE(enabledWhenShown(MenuCommand::showPreferences));
    // Chosen anyway (through its shortcut, between openings), it does not run.
    item(MenuCommand::findDuplicates).trigger();
    EXPECT_TRUE(application_.ran.empty());
}

TEST_F(MainMenuTest, ShortcutsReachTheRouterAndQuitGoesToTheQuitHandler)
{
    plainField_->setFocus();
    QTest::keyClick(&window_, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(application_.ran, std::vector<MenuCommand>{MenuCommand::showPreferences});

    QTest::keyClick(&window_, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits_, 1);
    item(MenuCommand::quit).trigger();
    EXPECT_EQ(quits_, 2);

    QTest::keyClick(&window_, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window_.isVisible());
}

TEST_F(MainMenuTest, WithoutAQuitHandlerQuitIsDisabled)
{
    menu_.setQuitHandler(nullptr);
    EXPECT_FALSE(enabledWhenShown(MenuCommand::quit));
    EXPECT_FALSE(item(MenuCommand::quit).isEnabled());
}

} // namespace
