#include "detail/qt/DetailInfoController.h"

namespace glyphora {

DetailInfoController::DetailInfoController(std::shared_ptr<const FontItem> fontItem, ManagedFont managedFont,
                                           DetailInfoView::GetTags getTags, DetailInfoView::DeleteTag onDeleteTag,
                                           Alerting& alerter)
    : view_(new DetailInfoView(std::move(fontItem), std::move(managedFont), std::move(getTags),
                               std::move(onDeleteTag), alerter))
{
}

DetailInfoController::~DetailInfoController()
{
    // The body may have taken the view as its child and deleted it already.
    delete view_.data();
}

void DetailInfoController::setupNotes(DetailInfoView::StoreNotes onStore, const std::vector<ManagedFont>& familyFonts)
{
    view_->setupNotes(std::move(onStore), familyFonts);
}

void DetailInfoController::setManagedFont(ManagedFont font)
{
    view_->setManagedFont(std::move(font));
}

void DetailInfoController::show(const DisplayConfig&)
{
    view_->showTab();
}

void DetailInfoController::hide()
{
    view_->storePendingNotes();
}

void DetailInfoController::update(const DisplayConfig&)
{
    view_->reload();
    view_->applyTheme();
}

void DetailInfoController::reload()
{
    view_->reload();
}

void DetailInfoController::setTheme(const DisplayTheme&)
{
    view_->applyTheme();
}

void DetailInfoController::moveDown(KeyScrollStep step)
{
    view_->moveDown(step);
}

void DetailInfoController::moveUp(KeyScrollStep step)
{
    view_->moveUp(step);
}

} // namespace glyphora
