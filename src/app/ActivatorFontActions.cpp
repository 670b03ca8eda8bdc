#include "app/ActivatorFontActions.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

namespace glyphora {

void ActivatorFontActions::setActivation(const std::vector<ManagedFont>& fonts, bool on, bool temporarily)
{
    if (!activator_ || fonts.empty())
        return;
    if (!on) {
        activator_->deactivate(fonts, [](const DeactivationResult& result) {
            if (result.failed.empty())
                Support::logger().info({"Deactivated from the font list", result.description()});
            else
                Support::logger().error({"Could not deactivate fonts from the font list", result.description()});
        });
        return;
    }
    activator_->activate(fonts, temporarily, ConflictResolutionOption::skip, [](const ActivationResult& result) {
        if (result.failed.empty() && result.conflicts.empty())
            Support::logger().info({"Activated from the font list", result.description()});
        else
            Support::logger().error({"Could not activate every font from the font list", result.description()});
    });
}

} // namespace glyphora
