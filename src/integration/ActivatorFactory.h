#pragma once
// Decides how each client program is served by automatic activation and
// makes its activator. Programs asking through the font request socket
// ("System") get the System activator. The four script-backed programs need
// their helper "<name>-activator" in the scripts folder (none ships for
// Linux; a user may place one): InDesign and InCopy run its "install"
// handler once, Illustrator and QuarkXPress are polled through it. Every
// other program has no activator.

#include "integration/AutoActivatable.h"
#include "integration/PollingAutoActivator.h"
#include "integration/ScriptInstaller.h"
#include "integration/SystemAutoActivator.h"

#include <filesystem>
#include <memory>

namespace glyphora {

class ActivatorFactory final : public ActivatorMaking {
public:
    ActivatorFactory(std::shared_ptr<FontRequestService> service, SystemAutoActivator::FilesToRegister filesToRegister,
                     ScriptInstaller scripts, std::shared_ptr<const ScriptRunning> runner,
                     PollingAutoActivator::RequestSink requests,
                     SystemAutoActivator::RequestScope requestScope = nullptr);

    std::shared_ptr<AutoActivatable> makeActivator(ClientApp app, const FontFinder& fontFinder) override;
    // Brings the shipped helpers of the script-backed programs up to date; a
    // program without a shipped helper is skipped, so with none shipped this
    // succeeds at once. The first helper that cannot be installed fails it.
    void installScripts(bool silent, InstallCompletion completion) override;

    // The installed helper of a script-backed program, when runnable; a
    // shipped one is first brought up to date.
    std::optional<std::filesystem::path> installedScript(ClientApp app) const;

private:
    std::shared_ptr<FontRequestService> service_;
    SystemAutoActivator::FilesToRegister filesToRegister_;
    ScriptInstaller scripts_;
    std::shared_ptr<const ScriptRunning> runner_;
    PollingAutoActivator::RequestSink requests_;
    SystemAutoActivator::RequestScope requestScope_;
};

} // namespace glyphora
