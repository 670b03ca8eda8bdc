#pragma once
// What assistive technologies see of an IndicatorHeaderView (a feature's row
// in the detail): a check box named by its title, checked while the row is
// on, whose toggle action does what a click does and whose menu action
// opens the row's context menu. A row without a click (a locked alternate)
// reads as checked or not, and cannot be toggled. Main thread only.

#include <QAccessibleWidget>

namespace glyphora {

class IndicatorHeaderView;

class IndicatorHeaderAccessible final : public QAccessibleWidget {
public:
    explicit IndicatorHeaderAccessible(IndicatorHeaderView* header);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    IndicatorHeaderView* header() const;
};

} // namespace glyphora
