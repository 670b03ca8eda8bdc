#pragma once
// The process-wide channel of committed changes. After every successful
// commit the writing database hands its ChangeSet to the bus, which calls each
// listener synchronously on the committing thread, oldest first. A rolled-back
// transaction posts nothing. Listeners are held weakly: a listener lives as
// long as its subscriber keeps the returned subscription. Listeners must be
// quick; one that throws is logged as an error and the others still run.

#include "foundation/Locks.h"
#include "foundation/SimpleNotifier.h"
#include "storage/ChangeSet.h"

#include <functional>
#include <memory>
#include <vector>

namespace glyphora {

class ChangeBus {
public:
    using Listener = Subscription<ChangeSet>;

    static ChangeBus& shared();

    [[nodiscard]] std::shared_ptr<Listener> subscribe(std::function<void(const ChangeSet&)> handler);
    void post(const ChangeSet& changes);

private:
    MutexProtected<std::vector<std::weak_ptr<Listener>>> listeners_;
};

} // namespace glyphora
