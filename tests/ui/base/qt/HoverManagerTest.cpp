#include "qt/EventWaits.h"
#include "ui/base/qt/HoverManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace glyphora;
using Modifier = HoverState::Modifier;

namespace {

// A subject that records every state it is told of.
class HoverProbe final : public QWidget, public Hoverable {
public:
    explicit HoverProbe(bool trackMovement, QWidget* parent = nullptr)
        : QWidget(parent), manager(this, this, trackMovement)
    {
    }
    ~HoverProbe() override { manager.stopTracking(); }

    void hoverStateChanged(const HoverState& state) override { states.push_back(state); }
    void hoverMoved(QPointF position) override { moves.push_back(position); }

    HoverManager manager;
    std::vector<HoverState> states;
    std::vector<QPointF> moves;
};

void hoverEnter(QWidget& widget, QPointF at = QPointF(5, 5))
{
    QEnterEvent enter(at, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &enter);
}

void hoverLeave(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

void hoverKey(QWidget& target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(&target, &event);
}

HoverState hoveringWith(Modifier modifier)
{
    return HoverState::hovering(modifier);
}

} // namespace

TEST(HoverManager, CtrlWinsOverShiftAndShiftOverAlt)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Modifier modifier;
    };
    const Case cases[] = {
        {Qt::ControlModifier | Qt::ShiftModifier, Modifier::command},
        {Qt::ShiftModifier | Qt::AltModifier, Modifier::shift},
        {Qt::AltModifier, Modifier::option},
        {Qt::ControlModifier | Qt::AltModifier, Modifier::command},
        {Qt::MetaModifier, Modifier::none},
        {Qt::NoModifier, Modifier::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.modifiers));
        HoverProbe probe(false);
        probe.manager.updateHover(c.modifiers);
        EXPECT_EQ(probe.manager.state(), hoveringWith(c.modifier));
    }
}

TEST(HoverManager, ModifierKeysWhileHoveringReportEachChangeOnce)
{
    QWidget window;
    auto* probe = new HoverProbe(false, &window);
    auto* focus = new QPushButton(&window);
    probe->manager.startTracking();

    hoverEnter(*probe);
    // Alt down, repeated (as a key passes through several widgets), Shift
    // added, Shift up, Alt up.
    hoverKey(*focus, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    hoverKey(window, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    hoverKey(*focus, QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
    hoverKey(*focus, QEvent::KeyRelease, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier);
    hoverKey(*focus, QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    // A key that is no modifier changes nothing.
    hoverKey(*focus, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    hoverLeave(*probe);
    // Not hovering: modifier keys are not followed.
    hoverKey(*focus, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);

    const std::vector<HoverState> expected{hoveringWith(Modifier::none),  hoveringWith(Modifier::option),
                                           hoveringWith(Modifier::shift), hoveringWith(Modifier::option),
                                           hoveringWith(Modifier::none),  HoverState::normal()};
    EXPECT_EQ(probe->states, expected);
}

TEST(HoverManager, EndingAndTrackingRules)
{
    QCursor::setPos(1900, 1000); // away from the window
    HoverProbe probe(false);
    probe.resize(100, 40);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    probe.states.clear();

    // Not tracking yet: entering does nothing, nor does an update.
    probe.manager.updateTrackingAreas();
    hoverEnter(probe);
    EXPECT_TRUE(probe.states.empty());
    EXPECT_FALSE(probe.manager.hasTrackingAreas());

    probe.manager.startTracking();
    probe.manager.startTracking(); // once
    hoverEnter(probe);
    EXPECT_EQ(probe.states.size(), 1u);
    // Ending twice reports once.
    probe.manager.endHover();
    probe.manager.endHover();
    EXPECT_EQ(probe.states.size(), 2u);

    // An update with the pointer inside keeps the hover, outside ends it.
    hoverEnter(probe);
    QCursor::setPos(probe.mapToGlobal(QPoint(50, 20)));
    probe.manager.updateTrackingAreas();
    EXPECT_TRUE(probe.manager.state().hover.has_value());
    QCursor::setPos(probe.mapToGlobal(QPoint(150, 20)));
    probe.manager.updateTrackingAreas();
    EXPECT_FALSE(probe.manager.state().hover.has_value());

    // Stopping ends a hover and stops watching.
    hoverEnter(probe);
    probe.manager.stopTracking();
    EXPECT_EQ(probe.states.back(), HoverState::normal());
    const auto reports = probe.states.size();
    hoverEnter(probe);
    EXPECT_EQ(probe.states.size(), reports);
}

TEST(HoverManager, WithMovementAWidgetCoveringTheSubjectEndsTheHoverAndItsOwnChildKeepsIt)
{
    QCursor::setPos(1900, 1000); // away from the window
    QWidget window;
    window.resize(300, 100);
    auto* probe = new HoverProbe(true, &window);
    probe->setGeometry(0, 0, 200, 100);
    auto* child = new QWidget(probe);
    child->setGeometry(10, 10, 40, 40);
    auto* cover = new QWidget(&window);
    cover->setGeometry(150, 0, 100, 100); // over the subject's right part
    probe->manager.startTracking();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, probe->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(probe, &move);
    };
    probe->moves.clear();
    hoverEnter(*probe, QPointF(100, 50));
    EXPECT_TRUE(probe->manager.state().hover.has_value());
    EXPECT_EQ(probe->moves, std::vector<QPointF>{QPointF(100, 50)});

    moveTo(QPoint(20, 20)); // over its own child
    EXPECT_TRUE(probe->manager.state().hover.has_value());
    EXPECT_EQ(probe->moves.size(), 2u);

    moveTo(QPoint(170, 50)); // under the cover
    EXPECT_FALSE(probe->manager.state().hover.has_value());

    moveTo(QPoint(100, 50)); // back on the subject: hovering again, no move yet
    EXPECT_TRUE(probe->manager.state().hover.has_value());
    EXPECT_EQ(probe->moves.size(), 2u);
    moveTo(QPoint(101, 50));
    EXPECT_EQ(probe->moves.size(), 3u);
    EXPECT_EQ(probe->moves.back(), QPointF(101, 50));
}
