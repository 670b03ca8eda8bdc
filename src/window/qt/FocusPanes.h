#pragma once
// The keyboard's way through a window made of panes (the main window's
// sidebar, toolbar and content): Tab and Shift+Tab walk the controls pane by
// pane, in the order the owner lists the panes, and F6 and Shift+F6 jump from
// pane to pane, as the desktops' own programs do.
//
// A stop is a widget inside a pane that takes the focus from Tab, is enabled
// and shown (some of it inside its parents: a sidebar slid shut to no width
// has none), and hands its focus to no proxy. Within a pane the stops come in
// the window's focus chain order (QWidget::setTabOrder arranges it); a
// widget inside two panes belongs to the innermost, so a pane may hold
// another (the content area holds the toolbar, listed before it). Widgets
// outside every pane are no stops. The walk wraps from the last stop to the
// first and back.
//
// F6 lands on the control of the pane that had the focus last, while it is
// still a stop, else on the pane's first stop; panes without a stop (a hidden
// sidebar) are passed over. Main thread only.

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace glyphora {

class FocusPanes final : public QObject {
public:
    // The panes in their order, asked at every move: what the window shows
    // changes. `window` outlives this object.
    FocusPanes(QWidget& window, std::function<std::vector<QWidget*>()> panes);

    // Every stop, pane by pane.
    std::vector<QWidget*> stops() const;
    // The stops of one pane.
    std::vector<QWidget*> stops(const QWidget& pane) const;
    // The innermost pane holding the widget; null for none.
    QWidget* paneOf(const QWidget* widget) const;

    // Focuses the next (or previous) stop after the focused widget; answers
    // whether there was a stop to focus.
    bool moveFocus(bool forward);
    // Focuses the next (or previous) pane with a stop.
    bool movePane(bool forward);

private:
    struct Stop {
        int pane;
        int chain;
        QWidget* widget;
    };
    std::vector<Stop> collect() const;
    int paneIndex(const std::vector<QWidget*>& panes, const QWidget* widget) const;
    void remember(QWidget* focused);

    QWidget& window_;
    std::function<std::vector<QWidget*>()> panes_;
    std::map<const QWidget*, QPointer<QWidget>> lastFocused_;
};

} // namespace glyphora
