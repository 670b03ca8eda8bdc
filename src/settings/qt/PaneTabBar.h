#pragma once
// The settings window's row of panes as a tab list: each tab its icon above
// its label, the pane on show drawn as a pressed toolbar button. The row is
// one stop of the Tab key; there the Left and Right arrows (Home and End
// for the ends) move to the neighbouring pane, and a ring marks the current
// tab while the row has the focus. Screen readers read a page tab list whose
// tabs are named by their labels. Main thread only.

#include <QTabBar>

namespace glyphora {

// Installs the factory of the tab list's accessible interface
// (PaneTabBarAccessible.cpp); once per process.
void installPaneTabBarAccessibility();

class PaneTabBar final : public QTabBar {
public:
    explicit PaneTabBar(QWidget* parent = nullptr);

    // The side of the tabs' icons.
    static constexpr int iconSide = 24;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace glyphora
