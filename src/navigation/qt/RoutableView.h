#pragma once
// The screen side of a Routable (navigation/Routable.h): every Routable that the
// route view shows is also a RoutableView. The route view places the screen's
// view inside the route's container through a RoutePlacement, which holds
// one rule at a time: installing a rule replaces the one before.
// Main thread only.

#include <QRect>
#include <QSize>

#include <functional>
#include <string>

class QWidget;

namespace glyphora {

class RoutePlacement {
public:
    // The view's frame for a container of the given size.
    using Rule = std::function<QRect(const QSize& container)>;

    // Replaces the rule installed before.
    void install(Rule rule) { rule_ = std::move(rule); }
    // Fills the container.
    void fill() { rule_ = nullptr; }
    QRect frame(const QSize& container) const { return rule_ ? rule_(container) : QRect(QPoint(0, 0), container); }

    // The start and end frame of a view that grows out of nothing in
    // particular: a 128-point square, centred horizontally, whose centre lies
    // 32 points above the container's centre.
    static QRect defaultSquare(const QSize& container);

private:
    Rule rule_;
};

class RoutableView {
public:
    virtual ~RoutableView() = default;

    // The screen's root view. The route view parents it while the route is
    // on the stack and lets go of it (never deletes it) when the route leaves.
    virtual QWidget* view() = 0;
    // The view captured for the transition's snapshot; none for no snapshot.
    virtual QWidget* snapshotView() { return view(); }
    // The view that takes the focus when the screen is on top; none means view().
    virtual QWidget* focusView() { return nullptr; }
    // Lets this screen, below a pushed or popped one, place the other
    // screen's view at the start of a push or the end of a pop: answers true
    // when it installed a rule in `placement`, false for the default square.
    virtual bool layoutTransition(QWidget& otherView, const std::string& otherRouteName, RoutePlacement& placement)
    {
        (void)otherView;
        (void)otherRouteName;
        (void)placement;
        return false;
    }
};

} // namespace glyphora
