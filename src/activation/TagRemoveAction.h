#pragma once
// What the commands that delete tags or remove imported locations carry: the
// alerter on which their progress is shown and two optional hooks, called
// with the tags before anything is removed and once the removal is done.

#include "activation/RemovalProgress.h"
#include "foundation/Alerting.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class TagRemoveAction {
public:
    explicit TagRemoveAction(std::shared_ptr<Alerting> alerter);

    // Called with the stored names of the tags about to be removed; may be empty.
    std::function<void(const std::vector<std::string>&)> beforeRemove;
    std::function<void()> afterRemove;

    // Main thread: shows a progress of 100 units titled "Removing imported
    // locations..." and returns it; the removal completes it.
    std::shared_ptr<RemovalProgress> startRemovalProgress();

private:
    std::shared_ptr<Alerting> alerter_;
};

} // namespace glyphora
