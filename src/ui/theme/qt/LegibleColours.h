#pragma once
// Colours that stay readable on the background they are drawn on, by the
// contrast rule of the theme (Theme::Color::colorFit): a colour whose
// lightness contrast with the background is too low moves in lightness, to
// the side of the background with more room, until it is enough. Used where
// a colour comes from the palette rather than from a theme role: hint lines
// in the placeholder colour and the outlines of tick boxes. Main thread.

#include <QColor>
#include <QPalette>

class QLabel;

namespace glyphora {

// The least WCAG contrast of text in the high-contrast themes, as drawn.
inline constexpr double highContrastTextRatio = 7;
// The contrast such a colour is given: smoothing draws the thin strokes of
// small text (hints are 85 % of the text's size) a little lighter than the
// colour, and what is drawn must still reach highContrastTextRatio.
inline constexpr double highContrastColourRatio = 9;

// `color` composited on `background` and made legible there (in a
// high-contrast theme, also to highContrastColourRatio); opaque.
QColor legibleOn(const QColor& color, const QColor& background);

// Whether `color`, composited on `background`, meets the theme's contrast.
bool isLegibleOn(const QColor& color, const QColor& background);

// Shows the label's text in the hint colour (the palette's placeholder
// colour) made legible on the palette's `background` role, and takes it again
// at every theme change.
void useHintColour(QLabel& label, QPalette::ColorRole background = QPalette::Window);

} // namespace glyphora
