#pragma once
// What assistive technologies see of the settings window's tab list of panes
// (PaneTabBar): a page tab list whose children are its tabs only (a tab bar's
// scroll buttons, never shown here, are left out), each a page tab named by
// its label, selected while its pane shows, whose press action shows that
// pane. The tab bar tells the bus of a new current tab by a Selection event
// on that tab, which reads selected. Main thread only.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <map>

class QTabBar;

namespace glyphora {


class PaneTabListAccessible final : public QAccessibleWidget {
public:
    explicit PaneTabListAccessible(QTabBar* bar);
    ~PaneTabListAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QTabBar* bar() const;

    // One interface per tab, kept by the registry while the list lives.
    mutable std::map<int, QAccessible::Id> tabs_;
};

} // namespace glyphora
