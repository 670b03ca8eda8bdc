#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/controls/qt/SawtoothLineView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

using namespace glyphora;

namespace {

// The box around the pixels the view paints in its colour over white; none
// when it paints nothing.
std::optional<QRect> sawtoothInk(SawtoothLineView& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    std::optional<QRect> box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const bool ink = pixel != QColor(Qt::white);
            if (ink)
                box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
        }
    return box;
}

class CountingSawtooth final : public SawtoothLineView {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        SawtoothLineView::paintEvent(event);
    }
};

} // namespace

TEST(SawtoothLineView, DrawsTeethInsetFromBothSidesOnABaselineNearTheMiddle)
{
    // 100 x 10 at width 1: teeth from x 20.5 to 68.5 on the baseline y 3.5,
    // tips 4 below it; at width 2 the baseline is y 3 and the inset 20, which
    // leaves room for a fifth tooth.
    struct Case {
        const char* name;
        int width;
        int height;
        double lineWidth;
        std::optional<QRect> ink; // the expected box, within a pixel of antialiasing
    };
    const Case cases[] = {
        {"width 1", 100, 10, 1, QRect(QPoint(20, 3), QPoint(68, 7))},
        {"width 2: five teeth", 100, 10, 2, QRect(QPoint(20, 2), QPoint(80, 7))},
        {"taller view, same teeth lower", 100, 30, 1, QRect(QPoint(20, 13), QPoint(68, 17))},
        {"too narrow for one tooth", 51, 10, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SawtoothLineView view;
        view.resize(c.width, c.height);
        view.setLineWidth(c.lineWidth);
        const auto ink = sawtoothInk(view);
        ASSERT_EQ(ink.has_value(), c.ink.has_value());
        if (!ink)
            continue;
        EXPECT_NEAR(ink->left(), c.ink->left(), 1);
        EXPECT_NEAR(ink->right(), c.ink->right(), 1);
        EXPECT_NEAR(ink->top(), c.ink->top(), 1);
        EXPECT_NEAR(ink->bottom(), c.ink->bottom(), 1);
    }
}

TEST(SawtoothLineView, StrokesInItsColourRedUnlessSet)
{
    // The stroke is antialiased: its pixels are the colour at varying cover.
    // Answers how many pixels are mostly covered and how far the farthest of
    // them is from the colour, in any channel.
    const auto inkAgainst = [](SawtoothLineView& view, const QColor& colour) {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int covered = 0, farthest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > 128) {
                    ++covered;
                    farthest = std::max({farthest, std::abs(pixel.red() - colour.red()),
                                         std::abs(pixel.green() - colour.green()),
                                         std::abs(pixel.blue() - colour.blue())});
                }
        return std::pair{covered, farthest};
    };
    SawtoothLineView view;
    view.resize(100, 10);
    EXPECT_EQ(view.color(), QColor(Qt::red));
    auto [redPixels, redDistance] = inkAgainst(view, Qt::red);
    EXPECT_GT(redPixels, 20);
    EXPECT_LE(redDistance, 4);

    const QColor blue(0, 90, 200);
    view.setColor(blue);
    auto [bluePixels, blueDistance] = inkAgainst(view, blue);
    EXPECT_EQ(bluePixels, redPixels);
    EXPECT_LE(blueDistance, 4);
    view.resize(300, 24);
    view.setAutoFillBackground(true);
    glyphora::testing::saveShot(view, QStringLiteral("sawtooth-line"));
}

TEST(SawtoothLineView, RepaintsOnlyWhenColourOrWidthChange)
{
    CountingSawtooth view;
    view.resize(100, 10);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return view.paints > 0; }));

    struct Step {
        const char* name;
        std::function<void()> change;
        bool repaints;
    };
    const Step steps[] = {
        {"same colour", [&] { view.setColor(Qt::red); }, false},
        {"same width", [&] { view.setLineWidth(1); }, false},
        {"new colour", [&] { view.setColor(Qt::darkGreen); }, true},
        {"new width", [&] { view.setLineWidth(2); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = view.paints;
        step.change();
        // Any repaint asked for is done once the events are processed.
        QTest::qWait(20);
        EXPECT_EQ(view.paints > before, step.repaints);
    }
}
