#pragma once
// A narrow handle that resizes something by dragging: it shows the
// left-right resize cursor and hands the left button's press, drags and
// release to its delegate, which answers whether it took the event (an event
// it leaves goes on to the parent as usual). Main thread.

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

    // Not owned; the delegate outlives the divider or clears itself first.
    void setDelegate(DividerDelegate* delegate) { delegate_ = delegate; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DividerDelegate* delegate_ = nullptr;
    bool pressed_ = false;
};

} // namespace glyphora
