#include "app/qt/BackupRestore.h"

#include "app/AppCoordinator.h"
#include "exchange/BackupImporter.h"
#include "fileops/FontDelegate.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/ModelResolver.h"
#include "ui/alerts/qt/Alerter.h"
#include "backups/qt/RestoreDialog.h"

#include <QApplication>

namespace glyphora {

namespace {

// A restore's activations go through the running coordinator's font actions,
// permanently and without informational alerts.
class DelegateActivation final : public exchange::BackupImporter::Activating {
public:
    explicit DelegateActivation(std::function<std::shared_ptr<AppCoordinator>()> coordinator)
        : coordinator_(std::move(coordinator))
    {
    }
    void activate(const std::vector<std::string>& postScriptNames) override
    {
        auto coordinator = coordinator_ ? coordinator_() : nullptr;
        if (!coordinator) {
            Support::logger().warning({"Could not restore activations without a running library"});
            return;
        }
        const auto fonts = FontRepo().fontsNamed(postScriptNames)->objects();
        if (fonts.empty())
            return;
        coordinator->fontDelegate()->apply(Tag::active(), FontsResolvable(ModelResolver().resolvable(fonts)), true,
                                           nullptr);
    }

private:
    std::function<std::shared_ptr<AppCoordinator>()> coordinator_;
};

} // namespace

BackupRestorer makeBackupRestorer(std::function<std::shared_ptr<AppCoordinator>()> coordinator)
{
    auto lastImporter = std::make_shared<std::shared_ptr<exchange::BackupImporter>>();
    return [coordinator = std::move(coordinator), lastImporter](const std::filesystem::path& backup) {
        const auto activeWindow = [] { return QApplication::activeWindow(); };
        *lastImporter = std::make_shared<exchange::BackupImporter>(
            std::make_shared<Alerter>(activeWindow), std::make_shared<exchange::RestoreConfirmation>(activeWindow),
            std::make_shared<DelegateActivation>(coordinator));
        (*lastImporter)->importBackup(backup);
    };
}

} // namespace glyphora
