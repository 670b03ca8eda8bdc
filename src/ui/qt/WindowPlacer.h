#pragma once
// The one placement of the program's secondary windows on the screen (the
// arithmetic is ui/WindowPlacement): the first time a window shows it is
// centred on the screen that holds the main window, and every later showing
// or change of size keeps the whole window, title bar included, on that
// screen. Windows opened before the main window shows come back in front of
// it once it does. Main thread only.

#include <QRect>

#include <optional>

class QWidget;

namespace glyphora::windowplacer {

// The window the others open over; held weakly. The main window names
// itself when it is made.
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// The available area (without panels and docks) of the screen that holds the
// main window; without one, of the primary screen; empty without screens.
QRect area();

// Places `window` before it shows: centred when `centre`, otherwise kept as
// it is when it lies on the area and moved onto it when not. Does nothing on
// a window system that places windows itself (Wayland) or without an area.
void place(QWidget& window, bool centre);

// Places `window` as the first showing or a later one: the first call for a
// window centres it, the later ones keep it on the area. A window whose
// place came from its stored frame counts as placed (markPlaced).
void placeForShowing(QWidget& window);
void markPlaced(QWidget& window);
bool wasPlaced(const QWidget& window);

// The geometry `proposed` for `window` kept on the area, for a window that
// changes its own size or position while it is shown. Geometries are the
// content's, as QWidget::geometry(); framePosition() turns one into the
// position that QWidget::move() takes.
QRect keptInside(const QWidget& window, const QRect& proposed);
QPoint framePosition(const QWidget& window, const QRect& geometry);

// Shows `window` in front, placed as placeForShowing does; when the main
// window has not shown yet, the window comes in front again once it has.
void showInFront(QWidget& window);

// Tests: an area that stands in for the screen's; none for the screen's.
void setAreaForTesting(std::optional<QRect> area);

} // namespace glyphora::windowplacer
