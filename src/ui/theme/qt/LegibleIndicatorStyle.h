#pragma once
// The application's style with tick boxes and radio buttons whose outline
// can be read in every theme. Qt's own desktop style draws their outline a
// shade darker than the window colour, which on a dark palette all but
// vanishes against the window and the lists they sit in. This style draws
// each as the style below does, then draws its outline (the box, the circle)
// again in a colour that meets the theme's contrast against both the window
// and the list colours. Everything else is the style below's. Main thread.

#include <QProxyStyle>

namespace glyphora {

class LegibleIndicatorStyle final : public QProxyStyle {
public:
    // Over the application's current style.
    LegibleIndicatorStyle();

    // The outline a tick box or a radio button gets under `palette`.
    static QColor outlineColour(const QPalette& palette);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Installs the style on the application once; later calls do nothing.
void installLegibleIndicatorStyle();

} // namespace glyphora
