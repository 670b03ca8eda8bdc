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
// setAccessibleName(), from a uiText like every other user text, or by the
// caption beside them (label()).
// Main thread only.

#include <QString>

class QLabel;
class QWidget;

namespace glyphora {
// Installs the factory of the drop-down lists' accessible interfaces
// (ComboBoxAccessible.cpp); once per process, by install() below.
void installComboBoxAccessibility();
} // namespace glyphora

namespace glyphora::accessiblenames {

// Installs the naming on the application (drop-down lists read by their
// names too: ui/base/qt/ComboBoxAccessible; a line between groups reads as a
// separator), and scroll areas read safely while they change
// (ui/base/qt/ScrollAreaAccessible); further calls do nothing.
void install();

// The caption names the control beside it, as a screen reader reads a
// form: the caption becomes the control's buddy (Alt with its mnemonic
// goes to the control, and the control is "labelled by" it), and a control
// without a title of its own (a drop-down, a field, a slider; not a check
// box, whose own text names it) takes the caption's text as its name,
// without its mnemonic mark or closing colon ("Theme:" names it "Theme").
// A name set in code beforehand stays.
void label(QLabel& caption, QWidget& control);

// The text of the label whose buddy the widget is, as label() names with
// it; empty when no label of its window has it as its buddy.
QString labelText(const QWidget& widget);

// The name an assistive technology reads for the widget, trimmed: its
// accessible interface's name; empty when it has none (or no interface).
QString spokenName(QWidget& widget);

} // namespace glyphora::accessiblenames
