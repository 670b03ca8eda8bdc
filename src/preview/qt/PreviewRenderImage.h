#pragma once
// A finished preview bitmap as a QImage that owns the engine's pixels (no copy).

#include "preview/Preview.h"

#include <QImage>

namespace glyphora {

// Takes the render's pixels; the render is empty afterwards.
QImage imageOfPreviewRender(PreviewRender& render);

} // namespace glyphora
