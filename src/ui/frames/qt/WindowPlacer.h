#pragma once
// The one placement of the program's secondary windows on the screen (the
// arithmetic is ui/frames/WindowPlacement): the first time a window shows it is
// centred on the screen that holds the main window, and every later showing
// or change of size keeps the whole window, title bar included, on that
// screen. Every window and dialog of the program, its own and Qt's, is fitted
// into that screen's available area as it shows, at any scale factor.
// Windows opened before the main window shows come back in front of it once
// the window system has put it on the screen. Main thread only.

#include <QRect>

#include <optional>

class QWidget;

namespace glyphora::windowplacer {

// The window the others open over; held weakly. The main window names
// itself when it is made, which also starts keepWindowsOnScreen().
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// The available area (without panels and docks) of the screen that holds the
// main window; without one, of the primary screen; empty without screens.
QRect area();

// From the call on, every window and dialog that shows (menus, pop-ups and
// tool tips place themselves) is fitted into the area by fitInside before it
// reaches the screen, whoever made it: no window opens wider or taller than
// the screen, whatever its stored frame, its default size or the minimum its
// layout asks. Further calls do nothing.
void keepWindowsOnScreen();

// The room the content of `window` has on the area: the area without the
// window's decorations. Empty without an area.
QSize room(const QWidget& window);

// Fits `window` into the area now: a minimum size larger than the room comes
// down to it (a fixed size stays fixed), the size shrinks to the room, and,
// where the window system lets programs move windows, the window moves as
// little as it must for the whole of it to lie in the area. A maximised or
// full-screen window keeps the frame the window system gives it. A window
// whose content needs more room than this leaves shows it in a scroll area.
void fitInside(QWidget& window);

// Places `window` before it shows: centred when `centre`, otherwise kept as
// it is when it lies on the area and moved onto it when not. Does nothing on
// a window system that places windows itself (Wayland) or without an area.
void place(QWidget& window, bool centre);

// Places `window` before it shows, centred over the window it belongs to
// (the area's centre when that is not shown), as a dialog opens, and marks
// it placed. Does nothing where programs cannot move windows.
void centreOverOwner(QWidget& window);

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
// window has not shown yet, the window comes in front again once the main
// window is on the screen (and has taken the focus it was given).
void showInFront(QWidget& window);

// Where a popover or menu of `size` that `owner` opens may go, in global
// coordinates: inside owner's window, on the available area of its screen;
// along a direction in which the window is too small for it, the screen's
// extent instead. Popups belong to their window: one that hangs outside it
// looks like a window of its own and covers other programs.
QRect popupRoom(const QWidget& owner, const QSize& size);
// The available area of the screen that holds `owner` (the test area when
// one is set): where a popup goes that its window cannot hold beside what it
// points at.
QRect popupScreen(const QWidget& owner);
// The top left corner, in global coordinates, of a popup of `size` that
// opens below `anchor`, left edges aligned; above it when there is no room
// below; moved into popupRoom() as far as it must, unless it would then
// cover the anchor: then kept on popupScreen() instead.
QPoint popupPosition(const QWidget& anchor, const QSize& size);

// Tests: an area that stands in for the screen's; none for the screen's.
void setAreaForTesting(std::optional<QRect> area);

} // namespace glyphora::windowplacer
