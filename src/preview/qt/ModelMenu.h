#pragma once
// A QMenu filled from one of the menu models of this folder (TextLayoutMenu,
// PreviewChooser): titles, check marks, disabled placeholders, submenus, and
// alternates shown in place of the item before them while Alt is held.
// Choosing an action calls `perform` with its model item. Main thread only.

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>

#include <functional>
#include <memory>
#include <vector>

namespace glyphora {

// Swaps alternates in and out of a menu while Alt is held.
class MenuAlternates : public QObject {
    Q_OBJECT
public:
    explicit MenuAlternates(QMenu& menu);
    // Shows each alternate in place of the item before it while `altHeld`.
    static void show(QMenu& menu, bool altHeld);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu& menu_;
};

inline constexpr const char* kAlternateProperty = "glyphoraAlternate";

template <typename Item>
void fillModelMenu(QMenu& menu, const std::vector<Item>& items, const std::function<void(const Item&)>& perform)
{
    for (const Item& item : items) {
        if (item.kind == Item::Kind::separator) {
            menu.addSeparator();
            continue;
        }
        if (item.kind == Item::Kind::submenu) {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.title));
            fillModelMenu(*sub, item.submenu, perform);
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.title));
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.alternate) {
            action->setProperty(kAlternateProperty, true);
            action->setVisible(false);
        }
        auto shared = std::make_shared<Item>(item);
        QObject::connect(action, &QAction::triggered, &menu, [perform, shared] { perform(*shared); });
    }
    MenuAlternates::show(menu, false);
    if (!menu.findChild<MenuAlternates*>(QString(), Qt::FindDirectChildrenOnly))
        new MenuAlternates(menu);
}

} // namespace glyphora
