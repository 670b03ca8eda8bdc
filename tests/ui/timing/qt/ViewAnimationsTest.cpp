#include "StillDesktop.h"
#include "qt/EventWaits.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/frames/qt/CollapseView.h"
#include "ui/base/qt/HoverManager.h"
#include "ui/timing/qt/ViewAnimations.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTest>
#include <QVBoxLayout>

using namespace glyphora;

TEST(AnimationCurves, TheSharedCurvesRunFromRestToTheEnd)
{
    struct Case {
        const char* name;
        QEasingCurve curve;
        double atHalf; // roughly, within 0.05
    };
    const Case cases[] = {
        {"standard", AnimationCurves::standard(), 0.73},
        {"entry: most of the way early", AnimationCurves::entry(), 0.93},
        {"slow: held back", AnimationCurves::slow(), 0.09},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.valueForProgress(0), 0, 1e-6);
        EXPECT_NEAR(c.curve.valueForProgress(1), 1, 1e-6);
        EXPECT_NEAR(c.curve.valueForProgress(0.5), c.atHalf, 0.05);
    }
}

TEST(ViewAnimations, FadeInRunsOnceAtATimeAndNotUnderReducedMotion)
{
    QWidget parent;
    auto* view = new QLabel(QStringLiteral("fade"), &parent);
    fadeIn(view);
    ASSERT_TRUE(isFading(view));
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(effect->opacity(), 0.5);

    // A second fade replaces the first: one fade runs.
    fadeIn(view, true);
    EXPECT_EQ(view->findChildren<QPropertyAnimation*>().size(), 1u);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !isFading(view); }, std::chrono::seconds(5)));
    // Afterwards the view looks as before.
    EXPECT_EQ(view->graphicsEffect(), nullptr);

    // Another effect of the view's own is left alone.
    auto* blur = new QGraphicsBlurEffect(view);
    view->setGraphicsEffect(blur);
    fadeIn(view);
    EXPECT_FALSE(isFading(view));
    EXPECT_EQ(view->graphicsEffect(), blur);
    view->setGraphicsEffect(nullptr);

    glyphora::testing::StillDesktop still;
    fadeIn(view);
    fadeIn(view, true);
    EXPECT_FALSE(isFading(view));
    EXPECT_EQ(view->graphicsEffect(), nullptr);
}

TEST(ViewAnimations, BounceGoesLeftOrUpAndEndsWhereItStarted)
{
    struct Case {
        double progress;
        bool horizontal;
        QPointF offset;
    };
    const Case cases[] = {
        {0, false, QPointF(0, 0)},      {0.4, false, QPointF(0, -21)}, {0.7, false, QPointF(0, 0)},
        {0.85, false, QPointF(0, -7)},  {1, false, QPointF(0, 0)},     {0.4, true, QPointF(-21, 0)},
        {0.85, true, QPointF(-7, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.progress << (c.horizontal ? " horizontal" : " vertical"));
        const QPointF offset = bounceOffset(c.progress, c.horizontal, 21);
        EXPECT_NEAR(offset.x(), c.offset.x(), 1e-9);
        EXPECT_NEAR(offset.y(), c.offset.y(), 1e-9);
    }
    // Halfway to the first offset it has gone more than half the way (eased out).
    EXPECT_LT(bounceOffset(0.2, false, 21).y(), -10.5);

    QWidget parent;
    parent.resize(200, 100);
    auto* view = new QWidget(&parent);
    view->setGeometry(50, 40, 30, 20);
    bounce(view, false, 21);
    ASSERT_TRUE(isBouncing(view));
    // Bounced again while running: it starts over from its resting place.
    bounce(view, true, 9);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !isBouncing(view); }, std::chrono::seconds(5)));
    EXPECT_EQ(view->pos(), QPoint(50, 40));

    // A window has nowhere to move inside: nothing happens.
    QWidget window;
    window.move(10, 10);
    bounce(&window, true, 21);
    EXPECT_FALSE(isBouncing(&window));
}

TEST(ViewAnimations, PinKeepsTheInsetsThroughResizes)
{
    QWidget superview;
    superview.resize(200, 100);
    auto* view = new QWidget(&superview);
    pin(view, &superview, QMargins(20, 10, 40, 30)); // left, top, right, bottom
    EXPECT_EQ(view->geometry(), QRect(20, 10, 140, 60));
    superview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&superview));
    superview.resize(300, 200);
    EXPECT_EQ(view->geometry(), QRect(20, 10, 240, 160));

    // Pinned to an ancestor further up, within the parent placed inside it.
    auto* middle = new QWidget(&superview);
    middle->setGeometry(5, 5, 100, 100);
    auto* deep = new QWidget(middle);
    pin(deep, &superview, QMargins(20, 10, 40, 30));
    EXPECT_EQ(deep->geometry(), QRect(15, 5, 240, 160));
}

namespace {

class TrackingAreaProbe final : public QWidget, public Hoverable {
public:
    explicit TrackingAreaProbe(std::vector<std::string>& order, std::string name, QWidget* parent = nullptr)
        : QWidget(parent), manager(this, this, false, this), order_(order), name_(std::move(name))
    {
    }
    void hoverStateChanged(const HoverState&) override {}
    QRect hoverRect() const override
    {
        order_.push_back(name_);
        return rect();
    }
    HoverManager manager;

private:
    std::vector<std::string>& order_;
    std::string name_;
};

} // namespace

TEST(ViewAnimations, TrackingAreasAreUpdatedThroughTheTreeParentsFirst)
{
    std::vector<std::string> order;
    TrackingAreaProbe root(order, "root");
    auto* first = new TrackingAreaProbe(order, "first", &root);
    auto* child = new TrackingAreaProbe(order, "child", first);
    auto* untracked = new TrackingAreaProbe(order, "untracked", &root);
    auto* second = new TrackingAreaProbe(order, "second", &root);
    for (TrackingAreaProbe* probe : {&root, first, child, second})
        probe->manager.startTracking();
    (void)untracked;
    order.clear();
    updateTrackingAreasRecursively(&root);
    EXPECT_EQ(order, (std::vector<std::string>{"root", "first", "child", "second"}));
}

TEST(CollapseView, StartsClosedAndTheLastCallWins)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* subject = new QLabel(QStringLiteral("Compare"));
    subject->setFixedHeight(40);
    auto* collapse = new CollapseView(subject, &window);
    layout->addWidget(collapse);
    window.resize(300, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(collapse->height(), 0);
    EXPECT_DOUBLE_EQ(collapse->alpha(), 1);

    // Open, then close before the opening has run.
    collapse->animate(40, 1);
    collapse->animate(0, 0);
    ASSERT_TRUE(glyphora::testing::waitUntil(
        [&] { return !collapse->isAnimating() && collapse->alpha() == 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(collapse->height(), 0);

    collapse->animate(40, 1);
    // Not before the next turn of the event loop.
    EXPECT_FALSE(collapse->isAnimating());
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return collapse->isAnimating(); }));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !collapse->isAnimating(); }, std::chrono::seconds(5)));
    EXPECT_EQ(collapse->height(), 40);
    EXPECT_DOUBLE_EQ(collapse->alpha(), 1);
    // The subject keeps its height, centred on a lower container.
    EXPECT_EQ(subject->geometry().height(), 40);

    glyphora::testing::StillDesktop still;
    collapse->animate(20, 0.5);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return collapse->height() == 20; }));
    EXPECT_FALSE(collapse->isAnimating());
    EXPECT_DOUBLE_EQ(collapse->alpha(), 0.5);
    EXPECT_EQ(subject->geometry(), QRect(0, -10, collapse->width(), 40));
}
