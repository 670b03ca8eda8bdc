#include "activation/TagRemoveAction.h"

#include "foundation/Localization.h"

namespace glyphora {

TagRemoveAction::TagRemoveAction(std::shared_ptr<Alerting> alerter) : alerter_(std::move(alerter)) {}

std::shared_ptr<RemovalProgress> TagRemoveAction::startRemovalProgress()
{
    auto progress = std::make_shared<RemovalProgress>(100);
    alerter_->showProgress(tr("location.remove.loading", "Removing imported locations...",
                              "Progress of removing tags or locations"),
                           std::nullopt, progress);
    return progress;
}

} // namespace glyphora
