#pragma once
// The observers' side of a progress. Main thread only: listeners are called on
// the main thread with the current fraction, at most once per turn of the
// main queue. A listener that needs to know whether the work is over reads
// state() inside the call.

#include "foundation/CancellationToken.h"
#include "foundation/ProgressState.h"

#include <functional>
#include <memory>

namespace glyphora {

class ProgressObservable {
public:
    using Listener = std::function<void(float fraction)>;

    virtual ~ProgressObservable() = default;
    virtual ProgressState state() const = 0;
    // Between 0 and 1.
    virtual float fraction() const = 0;
    // Registers a listener; it is first called with the next notification,
    // not now. Cancelling the token unregisters it; dropping the token
    // without cancelling leaves it registered.
    virtual std::shared_ptr<CancelableToken> observe(Listener listener) = 0;
};

} // namespace glyphora
