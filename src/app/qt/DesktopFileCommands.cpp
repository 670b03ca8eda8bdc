#include "app/qt/DesktopFileCommands.h"

#include "app/AppCoordinator.h"
#include "app/qt/ImportChooser.h"
#include "foundation/LogWrapper.h"
#include "foundation/Result.h"
#include "foundation/Support.h"
#include "library/FontTagResolver.h"
#include "platform/dispatch/DispatchQueue.h"
#include "window/OverviewCoordinator.h"

namespace glyphora {

std::vector<ManagedFont> OverviewTargetFonts::fonts()
{
    auto overview = overview_ ? overview_() : nullptr;
    if (!overview || !overview->controller())
        return {};
    return overview->controller()->selectedFonts();
}

DesktopFileCommands::DesktopFileCommands(std::weak_ptr<AppCoordinator> coordinator, QPointer<ImportChooser> chooser,
                                         std::function<ExportAction::Desktop()> exportDesktop)
    : coordinator_(std::move(coordinator)), chooser_(std::move(chooser)), exportDesktop_(std::move(exportDesktop))
{
}

void DesktopFileCommands::importDirectory()
{
    if (chooser_)
        chooser_->importDirectory();
}

void DesktopFileCommands::relocate(const Tag& location)
{
    if (chooser_)
        chooser_->relocate(location);
}

void DesktopFileCommands::revealDirectory(const Tag& location)
{
    if (auto coordinator = coordinator_.lock())
        coordinator->revealInFinder(location);
}

void DesktopFileCommands::refresh(const Tag& source, std::function<void()> settled)
{
    auto coordinator = coordinator_.lock();
    if (!coordinator) {
        if (settled)
            DispatchQueue::main().async(std::move(settled));
        return;
    }
    // The flows report a failure themselves; the sidebar only waits for the end.
    coordinator->refresh(source).always(DispatchQueue::main(), [settled = std::move(settled)] {
        if (settled)
            settled();
    });
}

void DesktopFileCommands::exportFonts(const Tag& tag)
{
    auto coordinator = coordinator_.lock();
    if (!coordinator || !exportDesktop_)
        return;
    std::vector<ManagedFont> fonts;
    try {
        fonts = FontTagResolver({tag}).resolveFonts().toVector();
    } catch (...) {
        Support::logger().warning({"Could not read the fonts to export", tag.id(), errorDescription(std::current_exception())});
        return;
    }
    std::make_shared<ExportAction>(coordinator->alerter(), exportDesktop_())->start(fonts);
}

} // namespace glyphora
