#pragma once
// The desktop side of an export started from a window: a folder panel
// attached to the window (window-modal; our own dialog, so that it behaves
// the same on every desktop), and the exported files shown in the file
// manager.

#include "fileops/ExportAction.h"

#include <QPointer>
#include <QWidget>

namespace glyphora {

ExportAction::Desktop exportDesktop(QPointer<QWidget> window);

} // namespace glyphora
