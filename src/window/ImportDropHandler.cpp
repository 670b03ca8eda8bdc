#include "window/ImportDropHandler.h"
#include "ui/drag/DragSequence.h"

#include "foundation/LogWrapper.h"
#include "library/TagBackup.h"
#include "foundation/Support.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace fs = std::filesystem;

namespace glyphora {

ImportDropHandler::ImportDropHandler(std::weak_ptr<Delegate> delegate, std::shared_ptr<FileAccessing> accessor,
                                     std::function<void(const fs::path&)> restoreBackup)
    : delegate_(std::move(delegate)), accessor_(std::move(accessor)), restoreBackup_(std::move(restoreBackup))
{
}

ImportDropHandler::DraggingType ImportDropHandler::draggingType(const std::vector<fs::path>& urls)
{
    if (urls.empty())
        return DraggingType::none;
    if (urls.size() == 1 && TagBackup::isBackupFile(urls.front()))
        return DraggingType::backup;
    for (const auto& url : urls) {
        std::error_code ignored;
        if (!fs::is_directory(url, ignored))
            return DraggingType::files;
    }
    return urls.size() == 1 ? DraggingType::folder : DraggingType::folders;
}

std::vector<fs::path> ImportDropHandler::mergedPaths(const std::vector<fs::path>& paths)
{
    std::vector<fs::path> merged;
    std::set<fs::path> seen;
    for (const auto& path : paths) {
        std::error_code error;
        fs::path canonical = fs::canonical(path, error);
        if (error)
            continue;
        if (seen.insert(canonical).second)
            merged.push_back(std::move(canonical));
    }
    return merged;
}

std::int64_t ImportDropHandler::newDragSequence()
{
    return glyphora::newDragSequence();
}

void ImportDropHandler::retainDrag(std::int64_t sequence, const std::vector<fs::path>& files)
{
    DropDrag drag;
    drag.sequence = sequence;
    drag.carriesFileURLs = !files.empty();
    drag.fileURLs = [&files] { return mergedPaths(files); };
    accessURLs(drag);
    retainedDrags.push_back(sequence);
}

void ImportDropHandler::releaseRetainedDrag(std::int64_t sequence)
{
    std::erase(retainedDrags, sequence);
    relinquishDrag(sequence);
}

void ImportDropHandler::setDraggingType(DraggingType type)
{
    if (auto delegate = delegate_.lock())
        delegate->setDraggingType(type);
}

void ImportDropHandler::updateDraggingType(const DropDrag& drag)
{
    if (!drag.carriesFileURLs) {
        setDraggingType(DraggingType::none);
        return;
    }
    setDraggingType(draggingType(accessURLs(drag)));
}

std::vector<fs::path> ImportDropHandler::accessURLs(const DropDrag& drag)
{
    if (auto found = accessedURLs_.find(drag.sequence); found != accessedURLs_.end())
        return found->second;
    std::vector<fs::path> urls = drag.carriesFileURLs && drag.fileURLs ? drag.fileURLs() : std::vector<fs::path>{};
    if (accessor_)
        accessor_->markAccessed(urls);
    Support::logger().debug({"Drag accessed", urls.size()});
    accessedURLs_[drag.sequence] = urls;
    return urls;
}

void ImportDropHandler::relinquishDrag(std::int64_t sequence)
{
    auto found = accessedURLs_.find(sequence);
    if (found == accessedURLs_.end())
        return;
    if (std::find(retainedDrags.begin(), retainedDrags.end(), sequence) != retainedDrags.end())
        return;
    if (accessor_)
        accessor_->stopAccessing(found->second);
    Support::logger().debug({"Drag relinquished", found->second.size()});
    accessedURLs_.erase(found);
}

void ImportDropHandler::performDrop(const DropDrag& drag, const std::optional<Tag>& tag)
{
    setDraggingType(DraggingType::none);
    if (!drag.carriesFileURLs)
        return;
    handleDroppedURLs(accessURLs(drag), tag, drag.leftOut);
    relinquishDrag(drag.sequence);
}

void ImportDropHandler::handleDroppedURLs(const std::vector<fs::path>& urls, const std::optional<Tag>& tag,
                                          const DropLeftOut& leftOut)
{
    if (urls.size() == 1 && leftOut.empty() && TagBackup::isBackupFile(urls.front())) {
        if (restoreBackup_)
            restoreBackup_(urls.front());
        else
            Support::logger().warning({"Cannot restore dropped backup", urls.front().string()});
        return;
    }
    if (!leftOut.empty())
        Support::logger().warning({"Drop left out", "not files", leftOut.notFiles, "not readable",
                                   leftOut.notReadable, "past the bound", leftOut.pastTheBound.size()});
    if (auto delegate = delegate_.lock()) {
        if (leftOut.empty())
            delegate->open(urls, tag);
        else
            delegate->openDropped(urls, tag, leftOut);
    }
}

void ImportDropHandler::importDroppedFiles(const std::vector<fs::path>& files, const std::optional<Tag>& tag)
{
    const DroppedFiles sorted = DroppedFiles::sortOut(files);
    handleDroppedURLs(sorted.files, tag, sorted.leftOut);
}

} // namespace glyphora
