#pragma once
// The coordinator's side of bringing fonts into the library and of the
// operations on locations: dropped or opened files and folders (with the
// confirmations before importing many folders or loose files), one folder
// chosen in the import panel, the drop message while files are dragged over
// the window, refreshing a location, relinking it to the folder it moved to,
// and showing it in the file manager. The storage manager does the work;
// this class decides what to ask, what to select in the sidebar afterwards
// and which alert tells of a failure. It never reads font files itself.
//
// Main thread, except the import completions, which the storage manager
// calls on its queue and which hold the flows weakly.

#include "app/ImportReport.h"
#include "foundation/Alerting.h"
#include "foundation/DirectoryOptions.h"
#include "foundation/FileAccessing.h"
#include "foundation/Promise.h"
#include "library/Tag.h"
#include "locations/StorageManager.h"
#include "platform/facilities/desktop/ItemRevealing.h"
#include "window/ImportDropHandler.h"

#include <exception>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

using DraggingType = ImportDropHandler::DraggingType;

class LocationFlows : public std::enable_shared_from_this<LocationFlows> {
public:
    using Failures = std::vector<std::pair<std::filesystem::path, std::exception_ptr>>;

    // Nothing exists at a folder to show.
    struct FileNotFound : std::runtime_error {
        explicit FileNotFound(const std::filesystem::path& path) : std::runtime_error("No file at " + path.string()) {}
    };

    struct Members {
        std::shared_ptr<StorageManager> storageManager;
        std::shared_ptr<Alerting> alerter;
        std::shared_ptr<FileAccessing> accessor;
        // Selects the tags in the sidebar.
        std::function<void(const std::vector<Tag>&)> select;
        // Gives the tag to the stored fonts of the ids (new fonts of an import).
        std::function<void(const Tag&, std::vector<std::string> fontIDs)> applyTag;
        // Brings the main thread's store up to date with the other threads' writes.
        std::function<void()> refreshStore;
        // Shows items in the file manager; none shows nothing.
        std::shared_ptr<ItemRevealing> revealer;
    };

    static std::shared_ptr<LocationFlows> make(Members members);

    // Set by the views.
    // Asks the user for the new folder of a location and then calls relocate().
    std::function<void(const Tag&)> askRelocation;
    // Shows (or, for none, removes) the drop message over the main content.
    std::function<void(DraggingType)> showDraggingType;

    // --- Importing
    // Counts access to every URL and imports them after the confirmation;
    // the tag is the one they were dropped on.
    void open(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag);
    // open() for a drop that left entries out: the import's report tells
    // them, and with no URLs to import they are told at once.
    void open(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag,
              const DropLeftOut& leftOut);
    // Calls the completion once, on the main thread: at once, or when the
    // question has been answered (true: import).
    void confirmImport(const std::vector<std::filesystem::path>& urls, std::function<void(bool)> completion);
    void importDirectories(bool answer, const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag,
                           const DropLeftOut& leftOut = {});
    void showImportError(const Failures& failures);
    // What a finished import added, skipped and failed (ImportReport.h);
    // nothing when it added everything it found.
    void showImportReport(const ImportSummary& summary, ImportedFrom from,
                          const std::optional<std::string>& folderName = std::nullopt,
                          const DropLeftOut& leftOut = {});
    // One folder chosen in the import panel, with the panel's options.
    void importDirectory(const std::filesystem::path& url, DirectoryOptions options,
                         const std::optional<std::string>& name = std::nullopt);
    void setDraggingType(DraggingType type);
    // Links the folder as the remote location with the remote recorded in
    // its marker, selects it and starts its first sync; the sync's failure
    // shows one of the sync alerts.
    void importRemote(const Remote& remote, const std::filesystem::path& url);
    // "Some fonts could not be downloaded" with the count for a partly failed
    // sync, else "Could not download fonts".
    void handleRemoteImportError(std::exception_ptr error);
    void showSyncPartlyFailed(std::int64_t failedCount);
    void showSyncFailed();
    // "Refresh in progress": the location syncs in the background.
    void showSyncBusy();

    // --- Locations
    Promise<ImportSummary> refresh(const Tag& tag);
    void handleRefreshError(std::exception_ptr error, const Tag& tag);
    // The alert without or with the relink offer.
    void showRefreshError(const std::optional<Tag>& relinking);
    void relocate(const Tag& tag, const std::filesystem::path& to);
    // The location's folder as the storage manager records it, or none.
    std::optional<std::filesystem::path> directoryURL(const Tag& tag);
    void handleRelocateError(std::exception_ptr error);
    void revealInFinder(const Tag& directoryTag);
    // Selects the item in the file manager; throws FileNotFound when nothing is there.
    void revealInFinder(const std::filesystem::path& url);

    // The storage manager's form of a tag.
    static StorageManager::SourceTag sourceTag(const Tag& tag);

    // The confirmation asked before importing the URLs, if any: "import.files"
    // when one is not a folder, "import.dirs" from 4 folders on.
    static std::optional<std::string> confirmationFor(const std::vector<std::filesystem::path>& urls);
    static constexpr std::size_t confirmFoldersFrom = 4;

private:
    explicit LocationFlows(Members members);
    void show(const Alert& alert, std::function<void(AlertResponse)> onResponse = nullptr);

    Members members_;
    // The files of each import whose question is open, sorted.
    std::vector<std::vector<std::filesystem::path>> asking_;
};

} // namespace glyphora
