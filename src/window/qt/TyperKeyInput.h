#pragma once
// A key press as the type-to-select typer reads it: the text the key types
// (empty for arrows and other keys that type nothing, a control character
// for Return, Escape, Tab and Ctrl+letter) and whether Alt is held.

#include "window/SequentialTyper.h"

class QKeyEvent;

namespace glyphora {

SequentialTyper::KeyInput typerKeyInput(const QKeyEvent& event);

} // namespace glyphora
