#include "ControlTestSupport.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/qt/ColorButton.h"
#include "ui/qt/ToggleButton.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>

using namespace glyphora;
using namespace glyphora::controltest;
using glyphora::testing::saveShot;
using glyphora::testing::waitUntil;

namespace {

struct ToggleWindow {
    QWidget window;
    ToggleButton* toggle;
    int changes = 0;
    int closes = 0;

    ToggleWindow()
    {
        toggle = new ToggleButton(&window);
        toggle->button().setText(QStringLiteral("Bold"));
        toggle->toggleStateChanged = [this] { ++changes; };
        toggle->closeAction = [this] { ++closes; };
        toggle->setGeometry(10, 10, 120, 24);
        window.resize(160, 50);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

TEST(ToggleButton, SwitchingOffTwiceRunsTheCallbackOnce)
{
    ToggleWindow w;
    w.toggle->setOn();
    EXPECT_TRUE(w.toggle->closeButton().isVisible());
    // The button ends where the close button begins.
    EXPECT_EQ(w.toggle->button().geometry().right() + 1, w.toggle->closeButton().geometry().left());
    w.toggle->setOff(ButtonStatus::active);
    w.toggle->setOff(ButtonStatus::normal);
    EXPECT_EQ(w.changes, 1);
    EXPECT_FALSE(w.toggle->isOn());
    // The second call still sets the status.
    EXPECT_EQ(w.toggle->button().status(), ButtonStatus::normal);
    EXPECT_EQ(w.toggle->button().geometry().right(), w.toggle->width() - 1);
    EXPECT_TRUE(waitUntil([&] { return !w.toggle->closeButton().isVisible(); }));
}

TEST(ToggleButton, CloseButtonRunsTheCloseActionThenSwitchesOff)
{
    ReducedMotionInForce reduced;
    ToggleWindow w;
    w.toggle->setOn();
    QTest::mouseClick(&w.toggle->closeButton(), Qt::LeftButton);
    EXPECT_EQ(w.closes, 1);
    EXPECT_EQ(w.changes, 1);
    // Under reduced motion the close button goes at once.
    EXPECT_FALSE(w.toggle->closeButton().isVisible());
}

TEST(ToggleButton, SwitchedOnAgainBeforeTheFadeEndsKeepsItsCloseButton)
{
    ToggleWindow w;
    w.toggle->setOn();
    w.toggle->setOff(ButtonStatus::normal);
    w.toggle->setOn();
    QTest::qWait(600);
    EXPECT_TRUE(w.toggle->closeButton().isVisible());
}

TEST(ToggleButton, BorderWhileOnAndShots)
{
    for (const auto& shot : dayNightAndRightToLeft(QStringLiteral("ToggleButton"))) {
        SCOPED_TRACE(shot.name.toStdString());
        ThemeInForce theme(*shot.theme);
        ToggleWindow w;
        w.window.setLayoutDirection(shot.direction);
        w.toggle->setOn();
        const QColor primary = toQColor(Theme::current().Primary);
        const QImage on = paintedOver(*w.toggle, Qt::black);
        EXPECT_GT(pixelsOfColor(on, QRect(20, 0, 60, 1), primary, 8), 40);
        if (shot.direction == Qt::RightToLeft) {
            EXPECT_EQ(w.toggle->closeButton().x(), 0);
        }
        saveShot(w.window, shot.name);
        ReducedMotionInForce reduced;
        w.toggle->setOff(ButtonStatus::normal);
        const QImage off = paintedOver(*w.toggle, Qt::black);
        EXPECT_EQ(pixelsOfColor(off, QRect(20, 0, 60, 1), primary, 8), 0);
    }
}
