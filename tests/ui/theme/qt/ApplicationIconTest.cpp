// The program's icon as the windows get it: drawn at every size a desktop
// asks for, a light mark on a dark rounded plate with clear corners.

#include "ui/theme/qt/ApplicationIcon.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace glyphora;

TEST(ApplicationIcon, IsDrawnAtTheSizesDesktopsAskFor)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : {16, 32, 48, 256})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;

    for (const int side : {16, 64, 256}) {
        SCOPED_TRACE(side);
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
        ASSERT_EQ(image.size(), QSize(side, side));
        const auto at = [&](double x, double y) {
            return image.pixelColor(static_cast<int>(x * side), static_cast<int>(y * side));
        };
        // The plate's corners are rounded off.
        EXPECT_EQ(at(0, 0).alpha(), 0);
        EXPECT_EQ(at(0.99, 0.99).alpha(), 0);
        // Inside the G's counter the plate shows, dark and opaque; on the
        // bowl's left stroke the mark is light.
        const QColor plate = at(0.5, 0.5);
        EXPECT_EQ(plate.alpha(), 255);
        EXPECT_LT(plate.lightness(), 128);
        if (side >= 64) {
            EXPECT_GT(at(61.0 / 256, 130.0 / 256).lightness(), 200);
        }
    }
}
