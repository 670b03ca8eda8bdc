#include "integration/ActivatorFactory.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"

#include <unistd.h>

#include <utility>

namespace glyphora {

ActivatorFactory::ActivatorFactory(std::shared_ptr<FontRequestService> service,
                                   SystemAutoActivator::FilesToRegister filesToRegister,
                                   std::filesystem::path scriptsFolder)
    : service_(std::move(service)), filesToRegister_(std::move(filesToRegister)),
      scriptsFolder_(std::move(scriptsFolder))
{
}

std::optional<std::filesystem::path> ActivatorFactory::installedScript(ClientApp app) const
{
    const auto script = scriptsFolder_ / (lowercased(rawValue(app)) + "-activator");
    std::error_code error;
    if (!std::filesystem::is_regular_file(script, error) || ::access(script.c_str(), R_OK | X_OK) != 0)
        return std::nullopt;
    return script;
}

std::shared_ptr<AutoActivatable> ActivatorFactory::makeActivator(ClientApp app, const FontFinder& fontFinder)
{
    if (app == ClientApp::System)
        return std::make_shared<SystemAutoActivator>(service_, fontFinder, filesToRegister_);
    if (!isScriptBacked(app))
        return nullptr;
    if (!installedScript(app)) {
        Support::logger().warning({"Could not find install script", rawValue(app)});
        return nullptr;
    }
    // The helpers' activators are not part of this program yet: a helper
    // placed by hand is found but not run.
    return nullptr;
}

void ActivatorFactory::installScripts(bool, InstallCompletion completion)
{
    if (completion)
        completion(Void{});
}

} // namespace glyphora
