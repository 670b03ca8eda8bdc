#pragma once
// The counted progress of one piece of long work, shared by the worker (as a
// ProgressUpdatable) and the interface (as a ProgressObservable).
//
// Workers report units from any thread; the units are added to an atomic
// pending sum without a lock, and the first addition after a delivery posts
// one delivery to the main queue. The delivery takes the whole pending sum
// (resetting it, so later additions post the next delivery), adds it to
// done() and notifies the listeners once. A burst of increments between two
// turns of the main queue therefore costs one notification pass.
//
// total, done and the listeners are written on the main thread only.

#include "foundation/ProgressListeners.h"
#include "foundation/ProgressObservable.h"
#include "foundation/ProgressUpdatable.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace glyphora {

class Progression final : public ProgressUpdatable,
                          public ProgressObservable,
                          public std::enable_shared_from_this<Progression> {
    struct Passkey {};

public:
    // Always shared: deliveries and tokens refer to the progression through it.
    static std::shared_ptr<Progression> make(std::int64_t total);
    Progression(Passkey, std::int64_t total) : total_(total) {}

    Progression(const Progression&) = delete;
    Progression& operator=(const Progression&) = delete;

    // 0 until a total is given.
    std::int64_t total() const { return total_; }
    // May exceed total().
    std::uint64_t done() const { return done_; }

    ProgressState state() const override;
    float fraction() const override;
    std::shared_ptr<CancelableToken> observe(Listener listener) override;

    // Posts the new total to the main queue, also from the main thread; it
    // notifies nobody: listeners see it with the next notification.
    void setTotal(std::int64_t total) override;
    void increment() override { increment(1); }
    // A count of 0 schedules nothing.
    void increment(std::int64_t count) override;

    // Main thread: closes the progress at once. A total of 0 becomes 1, done
    // becomes the total, and every listener hears 1.0.
    void finish();

private:
    void deliver();
    void notifyListeners();

    std::int64_t total_ = 0;
    std::uint64_t done_ = 0;
    ProgressListeners listeners_;
    std::atomic<std::int64_t> pending_{0};
};

} // namespace glyphora
