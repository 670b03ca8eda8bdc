#pragma once
// A screen that the navigation stack of the main content area shows: the
// font overview at the bottom, detail screens over it. The stack tells each
// screen of its life on the stack through routeDidChange(). The screen's
// widgets are reached through the view layer's RoutableView
// (navigation/qt/RoutableView.h), which every Routable shown on screen also is.
// Main thread only.

#include <string>

namespace glyphora {

class ToolsDelegate;

// How the top of the stack changed: a replacement or a re-announcement, a
// push, a pop. The title item slides a pushed title in from below, a popped
// one from above, and cross-fades in place for `none`.
enum class RouteTransition { none = 0, push = 1, pop = 2 };

// A notice of the stack to one of its screens.
class RouteEvent {
public:
    enum class Kind {
        // The screen became the top after a pop; revealedFrom() is the
        // routeName of the popped screen.
        didReveal,
        // The new top screen, just before it grows into place, and when it
        // has.
        willAppear,
        didAppear,
        // The screen is being covered by a push.
        willHide,
        // The screen leaves the stack: first willRemove, then willDisappear as
        // it shrinks away, didDisappear just before its views go.
        willRemove,
        willDisappear,
        didDisappear,
    };

    static RouteEvent didReveal(std::string from) { return RouteEvent(Kind::didReveal, std::move(from)); }
    static RouteEvent willAppear() { return RouteEvent(Kind::willAppear); }
    static RouteEvent didAppear() { return RouteEvent(Kind::didAppear); }
    static RouteEvent willHide() { return RouteEvent(Kind::willHide); }
    static RouteEvent willRemove() { return RouteEvent(Kind::willRemove); }
    static RouteEvent willDisappear() { return RouteEvent(Kind::willDisappear); }
    static RouteEvent didDisappear() { return RouteEvent(Kind::didDisappear); }

    Kind kind() const { return kind_; }
    // The routeName of the popped screen for didReveal; empty otherwise.
    const std::string& revealedFrom() const { return from_; }

    // "didReveal(from: <name>)", "willAppear", ...: for logs and tests.
    std::string description() const;

    friend bool operator==(const RouteEvent&, const RouteEvent&) = default;

private:
    explicit RouteEvent(Kind kind, std::string from = {}) : kind_(kind), from_(std::move(from)) {}

    Kind kind_;
    std::string from_;
};

class Routable {
public:
    virtual ~Routable() = default;

    // What the screen shows: the detail screen gives its font's id. Handed to
    // the screen below when this one is popped.
    virtual std::string routeName() const = 0;
    // The screen's title for the window's title item.
    virtual std::string title() const = 0;
    // The screen as the receiver of the toolbar's display changes; none
    // while the screen takes none.
    virtual ToolsDelegate* toolsDelegate() { return nullptr; }
    virtual void routeDidChange(const RouteEvent& event) = 0;
};

} // namespace glyphora
