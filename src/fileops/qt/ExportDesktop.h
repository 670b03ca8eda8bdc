#pragma once
// The desktop side of an export started from a window: a folder panel
// attached to the window (window-modal; our own dialog, so that it behaves
// the same on every desktop), and the exported files shown selected in the
// file manager by the revealer (none: the desktop's file manager over the
// session bus).

#include "fileops/ExportAction.h"
#include "platform/facilities/desktop/ItemRevealing.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace glyphora {

ExportAction::Desktop exportDesktop(QPointer<QWidget> window, std::shared_ptr<ItemRevealing> revealer = nullptr);

} // namespace glyphora
