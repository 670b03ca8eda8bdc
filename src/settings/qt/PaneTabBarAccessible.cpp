#include "settings/qt/PaneTabBarAccessible.h"

#include "settings/qt/PaneTabBar.h"

#include <QTabBar>
#include <QWidget>
#include <QWindow>

namespace glyphora {

namespace {

class PaneTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaneTabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    int index() const { return index_; }
    const QTabBar* bar() const { return bar_; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return QString(bar_->tabText(index_)).remove(QLatin1Char('&'));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = bar_->tabRect(index_);
        return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = index_ == bar_->currentIndex();
        state.selectable = true;
        state.selected = current;
        state.focusable = true;
        state.focused = current && bar_->hasFocus();
        state.disabled = !bar_->isTabEnabled(index_);
        state.invisible = !bar_->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && isValid() && bar_->isTabEnabled(index_))
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

QAccessibleInterface* paneTabBarFactory(const QString&, QObject* object)
{
    if (auto* bar = dynamic_cast<PaneTabBar*>(object))
        return new PaneTabListAccessible(bar);
    return nullptr;
}

} // namespace

void installPaneTabBarAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(paneTabBarFactory);
        return true;
    }();
    (void)installed;
}

PaneTabListAccessible::PaneTabListAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}

PaneTabListAccessible::~PaneTabListAccessible()
{
    for (const auto& [index, id] : tabs_)
        QAccessible::deleteAccessibleInterface(id);
}

QTabBar* PaneTabListAccessible::bar() const { return static_cast<QTabBar*>(widget()); }

int PaneTabListAccessible::childCount() const { return bar()->count(); }

QAccessibleInterface* PaneTabListAccessible::child(int index) const
{
    if (index < 0 || index >= bar()->count())
        return nullptr;
    if (const auto known = tabs_.find(index); known != tabs_.end())
        if (QAccessibleInterface* tab = QAccessible::accessibleInterface(known->second))
            return tab;
    auto* tab = new PaneTabAccessible(bar(), index);
    tabs_[index] = QAccessible::registerAccessibleInterface(tab);
    return tab;
}

int PaneTabListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* tab = dynamic_cast<const PaneTabAccessible*>(child);
    return tab && tab->bar() == bar() ? tab->index() : -1;
}

QAccessibleInterface* PaneTabListAccessible::childAt(int x, int y) const
{
    const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
}

} // namespace glyphora
