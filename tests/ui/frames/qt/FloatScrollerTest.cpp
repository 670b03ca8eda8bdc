// The float scroller: whether it draws its track with classic and overlay
// scroll bars, its menu that hides the track by name in the preferences, and
// clicks on a hidden track reaching the content below while the knob still
// drags.

#include "foundation/Preferences.h"
#include "qt/SaveShot.h"
#include "ui/frames/qt/FloatScroller.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// A style whose scroll bars are overlay ones.
class TransientScrollBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ScrollBar_Transient)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Keeps the preference as it was before the test.
struct HiddenScrollbarsGuard {
    Preferences::StringArray previous = Preferences::shared().stringArray(Preferences::hiddenScrollbars());
    ~HiddenScrollbarsGuard() { Preferences::shared().set(previous, Preferences::hiddenScrollbars()); }
};

// A scroll area takes the clicks on its viewport in its own handler.
class PressRecordingArea : public QAbstractScrollArea {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(FloatScroller, TrackDrawingFollowsTheStyleAndTheHiddenList)
{
    HiddenScrollbarsGuard guard;
    TransientScrollBarStyle overlay;
    struct Case {
        const char* name;
        bool floatLegacy;
        std::optional<std::string> key;
        bool overlayStyle;
        bool hidden;
        bool drawsTrack;
        bool hasMenu;
    };
    const Case cases[] = {
        {"overview, overlay, shown", false, "overview", true, false, true, true},
        {"overview, overlay, hidden", false, "overview", true, true, false, true},
        {"overview, classic, hidden by name", false, "overview", false, true, true, false},
        {"detail body, classic", true, std::nullopt, false, false, false, false},
        {"detail body, overlay", true, std::nullopt, true, false, true, false},
    };
    for (const auto& c : cases) {
        Preferences::shared().set(c.hidden ? Preferences::StringArray{"overview"} : Preferences::StringArray{},
                                  Preferences::hiddenScrollbars());
        FloatScroller scroller(c.floatLegacy, c.key, Qt::Vertical);
        if (c.overlayStyle)
            scroller.setStyle(&overlay);
        EXPECT_EQ(scroller.isOverlayStyle(), c.overlayStyle) << c.name;
        EXPECT_EQ(scroller.drawsTrack(), c.drawsTrack) << c.name;
        std::unique_ptr<QMenu> menu(scroller.makeMenu());
        EXPECT_EQ(menu != nullptr, c.hasMenu) << c.name;
        if (menu) {
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Hide Scroll Bar"));
            EXPECT_EQ(menu->actions().front()->isChecked(), c.hidden) << c.name;
        }
    }
}

TEST(FloatScroller, TheMenuItemHidesAndShowsTheTrackByName)
{
    HiddenScrollbarsGuard guard;
    Preferences::shared().set(Preferences::StringArray{"detail", "overview", "overview"},
                              Preferences::hiddenScrollbars());
    TransientScrollBarStyle overlay;
    FloatScroller scroller(false, "overview", Qt::Vertical);
    scroller.setStyle(&overlay);
    EXPECT_TRUE(scroller.isHidden());
    // Every occurrence goes; the other names stay.
    std::unique_ptr<QMenu>(scroller.makeMenu())->actions().front()->trigger();
    EXPECT_EQ(Preferences::shared().stringArray(Preferences::hiddenScrollbars()), Preferences::StringArray{"detail"});
    EXPECT_TRUE(scroller.drawsTrack());
    std::unique_ptr<QMenu>(scroller.makeMenu())->actions().front()->trigger();
    EXPECT_EQ(Preferences::shared().stringArray(Preferences::hiddenScrollbars()),
              (Preferences::StringArray{"detail", "overview"}));
    EXPECT_FALSE(scroller.drawsTrack());
    // Without a name nothing is stored.
    FloatScroller nameless(false, std::nullopt, Qt::Vertical);
    nameless.toggleHide();
    EXPECT_EQ(Preferences::shared().stringArray(Preferences::hiddenScrollbars()).size(), 2u);
}

TEST(FloatScroller, ClicksOnAHiddenTrackReachTheContentWhileTheKnobStillDrags)
{
    HiddenScrollbarsGuard guard;
    Preferences::shared().set(Preferences::StringArray{"overview"}, Preferences::hiddenScrollbars());
    TransientScrollBarStyle overlay;
    PressRecordingArea area;
    PressRecordingArea* content = &area;
    auto* scroller = new FloatScroller(false, "overview", Qt::Vertical);
    scroller->setStyle(&overlay);
    area.setVerticalScrollBar(scroller);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.resize(200, 300);
    scroller->setRange(0, 1000);
    scroller->setPageStep(100);
    area.show();

    QStyleOptionSlider option;
    option.initFrom(scroller);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 1000;
    option.pageStep = 100;
    option.sliderPosition = 0;
    option.sliderValue = 0;
    const QRect knob = scroller->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, scroller);
    ASSERT_TRUE(knob.isValid());
    // On the track below the knob: nothing scrolls, the content gets the press.
    const QPoint track(scroller->width() / 2, scroller->height() - 30);
    ASSERT_FALSE(knob.contains(track));
    QTest::mouseClick(scroller, Qt::LeftButton, Qt::NoModifier, track);
    EXPECT_EQ(scroller->value(), 0);
    EXPECT_EQ(content->presses, 1);
    // The knob drags.
    QTest::mousePress(scroller, Qt::LeftButton, Qt::NoModifier, knob.center());
    QTest::mouseMove(scroller, knob.center() + QPoint(0, 60));
    QTest::mouseRelease(scroller, Qt::LeftButton, Qt::NoModifier, knob.center() + QPoint(0, 60));
    EXPECT_GT(scroller->value(), 0);
    EXPECT_EQ(content->presses, 1);
}
