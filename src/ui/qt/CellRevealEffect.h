#pragma once
// The reveal of one grid cell (the animations of ui/AnimatableCell.h): an
// effect paints the widget with an opacity and shifted by an offset, so that
// the grid's own placing of the widget is never fought over, and one
// animation (the widget's child named "reveal") takes the opacity from 0 to
// 1 and the offset to nothing. When it ends, or is stopped, the effect goes
// and the widget paints as before. A widget holds one graphics effect at a
// time: a reveal replaces another effect (an opacity set by
// setWidgetOpacity, say). Main thread only.

#include <QGraphicsEffect>
#include <QPointF>

class QWidget;

namespace glyphora {

class CellRevealEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit CellRevealEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}

    double opacity() const { return opacity_; }
    QPointF offset() const { return offset_; }
    void setState(double opacity, QPointF offset);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double opacity_ = 1;
    QPointF offset_;
};

// Starts the reveal of the widget (duration and delay in seconds, offset in
// points); a reveal of the widget that runs is replaced. Nothing for a null widget.
void revealWidget(QWidget* widget, double duration, double delay, double dx, double dy);
// Ends the widget's reveal at once, at rest. Nothing when none runs.
void stopWidgetReveal(QWidget* widget);
bool isRevealing(const QWidget* widget);

} // namespace glyphora
