#pragma once
// The Deactivate command for one request: has the activation service
// deactivate the fonts, removes both activation tags from the fonts that are
// now inactive (and from those that already were), tells the user which
// fonts were not deactivated unless silent, and runs onDone once on the main
// queue. The files outside the library that serve the deactivated fonts'
// names go off with them; the user hears of those that stay on. The caller
// runs deactivate() on the action queue.

#include "activation/Activating.h"
#include "activation/FontsResolvable.h"
#include "activation/ActivationRecorder.h"
#include "foundation/Alerting.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class DeactivationAction : public std::enable_shared_from_this<DeactivationAction> {
public:
    DeactivationAction(std::shared_ptr<ActivationRecorder> tagger, std::shared_ptr<Activating> activator,
                       std::shared_ptr<Alerting> alerter, bool silent);

    std::function<void()> onDone;

    // On the action queue: resolves the fonts there and deactivates them.
    void deactivate(const FontsResolvable& fonts);
    void deactivate(const std::vector<ManagedFont>& resolved);
    void handle(const DeactivationResult& result);
    // Main queue; nothing when every list is empty.
    void showAlert(const std::vector<std::string>& protectedNames, const std::vector<std::string>& failedNames,
                   const std::vector<ServedElsewhere>& served = {});

private:
    void finish();
    static std::vector<std::string> servedLines(const std::vector<ServedElsewhere>& served);
    void showServedElsewhere(const std::vector<ServedElsewhere>& served);

    std::shared_ptr<ActivationRecorder> tagger_;
    std::shared_ptr<Activating> activator_;
    std::shared_ptr<Alerting> alerter_;
    bool silent_;
};

} // namespace glyphora
