#pragma once
// What assistive technologies see of the settings window's pane switcher,
// a toolbar of exclusive checkable actions (PreferenceTabManager): a page
// tab list whose children are the panes' buttons, each a page tab named by
// its pane, selected while its pane shows, whose press action shows the
// pane as a click does, and that says when it becomes chosen or not. A
// toolbar that holds a tab bar of its own reads as Qt reads it. Main thread
// only.

#include <QAccessibleWidget>

#include <vector>

class QToolBar;
class QToolButton;

namespace glyphora {

// Installs the factory of the switcher's interfaces; once per process.
void installPaneSwitcherAccessibility();

class PaneTabsAccessible final : public QAccessibleWidget {
public:
    explicit PaneTabsAccessible(QToolBar* toolbar);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    std::vector<QToolButton*> tabs() const;
};

class PaneTabAccessible final : public QAccessibleWidget {
public:
    explicit PaneTabAccessible(QToolButton* tab);

    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QToolButton* tab() const;
};

} // namespace glyphora
