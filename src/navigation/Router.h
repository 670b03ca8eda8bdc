#pragma once
// The navigation stack of the main content area. The bottom route is the
// font overview, which is never popped; detail screens are pushed over it.
// The stack itself changes at once inside push, pop and replace, and the
// delegate hears of every new top; the screens' views only follow, through
// the delegate's stage, which animates push and pop as a zoom from the next
// turn of the event loop on. A push or pop that arrives while a transition
// is still running starts a second transition alongside the first.
//
// Events each screen receives (RouteEvent):
//   push onto an empty stack, replace: willAppear, didAppear at once;
//   push over a screen: willHide to the covered one, then willAppear and
//     didAppear to the new one from the stage's transition;
//   pop: willRemove to the leaving screen, didReveal(from: its routeName)
//     to the new top, then willDisappear and didDisappear to the leaving one
//     as its transition runs; screens dropped on the way down to a
//     predicate's match get willRemove, willDisappear and didDisappear at once.
//
// Main thread only.

#include "navigation/Routable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

// What a push transition calls back, in this order: willHide when the
// covered screen is about to be hidden, willAppear inside the animation,
// finished when it is over and its transient views are gone.
struct PushTransitionSteps {
    std::function<void()> willHide;
    std::function<void()> willAppear;
    std::function<void()> finished;
};

// What a pop transition calls back, in this order: reveal once the revealed
// screen shows again (it sends willRemove and didReveal), willDisappear
// inside the animation, didDisappear after the leaving screen has faded,
// just before its views are removed, finished after that.
struct PopTransitionSteps {
    std::function<void()> reveal;
    std::function<void()> willDisappear;
    std::function<void()> didDisappear;
    std::function<void()> finished;
};

// Where the routes' views are shown: the route view of the main content
// area. Each route gets a container filling the stage, with the route's
// view in it; only the top route's container is visible.
class RouteStage {
public:
    virtual ~RouteStage() = default;
    // Makes the route's container with the route's view in it, fills the
    // stage with it and puts it on top.
    virtual void addRoute(Routable& route) = 0;
    // Lays the route's view out at its full size at once.
    virtual void showRoute(Routable& route) = 0;
    // Takes the route's view and container off the stage.
    virtual void removeRoute(Routable& route) = 0;
    // Animates `incoming` in over `covered` (both on the stage).
    virtual void pushTransition(Routable& covered, Routable& incoming, PushTransitionSteps steps) = 0;
    // Animates `leaving` away, revealing `revealed`; removes leaving's views
    // before `finished`.
    virtual void popTransition(Routable& leaving, Routable& revealed, PopTransitionSteps steps) = 0;
    // Gives the keyboard focus to the route's focus view, when it is in a window.
    virtual void focus(Routable& route) = 0;
    // Refills every route container with the theme's Base colour.
    virtual void updateColors() = 0;
};

class RouterDelegate {
public:
    virtual ~RouterDelegate() = default;
    // The top of the stack is `top` now, reached by `transition`.
    virtual void routerDidChange(Routable& top, RouteTransition transition) = 0;
    // The stage of the routes' views.
    virtual RouteStage& routeStage() = 0;
};

class Router {
public:
    static constexpr const char* emptyTitle = "Glyphora";

    using Completion = std::function<void()>;
    using Predicate = std::function<bool(const Routable&)>;

    Router() = default;
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    // Held weakly: the delegate clears itself (nullptr) before it goes.
    // Without a delegate new routes are neither shown nor kept.
    void setDelegate(RouterDelegate* delegate) { delegate_ = delegate; }
    RouterDelegate* delegate() const { return delegate_; }

    // The routes, the root first, the top last.
    const std::vector<std::shared_ptr<Routable>>& stack() const { return stack_; }
    std::shared_ptr<Routable> top() const { return stack_.empty() ? nullptr : stack_.back(); }

    // Puts the route on top; the completion runs when its transition has
    // finished (at once on an empty stack).
    void push(std::shared_ptr<Routable> route, Completion completion = {});

    // With no predicate pops exactly one route. With one, pops down to the
    // highest route that satisfies it; a top that satisfies it already, or a
    // stack of fewer than two routes, changes nothing. When no route below
    // the top satisfies it, nothing changes either and the error "Could not
    // find hierarchy to pop" is logged. The completion always runs: at once
    // when nothing is popped, else when the transition has finished.
    void pop(const Predicate& until, bool shouldFocus, Completion completion = {});
    // Pops the given route and every route above it, focusing the new top;
    // does nothing for the root or a route that is not on the stack.
    void pop(const Routable& route);

    // Replaces the top route (or pushes onto an empty stack) without animation.
    void replace(std::shared_ptr<Routable> route, Completion completion = {});

    // Focuses the top route's focus view.
    void focus();
    // Re-announces the top route with the transition `none`.
    void notifyDelegate();
    void updateColors();
    // The top route's title, "Glyphora" for an empty stack.
    std::string title() const;

private:
    // Puts the route on the stage and the stack; false without a delegate.
    bool makeRoute(const std::shared_ptr<Routable>& route);
    // Sends a route dropped without animation its leaving events and removes its views.
    void drop(const std::shared_ptr<Routable>& route);

    RouterDelegate* delegate_ = nullptr;
    std::vector<std::shared_ptr<Routable>> stack_;
};

} // namespace glyphora
