#include "window/qt/OverviewViewFactory.h"

#include "lists/qt/GridController.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "lists/qt/PreviewCellHandle.h"

namespace glyphora {

OverviewViewFactory::OverviewViewFactory(Preferences& prefs, std::shared_ptr<MainStorage> storage)
    : prefs_(prefs), storage_(std::move(storage))
{
}

std::shared_ptr<OverviewControlling> OverviewViewFactory::makeTableController(OverviewDelegate& delegate)
{
    return std::make_shared<OverviewTableController>(delegate, prefs_, storage_);
}

std::shared_ptr<OverviewControlling> OverviewViewFactory::makeGridController(OverviewDelegate& delegate)
{
    // In collection mode the grid selects into the Quick Collection itself.
    auto controller = std::make_shared<OverviewGridController>(delegate, prefs_, delegate.quickCollection());
    // The badges of a screen of cells: one read of the store.
    controller->gridController().dataSource().setTagStore(storage_->store()->db());
    return controller;
}

std::shared_ptr<OverviewCell> OverviewViewFactory::makeDetachedCell(const DetachedCellSpec& spec)
{
    return PreviewCellHandle::makeDetached(spec);
}

} // namespace glyphora
