#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/alerts/qt/PopoverController.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

// A window with a button that anchors a popover holding a rename field.
struct PopoverWindow {
    QWidget window;
    QPushButton* anchor = new QPushButton(QStringLiteral("Clients"));
    QLineEdit* elsewhere = new QLineEdit;
    PopoverWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(anchor);
        layout->addWidget(elsewhere);
        window.resize(320, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    std::unique_ptr<PopoverController> popover(int& dismissals)
    {
        auto controller = std::make_unique<PopoverController>(new QLineEdit(QStringLiteral("Clients")));
        controller->onDismiss = [&dismissals] { ++dismissals; };
        controller->show(*anchor);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->popover()));
        return controller;
    }
};

} // namespace

TEST(PopoverController, ShowsBelowItsAnchor)
{
    PopoverWindow f;
    int dismissals = 0;
    auto controller = f.popover(dismissals);
    QFrame* frame = controller->popover();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(frame->geometry().topLeft(), f.anchor->mapToGlobal(QPoint(0, f.anchor->height())));
    EXPECT_EQ(PopoverController::shown(), controller.get());
    glyphora::testing::saveShot(*frame, QStringLiteral("popover"));
}

TEST(PopoverController, TheUserDismissingItCallsOnDismissOnceAndLetsEverythingGo)
{
    struct Case {
        const char* name;
        std::function<void(QFrame&)> dismiss;
    };
    const Case cases[] = {
        {"Escape", [](QFrame& frame) { QTest::keyClick(&frame, Qt::Key_Escape); }},
        {"a click outside", [](QFrame& frame) { QTest::mouseClick(&frame, Qt::LeftButton, {}, QPoint(-20, -20)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopoverWindow f;
        int dismissals = 0;
        auto controller = f.popover(dismissals);
        // What the closure holds goes with it once the popover has closed.
        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> watch = held;
        controller->onDismiss = [&dismissals, held = std::move(held)] { ++dismissals; };
        QPointer<QFrame> frame = controller->popover();

        c.dismiss(*frame);
        EXPECT_TRUE(waitUntil([&] { return frame.isNull(); })) << "the frame was not deleted";
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(controller->popover(), nullptr);
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(PopoverController::shown(), nullptr);
    }
}

TEST(PopoverController, ClosingByProgramDoesNotCallOnDismiss)
{
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<PopoverController>&, PopoverWindow&)> close;
    };
    int otherDismissals = 0;
    std::unique_ptr<PopoverController> other;
    const Case cases[] = {
        {"close()", [](auto& controller, auto&) { controller->close(); }},
        {"the controller going away", [](auto& controller, auto&) { controller.reset(); }},
        {"another popover showing",
         [&](auto&, PopoverWindow& f) {
             other = f.popover(otherDismissals);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopoverWindow f;
        int dismissals = 0;
        auto controller = f.popover(dismissals);
        QPointer<QFrame> frame = controller->popover();
        c.close(controller, f);
        EXPECT_TRUE(waitUntil([&] { return frame.isNull(); }));
        EXPECT_EQ(dismissals, 0);
    }
    // The one shown last is the one on screen.
    ASSERT_TRUE(other);
    EXPECT_EQ(PopoverController::shown(), other.get());
    EXPECT_TRUE(other->popover()->isVisible());
    other.reset();
    EXPECT_EQ(PopoverController::shown(), nullptr);
    EXPECT_EQ(otherDismissals, 0);
}

TEST(PopoverController, OnDismissMayDeleteTheController)
{
    PopoverWindow f;
    int dismissals = 0;
    std::unique_ptr<PopoverController> controller = f.popover(dismissals);
    controller->onDismiss = [&] {
        ++dismissals;
        controller.reset();
    };
    QTest::keyClick(controller->popover(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !controller; }));
    EXPECT_EQ(dismissals, 1);
}

// A popover belongs to its window: opened from an anchor at the window's
// bottom right corner, beside a rectangle at its right edge, or below, it
// opens inside the window where it fits there; along a direction in which
// the window is too small for it, it keeps to the screen instead.
TEST(PopoverController, OpensInsideItsWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch(1);
    auto* corner = new QPushButton(QStringLiteral("+"));
    layout->addWidget(corner, 0, Qt::AlignRight);
    window.setGeometry(300, 200, 420, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());

    struct Case {
        const char* name;
        QSize content;
        std::function<void(PopoverController&)> show;
        bool fitsInHeight;
    };
    const QRect rightEdge(window.width() - 20, 40, 20, 20);
    const Case cases[] = {
        {"below the corner button", {240, 120}, [&](PopoverController& popover) { popover.show(*corner); }, true},
        {"right of the right edge", {200, 100},
         [&](PopoverController& popover) { popover.show(window, rightEdge, PopoverEdge::right); }, true},
        {"below the right edge", {260, 150},
         [&](PopoverController& popover) { popover.show(window, rightEdge, PopoverEdge::bottom); }, true},
        {"taller than the window", {200, 500}, [&](PopoverController& popover) { popover.show(*corner); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* content = new QLabel(QStringLiteral("Tags"));
        content->setFixedSize(c.content);
        PopoverController popover(content);
        c.show(popover);
        QFrame* frame = popover.popover();
        ASSERT_TRUE(frame && frame->isVisible());
        const QRect shown = frame->frameGeometry();
        EXPECT_GE(shown.left(), inside.left());
        EXPECT_LE(shown.right(), inside.right());
        if (c.fitsInHeight) {
            EXPECT_TRUE(inside.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                                << shown.height();
        } else {
            const QRect screen = window.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(shown));
        }
        popover.close();
    }
}
