#pragma once
// Template images: pictures whose alpha is the shape and whose colour is
// given when they are drawn (button icons that follow the button's state).
// Tinted copies come from one shared cache, keyed by the image and the
// colour, so a button that repaints in the same state paints the same
// pixels without tinting again.
//
// Main thread only.

#include <QColor>
#include <QImage>

namespace glyphora {

// The image's alpha filled with the colour (the colour's alpha multiplies it).
QImage tintedImage(const QImage& templateImage, const QColor& color);

// Tests only: how many tinted copies the cache made since the last reset, and the reset.
int tintedImagesMadeForTesting();
void resetTintedImagesForTesting();

// The "clear" template (a filled circle with a cross cut out), drawn at the
// given size in pixels for the device pixel ratio.
QImage clearTemplateImage(int size = 14, double devicePixelRatio = 1);

} // namespace glyphora
