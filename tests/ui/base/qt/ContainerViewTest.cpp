#include "ui/base/qt/ContainerView.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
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

} // namespace
