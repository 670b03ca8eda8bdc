#pragma once
// The program's own icon (ImageResource::appIcon) as a window icon: the SVG
// drawn at the sizes that desktops ask of a window or a task switcher, so
// that none of them shows a scaled bitmap. Set as the application's window
// icon at start-up; views that show the program's icon take it from here.
//
// Main thread only (it makes pixmaps).

#include <QIcon>

namespace glyphora {

// A null icon when the asset does not load.
QIcon applicationIcon();

} // namespace glyphora
