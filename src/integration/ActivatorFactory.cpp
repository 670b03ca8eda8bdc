#include "integration/ActivatorFactory.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "integration/ScriptActivator.h"

#include <unistd.h>

#include <utility>

namespace glyphora {

ActivatorFactory::ActivatorFactory(std::shared_ptr<FontRequestService> service,
                                   SystemAutoActivator::FilesToRegister filesToRegister,
                                   std::filesystem::path scriptsFolder, std::shared_ptr<const ScriptRunning> runner,
                                   PollingAutoActivator::RequestSink requests)
    : service_(std::move(service)), filesToRegister_(std::move(filesToRegister)),
      scriptsFolder_(std::move(scriptsFolder)), runner_(std::move(runner)), requests_(std::move(requests))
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
        return service_ ? std::make_shared<SystemAutoActivator>(service_, fontFinder, filesToRegister_) : nullptr;
    if (!isScriptBacked(app))
        return nullptr;
    const auto script = installedScript(app);
    if (!script) {
        Support::logger().warning({"Could not find install script", rawValue(app)});
        return nullptr;
    }
    if (app == ClientApp::InDesign || app == ClientApp::InCopy)
        return std::make_shared<ScriptActivator>(app, *script, "install", std::vector<std::string>{ownIdentifier()},
                                                 runner_);
    return std::make_shared<PollingAutoActivator>(app, *script, runner_, requests_);
}

void ActivatorFactory::installScripts(bool, InstallCompletion completion)
{
    if (completion)
        completion(Void{});
}

} // namespace glyphora
