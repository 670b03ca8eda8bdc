#pragma once
// A widget's whole opacity, through the one opacity effect it is given on
// first use (a widget holds one graphics effect at a time, so this replaces
// any other). Main thread only.

class QWidget;

namespace glyphora {

// Does nothing for a null widget.
void setWidgetOpacity(QWidget* widget, double opacity);

} // namespace glyphora
