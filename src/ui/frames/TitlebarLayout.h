#pragma once
// Where the title bar strip of the main window puts its two items: the back
// button follows the sidebar's right edge, and the title is centred over the
// content beside the sidebar.

namespace glyphora {

struct TitlebarLayout {
    // The strip's leading inset, which the back button's padding is
    // measured against.
    static constexpr double K = 83;

    // The back button's leading padding: 5 px in full screen, otherwise the
    // sidebar's width plus 6 less K, never below 0.
    static double backItemLeadingPadding(double sidebarWidth, bool isFullScreen);

    // The window x at which the title is centred: the middle of the content
    // beside the sidebar, which is on the left in a left-to-right layout and
    // on the right in a right-to-left one.
    static double titleCenterX(double windowWidth, double sidebarWidth, bool rightToLeft);
};

} // namespace glyphora
