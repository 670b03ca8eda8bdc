#pragma once
// One running animation of a value from 0 to 1 at a time, with the program's
// timing curves. Starting a new run stops the one in progress, whose
// completion still runs (its owner decides whether it is stale), so nobody
// waiting on a completion waits for ever. A run of 0 seconds (reduced motion)
// takes its last step at once and completes on the next turn of the event
// loop, as an animation would. The curves are AnimationCurves'. Main thread.

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class QVariantAnimation;

namespace glyphora {

class Animator final : public QObject {
public:
    using Step = std::function<void(double progress)>;

    explicit Animator(QObject* parent = nullptr) : QObject(parent) {}
    ~Animator() override;

    void run(double seconds, const QEasingCurve& curve, Step step, std::function<void()> done);
    bool isRunning() const { return static_cast<bool>(done_); }

private:
    void finish(std::uint64_t generation);

    QPointer<QVariantAnimation> animation_;
    std::function<void()> done_;
    std::uint64_t generation_ = 0;
};

} // namespace glyphora
