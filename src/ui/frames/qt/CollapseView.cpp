#include "ui/frames/qt/CollapseView.h"

#include "ui/timing/qt/AnimationCurves.h"

#include <QGraphicsOpacityEffect>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace glyphora {

CollapseView::CollapseView(QWidget* subject, QWidget* parent)
    : QWidget(parent), subject_(subject), opacity_(new QGraphicsOpacityEffect(this)),
      animation_(new QVariantAnimation(this))
{
    subject_->setParent(this);
    opacity_->setOpacity(1);
    setGraphicsEffect(opacity_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const QPointF state = value.toPointF();
        apply(static_cast<int>(std::lround(state.x())), state.y());
    });
    connect(animation_, &QVariantAnimation::finished, this, &CollapseView::settled);
}

double CollapseView::alpha() const
{
    return opacity_->opacity();
}

QSize CollapseView::sizeHint() const
{
    return {subject_->sizeHint().width(), height_};
}

QSize CollapseView::minimumSizeHint() const
{
    return {0, height_};
}

bool CollapseView::isAnimating() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

void CollapseView::animate(int height, double alpha)
{
    const int generation = ++generation_;
    // The surrounding layout settles first; the animation starts after this
    // turn of the event loop.
    QTimer::singleShot(0, this, [this, generation, height, alpha] {
        if (generation != generation_)
            return;
        animation_->stop();
        const int duration = animationDuration(0.4);
        if (duration <= 0) {
            apply(height, alpha);
            emit settled();
            return;
        }
        animation_->setStartValue(QPointF(height_, opacity_->opacity()));
        animation_->setEndValue(QPointF(height, alpha));
        animation_->setDuration(duration);
        animation_->setEasingCurve(AnimationCurves::entry());
        animation_->start();
    });
}

void CollapseView::apply(int height, double alpha)
{
    height_ = std::max(0, height);
    opacity_->setOpacity(alpha);
    setFixedHeight(height_);
    placeSubject();
    // The surrounding layout moves with the container.
    if (QWidget* above = parentWidget())
        above->updateGeometry();
}

void CollapseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSubject();
}

void CollapseView::placeSubject()
{
    const int subjectHeight = subject_->sizeHint().height();
    subject_->setGeometry(0, (height() - subjectHeight) / 2, width(), subjectHeight);
}

} // namespace glyphora
