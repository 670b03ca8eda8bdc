#include "catalogue/qt/RemoteOptionsMenuView.h"

#include "remote/RemoteConfigurator.h"
#include "remote/RemoteOptionsMenu.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "ui/base/qt/QtConversions.h"

#include <QAction>
#include <QMenu>

namespace glyphora {

QMenu* makeRemoteOptionsMenu(const std::shared_ptr<RemoteConfigurator>& configurator, const Tag& location,
                             QWidget* parent)
{
    if (!configurator)
        return nullptr;
    const std::optional<MenuItems> rows = configurator->remoteMenu(location);
    if (!rows)
        return nullptr;
    auto* menu = new QMenu(toQString(RemoteOptionsMenu::title()), parent);
    menus::addItems(*menu, *rows);
    menu->setToolTipsVisible(true);
    const QString description = toQString(RemoteConfigurator::additionalLanguageDescription());
    std::weak_ptr<RemoteConfigurator> weak = configurator;
    for (QAction* action : menu->actions()) {
        const std::optional<MenuItemDescriptor> row = menus::descriptorOf(action);
        if (!row || row->isSeparator())
            continue;
        if (RemoteOptionsMenu::choice(*row) && RemoteOptionsMenu::choice(*row)->includeForeign)
            action->setToolTip(description);
        QObject::connect(action, &QAction::triggered, menu, [weak, location, chosen = *row] {
            if (auto configurator = weak.lock())
                configurator->choose(location, chosen);
        });
    }
    return menu;
}

} // namespace glyphora
