#pragma once
// Views that build their expensive content only where it can be seen. Their
// scroll area asks them to prepare the visible rectangle plus a margin
// (prepareOnScroll); they hand the request down to their children that can
// prepare themselves (ui/Preparable.h), each in its own coordinates, and keep
// the union as their prepared rectangle. A view that is not on screen
// prepares nothing and logs why. Main thread.

#include "ui/Preparable.h"

#include <QRect>
#include <QWidget>

#include <vector>

class QScrollArea;

namespace glyphora {

// What a scroll area talks to.
class PreparesContent {
public:
    virtual ~PreparesContent() = default;
    // A request for a rectangle of the view's own coordinates.
    virtual void prepareContent(const QRect& rect) = 0;
    virtual QRect preparedContentRect() const = 0;
};

class PreparingView : public QWidget, public Preparable, public PreparesContent {
public:
    explicit PreparingView(QWidget* parent = nullptr);

    Rect preparableFrame() const override;
    Rect prepare(const Rect& rect) override;
    void prepareContent(const QRect& rect) override;
    QRect preparedContentRect() const override { return prepared_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QRect prepared_;
};

// A vertical stack of views that prepares them in turn; with
// shouldAutoPrepare off it prepares only what is visible and asks none.
class PreparingStackView : public QWidget, public Preparable, public PreparesContent {
public:
    explicit PreparingStackView(QWidget* parent = nullptr);

    bool shouldAutoPrepare = true;

    void addView(QWidget* view);
    // The stacked views, in order.
    std::vector<QWidget*> views() const;

    Rect preparableFrame() const override;
    Rect prepare(const Rect& rect) override;
    void prepareContent(const QRect& rect) override;
    QRect preparedContentRect() const override { return prepared_; }

private:
    QRect prepared_;
};

// Asks the area's content (when it prepares content) for its visible part
// grown by `margin` on every side, now and whenever the area scrolls or
// changes size.
void prepareOnScroll(QScrollArea& area, int margin);

// The helpers the views share.
namespace preparing {
Rect toRect(const QRect& rect);
QRect toQRect(const Rect& rect);
// Whether the view is in a window on screen.
bool isInHierarchy(const QWidget& view);
// The children that can prepare themselves, in order.
std::vector<Preparable*> preparableChildren(const std::vector<QWidget*>& widgets);
} // namespace preparing

} // namespace glyphora
