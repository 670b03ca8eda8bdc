#pragma once
// Files and folders dragged from other programs onto the main window or a
// sidebar tag. While a drag hovers, the handler tells its delegate what a
// drop would import (one folder, several folders, files, nothing), so the
// window can say so; at the drop it hands the URLs to the delegate's import
// with the tag they were dropped on. A single dropped backup document goes
// to the backup restore instead of the importer.
//
// Each drag's URLs are read and counted in the shared access registry once,
// at its first entry (or at the drop), and released when the drag is over:
// at the end of the drop, at dragging ended, or, for a drag the sidebar
// retains while it asks for a new tag's name, when the sidebar lets it go.
// There is no limit on the files a Linux program may be given, so no drag is
// ever judged too large to read. Main thread.

#include "foundation/FileAccessing.h"
#include "library/Tag.h"
#include "window/DroppedFiles.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

// A drag as the handler sees it.
struct DropDrag {
    // The same for every call of one drag.
    std::int64_t sequence = 0;
    // Whether the drag carries file URLs at all.
    bool carriesFileURLs = false;
    // Reads its local files (canonical paths, each once).
    std::function<std::vector<std::filesystem::path>()> fileURLs;
    // What the drag names that fileURLs() leaves out (DroppedFiles).
    DropLeftOut leftOut;
};

class ImportDropHandler {
public:
    // A lone backup document is restored, not imported: it has its own message.
    enum class DraggingType { files, folder, folders, none, backup };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        // Shows the drop message for the type, or removes it for none.
        virtual void setDraggingType(DraggingType type) = 0;
        // Imports the URLs after its own confirmations; counts its own access
        // before it returns.
        virtual void open(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag) = 0;
        // open() for a drop that left entries out, which the import's report
        // tells; called with no URLs when it left out everything it named.
        virtual void openDropped(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag,
                                 const DropLeftOut& /*leftOut*/)
        {
            if (!urls.empty())
                open(urls, tag);
        }
    };

    // restoreBackup reads a dropped backup document; none logs and ignores it.
    ImportDropHandler(std::weak_ptr<Delegate> delegate, std::shared_ptr<FileAccessing> accessor,
                      std::function<void(const std::filesystem::path&)> restoreBackup = nullptr);
    virtual ~ImportDropHandler() = default;

    // What the URLs would import (or restore).
    static DraggingType draggingType(const std::vector<std::filesystem::path>& urls);
    // Canonical paths of the existing ones, in order, each once.
    static std::vector<std::filesystem::path> mergedPaths(const std::vector<std::filesystem::path>& paths);

    // A number for a new drag, never given before in this process: the drop
    // targets that count a drag's URLs here number their drags with it, so
    // that two targets' drags never share an entry.
    static std::int64_t newDragSequence();

    // On dragging entered (the main view and the sidebar).
    void updateDraggingType(const DropDrag& drag);
    // The drop; the tag is the sidebar tag dropped on, none for the main view.
    void performDrop(const DropDrag& drag, const std::optional<Tag>& tag);
    void handleDroppedURLs(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag,
                           const DropLeftOut& leftOut = {});
    // Releases the drag's counts unless it is retained; later calls do nothing.
    void relinquishDrag(std::int64_t sequence);
    // The drag's URLs, read and counted at the first call of the drag.
    std::vector<std::filesystem::path> accessURLs(const DropDrag& drag);
    // Tells the delegate the type (none on exit, end and drop).
    void setDraggingType(DraggingType type);

    // Files dropped on the sidebar outside a drag session of ours, sorted out
    // as DroppedFiles does.
    virtual void importDroppedFiles(const std::vector<std::filesystem::path>& files, const std::optional<Tag>& tag);

    // Drags whose URLs stay counted after the drag ended; the sidebar adds
    // and removes them, then calls relinquishDrag() itself.
    std::vector<std::int64_t> retainedDrags;
    // A drop the sidebar holds while the user names a new tag: its files are
    // read and counted (once per drag) and the drag is retained.
    void retainDrag(std::int64_t sequence, const std::vector<std::filesystem::path>& files);
    // The held drop has ended: every retained entry of the drag goes, then
    // the drag is relinquished.
    void releaseRetainedDrag(std::int64_t sequence);
    // The counted URLs of each drag.
    const std::map<std::int64_t, std::vector<std::filesystem::path>>& accessedURLs() const { return accessedURLs_; }

private:
    std::weak_ptr<Delegate> delegate_;
    std::shared_ptr<FileAccessing> accessor_;
    std::function<void(const std::filesystem::path&)> restoreBackup_;
    std::map<std::int64_t, std::vector<std::filesystem::path>> accessedURLs_;
};

} // namespace glyphora
