#pragma once
// What assistive technologies see of a Switcher whose segments choose what
// a view shows (Switcher::setReadAsPageTabs): a page tab list whose children
// are its segments, each a page tab named by its accessible name or title,
// selected while it is chosen, whose press action chooses it as a click
// does. A plain switcher reads as Qt reads its buttons (check boxes).
// Main thread only.

#include <QAccessibleWidget>

namespace glyphora {

class ColorButton;
class Switcher;

class SwitcherTabsAccessible final : public QAccessibleWidget {
public:
    explicit SwitcherTabsAccessible(Switcher* switcher);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

private:
    Switcher* switcher() const;
};

class SwitcherTabAccessible final : public QAccessibleWidget {
public:
    explicit SwitcherTabAccessible(ColorButton* tab);

    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    ColorButton* tab() const;
};

} // namespace glyphora
