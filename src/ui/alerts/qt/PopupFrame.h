#pragma once
// A frame shown as a popup (a popover, an inspector beside a cell) that the
// keyboard can leave as the mouse can. Escape closes it, as Qt closes every
// popup on Escape that nothing inside took. Tab past its last control, or
// Shift+Tab before its first, closes it too and goes on in the window it
// came from (while none of its controls has the focus, Tab goes to its first
// and Shift+Tab to its last): Tab to the stop after its anchor, Shift+Tab back to the anchor
// (or the stop before it, when the anchor takes no focus). Without such an
// exit a popup keeps the keyboard, and Tab would go round inside it for good.
//
// The anchor is the widget the popup belongs to: its parent unless set.
// Main thread only.

#include <QFrame>
#include <QPointer>

namespace glyphora {

class PopupFrame : public QFrame {
    Q_OBJECT
public:
    explicit PopupFrame(QWidget* parent = nullptr, Qt::WindowFlags extraFlags = {});

    QWidget* anchor() const { return anchor_ ? anchor_.data() : parentWidget(); }
    void setAnchor(QWidget* anchor) { anchor_ = anchor; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<QWidget> anchor_;
};

} // namespace glyphora
