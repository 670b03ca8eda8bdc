#include "base/defaults/UserDefaults.h"
#include "qt/SaveShot.h"
#include "window/WindowFrameRules.h"
#include "window/qt/ActionRouter.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainWindow.h"
#include "window/qt/TitlebarManager.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QSplitter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>

using namespace glyphora;

namespace {

// The main window over a preferences file of its own, with a content of two
// fields, the second being the preferred responder.
class MainWindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = std::filesystem::temp_directory_path() /
                ("main-window-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        std::filesystem::remove(file_);
        defaults_ = std::make_shared<UserDefaults>(file_);
    }
    void TearDown() override { std::filesystem::remove(file_); }

    std::unique_ptr<MainWindow> makeWindow()
    {
        auto window = std::make_unique<MainWindow>(defaults_);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        first_ = new QLineEdit(content);
        preferred_ = new QLineEdit(content);
        layout->addWidget(first_);
        layout->addWidget(preferred_);
        window->setCentralWidget(content);
        return window;
    }

    // Opened at the default size centred on its screen: the window system may
    // push a window wider than the screen right by its frame's border.
    static void expectCentredDefault(const MainWindow& window)
    {
        const QRect expected = expectedFirstFrame(*window.screen());
        const QRect actual = window.geometry();
        EXPECT_EQ(actual.size(), expected.size());
        EXPECT_EQ(actual.y(), expected.y());
        EXPECT_NEAR(actual.x(), expected.x(), actual.x() - window.frameGeometry().x());
    }

    static QRect expectedFirstFrame(const QScreen& screen)
    {
        auto rect = [](const QRect& r) {
            return Rect{{double(r.x()), double(r.y())}, {double(r.width()), double(r.height())}};
        };
        const ScreenArea area{rect(screen.geometry()), rect(screen.availableGeometry())};
        const Rect frame = WindowFrameRules::constrain(WindowFrameRules::centredFrame(area),
                                                       WindowFrameRules::availableContentSize(false, area))
                               .frame;
        return QRect(int(frame.origin.x), int(frame.origin.y), int(frame.size.width), int(frame.size.height));
    }

    std::filesystem::path file_;
    std::shared_ptr<UserDefaults> defaults_;
    QLineEdit* first_ = nullptr;
    QLineEdit* preferred_ = nullptr;
};

TEST_F(MainWindowFrameTest, OpensCentredAtTheDefaultSizeThenWhereItWasLeft)
{
    QRect moved;
    {
        auto window = makeWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_NE(window->screen(), nullptr);
        expectCentredDefault(*window);
        EXPECT_EQ(window->objectName(), "MainWindow");
        EXPECT_EQ(window->windowTitle(), "Glyphora");

        window->setGeometry(QRect(40, 30, 500, 400));
        moved = window->geometry();
        window->close();
    }
    ASSERT_TRUE(defaults_->object("MainWindow").has_value());

    // A second run over the same preferences file.
    auto reread = std::make_shared<UserDefaults>(file_);
    MainWindow again(reread);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.geometry(), moved);
}

TEST_F(MainWindowFrameTest, AFrameThatCannotBeRestoredOpensCentred)
{
    struct Case {
        const char* name;
        DefaultsValue stored;
    };
    const Case cases[] = {
        // Qt would restore this as a window of no size in the corner.
        {"a record cut off after its header", DefaultsValue::Data{0x01, 0xd9, 0xd0, 0xcb, 0x00, 0x03, 0x00, 0x00}},
        {"bytes that are no record", DefaultsValue::Data{'n', 'o', 't', ' ', 'a', ' ', 'f', 'r', 'a', 'm', 'e'}},
        {"a value of another kind", DefaultsValue(std::string("880x750"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults_->set("MainWindow", c.stored);
        auto window = makeWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        expectCentredDefault(*window);
    }
}

TEST_F(MainWindowFrameTest, AFrameTallerThanTheScreenIsCutToItsAvailableHeight)
{
    auto window = makeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect available = window->screen()->availableGeometry();

    const QRect frame = window->constrainFrame(QRect(10, available.top(), 600, available.height() + 200));
    EXPECT_EQ(frame, QRect(10, available.top(), 600, available.height()));
    EXPECT_EQ(window->geometry().height(), available.height());
    EXPECT_EQ(window->contentHeightLimit(), available.height());
    EXPECT_EQ(window->maximumHeight(), available.height());

    // A frame that fits releases the limit.
    window->constrainFrame(QRect(10, available.top(), 600, available.height() / 2));
    EXPECT_EQ(window->contentHeightLimit(), std::nullopt);
    EXPECT_EQ(window->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(window->geometry().height(), available.height() / 2);
}

TEST_F(MainWindowFrameTest, FullScreenIsFollowedAndLimitedByTheWholeScreen)
{
    auto window = makeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    std::vector<bool> changes;
    QObject::connect(window.get(), &MainWindow::fullScreenChanged, [&](bool on) { changes.push_back(on); });

    window->performCommand(MenuCommand::toggleFullScreen);
    QTRY_VERIFY(window->isFullScreenState());
    EXPECT_EQ(window->contentHeightLimit(), window->screen()->geometry().height());

    window->performCommand(MenuCommand::toggleFullScreen);
    QTRY_VERIFY(!window->isFullScreenState());
    EXPECT_EQ(window->contentHeightLimit(), std::nullopt);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(MainWindowFrameTest, FocusGivenToTheWindowGoesToThePreferredResponder)
{
    auto window = makeWindow();
    QLineEdit* preferred = preferred_;
    window->setPreferredResponder([preferred] { return preferred; });
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Activation with nothing focused lands on the preferred responder, not
    // on the first field of the tab chain.
    EXPECT_TRUE(preferred_->hasFocus());

    first_->setFocus();
    ASSERT_TRUE(first_->hasFocus());
    EXPECT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_TRUE(preferred_->hasFocus());

    first_->setFocus();
    window->setFocus();
    EXPECT_TRUE(preferred_->hasFocus());

    // A request for another widget is passed on unchanged.
    EXPECT_TRUE(window->makeFirstResponder(first_));
    EXPECT_TRUE(first_->hasFocus());

    // With no preferred responder the window itself keeps the focus.
    window->setPreferredResponder([] { return nullptr; });
    EXPECT_TRUE(window->makeFirstResponder(window.get()));
    EXPECT_TRUE(window->hasFocus());
}

TEST_F(MainWindowFrameTest, TheWindowShellWithAndWithoutTheBackButton)
{
    // The shell as the application assembles it: menu, title strip, and a
    // content whose sidebar is 200 pixels wide.
    MainWindow shell(defaults_);
    ActionRouter router(shell);
    MainMenu menu(shell, router);
    auto* content = new QSplitter;
    auto* sidebar = new QFrame;
    sidebar->setFrameShape(QFrame::StyledPanel);
    content->addWidget(sidebar);
    content->addWidget(new QWidget);
    content->setSizes({200, 680});
    shell.setCentralWidget(content);
    MainWindow* window = &shell;
    TitlebarManager titlebar(*window);
    titlebar.setAnimationsEnabled(false);
    titlebar.setSidebarSize(200);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_FALSE(titlebar.backButton().isVisible());
    glyphora::testing::saveShot(*window, "window-shell");

    titlebar.setOnBack([] {});
    EXPECT_TRUE(titlebar.backButton().isVisible());
    glyphora::testing::saveShot(*window, "window-shell-back");
}

} // namespace
