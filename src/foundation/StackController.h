#pragma once
// A newest-first work stack: background jobs run newest first, at most
// `concurrency` at once, on the global pool. Serves work whose value fades
// quickly (previews: the cells that just scrolled into view push last and
// must start first). Jobs may also be held in a group and run all at once, in
// parallel, when the owner asks, followed by a completion.
//
// A job is never dropped or replaced; one whose work is no longer wanted must
// notice that itself when it starts. Jobs must not throw.

#include "base/dispatch/DispatchQueue.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace glyphora {

class StackController {
public:
    using Job = std::function<void()>;

    // concurrency: how many stack jobs may run at once (at least 1, else
    // std::invalid_argument). The two serial queues are labelled with the name
    // followed by ".stackQ" and ".operatorQ".
    StackController(int concurrency, const std::string& name,
                    QualityOfService priority = QualityOfService::defaultClass);

    // The preview render stack: "default", 50 jobs at once.
    static StackController& defaultStack();
    // The font provider's stack: "fontProvider", one job at a time.
    static StackController& fontProviderStack();

    // Returns at once. The job goes on top of the stack, or into the group
    // when `grouped`, where it waits for runGroup().
    void push(Job job, bool grouped = false);

    // Returns at once; later runs every grouped job in parallel (they do not
    // count against the concurrency), waits for all of them and then calls the
    // completion on the stack queue's thread, not on the main thread.
    void runGroup(std::function<void()> completion);

    const std::string& stackQueueLabel() const;
    const std::string& operatorQueueLabel() const;

    // Jobs recorded on the stack and not yet taken by the operator.
    std::size_t pendingCount() const;

private:
    struct State;
    static void operate(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state_;
};

} // namespace glyphora
