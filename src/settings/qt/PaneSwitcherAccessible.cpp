#include "settings/qt/PaneSwitcherAccessible.h"

#include "settings/qt/PreferenceTabManager.h"

#include <QAccessible>
#include <QAction>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace glyphora {

namespace {

// The settings window's switcher while its panes are the toolbar's own buttons.
QToolBar* paneSwitcherOf(QObject* object)
{
    auto* toolbar = qobject_cast<QToolBar*>(object);
    if (!toolbar || toolbar->objectName() != QLatin1String(PreferenceTabManager::toolbarId) ||
        toolbar->findChild<QTabBar*>())
        return nullptr;
    return toolbar;
}

bool isPaneTab(const QToolButton& button)
{
    return button.defaultAction() && button.defaultAction()->isCheckable() && paneSwitcherOf(button.parent());
}

QAccessibleInterface* paneSwitcherAccessibleFactory(const QString&, QObject* object)
{
    if (QToolBar* toolbar = paneSwitcherOf(object))
        return new PaneTabsAccessible(toolbar);
    if (auto* button = qobject_cast<QToolButton*>(object); button && isPaneTab(*button))
        return new PaneTabAccessible(button);
    return nullptr;
}

} // namespace

void installPaneSwitcherAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(paneSwitcherAccessibleFactory);
        return true;
    }();
    (void)installed;
}

// --- The tab list

PaneTabsAccessible::PaneTabsAccessible(QToolBar* toolbar) : QAccessibleWidget(toolbar, QAccessible::PageTabList) {}

std::vector<QToolButton*> PaneTabsAccessible::tabs() const
{
    auto* toolbar = static_cast<QToolBar*>(widget());
    std::vector<QToolButton*> tabs;
    for (QAction* action : toolbar->actions())
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)); button && isPaneTab(*button))
            tabs.push_back(button);
    return tabs;
}

int PaneTabsAccessible::childCount() const { return static_cast<int>(tabs().size()); }

QAccessibleInterface* PaneTabsAccessible::child(int index) const
{
    const std::vector<QToolButton*> shown = tabs();
    if (index < 0 || static_cast<std::size_t>(index) >= shown.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
}

int PaneTabsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    const std::vector<QToolButton*> shown = tabs();
    const auto found = std::find(shown.begin(), shown.end(), child->object());
    return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
}

// --- A tab

PaneTabAccessible::PaneTabAccessible(QToolButton* tab) : QAccessibleWidget(tab, QAccessible::PageTab)
{
    // The desktop's accessibility bus hears of a selected state through a
    // Selection event; the interface lives as long as the button.
    QObject::connect(tab->defaultAction(), &QAction::toggled, tab, [tab] {
        if (QAccessible::isActive()) {
            QAccessibleEvent event(tab, QAccessible::Selection);
            QAccessible::updateAccessibility(&event);
        }
    });
}

QToolButton* PaneTabAccessible::tab() const { return static_cast<QToolButton*>(widget()); }

QAccessibleInterface* PaneTabAccessible::parent() const { return QAccessible::queryAccessibleInterface(tab()->parent()); }

QString PaneTabAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return QString(tab()->defaultAction()->text()).remove(QLatin1Char('&'));
    return QAccessibleWidget::text(t);
}

QAccessible::State PaneTabAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // A pane is chosen, not ticked.
    state.checkable = false;
    state.checked = false;
    state.selectable = true;
    state.selected = tab()->defaultAction()->isChecked();
    return state;
}

QStringList PaneTabAccessible::actionNames() const { return {pressAction()}; }

void PaneTabAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() && tab()->isEnabled())
        tab()->defaultAction()->trigger();
}

} // namespace glyphora
