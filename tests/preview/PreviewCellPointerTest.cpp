// The preview cell's pointer gestures, driven without widgets: what each
// press, drag, hold and release tells the owner.

#include "preview/PreviewCellPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace glyphora;
using Part = PreviewCellPointer::Part;
using Modifier = HoverState::Modifier;

namespace {

class RecordingCellOwner : public PreviewCellDelegate {
public:
    std::vector<std::string> calls;
    bool handlesLongPress = false;

    void previewCellClicked(bool shift) override { calls.push_back(shift ? "click+shift" : "click"); }
    void previewCellRightClicked() override { calls.push_back("rightClick"); }
    void previewCellActionClicked() override { calls.push_back("action"); }
    void previewCellActivationClicked() override { calls.push_back("activation"); }
    void previewCellActivationShiftClicked() override { calls.push_back("activation+shift"); }
    void previewCellQuickLook() override { calls.push_back("quickLook"); }
    bool previewCellLongPressed(bool onAction, bool onActivation) override
    {
        calls.push_back(std::string("longPress") + (onAction ? " action" : "") + (onActivation ? " activation" : ""));
        return handlesLongPress;
    }
    void previewCellDragStarted(Point) override { calls.push_back("drag"); }
};

// A 200 × 120 cell whose long-press checks wait until the test runs them.
struct PointerRig {
    RecordingCellOwner owner;
    std::vector<std::function<void()>> scheduled;
    int refreshes = 0;
    PreviewCellPointer pointer{[this](double, std::function<void()> check) { scheduled.push_back(std::move(check)); },
                               [this] { ++refreshes; }};

    PointerRig()
    {
        pointer.setDelegate(&owner);
        pointer.setGeometry(200, 120, false);
    }
    void hoverAt(Point point, Modifier modifier = Modifier::none)
    {
        pointer.hoverStateChanged(HoverState::hovering(modifier), point);
    }
    void runScheduled()
    {
        auto checks = std::move(scheduled);
        scheduled.clear();
        for (auto& check : checks)
            check();
    }
};

constexpr Point previewPoint{100, 60};
constexpr Point activationPoint{5, 5};
constexpr Point actionPoint{195, 115};

} // namespace

TEST(PreviewCellPointer, HoverPartOfAPoint)
{
    struct Case {
        const char* name;
        Point point;
        HoverState state;
        Modifier trigger;
        bool rtl;
        Part expected;
    };
    const Case cases[] = {
        {"not hovering", previewPoint, HoverState::normal(), Modifier::none, false, Part::none},
        {"sample", previewPoint, HoverState::hovering(Modifier::none), Modifier::none, false, Part::preview},
        {"activation corner", activationPoint, HoverState::hovering(Modifier::none), Modifier::none, false,
         Part::activation},
        {"activation corner is leading in RTL", {195, 5}, HoverState::hovering(Modifier::none), Modifier::none, true,
         Part::activation},
        {"action corner", actionPoint, HoverState::hovering(Modifier::none), Modifier::none, false, Part::action},
        {"action corner is trailing in RTL", {5, 115}, HoverState::hovering(Modifier::none), Modifier::none, true,
         Part::action},
        {"trigger key anywhere", previewPoint, HoverState::hovering(Modifier::option), Modifier::option, false,
         Part::action},
        {"another key", previewPoint, HoverState::hovering(Modifier::shift), Modifier::option, false, Part::preview},
        {"trigger key none never triggers", previewPoint, HoverState::hovering(Modifier::none), Modifier::none, false,
         Part::preview},
    };
    for (const Case& c : cases) {
        PointerRig rig;
        rig.pointer.setGeometry(200, 120, c.rtl);
        rig.pointer.setActionTriggerKey(c.trigger);
        EXPECT_EQ(rig.pointer.hoverPart(c.point, c.state), c.expected) << c.name;
    }
}

TEST(PreviewCellPointer, ActionAreaFollowsTheIndicatorSize)
{
    // 120 / 3 = 40, kept at 45: dx, dy < 37 and dx + dy ≤ 45.
    struct Case {
        Point point;
        bool inside;
    };
    const Case cases[] = {{{200 - 36.9, 120 - 8}, true},
                          {{200 - 37, 120 - 1}, false},
                          {{200 - 22.5, 120 - 22.5}, true},
                          {{200 - 23, 120 - 23}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PreviewCellPointer::actionAreaContains(c.point, 200, 120, false), c.inside)
            << c.point.x << "," << c.point.y;
}

TEST(PreviewCellPointer, ReleaseDispatchesByThePartUnderThePointer)
{
    struct Case {
        const char* name;
        Point hover;
        Modifier trigger;
        Modifier held;
        bool shift;
        bool inside;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"sample", previewPoint, Modifier::none, Modifier::none, false, true, {"click"}},
        {"sample with shift", previewPoint, Modifier::none, Modifier::none, true, true, {"click+shift"}},
        {"released outside", previewPoint, Modifier::none, Modifier::none, false, false, {}},
        {"activation", activationPoint, Modifier::none, Modifier::none, false, true, {"activation"}},
        {"activation with shift", activationPoint, Modifier::none, Modifier::none, true, true, {"activation+shift"}},
        {"action corner", actionPoint, Modifier::none, Modifier::none, false, true, {"action"}},
        {"trigger key held", previewPoint, Modifier::option, Modifier::option, false, true, {"action"}},
    };
    for (const Case& c : cases) {
        PointerRig rig;
        rig.pointer.setActionTriggerKey(c.trigger);
        rig.hoverAt(c.hover, c.held);
        rig.pointer.mouseDown({10, 10}, false);
        rig.pointer.mouseUp(c.shift, c.inside);
        EXPECT_EQ(rig.owner.calls, c.expected) << c.name;
        EXPECT_TRUE(rig.pointer.stickyActivation()) << c.name;
        EXPECT_FALSE(rig.pointer.isMouseDown()) << c.name;
    }
}

TEST(PreviewCellPointer, DragStartsPastFivePoints)
{
    struct Case {
        const char* name;
        Point hover;
        std::vector<Point> moves;
        bool ownerHandlesLongPress;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"exactly 5 points is a click", previewPoint, {{13, 14}}, false, {"click"}},
        // Later moves of the same press start nothing more.
        {"5.1 points drags once", previewPoint, {{10, 15.1}, {100, 100}}, false, {"drag"}},
        {"from the activation part the owner is asked first", activationPoint, {{20, 10}}, false,
         {"longPress activation", "drag"}},
        {"an owner that takes it gets no drag", actionPoint, {{20, 10}}, true, {"longPress action"}},
    };
    for (const Case& c : cases) {
        PointerRig rig;
        rig.owner.handlesLongPress = c.ownerHandlesLongPress;
        rig.hoverAt(c.hover);
        rig.pointer.mouseDown({10, 10}, false);
        for (Point move : c.moves)
            rig.pointer.mouseDragged(move);
        rig.pointer.mouseUp(false, true);
        EXPECT_EQ(rig.owner.calls, c.expected) << c.name;
    }
}

TEST(PreviewCellPointer, LongPress)
{
    {
        // Held on the activation part and taken by the owner: no click follows.
        PointerRig rig;
        rig.owner.handlesLongPress = true;
        rig.hoverAt(activationPoint);
        rig.pointer.mouseDown({10, 10}, false);
        rig.runScheduled();
        rig.pointer.mouseUp(false, true);
        EXPECT_EQ(rig.owner.calls, (std::vector<std::string>{"longPress activation"}));
    }
    {
        // Declined: the release still clicks.
        PointerRig rig;
        rig.hoverAt(previewPoint);
        rig.pointer.mouseDown({10, 10}, false);
        rig.runScheduled();
        rig.pointer.mouseUp(false, true);
        EXPECT_EQ(rig.owner.calls, (std::vector<std::string>{"longPress", "click"}));
    }
    {
        // Released before the delay, then pressed again: the first press's check does nothing.
        PointerRig rig;
        rig.owner.handlesLongPress = true;
        rig.hoverAt(previewPoint);
        rig.pointer.mouseDown({10, 10}, false);
        rig.pointer.mouseUp(false, true);
        auto firstCheck = std::move(rig.scheduled.front());
        rig.scheduled.clear();
        rig.pointer.mouseDown({10, 10}, false);
        firstCheck();
        EXPECT_EQ(rig.owner.calls, (std::vector<std::string>{"click"}));
        EXPECT_TRUE(rig.pointer.isMouseDown());
    }
    {
        // The check outliving the pointer does nothing.
        std::function<void()> check;
        {
            PreviewCellPointer pointer([&](double, std::function<void()> c) { check = std::move(c); }, [] {});
            pointer.mouseDown({0, 0}, false);
        }
        ASSERT_TRUE(check);
        check();
    }
}

TEST(PreviewCellPointer, ForceClickAsksQuickLookOnceAndNoClick)
{
    PointerRig rig;
    rig.hoverAt(previewPoint);
    rig.pointer.mouseDown({10, 10}, false);
    rig.pointer.forceClick();
    rig.pointer.forceClick();
    rig.runScheduled(); // the long press does not come after a force click
    rig.pointer.mouseUp(false, true);
    EXPECT_EQ(rig.owner.calls, (std::vector<std::string>{"quickLook"}));
}

TEST(PreviewCellPointer, FirstMouseNeitherClicksNorStopsADrag)
{
    {
        PointerRig rig;
        rig.pointer.mouseDown({10, 10}, true);
        rig.pointer.mouseUp(false, true);
        EXPECT_TRUE(rig.owner.calls.empty());
        EXPECT_FALSE(rig.pointer.stickyActivation());
    }
    {
        // Not hovering yet (the window was inactive): the press part is none.
        PointerRig rig;
        rig.pointer.mouseDown({10, 10}, true);
        rig.pointer.mouseDragged({30, 10});
        EXPECT_EQ(rig.owner.calls, (std::vector<std::string>{"longPress", "drag"}));
    }
}

TEST(PreviewCellPointer, InvalidCellIgnoresPresses)
{
    PointerRig rig;
    rig.hoverAt(previewPoint);
    rig.pointer.setValid(false);
    rig.pointer.mouseDown({10, 10}, false);
    rig.pointer.rightMouseDown();
    rig.pointer.mouseDragged({40, 40});
    rig.pointer.forceClick();
    rig.pointer.mouseUp(false, true);
    EXPECT_TRUE(rig.owner.calls.empty());
    EXPECT_FALSE(rig.pointer.hasDragStarter());
}

TEST(PreviewCellPointer, HoverMovesAndStickyActivation)
{
    PointerRig rig;
    rig.hoverAt(previewPoint);
    rig.pointer.setStickyActivation(true);
    const int before = rig.refreshes;
    rig.pointer.hoverMoved(HoverState::hovering(Modifier::none), activationPoint);
    EXPECT_EQ(rig.pointer.hover(), Part::activation);
    EXPECT_FALSE(rig.pointer.stickyActivation());
    EXPECT_EQ(rig.refreshes, before + 1);
    // Within the activation part: no refresh at all.
    rig.pointer.hoverMoved(HoverState::hovering(Modifier::none), {6, 6});
    EXPECT_EQ(rig.refreshes, before + 1);
    // Leaving the cell keeps the sticky flag as it is.
    rig.pointer.setStickyActivation(true);
    rig.pointer.hoverStateChanged(HoverState::normal(), previewPoint);
    EXPECT_EQ(rig.pointer.hover(), Part::none);
    EXPECT_TRUE(rig.pointer.stickyActivation());
}

namespace {

class RecordingCharacterGridOwner : public DraggableCellPointer::Delegate {
public:
    std::vector<std::string> calls;
    void draggableCellClicked() override { calls.push_back("click"); }
    void draggableCellRightClicked() override { calls.push_back("rightClick"); }
    void draggableCellDragStarted(Point) override { calls.push_back("drag"); }
};

} // namespace

TEST(DraggableCellPointer, ClickOrDragNeverBoth)
{
    struct Case {
        const char* name;
        std::vector<Point> moves;
        bool valid;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"still", {}, true, {"click"}},
        {"exactly 5 points", {{13, 14}}, true, {"click"}},
        // Released outside the cell after 3 points: still a click.
        {"3 points", {{13, 10}}, true, {"click"}},
        {"5.1 points, then more", {{15.1, 10}, {40, 40}}, true, {"drag"}},
        {"invalid cell", {{40, 40}}, false, {}},
    };
    for (const Case& c : cases) {
        RecordingCharacterGridOwner owner;
        DraggableCellPointer pointer;
        pointer.setDelegate(&owner);
        pointer.setValid(c.valid);
        pointer.mouseDown({10, 10});
        for (Point move : c.moves)
            pointer.mouseDragged(move);
        pointer.mouseUp();
        EXPECT_EQ(owner.calls, c.expected) << c.name;
        EXPECT_FALSE(pointer.hasDragStarter()) << c.name;
    }
}

TEST(DraggableCellPointer, RightClickMakesNoDragStarter)
{
    RecordingCharacterGridOwner owner;
    DraggableCellPointer pointer;
    pointer.setDelegate(&owner);
    pointer.rightMouseDown();
    EXPECT_FALSE(pointer.hasDragStarter());
    pointer.mouseDragged({40, 40});
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"rightClick"}));
}
