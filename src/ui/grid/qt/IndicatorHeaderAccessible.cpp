#include "ui/grid/qt/IndicatorHeaderAccessible.h"

#include "ui/grid/qt/IndicatorHeaderView.h"
#include "ui/controls/qt/Label.h"

#include <QAccessible>

namespace glyphora {

namespace {

QAccessibleInterface* indicatorHeaderAccessibleFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto* header = dynamic_cast<IndicatorHeaderView*>(static_cast<QWidget*>(object)))
        return new IndicatorHeaderAccessible(header);
    return nullptr;
}

} // namespace

void installIndicatorHeaderAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(indicatorHeaderAccessibleFactory);
        return true;
    }();
    (void)installed;
}

IndicatorHeaderAccessible::IndicatorHeaderAccessible(IndicatorHeaderView* header)
    : QAccessibleWidget(header, QAccessible::CheckBox)
{
}

IndicatorHeaderView* IndicatorHeaderAccessible::header() const { return static_cast<IndicatorHeaderView*>(widget()); }

QString IndicatorHeaderAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && header()->accessibleName().isEmpty())
        return header()->label()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State IndicatorHeaderAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = header()->isEnabled;
    state.readOnly = !header()->onClick;
    return state;
}

QStringList IndicatorHeaderAccessible::actionNames() const
{
    QStringList names;
    if (header()->onClick)
        names << toggleAction();
    if (header()->onRightClick)
        names << showMenuAction();
    return names;
}

void IndicatorHeaderAccessible::doAction(const QString& actionName)
{
    // No pointer: the owner acts as for a click, and shows the menu at the pointer.
    if (actionName == toggleAction() && header()->onClick)
        header()->onClick(nullptr);
    else if (actionName == showMenuAction() && header()->onRightClick)
        header()->onRightClick(nullptr);
}

} // namespace glyphora
