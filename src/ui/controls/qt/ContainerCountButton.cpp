#include "ui/controls/qt/ContainerCountButton.h"

#include "ui/theme/Theme.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace glyphora {

ContainerCountButton::AttentionType ContainerCountButton::AttentionType::once(const AttentionType& first,
                                                                             const AttentionType& then)
{
    AttentionType type(first.bounces());
    type.once_ = std::make_shared<const std::pair<AttentionType, AttentionType>>(first, then);
    return type;
}

bool ContainerCountButton::AttentionType::bounces() const
{
    return once_ ? once_->first.bounces() : bounce_;
}

std::optional<ContainerCountButton::AttentionType> ContainerCountButton::AttentionType::next() const
{
    if (!once_)
        return std::nullopt;
    return once_->second;
}

ContainerCountButton::ContainerCountButton(QWidget* parent) : ColorButton(parent), widthAnimator_(this)
{
    showState = true;
    QFont medium = font();
    medium.setPointSizeF(11);
    medium.setWeight(QFont::Medium);
    setFont(medium);
    setImagePosition(ImagePosition::leading);
}

QSize ContainerCountButton::sizeHint() const
{
    QSize size = ColorButton::sizeHint();
    size.setWidth(size.width() + intrinsicWidthAdjustment_);
    return size;
}

void ContainerCountButton::setHeldWidth(int width)
{
    setMinimumWidth(width);
    setMaximumWidth(width);
}

void ContainerCountButton::setContainer(std::shared_ptr<Container> container)
{
    container_ = std::move(container);
    if (!container_) {
        subscription_.reset();
        return;
    }
    lastCount_ = container_->count();
    // The subscription dies with the button, so the handler never outlives it.
    subscription_ = container_->notifier()->subscribe([this](const CollectionChange&) { changed(); });
    update(lastCount_);
}

void ContainerCountButton::changed()
{
    if (!container_)
        return;
    const std::size_t count = container_->count();
    if (count == lastCount_)
        return;
    update(count);
    if (QPointer<ColorButton> copy = attentionCopy()) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(copy->graphicsEffect());
        if (effect && animationDuration(0.2) > 0) {
            auto* fade = new QPropertyAnimation(effect, "opacity", copy);
            fade->setDuration(animationDuration(0.2));
            fade->setEndValue(0.0);
            connect(fade, &QAbstractAnimation::finished, copy, &QObject::deleteLater);
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            copy->hide();
            copy->deleteLater();
        }
    }
    if (count < lastCount_) {
        lastCount_ = count;
        return;
    }
    // A vertical bounce in the toolbar, or a flash in place.
    showAttention(attentionType.bounces() ? std::optional<bool>(true) : std::nullopt,
                  toQColor(Theme::current().Primary));
    if (auto next = attentionType.next())
        attentionType = *next;
    lastCount_ = count;
}

void ContainerCountButton::update(std::size_t count)
{
    if (!widthHeld_) {
        widthHeld_ = true;
        setHeldWidth(sizeHint().width());
    }
    const QString oldTitle = text();
    const int oldWidth = sizeHint().width();
    setText(count == 0 ? QString() : QString::number(count));
    if (text().size() != oldTitle.size()) {
        intrinsicWidthAdjustment_ = 0;
        const int from = heldWidth();
        const int to = sizeHint().width();
        QPointer<ContainerCountButton> self(this);
        widthAnimator_.run(
            animationDuration(0.4) / 1000.0, AnimationCurves::standard(),
            [self, from, to](double progress) {
                if (self)
                    self->setHeldWidth(from + static_cast<int>(std::lround((to - from) * progress)));
            },
            {});
    } else {
        // Same number of digits: the intrinsic width stays what it was.
        intrinsicWidthAdjustment_ += oldWidth - sizeHint().width();
    }
    updateGeometry();
}

} // namespace glyphora
