#pragma once
// The render requests of one preview. Each request carries a fresh ticket and
// makes the previous one invalid: a job holding an invalid ticket stops at its
// next check, and its result is dropped. Jobs run on a newest-first stack
// (the shared render stack unless another is given); the finished result is
// handed over on the main queue, queued rather than awaited, so that render
// threads never wait for the main thread; renders that finish close together
// are handed over together (preview/RenderDeliveries.h). Destroying the owner
// invalidates its ticket: nothing is installed and no completion runs
// afterwards.
//
// Main thread: construction, request(), ticket(), destruction. Render threads:
// the work, which reads only the values it captured and its ticket.

#include "foundation/StackController.h"
#include "base/dispatch/DispatchQueue.h"
#include "preview/RenderDeliveries.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace glyphora {

class PreviewTicket {
public:
    explicit PreviewTicket(bool forceRecalcSize = false) : forceRecalcSize_(forceRecalcSize) {}

    // Valid until a newer request replaces it or its owner goes; never valid again.
    bool isInvalid() const { return invalid_.load(std::memory_order_acquire); }
    void invalidate() { invalid_.store(true, std::memory_order_release); }

    // The sample must be measured afresh. A replacing ticket inherits it until
    // a render carrying it has been installed.
    bool forceRecalcSize() const { return forceRecalcSize_.load(std::memory_order_acquire); }
    void clearForceRecalcSize() { forceRecalcSize_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> invalid_{false};
    std::atomic<bool> forceRecalcSize_;
};

template <typename Result>
class PreviewRequests {
public:
    // Runs on a render thread; none when the ticket went stale or nothing could be drawn.
    using Work = std::function<std::optional<Result>(const PreviewTicket&)>;
    // Run on the main thread, for the newest ticket only.
    using Install = std::function<void(Result)>;
    using Completion = std::function<void()>;

    explicit PreviewRequests(StackController& stack = StackController::defaultStack()) : stack_(stack) {}
    ~PreviewRequests() { ticket_->invalidate(); }
    PreviewRequests(const PreviewRequests&) = delete;
    PreviewRequests& operator=(const PreviewRequests&) = delete;

    const std::shared_ptr<PreviewTicket>& ticket() const { return ticket_; }

    // Replaces the ticket and schedules `work`; `grouped` holds the job in the
    // stack's group until its owner runs the group.
    void request(Work work, Install install, Completion completion, bool forceRecalcSize = false, bool grouped = false)
    {
        auto ticket = std::make_shared<PreviewTicket>(forceRecalcSize || ticket_->forceRecalcSize());
        ticket_->invalidate();
        ticket_ = ticket;
        renderDeliveries::started();
        stack_.push(
            [ticket, work = std::move(work), install = std::move(install), completion = std::move(completion)] {
                if (ticket->isInvalid())
                    return renderDeliveries::finished();
                std::optional<Result> result = work(*ticket);
                if (!result || ticket->isInvalid())
                    return renderDeliveries::finished();
                renderDeliveries::post([ticket, result = std::move(*result), install, completion]() mutable {
                    if (ticket->isInvalid())
                        return;
                    ticket->clearForceRecalcSize();
                    install(std::move(result));
                    if (completion)
                        completion();
                });
            },
            grouped);
    }

private:
    StackController& stack_;
    std::shared_ptr<PreviewTicket> ticket_ = std::make_shared<PreviewTicket>();
};

} // namespace glyphora
