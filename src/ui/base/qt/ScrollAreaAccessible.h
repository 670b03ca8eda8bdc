#pragma once
// What assistive technologies see of a scroll area (QScrollArea and plain
// QAbstractScrollArea subclasses without an interface of their own): its
// viewport, the containers of its scroll bars while they show and its
// corner widget, as Qt's own interface lists them. Qt's interface counts
// these children in one call and hands one out in the next without checking
// the index against the list it makes again: when a scroll bar hid in
// between (a window growing while a screen reader read it), it read past the
// end of the list and the program crashed. Here a child asked for that is
// gone is none. Main thread only.

#include <QAccessibleWidget>
#include <QWidgetList>

class QAbstractScrollArea;

namespace glyphora {

// Installs the factory of the scroll areas' interfaces; once per process.
void installScrollAreaAccessibility();

class ScrollAreaAccessible final : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area);

    bool isValid() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QAbstractScrollArea* area() const;
    QWidgetList shownChildren() const;
};

} // namespace glyphora
