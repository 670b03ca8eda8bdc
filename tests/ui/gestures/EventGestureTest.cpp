#include "ui/gestures/EventGesture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;

namespace {

// A pointer event as the gesture's owner sees it: the points it stands for.
struct GestureTestEvent {
    std::vector<Point> points;
};

using TestGesture = EventGesture<GestureTestEvent>;
using Direction = TestGesture::Direction;

TestGesture makeSidebarGesture(Point start, double value = 220)
{
    return TestGesture(GestureTestEvent{{start}}, value, 1.0, 0.0, 9999.0,
                       [](const GestureTestEvent& event) { return event.points; });
}

TEST(EventGesture, TravelInEachDirection)
{
    auto gesture = makeSidebarGesture({100, 50});
    gesture.track({{{130, 50}}});
    EXPECT_EQ(gesture.value(Direction::east), 220); // not begun: the start value
    gesture.begin();                                  // counts from the latest position
    gesture.track({{{160, 40}}});
    struct Case {
        Direction direction;
        double value;
    };
    // 30 right and 10 up from where it began.
    const Case cases[] = {{Direction::east, 250}, {Direction::west, 190}, {Direction::north, 230},
                          {Direction::south, 210}};
    for (const auto& c : cases)
        EXPECT_EQ(gesture.value(c.direction), c.value) << static_cast<int>(c.direction);
}

TEST(EventGesture, LimitsHistoryAndFinish)
{
    auto gesture = TestGesture(GestureTestEvent{{{0, 0}}}, 1, 0.002, 0.5, 2,
                               [](const GestureTestEvent& event) { return event.points; });
    gesture.begin();
    gesture.track({{{-1000, 0}}});
    EXPECT_EQ(gesture.value(Direction::east), 0.5);
    gesture.track({{{1000, 0}}});
    EXPECT_EQ(gesture.value(Direction::east), 2);

    // More events than the history holds: it still follows the latest.
    for (int x = 1; x <= 25; ++x)
        gesture.track({{{static_cast<double>(x * 10), 0}}});
    EXPECT_EQ(gesture.history().items.size(), 20u);
    EXPECT_DOUBLE_EQ(gesture.value(Direction::east), 1.5);

    // Several points count by their centroid; none is ignored.
    gesture.track({{{100, 0}, {300, 40}}});
    EXPECT_DOUBLE_EQ(gesture.value(Direction::east), 1.4);
    gesture.track({});
    EXPECT_DOUBLE_EQ(gesture.value(Direction::east), 1.4);

    gesture.finish();
    gesture.track({{{0, 0}}});
    EXPECT_DOUBLE_EQ(gesture.value(Direction::east), 1.4);
}

} // namespace
