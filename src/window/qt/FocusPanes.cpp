#include "window/qt/FocusPanes.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace glyphora {

namespace {

// Whether some of the widget lies inside every parent up to its window.
bool hasShownArea(const QWidget& widget)
{
    QRect area = widget.rect();
    for (const QWidget* at = &widget; !at->isWindow() && at->parentWidget(); at = at->parentWidget()) {
        area = area.translated(at->pos()) & at->parentWidget()->rect();
        if (area.isEmpty())
            return false;
    }
    return !area.isEmpty();
}

bool isStop(const QWidget& widget, const QWidget& window)
{
    return &widget != &window && !widget.isWindow() && widget.window() == &window &&
           (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isEnabled() &&
           widget.isVisibleTo(&window) && !widget.focusProxy() && hasShownArea(widget);
}

} // namespace

FocusPanes::FocusPanes(QWidget& window, std::function<std::vector<QWidget*>()> panes)
    : QObject(&window), window_(window), panes_(std::move(panes))
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { remember(now); });
}

int FocusPanes::paneIndex(const std::vector<QWidget*>& panes, const QWidget* widget) const
{
    for (const QWidget* at = widget; at && at != &window_; at = at->parentWidget()) {
        const auto found = std::find(panes.begin(), panes.end(), at);
        if (found != panes.end())
            return int(found - panes.begin());
    }
    return -1;
}

QWidget* FocusPanes::paneOf(const QWidget* widget) const
{
    const std::vector<QWidget*> panes = panes_ ? panes_() : std::vector<QWidget*>{};
    const int index = paneIndex(panes, widget);
    return index >= 0 ? panes[std::size_t(index)] : nullptr;
}

std::vector<FocusPanes::Stop> FocusPanes::collect() const
{
    std::vector<QWidget*> panes = panes_ ? panes_() : std::vector<QWidget*>{};
    std::vector<Stop> stops;
    int chain = 0;
    for (QWidget* widget = window_.nextInFocusChain(); widget && widget != &window_;
         widget = widget->nextInFocusChain(), ++chain) {
        if (!isStop(*widget, window_))
            continue;
        if (const int pane = paneIndex(panes, widget); pane >= 0)
            stops.push_back({pane, chain, widget});
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return std::tie(a.pane, a.chain) < std::tie(b.pane, b.chain); });
    return stops;
}

std::vector<QWidget*> FocusPanes::stops() const
{
    std::vector<QWidget*> widgets;
    for (const Stop& stop : collect())
        widgets.push_back(stop.widget);
    return widgets;
}

std::vector<QWidget*> FocusPanes::stops(const QWidget& pane) const
{
    const std::vector<QWidget*> panes = panes_ ? panes_() : std::vector<QWidget*>{};
    const int index = paneIndex(panes, &pane);
    std::vector<QWidget*> widgets;
    for (const Stop& stop : collect())
        if (stop.pane == index && panes[std::size_t(index)] == &pane)
            widgets.push_back(stop.widget);
    return widgets;
}

bool FocusPanes::moveFocus(bool forward)
{
    const std::vector<Stop> stops = collect();
    if (stops.empty())
        return false;
    QWidget* focused = window_.focusWidget();
    // Where the focus is now: a stop's own place, or for any other widget its
    // pane and its place in the focus chain, so that the walk goes on from there.
    std::pair<int, int> at{-1, -1};
    if (focused && focused != &window_) {
        const auto stop = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.widget == focused; });
        if (stop != stops.end()) {
            at = {stop->pane, stop->chain};
        } else {
            const std::vector<QWidget*> panes = panes_ ? panes_() : std::vector<QWidget*>{};
            int chain = 0;
            for (QWidget* widget = window_.nextInFocusChain(); widget && widget != focused && widget != &window_;
                 widget = widget->nextInFocusChain())
                ++chain;
            at = {paneIndex(panes, focused), chain};
        }
    }
    const Stop* target = nullptr;
    if (forward) {
        const auto next = std::find_if(stops.begin(), stops.end(),
                                       [&](const Stop& s) { return std::pair(s.pane, s.chain) > at; });
        target = next != stops.end() ? &*next : &stops.front();
    } else {
        const auto previous = std::find_if(stops.rbegin(), stops.rend(),
                                           [&](const Stop& s) { return std::pair(s.pane, s.chain) < at; });
        target = previous != stops.rend() ? &*previous : &stops.back();
    }
    target->widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FocusPanes::movePane(bool forward)
{
    const std::vector<Stop> stops = collect();
    if (stops.empty())
        return false;
    const std::vector<QWidget*> panes = panes_ ? panes_() : std::vector<QWidget*>{};
    std::vector<int> shown;
    for (const Stop& stop : stops)
        if (shown.empty() || shown.back() != stop.pane)
            shown.push_back(stop.pane);
    const int current = paneIndex(panes, window_.focusWidget());
    int pane = 0;
    if (forward) {
        const auto next = std::upper_bound(shown.begin(), shown.end(), current);
        pane = next != shown.end() ? *next : shown.front();
    } else {
        const auto before = std::lower_bound(shown.begin(), shown.end(), current);
        pane = before != shown.begin() && current >= 0 ? *(before - 1) : shown.back();
    }
    QWidget* target = nullptr;
    if (const auto last = lastFocused_.find(panes[std::size_t(pane)]); last != lastFocused_.end() && last->second)
        for (const Stop& stop : stops)
            if (stop.pane == pane && stop.widget == last->second)
                target = stop.widget;
    if (!target)
        target = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.pane == pane; })->widget;
    target->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void FocusPanes::remember(QWidget* focused)
{
    if (!focused || focused->window() != &window_)
        return;
    if (QWidget* pane = paneOf(focused))
        lastFocused_[pane] = focused;
}

} // namespace glyphora
