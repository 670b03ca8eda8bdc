#pragma once
// Where a screen point (Qt's coordinates) lies for a drag out of the
// program, as the destination classifier tells it: the program's own
// window, the file manager, another program's window (with its process id
// and its owner's name) or a place that takes no drop. Main thread.

#include "fileops/FontDragRules.h"

#include <QPoint>

namespace glyphora {

class ExternalDragDestination;

FontDragRules::Place dragPlace(ExternalDragDestination& classifier, QPoint screenPoint);

} // namespace glyphora
