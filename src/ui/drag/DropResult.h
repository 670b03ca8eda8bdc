#pragma once
// How a drop of the program's own drag ended, told back to the drag source
// when the drop target's work finishes after the drop.
//
// A drop target that takes a drag and works on it later makes a pending
// DropResultPromise, keeps it with the drag source (DragCompletion::
// performingOperation) and hands its work a DropResultFulfiller. The work
// calls the fulfiller once with the operation it performed; work that is
// dropped unfinished (the fulfiller destroyed uncalled) reports "none", so
// the drag source is never left waiting for it. Main thread only.

#include "foundation/SimplePromise.h"

#include <cstdint>
#include <memory>

namespace glyphora {

// A set of drag operation bits.
using DragOperation = std::uint64_t;
namespace DragOperations {
inline constexpr DragOperation none = 0;
inline constexpr DragOperation copy = 1;
inline constexpr DragOperation link = 2;
inline constexpr DragOperation generic = 4;
inline constexpr DragOperation privateOperation = 8;
inline constexpr DragOperation move = 16;
inline constexpr DragOperation deleteOperation = 32;
} // namespace DragOperations

using DropResultPromise = SimplePromise<DragOperation>;

class DropResultFulfiller {
public:
    // Holds the promise weakly: fulfilling a promise nobody keeps does nothing.
    explicit DropResultFulfiller(const DropResultPromise& promise) : promise_(promise) {}
    DropResultFulfiller(DropResultFulfiller&& other) noexcept : promise_(std::move(other.promise_)) { other.promise_.reset(); }
    DropResultFulfiller& operator=(DropResultFulfiller&& other) noexcept
    {
        if (this != &other) {
            fulfil(DragOperations::none);
            promise_ = std::move(other.promise_);
            other.promise_.reset();
        }
        return *this;
    }
    DropResultFulfiller(const DropResultFulfiller&) = delete;
    DropResultFulfiller& operator=(const DropResultFulfiller&) = delete;
    ~DropResultFulfiller() { fulfil(DragOperations::none); }

    // The first call counts; later calls do nothing.
    void operator()(DragOperation operation) { fulfil(operation); }

private:
    void fulfil(DragOperation operation)
    {
        const DropResultPromise::Weak promise = promise_;
        promise_.reset();
        promise.fulfil(operation);
    }

    DropResultPromise::Weak promise_;
};

} // namespace glyphora
