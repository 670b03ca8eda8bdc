#pragma once
// The reveal of one grid cell (the animations of ui/grid/AnimatableCell.h): the
// cell fades in while it slides in from an offset. The widget paints it
// itself: its paintEvent begins with applyReveal(), which gives the painter
// the reveal's opacity and offset, so the grid's own placing of the widget is
// never fought over. One animation (the widget's child named "reveal") takes
// the opacity from 0 to 1 and the offset to nothing, repainting the widget
// at each step; when it ends, or is stopped, it goes and the widget paints
// as before. No graphics effect: an effect draws the whole widget into a
// pixmap of its own at every frame, which over a first screen of cells kept
// the main thread busy for the whole fade. Main thread only.

#include <QPointF>
#include <QSequentialAnimationGroup>

class QPainter;
class QWidget;

namespace glyphora {

class CellRevealAnimation final : public QSequentialAnimationGroup {
    Q_OBJECT

public:
    explicit CellRevealAnimation(QWidget* widget);

    double opacity() const { return opacity_; }
    QPointF offset() const { return offset_; }
    void setState(double opacity, QPointF offset);

private:
    QWidget* widget_;
    double opacity_ = 1;
    QPointF offset_;
};

// Starts the reveal of the widget (duration and delay in seconds, offset in
// points); a reveal of the widget that runs is replaced. A reveal of no
// duration is none: the widget shows at rest at once (reduced motion).
// Nothing for a null widget.
void revealWidget(QWidget* widget, double duration, double delay, double dx, double dy);
// Ends the widget's reveal at once, at rest. Nothing when none runs.
void stopWidgetReveal(QWidget* widget);
bool isRevealing(const QWidget* widget);
// The widget's running reveal, if any.
const CellRevealAnimation* runningReveal(const QWidget* widget);
// Gives a painter that is about to paint the widget the reveal's opacity and
// offset; false when the widget is wholly transparent now (nothing to paint).
bool applyReveal(const QWidget* widget, QPainter& painter);

} // namespace glyphora
