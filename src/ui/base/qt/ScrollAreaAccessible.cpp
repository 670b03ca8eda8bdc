#include "ui/base/qt/ScrollAreaAccessible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QScrollBar>

namespace glyphora {

namespace {

// Called with each class name of an object from its own up to QObject: the
// two Qt answers with its unchecked interface. Subclasses Qt knows (text
// edits, item views) get their own interfaces first, by their own names.
QAccessibleInterface* scrollAreaAccessibleFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QScrollArea") && className != QLatin1String("QAbstractScrollArea"))
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    return area ? new ScrollAreaAccessible(area) : nullptr;
}

} // namespace

void installScrollAreaAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(scrollAreaAccessibleFactory);
        return true;
    }();
    (void)installed;
}

ScrollAreaAccessible::ScrollAreaAccessible(QAbstractScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

QAbstractScrollArea* ScrollAreaAccessible::area() const { return static_cast<QAbstractScrollArea*>(widget()); }

bool ScrollAreaAccessible::isValid() const { return QAccessibleWidget::isValid() && area()->viewport(); }

QWidgetList ScrollAreaAccessible::shownChildren() const
{
    QWidgetList children;
    QAbstractScrollArea* scrolled = area();
    if (QWidget* viewport = scrolled->viewport())
        children.append(viewport);
    // A scroll bar shows in a container of the area's own while it is visible.
    const auto addContainer = [&](QScrollBar* bar, QLatin1String name) {
        if (bar && bar->isVisible())
            if (QWidget* container = bar->parentWidget(); container && container->objectName() == name)
                children.append(container);
    };
    addContainer(scrolled->horizontalScrollBar(), QLatin1String("qt_scrollarea_hcontainer"));
    addContainer(scrolled->verticalScrollBar(), QLatin1String("qt_scrollarea_vcontainer"));
    if (QWidget* corner = scrolled->cornerWidget(); corner && corner->isVisible())
        children.append(corner);
    return children;
}

int ScrollAreaAccessible::childCount() const { return static_cast<int>(shownChildren().size()); }

QAccessibleInterface* ScrollAreaAccessible::child(int index) const
{
    const QWidgetList children = shownChildren();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int ScrollAreaAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return static_cast<int>(shownChildren().indexOf(static_cast<QWidget*>(child->object())));
}

QAccessibleInterface* ScrollAreaAccessible::childAt(int x, int y) const
{
    if (!area()->isVisible())
        return nullptr;
    for (QWidget* shown : shownChildren())
        if (QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(shown);
    return nullptr;
}

} // namespace glyphora
