#include "integration/ActivatorFactory.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "integration/ScriptActivator.h"

#include <stdexcept>
#include <utility>

namespace glyphora {

namespace {

std::string scriptName(ClientApp app)
{
    return lowercased(rawValue(app)) + "-activator";
}

} // namespace

ActivatorFactory::ActivatorFactory(std::shared_ptr<FontRequestService> service,
                                   SystemAutoActivator::FilesToRegister filesToRegister,
                                   ScriptInstaller scripts, std::shared_ptr<const ScriptRunning> runner,
                                   PollingAutoActivator::RequestSink requests,
                                   SystemAutoActivator::RequestScope requestScope)
    : service_(std::move(service)), filesToRegister_(std::move(filesToRegister)),
      scripts_(std::move(scripts)), runner_(std::move(runner)), requests_(std::move(requests)),
      requestScope_(std::move(requestScope))
{
}

std::optional<std::filesystem::path> ActivatorFactory::installedScript(ClientApp app) const
{
    return scripts_.readyScript(scriptName(app));
}

std::shared_ptr<AutoActivatable> ActivatorFactory::makeActivator(ClientApp app, const FontFinder& fontFinder)
{
    if (app == ClientApp::System)
        return service_ ? std::make_shared<SystemAutoActivator>(service_, fontFinder, filesToRegister_, requestScope_)
                        : nullptr;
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
    for (ClientApp app : allClientApps()) {
        if (!isScriptBacked(app))
            continue;
        std::error_code error;
        const std::string name = scriptName(app);
        if (scripts_.shipped().empty() || !std::filesystem::is_regular_file(scripts_.shipped() / name, error))
            continue;
        if (!scripts_.readyScript(name)) {
            if (completion)
                completion(std::make_exception_ptr(std::runtime_error("Could not install helper " + name)));
            return;
        }
    }
    if (completion)
        completion(Void{});
}

} // namespace glyphora
