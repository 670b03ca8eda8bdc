#include "app/CoordinatorMembers.h"

namespace glyphora {

void AutoActivationManager::start(const std::vector<std::string>& apps, std::optional<bool> installScripts)
{
    (void)installScripts;
    running_ = apps;
}

void AutoActivationManager::stop()
{
    running_.clear();
}

} // namespace glyphora
