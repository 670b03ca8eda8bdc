#include "ui/controls/qt/SwitcherAccessible.h"

#include "ui/controls/qt/ColorButton.h"
#include "ui/controls/qt/Switcher.h"

#include <QAccessible>

#include <algorithm>

namespace glyphora {

namespace {

Switcher* tabSwitcherOf(QObject* object)
{
    auto* switcher = dynamic_cast<Switcher*>(object);
    return switcher && switcher->readsAsPageTabs() ? switcher : nullptr;
}

QAccessibleInterface* switcherAccessibleFactory(const QString&, QObject* object)
{
    if (Switcher* switcher = tabSwitcherOf(object))
        return new SwitcherTabsAccessible(switcher);
    if (auto* button = dynamic_cast<ColorButton*>(object); button && tabSwitcherOf(button->parent()))
        return new SwitcherTabAccessible(button);
    return nullptr;
}

} // namespace

void installSwitcherAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(switcherAccessibleFactory);
        return true;
    }();
    (void)installed;
}

// --- The tab list

SwitcherTabsAccessible::SwitcherTabsAccessible(Switcher* switcher)
    : QAccessibleWidget(switcher, QAccessible::PageTabList)
{
}

Switcher* SwitcherTabsAccessible::switcher() const { return static_cast<Switcher*>(widget()); }

int SwitcherTabsAccessible::childCount() const { return static_cast<int>(switcher()->buttons().size()); }

QAccessibleInterface* SwitcherTabsAccessible::child(int index) const
{
    const auto& tabs = switcher()->buttons();
    if (index < 0 || static_cast<std::size_t>(index) >= tabs.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(tabs[static_cast<std::size_t>(index)]);
}

int SwitcherTabsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    const auto& tabs = switcher()->buttons();
    const auto found = std::find(tabs.begin(), tabs.end(), child->object());
    return found == tabs.end() ? -1 : static_cast<int>(found - tabs.begin());
}

QAccessibleInterface* SwitcherTabsAccessible::focusChild() const
{
    for (ColorButton* tab : switcher()->buttons())
        if (tab->hasFocus())
            return QAccessible::queryAccessibleInterface(tab);
    return nullptr;
}

// --- A tab

SwitcherTabAccessible::SwitcherTabAccessible(ColorButton* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

ColorButton* SwitcherTabAccessible::tab() const { return static_cast<ColorButton*>(widget()); }

QAccessibleInterface* SwitcherTabAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(tab()->parent());
}

QString SwitcherTabAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        if (!tab()->accessibleName().isEmpty())
            return tab()->accessibleName();
        return QString(tab()->text()).remove(QLatin1Char('&'));
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State SwitcherTabAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // A tab is chosen, not ticked.
    state.checkable = false;
    state.checked = false;
    state.selectable = true;
    state.selected = tab()->isChecked();
    return state;
}

QStringList SwitcherTabAccessible::actionNames() const { return {pressAction()}; }

void SwitcherTabAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() && tab()->isEnabled())
        tab()->click();
}

} // namespace glyphora
