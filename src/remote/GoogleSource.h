#pragma once
// One sync run of the remote catalogue into its folder: ask the catalogue,
// adopt the families of the older layout, remove the families no longer kept,
// download what changed (each family into a staging folder swapped into
// place), and record the outcome in a new sync state. A failed family keeps
// its earlier item and folder; the run goes on with the others.

#include "foundation/Promise.h"
#include "locations/RemoteSync.h"
#include "library/Tag.h"
#include "locations/GoogleSourceState.h"
#include "remote/FamilyPackage.h"
#include "remote/GoogleAPI.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora {

class RemoteDownloader;

class GoogleSource {
public:
    using ItemFormat = GoogleSourceState::ItemFormat;
    using ItemState = GoogleSourceState::ItemState;

    // At least one single file of a family without package failed (the message lists them).
    enum class FamilyError { failedDownloading };

    struct ItemDownloadResult {
        std::string family;
        std::variant<ItemState, std::exception_ptr> state;
        std::string subdir;  // empty for a failure
        std::vector<Tag> tags;
        bool succeeded() const { return state.index() == 0; }
    };

    struct Sync {
        GoogleSourceState newState;
        std::vector<ItemDownloadResult> downloads;
        std::string dirPrefix;

        Sync(GoogleSourceState newState, std::vector<ItemDownloadResult> downloads, const std::filesystem::path& folder);
        bool hasDownloads() const;
        std::vector<std::string> failedFamilies() const;
        // What the import of the location needs of the run.
        RemoteSync remoteSync() const;
    };

    // Called on the main queue: the number of families to download, then once per finished family.
    struct Progress {
        std::function<void(std::size_t total)> setTotal;
        std::function<void()> advance;
    };

    GoogleSource(GoogleSourceState state, bool attachClassificationTags, std::shared_ptr<GoogleAPI> api,
                 std::shared_ptr<RemoteDownloader> downloader, FamilyPackage::Limits limits = {});

    // Rejected only when the catalogue cannot be had; settled on the main queue.
    Promise<Sync> sync(const std::filesystem::path& folder, Progress progress = {});

    // --- The steps of a run (main queue)
    static std::vector<ItemDownloadResult> legacyResults(const std::vector<GoogleAPI::Family>& families,
                                                         const GoogleSourceState& state, bool attachTags);
    // The kept families and the removed ones; removes the folders of skipped families that have an item.
    std::pair<std::vector<GoogleAPI::Family>, std::vector<GoogleAPI::Family>> removeSkipped(
        const std::vector<GoogleAPI::Family>& families, const GoogleSourceState& state,
        const std::filesystem::path& folder) const;
    // The families whose folder names differ: folder names are lower case,
    // so "Abc" and "ABC" would share one folder and each replace the other's
    // files. The first of each folder is kept; the others are logged.
    static std::vector<GoogleAPI::Family> withDistinctFolders(const std::vector<GoogleAPI::Family>& families);
    static std::vector<GoogleAPI::Family> familiesToDownload(const std::vector<GoogleAPI::Family>& kept,
                                                             const GoogleSourceState& state);
    static std::vector<ItemDownloadResult> mergeResults(std::vector<ItemDownloadResult> downloads,
                                                        const std::vector<ItemDownloadResult>& legacy);
    // Records successful results as items.
    static void apply(GoogleSourceState& state, const std::vector<ItemDownloadResult>& results);
    static void removeItems(GoogleSourceState& state, const std::vector<GoogleAPI::Family>& families);

    // The download job of one family; never rejected. Settled on the main queue.
    Promise<ItemDownloadResult> download(const GoogleAPI::Family& family, const std::filesystem::path& folder,
                                         ItemFormat preferred) const;

private:
    Promise<std::vector<ItemDownloadResult>> performSync(const std::vector<GoogleAPI::Family>& families,
                                                         const std::filesystem::path& folder,
                                                         std::shared_ptr<GoogleSourceState> working,
                                                         Progress progress) const;
    ItemDownloadResult succeeded(const GoogleAPI::Family& family, ItemFormat format) const;

    GoogleSourceState state_;
    bool attachClassificationTags_;
    std::shared_ptr<GoogleAPI> api_;
    std::shared_ptr<RemoteDownloader> downloader_;
    FamilyPackage::Limits limits_;
};

} // namespace glyphora
