// Where the pairing bar's help bubble goes: above the capsule, moved in from
// any edge of the window or the screen it would cross, and tall enough for
// its whole text.

#include "pairing/qt/PairingSidebar.h"
#include "pairing/qt/PairingToolbar.h"
#include "pairing/qt/PairingViews.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(PairingHelpPlacement, TheBubbleStaysInsideTheWindowAndShowsItsWholeText)
{
    QLabel bubble;
    bubble.setWordWrap(true);
    bubble.setMargin(10);
    bubble.setText(QStringLiteral("Add more fonts from the main window to pair them."));
    struct Case {
        const char* name;
        QRect window;
        QRect screen;
        QPoint capsuleTop;
    };
    const QRect screen(0, 0, 1280, 800);
    const Case cases[] = {
        {"centred with room", QRect(200, 100, 900, 600), screen, QPoint(650, 650)},
        {"capsule near the left edge", QRect(0, 100, 900, 600), screen, QPoint(30, 650)},
        {"capsule near the right edge", QRect(300, 100, 900, 600), screen, QPoint(1190, 650)},
        {"window narrower than the bubble", QRect(100, 100, 160, 300), screen, QPoint(180, 380)},
        {"window reaching past the screen", QRect(-300, 100, 600, 600), screen, QPoint(-100, 650)},
        {"capsule at the window's top", QRect(200, 100, 900, 600), screen, QPoint(650, 110)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = PairingToolbar::helpGeometry(c.window, c.screen, c.capsuleTop, bubble);
        const QRect inside = c.window.intersected(c.screen);
        EXPECT_TRUE(inside.contains(place)) << place.x() << "," << place.y() << " " << place.width() << "x"
                                            << place.height();
        EXPECT_LE(place.width(), PairingToolbar::helpWidth);
        EXPECT_GE(place.height(), bubble.heightForWidth(place.width()));
        // Centred on the capsule wherever the edges leave room for it.
        if (c.capsuleTop.x() - place.width() / 2 >= inside.left() + PairingToolbar::helpInset &&
            c.capsuleTop.x() + place.width() / 2 <= inside.right() - PairingToolbar::helpInset) {
            EXPECT_LE(std::abs(place.center().x() - c.capsuleTop.x()), 1);
        }
    }
}

} // namespace
} // namespace glyphora
