#pragma once
// The "Sync Options" submenu of a remote location's context menu, made from
// the configurator's rows; choosing a row hands it back to the configurator.
// Main thread.

#include "library/Tag.h"

#include <memory>

class QMenu;
class QWidget;

namespace glyphora {

class RemoteConfigurator;

// None when the location is no remote location of the catalogue.
QMenu* makeRemoteOptionsMenu(const std::shared_ptr<RemoteConfigurator>& configurator, const Tag& location,
                             QWidget* parent);

} // namespace glyphora
