#pragma once
// An image painted into the part of a view that a repaint asks for. When
// that part is several rectangles (a view partly under an opaque one, the
// ring of a shadow around its caster), Qt's raster engine blends the image
// through the clip span by span over every row, and for a tall image hands
// the spans to its drawing threads and waits for them: a wake-up of another
// thread for every 64 rows. Through a clip of one rectangle it copies the
// rows within that rectangle itself. So each rectangle is painted on its
// own, with the same pixels. Main thread only, as painting.

class QImage;
class QPainter;
class QPointF;
class QRegion;

namespace glyphora {

// As painter.drawImage(at, image) within `region` (in the painter's own
// coordinates; all of the device when empty). Painted whole, as that call
// does, when the painter has a transformation or a clip of its own, or at a
// scale that is not whole (where rectangles meet between device pixels).
void drawImageInParts(QPainter& painter, const QPointF& at, const QImage& image, const QRegion& region);

} // namespace glyphora
