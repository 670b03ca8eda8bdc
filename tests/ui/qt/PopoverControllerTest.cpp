#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/qt/PopoverController.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
