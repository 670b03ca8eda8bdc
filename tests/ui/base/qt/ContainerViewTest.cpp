#include "ui/base/qt/ContainerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <optional>
#include <vector>

using namespace glyphora;

namespace {

// A parent that hears the presses its child lets through.
class PressParent final : public QWidget {
public:
    std::vector<Qt::MouseButton> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses.push_back(event->button()); }
};

TEST(ContainerView, AColouredViewKeepsLeftClicksUnlessToldOtherwise)
{
    struct Case {
        const char* name;
        std::optional<QColor> color;
        bool clickThrough;
        Qt::MouseButton button;
        bool reachesParent;
    };
    const Case cases[] = {
        {"coloured, left", QColor(Qt::white), false, Qt::LeftButton, false},
        {"coloured, right", QColor(Qt::white), false, Qt::RightButton, true},
        {"coloured, clicking through", QColor(Qt::white), true, Qt::LeftButton, true},
        {"no colour", std::nullopt, false, Qt::LeftButton, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PressParent parent;
        auto* view = new ContainerView(&parent);
        view->setColor(c.color);
        view->shouldClickThrough = c.clickThrough;
        view->setGeometry(0, 0, 50, 50);
        QTest::mousePress(view, c.button, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(parent.presses.size(), c.reachesParent ? 1u : 0u);
    }
}

TEST(ContainerView, RoundedCornersShowWhatLiesBehind)
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    parent.resize(60, 60);
    auto* view = new ContainerView(&parent);
    view->setGeometry(0, 0, 60, 60);
    view->setColor(QColor(Qt::blue));
    view->setCornerRadius(8);
    EXPECT_FALSE(view->isOpaqueFill());
    const QImage picture = parent.grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(30, 30), QColor(Qt::blue));

    view->setCornerRadius(0);
    EXPECT_TRUE(view->isOpaqueFill());
    view->setColor(QColor(0, 0, 255, 128));
    EXPECT_FALSE(view->isOpaqueFill());
}

TEST(ContainerView, MovingIntoAWindowIsReported)
{
    ContainerView view;
    int moves = 0;
    view.onDidMoveToWindow = [&] { ++moves; };
    QWidget window;
    view.setParent(&window);
    EXPECT_EQ(moves, 1);
    view.setParent(nullptr);
    EXPECT_EQ(moves, 2);
}

// Counts its paints; green all over.
class CountedView final : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::green);
    }
};

TEST(ContainerView, APanelThatCoversBehindIsNotRepaintedWithWhatLiesUnderItAndLooksTheSame)
{
    // A window with a view behind and a rounded panel over it, at (50, 50),
    // 100 by 80, with a button inside it at (70, 70) in the window.
    struct World {
        QWidget window;
        CountedView* behind = new CountedView(&window);
        ContainerView* panel = new ContainerView(&window);
        CountedView* button = new CountedView(panel);
        explicit World(bool covers, const QColor& color)
        {
            window.resize(200, 200);
            behind->setGeometry(window.rect());
            panel->setColor(color);
            panel->setCornerRadius(8);
            button->setGeometry(20, 20, 40, 20);
            panel->setCoversBehind(covers);
            panel->setGeometry(50, 50, 100, 80);
            window.show();
        }
        void settle()
        {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QApplication::processEvents();
        }
    };
    struct Case {
        const char* name;
        bool covers;
        QColor color;
        QRect repainted; // of the view behind, in the window
        bool behindRepainted, buttonRepainted;
    };
    const Case cases[] = {
        {"under the button", true, Qt::white, {90, 80, 20, 20}, false, false},
        {"under the button, not covering", false, Qt::white, {90, 80, 20, 20}, true, true},
        {"under the button, a translucent panel", true, QColor(255, 255, 255, 128), {90, 80, 20, 20}, true, true},
        {"under the whole panel and around it", true, Qt::white, {40, 40, 120, 100}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(c.covers, c.color);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&world.window));
        world.settle();
        const int before = world.button->paints, behindBefore = world.behind->paints;
        ASSERT_GT(before, 0);
        world.behind->update(c.repainted);
        world.settle();
        EXPECT_EQ(world.behind->paints > behindBefore, c.behindRepainted);
        EXPECT_EQ(world.button->paints > before, c.buttonRepainted);
    }

    // The corners still show what lies behind, and the panel is drawn to
    // the pixel as without its covers.
    World covered(true, Qt::white), plain(false, Qt::white);
    const QImage shown = covered.window.grab().toImage();
    EXPECT_EQ(shown, plain.window.grab().toImage());
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(100, 52), QColor(Qt::white));
}

} // namespace
