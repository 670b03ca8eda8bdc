#pragma once
// A transient popover: a popup frame around a content widget, shown next to
// an anchor widget, that tells its owner when the user dismisses it. The user
// dismisses it with Escape, a click outside it, or Tab and Shift+Tab past its
// ends, which go on from the anchor (ui/alerts/qt/PopupFrame); then onDismiss runs
// once.
// Closing it by program (close(), another popover showing, the controller
// going away) does not call onDismiss. Once closed, the frame and its content
// are deleted and onDismiss is let go, with whatever it holds.
//
// One popover at a time: showing one closes, by program, the one shown
// before. Main thread only.

#include "ui/alerts/PopoverPlacement.h"

#include <QPointer>
#include <QRect>

#include <functional>

class QFrame;
class QWidget;

namespace glyphora {

class PopoverFrame;

class PopoverController {
public:
    // The frame is made now and takes the content, which it deletes with itself.
    explicit PopoverController(QWidget* content);
    // Closes the popover by program.
    ~PopoverController();
    PopoverController(const PopoverController&) = delete;
    PopoverController& operator=(const PopoverController&) = delete;

    // Runs when the user dismisses the popover; it may delete the controller.
    std::function<void()> onDismiss;

    // Shows the popover below the anchor, left edges aligned, or above it
    // when there is no room below, kept inside the anchor's window where it
    // fits there, and on its screen. Nothing
    // happens once the popover has closed.
    void show(QWidget& anchor);
    // Shows the popover beside `rect`, in `view`'s coordinates, on `edge`
    // (on the other side when there is no room there), kept inside the
    // view's window where it fits there, and on its screen. Whether it is on screen afterwards: not once it has
    // closed, nor for a view outside a shown window.
    bool show(QWidget& view, const QRect& rect, PopoverEdge edge);
    // Closes by program: onDismiss is not called.
    void close();

    // The popup frame; none once it has closed.
    QFrame* popover() const;
    // The popover on screen, if any.
    static PopoverController* shown();

private:
    friend class PopoverFrame;
    void frameClosed(bool byUser);
    // Closes the popover shown before; this one is the shown one after.
    void takeOver();

    QPointer<PopoverFrame> frame_;
};

} // namespace glyphora
