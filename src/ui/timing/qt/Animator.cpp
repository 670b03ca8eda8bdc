#include "ui/timing/qt/Animator.h"

#include <QTimer>
#include <QVariantAnimation>

#include <cmath>
#include <utility>

namespace glyphora {

Animator::~Animator()
{
    if (animation_)
        animation_->stop();
}

void Animator::run(double seconds, const QEasingCurve& curve, Step step, std::function<void()> done)
{
    // The run in progress ends here: it completes before the new one starts.
    const std::uint64_t generation = ++generation_;
    if (QVariantAnimation* running = animation_.data()) {
        animation_ = nullptr;
        running->disconnect(this);
        running->stop(); // deletes it
    }
    if (auto previous = std::exchange(done_, nullptr))
        previous();
    if (generation != generation_)
        return; // the completion started another run
    done_ = done ? std::move(done) : [] {};

    const int milliseconds = static_cast<int>(std::lround(seconds * 1000));
    if (milliseconds <= 0) {
        if (step)
            step(1);
        QTimer::singleShot(0, this, [this, generation] { finish(generation); });
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve);
    if (step) {
        step(0);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [step](const QVariant& value) { step(value.toDouble()); });
    }
    connect(animation, &QVariantAnimation::finished, this, [this, generation, step] {
        if (step && generation == generation_)
            step(1);
        finish(generation);
    });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void Animator::finish(std::uint64_t generation)
{
    if (generation != generation_)
        return;
    animation_ = nullptr;
    if (auto done = std::exchange(done_, nullptr))
        done();
}

} // namespace glyphora
