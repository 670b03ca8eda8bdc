#pragma once
// The quick-attach popover: shows a TagAttachController in a transient
// popover beside a rectangle of a view (a font row, the detail view), kept
// on the part of a scrolled view that can be seen, and tells its completion
// handlers, in order, the tags the edit changed, exactly once per edit,
// however it ends:
//
//   the editor applies (Return or Escape on an empty field)  its change set
//   the user clicks outside or presses Escape in the frame     the editor's change set
//   close() while showing (a newer quick-attach request)       an empty set
//   the popover closed by another popover taking its place     an empty set
//   the popover could not be shown                             an empty set
//
// A change set holds newly attached tags and, for detached ones, their
// inverses. One object serves one request: the opener closes the previous
// one, makes a new one, fills controller() and appends its handler, then
// shows it. Main thread only.

#include "fileops/TagAttachState.h"
#include "ui/alerts/PopoverPlacement.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace glyphora {

class PopoverController;
class TagAttachController;

class TagAttachPopoverController final : public QObject {
public:
    TagAttachPopoverController();
    // Closes the popover by program and calls no handler.
    ~TagAttachPopoverController() override;

    std::vector<std::function<void(const TagSet& changes)>> completionHandlers;

    // The editor, made on first use; it lives in the popover's frame and
    // goes with it once the popover has closed (none then).
    TagAttachController* controller();
    bool isShowing() const { return isShowing_; }

    // Shows the popover for `rect` in `view`'s coordinates on `edge`. A rect
    // out of the view's visible part anchors on the nearest visible edge
    // (popoverplacement::visibleAnchor); a view inside a scroll area counts
    // only its viewport as visible.
    void show(const QRect& rect, QWidget& view, PopoverEdge edge);
    // Ends a showing edit with an empty change set and closes the popover;
    // nothing when it is not showing.
    void close();

    // The rectangle the popover was last shown for, as given, and the one it
    // pointed at.
    const QRect& positioningRect() const { return positioningRect_; }
    const QRect& anchorRect() const { return anchorRect_; }
    // The popover frame while it is open; none otherwise.
    QWidget* frame() const;

    // The visible part of `view` in its own coordinates.
    static QRect visibleRect(QWidget& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PopoverController& popover();
    void finish(const TagSet& changes, bool closePopover);

    QPointer<TagAttachController> controller_;
    std::unique_ptr<PopoverController> popover_;
    // The popover's frame, watched for its closing whoever closes it.
    QPointer<QWidget> frame_;
    bool isShowing_ = false;
    bool finished_ = false;
    QRect positioningRect_;
    QRect anchorRect_;
};

} // namespace glyphora
