#pragma once
// Names for assistive technologies (the desktop's accessibility bus), taken
// from what a sighted user reads on or over a control.
//
// Most of the program's controls are icons with a tool tip, or buttons whose
// title is a blank placeholder over something they paint: a screen reader
// would announce them as nameless buttons. Once installed, every widget of
// the application that has no accessible name of its own and no readable
// title (a button's text, a label's text) is named after its tool tip, or a
// field without one after its placeholder, as it is polished before it
// first shows and again whenever the tool tip changes. The tool tip also
// describes it (Qt reads it as the description). A name set in code is never
// replaced, and a name taken from a tool tip goes with the tool tip.
//
// Controls with none of these (a list, a grid) are named in code with
// setAccessibleName(), from a uiText like every other user text.
// Main thread only.

#include <QString>

class QWidget;

namespace glyphora::accessiblenames {

// Installs the naming on the application; further calls do nothing.
void install();

// The name an assistive technology reads for the widget, trimmed: its
// accessible interface's name; empty when it has none (or no interface).
QString spokenName(QWidget& widget);

} // namespace glyphora::accessiblenames
