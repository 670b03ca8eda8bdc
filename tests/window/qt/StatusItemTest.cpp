#include "foundation/AttentionManager.h"
#include "base/defaults/UserDefaults.h"
#include "window/qt/MainWindow.h"
#include "window/qt/StatusItem.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// The tray icon under a manager of its own, as the application installs it.
class StatusItemTest : public ::testing::Test {
protected:
    StatusItemTest() : item_(StatusItem::Actions{[this] { ++activations_; }, [this] { ++quits_; }})
    {
        attention_.setStatusItemGetter([this]() -> AttentionManager::StatusButton* { return &item_; });
    }
    ~StatusItemTest() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    static bool isBadgeRed(const QImage& image, int x, int y)
    {
        const QColor colour = image.pixelColor(x, y);
        return colour.red() > 200 && colour.green() < 100 && colour.blue() < 100 && colour.alpha() > 200;
    }
    // The badge's red pixels' horizontal centre, or -1 without any.
    static double redCentreX(const QImage& image)
    {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isBadgeRed(image, x, y)) {
                    sum += x + 0.5;
                    ++count;
                }
        return count ? sum / count : -1;
    }

    AttentionManager attention_;
    StatusItem item_;
    int activations_ = 0;
    int quits_ = 0;
};

TEST_F(StatusItemTest, ThePendingUpdateShowsAsARedDotRightOfTheCentre)
{
    EXPECT_EQ(redCentreX(item_.iconImage()), -1);
    attention_.setNotification(AttentionManager::Notification::update, true);
    const QImage image = item_.iconImage();
    const double centre = StatusItem::iconSide / 2.0;
    EXPECT_NEAR(redCentreX(image), centre + 7, 0.5);
    // The dot: 8 × 8 from y 2, its middle red, the icon's middle not.
    EXPECT_TRUE(isBadgeRed(image, int(centre + 7), 6));
    EXPECT_FALSE(isBadgeRed(image, int(centre + 7), 12));
    EXPECT_FALSE(isBadgeRed(image, int(centre - 7), 6));

    attention_.setNotification(AttentionManager::Notification::update, false);
    EXPECT_EQ(redCentreX(item_.iconImage()), -1);
    EXPECT_TRUE(item_.badges().empty());
}

TEST_F(StatusItemTest, InARightToLeftLayoutTheDotSitsLeftOfTheCentre)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    attention_.showBadge();
    EXPECT_NEAR(redCentreX(item_.iconImage()), StatusItem::iconSide / 2.0 - 7, 0.5);
}

TEST_F(StatusItemTest, TwoShowsLeaveOneBadge)
{
    attention_.showBadge();
    const QImage once = item_.iconImage();
    attention_.showBadge();
    EXPECT_EQ(item_.badges().size(), 1u);
    EXPECT_EQ(item_.iconImage(), once);
}

TEST_F(StatusItemTest, APlainClickShowsOrHidesTheMainWindow)
{
    MainWindow window(std::make_shared<UserDefaults>(
        std::filesystem::temp_directory_path() /
        ("status-item-" + std::to_string(QCoreApplication::applicationPid()) + ".json")));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The main window is in front: the click closes it.
    item_.handleActivation(QSystemTrayIcon::Trigger, Qt::NoModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(activations_, 0);

    // Closed: the click brings the application forward.
    item_.handleActivation(QSystemTrayIcon::Trigger, Qt::NoModifier);
    EXPECT_EQ(activations_, 1);
    EXPECT_EQ(quits_, 0);
}

TEST_F(StatusItemTest, ARightClickOrAClickWithCtrlOrAltOffersOnlyQuit)
{
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                                   Qt::KeyboardModifiers(Qt::AltModifier)}) {
        item_.handleActivation(QSystemTrayIcon::Trigger, modifiers);
        QTRY_VERIFY(item_.menu().isVisible());
        item_.menu().close();
    }
    item_.handleActivation(QSystemTrayIcon::Context, Qt::NoModifier);
    EXPECT_EQ(activations_, 0);

    ASSERT_EQ(item_.trayIcon().contextMenu(), &item_.menu());
    emit item_.menu().aboutToShow();
    const QList<QAction*> actions = item_.menu().actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), "Quit Glyphora");
    actions[0]->trigger();
    EXPECT_EQ(quits_, 1);
}

TEST(StatusItemAvailability, WithoutASystemTrayThereIsNoTrayIcon)
{
    // The offscreen desktop has no tray, as a desktop without one would not.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_EQ(StatusItem::make(StatusItem::Actions{}), nullptr);
}

} // namespace
