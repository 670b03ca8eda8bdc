#pragma once
// An image of the visible part of a widget with a margin around it, for the
// animated push and pop transitions of the main window: the visible
// rectangle grows on each side by inset / (1 − inset) / 2 of its width and
// height, so the visible part takes (1 − inset) of the image in each
// direction, centred. The margin shows what the widget paints outside its
// visible part, transparent beyond the widget. Main thread.

#include <QPixmap>

#include <optional>

class QWidget;

namespace glyphora {

class Snapshotter {
public:
    virtual ~Snapshotter() = default;
    // None for an inset outside [0, 1) or a widget with nothing visible.
    virtual std::optional<QPixmap> snapshot(QWidget& view, double inset) const;
};

} // namespace glyphora
