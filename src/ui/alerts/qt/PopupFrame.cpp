#include "ui/alerts/qt/PopupFrame.h"

#include <QApplication>

namespace glyphora {

namespace {

bool takesTab(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isEnabled() && widget.isVisible() &&
           !widget.focusProxy();
}

// The next (or previous) stop of the Tab key after `from` among `window`'s
// widgets, without coming round past the window's own place in the chain;
// none at the end.
QWidget* stopAfter(QWidget& window, QWidget& from, bool next)
{
    QWidget* at = &from;
    for (int guard = 0; guard < 10000; ++guard) {
        at = next ? at->nextInFocusChain() : at->previousInFocusChain();
        if (!at || at == &window || at == &from)
            return nullptr;
        if (at->window() == &window && takesTab(*at))
            return at;
    }
    return nullptr;
}

// The stop after (or before) `widget` in its window, coming round at the
// chain's end as Tab does.
QWidget* neighbourStop(QWidget& widget, bool next)
{
    QWidget* window = widget.window();
    if (QWidget* found = stopAfter(*window, widget, next))
        return found;
    // Round the end: from the window's own place.
    return stopAfter(*window, *window, next);
}

} // namespace

PopupFrame::PopupFrame(QWidget* parent, Qt::WindowFlags extraFlags) : QFrame(parent, Qt::Popup | extraFlags) {}

bool PopupFrame::focusNextPrevChild(bool next)
{
    QWidget* focus = QApplication::focusWidget();
    const bool inside = focus && focus != this && isAncestorOf(focus);
    // Qt also moves the focus on when the control that has it hides (a
    // confirmation inside the popup that was answered): that is no Tab.
    if ((inside && !focus->isVisible()) || !isVisible())
        return QFrame::focusNextPrevChild(next);
    // A popup that opened with none of its controls focused (a question's
    // buttons): Tab goes to its first control, Shift+Tab to its last.
    if (!inside) {
        if (QWidget* first = stopAfter(*this, *this, next)) {
            first->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    if (inside && stopAfter(*this, *focus, next))
        return QFrame::focusNextPrevChild(next);
    // Past the ends: the popup closes and the keys go on where it came from.
    QPointer<QWidget> from = anchor();
    close();
    if (!from || !from->isVisible())
        return true;
    QWidget* target = nullptr;
    if (!next && takesTab(*from))
        target = from;
    else
        target = neighbourStop(*from, next);
    if (target)
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace glyphora
