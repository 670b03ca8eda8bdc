#pragma once
// What a drag of fonts out of a font list carries: every dragged font, the
// one under the pointer, and the title and count badge that the drag image
// shows for the group.

#include "storage/ManagedFont.h"
#include "ui/drag/FontItemDescriptor.h"

#include <string>
#include <vector>

namespace glyphora {

FontItemDescriptor fontDragDescriptor(const std::vector<ManagedFont>& dragged, const ManagedFont& primary,
                                      std::string allTitle);

} // namespace glyphora
