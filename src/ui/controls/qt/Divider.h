#pragma once
// A narrow handle that resizes something by dragging: it shows the
// left-right resize cursor and hands the left button's press, drags and
// release to its delegate, which answers whether it took the event.
//
// It watches the whole application (an application event filter on the
// events that reach its windows), so that a drag that leaves the handle, or
// a release anywhere, still reaches the delegate:
// - a press passes on untouched, and pushes no cursor, unless it lands on
//   the handle in the handle's own window; on the handle the resize cursor
//   is pushed for the whole drag and the delegate gets the press;
// - every move with the left button held goes to the delegate;
// - every left release goes to the delegate, and pops the cursor the
//   handle pushed (a cursor pushed by anyone else stays).
// An event is swallowed exactly when the delegate answers true.
//
// Events sent straight to the handle (not from the window system) are
// handled the same way, as the handle's own. Main thread.

#include <QWidget>

class QMouseEvent;

namespace glyphora {

class DividerDelegate {
public:
    virtual ~DividerDelegate() = default;
    // Each answers whether the event was consumed.
    virtual bool dividerMouseDown(const QMouseEvent& event) = 0;
    virtual bool dividerMouseDragged(const QMouseEvent& event) = 0;
    virtual bool dividerMouseUp() = 0;
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr);
    ~Divider() override;

    // Not owned; the delegate outlives the divider or clears itself first.
    void setDelegate(DividerDelegate* delegate) { delegate_ = delegate; }
    // Whether the handle's cursor is pushed (from a press on it until a release).
    bool isCursorPushed() const { return cursorPushed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed(const QMouseEvent& event);
    bool dragged(const QMouseEvent& event);
    bool released(const QMouseEvent& event);
    void pushCursor();
    void popCursor();

    DividerDelegate* delegate_ = nullptr;
    bool cursorPushed_ = false;
};

} // namespace glyphora
