#include "fileops/FontDragPromise.h"

#include "fileops/DragStaging.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"

namespace glyphora {

FontDragPromise::FontDragPromise(std::shared_ptr<ExportAction> exportAction)
    : exportAction_(std::move(exportAction))
{
}

std::optional<std::filesystem::path> FontDragPromise::writePromisedFiles(const std::vector<std::string>& fontIDs)
{
    std::filesystem::path folder;
    try {
        folder = DragStaging::makeFolder() / folderName;
    } catch (const std::exception& error) {
        Support::logger().warning({"Providing failed", error.what()});
        DispatchQueue::main().async(
            [action = exportAction_, failure = std::current_exception()] { action->showFailure(failure); });
        return std::nullopt;
    }
    if (!exportAction_->provideNow(fontIDs, folder))
        return std::nullopt;
    return folder;
}

} // namespace glyphora
