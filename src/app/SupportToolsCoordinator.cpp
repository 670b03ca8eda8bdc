#include "app/SupportToolsCoordinator.h"

#include "foundation/FileAccessor.h"

namespace glyphora {

SupportToolsCoordinator::SupportToolsCoordinator(std::shared_ptr<MainWindowPresenting> window)
    : window_(std::move(window))
{
}

void SupportToolsCoordinator::showMainWindow()
{
    if (window_)
        window_->showWindow();
}

TerminateReply SupportToolsCoordinator::shouldAppTerminate(std::function<void()> terminate)
{
    (void)terminate;
    return TerminateReply::now;
}

void SupportToolsCoordinator::open(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag)
{
    (void)tag;
    FileAccessor::shared()->stopAccessingUnheld(urls);
}

} // namespace glyphora
