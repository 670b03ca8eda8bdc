#include "window/qt/OverviewViewFactory.h"

#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/PreviewCellHandle.h"

namespace glyphora {

OverviewViewFactory::OverviewViewFactory(Preferences& prefs, std::shared_ptr<MainStorage> storage,
                                         std::shared_ptr<FontCollecting> quickCollection)
    : prefs_(prefs), storage_(std::move(storage)), quickCollection_(std::move(quickCollection))
{
}

std::shared_ptr<OverviewControlling> OverviewViewFactory::makeTableController(OverviewDelegate& delegate)
{
    return std::make_shared<OverviewTableController>(delegate, prefs_, storage_);
}

std::shared_ptr<OverviewControlling> OverviewViewFactory::makeGridController(OverviewDelegate& delegate)
{
    return std::make_shared<OverviewGridController>(delegate, prefs_, quickCollection_);
}

std::shared_ptr<OverviewCell> OverviewViewFactory::makeDetachedCell(const DetachedCellSpec& spec)
{
    return PreviewCellHandle::makeDetached(spec);
}

} // namespace glyphora
