#include "ControlTestSupport.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/controls/qt/BorderView.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>

using namespace glyphora;
using namespace glyphora::controltest;

namespace {

class CountingBorderView final : public BorderView {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        BorderView::paintEvent(event);
    }
};

// The columns (x) or rows (y) of the image painted entirely in the colour.
std::vector<int> fullColumns(const QImage& image, const QColor& color)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (pixelsOfColor(image, QRect(x, 0, 1, image.height()), color, 2) == image.height())
            columns.push_back(x);
    return columns;
}

std::vector<int> rowsWithColor(const QImage& image, const QColor& color)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (pixelsOfColor(image, QRect(0, y, image.width(), 1), color, 2) > 0)
            rows.push_back(y);
    return rows;
}

} // namespace

TEST(BorderView, PaintsTheEdgesItsBorderNames)
{
    const QColor red(255, 0, 0);
    struct Case {
        const char* name;
        BorderEdges edges;
        EdgeInsets inset;
        std::vector<int> columns; // fully red columns
        std::vector<int> rows;    // rows with any red
        QRect redBox;             // bounding box of red
    };
    using E = BorderEdges;
    const Case cases[] = {
        {"left and right", {E::left | E::right}, {}, {0, 99}, {}, QRect(0, 0, 100, 20)},
        {"top with inset", {E::top}, {2, 3, 4, 5}, {}, {2}, QRect(3, 2, 92, 1)},
        {"bottom with inset", {E::bottom}, {2, 3, 4, 5}, {}, {15}, QRect(3, 15, 92, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BorderView view;
        view.resize(100, 20);
        view.setBorderColor(red);
        view.setBorder(c.edges);
        view.setInset(c.inset);
        const QImage image = paintedOver(view);
        if (!c.columns.empty()) {
            EXPECT_EQ(fullColumns(image, red), c.columns);
        }
        if (!c.rows.empty()) {
            EXPECT_EQ(rowsWithColor(image, red), c.rows);
            EXPECT_EQ(pixelsOfColor(image, c.redBox, red, 2), c.redBox.width() * c.redBox.height());
            EXPECT_EQ(pixelsOfColor(image, image.rect(), red, 2), c.redBox.width() * c.redBox.height());
        }
    }
}

TEST(BorderView, EmptyBorderWithoutFillDrawsNothing)
{
    BorderView view;
    view.resize(40, 10);
    view.setBorderSize(4);
    view.setInset({1, 2, 3, 4});
    const QImage image = paintedOver(view, Qt::white);
    EXPECT_EQ(pixelsOfColor(image, image.rect(), Qt::white, 0), 40 * 10);

    view.setColor(QColor(0, 0, 255));
    const QImage filled = paintedOver(view, Qt::white);
    EXPECT_EQ(pixelsOfColor(filled, filled.rect(), QColor(0, 0, 255), 0), 40 * 10);
}

TEST(BorderView, EdgesWithoutTheirOwnColourFollowTheTheme)
{
    BorderView view;
    view.resize(60, 16);
    view.setBorder({BorderEdges::top | BorderEdges::bottom});
    int skinCalls = 0;
    view.applySkin(Theme::night()); // no skin: nothing happens
    EXPECT_EQ(pixelsOfColor(paintedOver(view), QRect(0, 0, 60, 1), toQColor(Theme::day().Interface), 2), 60);
    glyphora::testing::saveShot(view, "BorderView-day");

    ThemeInForce night(Theme::night());
    EXPECT_EQ(pixelsOfColor(paintedOver(view), QRect(0, 0, 60, 1), toQColor(Theme::night().Interface), 2), 60);
    glyphora::testing::saveShot(view, "BorderView-night");

    view.setSkin([&](const Theme& theme) {
        ++skinCalls;
        view.setBorderColor(toQColor(theme.Primary));
    });
    EXPECT_EQ(skinCalls, 0); // storing the skin does not call it
    view.applySkin(Theme::current());
    EXPECT_EQ(skinCalls, 1);
    EXPECT_EQ(view.borderColor(), toQColor(Theme::night().Primary));
}

TEST(BorderView, SettingAnEqualValueRequestsNoRepaint)
{
    CountingBorderView view;
    view.resize(50, 20);
    view.setColor(QColor(10, 20, 30));
    view.setBorder({BorderEdges::left});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    const int before = view.paints;
    view.setColor(QColor(10, 20, 30));
    view.setBorder({BorderEdges::left});
    view.setBorderSize(1);
    QApplication::processEvents();
    EXPECT_EQ(view.paints, before);
    view.setBorder({BorderEdges::right});
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return view.paints > before; }));
}

TEST(BorderView, VibrancyAnswersNoUntilSet)
{
    BorderView view;
    EXPECT_FALSE(view.allowsVibrancy());
    view.shouldAllowVibrancy = true;
    EXPECT_TRUE(view.allowsVibrancy());
}
