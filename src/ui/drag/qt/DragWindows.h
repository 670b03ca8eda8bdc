#pragma once
// The windows that drags out of the program are told apart by: on X11 the
// window manager's list of every program's windows (X11WindowList), on any
// other desktop only the program's own top-level windows (QtWindowList).
// Points and frames are in device pixels of the root window: a position
// from Qt (QCursor::pos()) goes through dragPoint() first. Main thread.

#include "platform/facilities/scripting/ExternalWindow.h"

#include <QPoint>

#include <memory>

namespace glyphora {

// The program's own visible top-level windows, the active one first,
// numbered by their native window ids.
class QtWindowList final : public WindowListSource {
public:
    std::int32_t ownPid() const override;
    bool listsOtherPrograms() const override { return false; }
    std::vector<ExternalWindow> windows() override;
    std::int64_t windowNumberAt(Point point) override;
};

// The list the program's drags use, made at the first call for the
// desktop the program runs on; a test may put its own in its place (none:
// the desktop's again).
std::shared_ptr<WindowListSource> dragWindowList();
void setDragWindowList(std::shared_ptr<WindowListSource> source);

// A screen position from Qt in the list's coordinates.
Point dragPoint(QPoint logical);

} // namespace glyphora
