#include "base/defaults/UserDefaults.h"
#include "qt/SaveShot.h"
#include "ui/frames/TitlebarLayout.h"
#include "window/qt/MainWindow.h"
#include "window/qt/TitlebarManager.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

class TitlebarTest : public ::testing::Test {
protected:
    TitlebarTest()
        : window_(std::make_shared<UserDefaults>(std::filesystem::temp_directory_path() /
                                                 ("titlebar-" + std::to_string(QCoreApplication::applicationPid()) +
                                                  ".json"))),
          titlebar_(window_)
    {
        window_.setCentralWidget(new QWidget);
        titlebar_.setAnimationsEnabled(false);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        window_.resize(700, 500);
        QCoreApplication::processEvents();
    }
    ~TitlebarTest() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    int backButtonX() const { return titlebar_.backButton().mapTo(&window_, QPoint(0, 0)).x(); }
    double titleCentreX() const
    {
        const QLabel& title = titlebar_.titleLabel();
        return title.mapTo(&window_, QPoint(0, 0)).x() + title.width() / 2.0;
    }

    MainWindow window_;
    TitlebarManager titlebar_;
};

TEST_F(TitlebarTest, TheStripIsTheMainToolbarAtTheTop)
{
    EXPECT_EQ(titlebar_.toolbar().objectName(), "mainToolbar");
    EXPECT_EQ(window_.toolBarArea(&titlebar_.toolbar()), Qt::TopToolBarArea);
    EXPECT_FALSE(titlebar_.toolbar().isMovable());
    EXPECT_EQ(titlebar_.titleLabel().text(), "Glyphora");
    // The content starts 40 px below the window's top.
    EXPECT_EQ(window_.centralWidget()->geometry().top(), 40);
}

TEST_F(TitlebarTest, TheBackButtonFollowsTheSidebarAndTheTitleStaysCentredBesideIt)
{
    const int stripX = titlebar_.toolbar().widgetForAction(titlebar_.toolbar().actions().first())
                           ->mapTo(&window_, QPoint(0, 0))
                           .x();
    struct Case {
        const char* name;
        double sidebar;
        double padding;
    };
    for (const Case c : {Case{"sidebar 200", 200, 123}, Case{"sidebar collapsed", 0, 0}}) {
        SCOPED_TRACE(c.name);
        titlebar_.setSidebarSize(c.sidebar);
        EXPECT_EQ(backButtonX(), stripX + int(TitlebarLayout::K + c.padding));
        EXPECT_NEAR(titleCentreX(), (700 - c.sidebar) / 2 + c.sidebar, 1.0);
    }

    // Resizing the window moves the title with the content's centre.
    titlebar_.setSidebarSize(200);
    window_.resize(600, 500);
    QCoreApplication::processEvents();
    EXPECT_NEAR(titleCentreX(), 400, 1.0);

    // Right to left: the sidebar is on the right, the title centred left of it.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    titlebar_.updateLayout();
    EXPECT_NEAR(titleCentreX(), 200, 1.0);
}

TEST_F(TitlebarTest, InFullScreenTheBackButtonSitsAtTheEdgeWhateverTheSidebar)
{
    titlebar_.setSidebarSize(200);
    window_.showFullScreen();
    QTRY_VERIFY(window_.isFullScreenState());
    const int stripX = titlebar_.toolbar().widgetForAction(titlebar_.toolbar().actions().first())
                           ->mapTo(&window_, QPoint(0, 0))
                           .x();
    EXPECT_EQ(backButtonX(), stripX + int(TitlebarLayout::K + 5));
    window_.showNormal();
    QTRY_VERIFY(!window_.isFullScreenState());
    EXPECT_EQ(backButtonX(), stripX + int(TitlebarLayout::K + 123));
}

TEST_F(TitlebarTest, TheBackButtonShowsWhileThereIsABackHandler)
{
    QAbstractButton& back = titlebar_.backButton();
    EXPECT_FALSE(back.isVisible());

    int presses = 0;
    titlebar_.setOnBack([&] { ++presses; });
    EXPECT_TRUE(back.isVisible());
    QTest::mouseClick(&back, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    titlebar_.setOnBack(nullptr);
    EXPECT_FALSE(back.isVisible());
}

TEST_F(TitlebarTest, AFadeOutCutShortByANewHandlerLeavesTheButtonShown)
{
    titlebar_.setAnimationsEnabled(true);
    QAbstractButton& back = titlebar_.backButton();
    titlebar_.setOnBack([] {});
    titlebar_.setOnBack(nullptr);
    titlebar_.setOnBack([] {});
    // Wait for the fade in to end: the button must still be there.
    QTRY_COMPARE_WITH_TIMEOUT(
        qobject_cast<QGraphicsOpacityEffect*>(back.graphicsEffect())->opacity(), 1.0, 5000);
    EXPECT_TRUE(back.isVisible());

    titlebar_.setOnBack(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!back.isVisible(), 5000);
}

TEST_F(TitlebarTest, AnInactiveWindowShowsAnInactiveTitleAndABackButtonThatCannotBePressed)
{
    titlebar_.setOnBack([] {});
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    EXPECT_TRUE(titlebar_.isTitleActive());
    EXPECT_TRUE(titlebar_.backButton().isEnabled());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(titlebar_.isTitleActive());
    EXPECT_FALSE(titlebar_.backButton().isEnabled());
    EXPECT_TRUE(titlebar_.backButton().isVisible());
}

} // namespace
