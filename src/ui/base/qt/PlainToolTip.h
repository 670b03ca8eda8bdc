#pragma once
// Tool tips that show their text as typed. Qt reads a tool tip as rich text
// when it merely looks like markup, so a font named "<img src=…>" would turn
// into a picture; texts from fonts and files go through plainToolTip() first.

#include <QString>

namespace glyphora {

// The text in a form that Qt's tool tip shows literally; unchanged when Qt
// would show it literally anyway.
QString plainToolTip(const QString& text);

} // namespace glyphora
