#include "remote/GoogleSource.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "remote/RemoteDownloader.h"

#include <map>
#include <set>

namespace glyphora {

namespace {

std::string describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

GoogleSource::Sync::Sync(GoogleSourceState newState, std::vector<ItemDownloadResult> downloads,
                         const std::filesystem::path& folder)
    : newState(std::move(newState)), downloads(std::move(downloads))
{
    std::error_code error;
    const auto canonical = std::filesystem::canonical(folder, error);
    if (error) {
        Logger::warning({"Could not get canonical path to sync storage dir", folder.string()});
        dirPrefix = folder.string() + "/";
    } else {
        Logger::debug({"Canonical storage path", folder.string(), canonical.string()});
        dirPrefix = canonical.string() + "/";
    }
}

bool GoogleSource::Sync::hasDownloads() const
{
    return std::any_of(downloads.begin(), downloads.end(), [](const auto& result) { return result.succeeded(); });
}

std::vector<std::string> GoogleSource::Sync::failedFamilies() const
{
    std::vector<std::string> names;
    for (const auto& result : downloads)
        if (!result.succeeded())
            names.push_back(result.family);
    return names;
}

RemoteSync GoogleSource::Sync::remoteSync() const
{
    RemoteSync sync;
    sync.dirPrefix = dirPrefix;
    for (const auto& result : downloads) {
        RemoteSync::Download download{result.family, result.succeeded(), result.subdir, {}};
        for (const Tag& tag : result.tags)
            download.tags.push_back(tag.id());
        sync.downloads.push_back(std::move(download));
    }
    return sync;
}

GoogleSource::GoogleSource(GoogleSourceState state, bool attachClassificationTags, std::shared_ptr<GoogleAPI> api,
                           std::shared_ptr<RemoteDownloader> downloader, FamilyPackage::Limits limits)
    : state_(std::move(state)), attachClassificationTags_(attachClassificationTags), api_(std::move(api)),
      downloader_(std::move(downloader)), limits_(limits)
{
    // One counter for the packages of every sync of this source.
    if (!limits_.syncBytes)
        limits_.syncBytes = std::make_shared<std::atomic<std::uint64_t>>(0);
}

Promise<GoogleSource::Sync> GoogleSource::sync(const std::filesystem::path& folder, Progress progress)
{
    auto working = std::make_shared<GoogleSourceState>(state_);
    Promise<Sync> result;
    const GoogleSource self = *this;
    api_->getRemoteFamilies(working->preferredFormat, working->includeForeign)
        .then(
            DispatchQueue::main(),
            [self, working, folder, progress, result](const std::vector<GoogleAPI::Family>& families) {
                self.performSync(withDistinctFolders(families), folder, working, progress)
                    .then(DispatchQueue::main(), [working, folder, result](const std::vector<ItemDownloadResult>& downloads) {
                        FamilyPackage::releaseBuffers();
                        apply(*working, downloads);
                        result.fulfil(Sync(*working, downloads, folder));
                    });
            },
            [result](std::exception_ptr error) { result.reject(error); });
    return result;
}

std::vector<GoogleAPI::Family> GoogleSource::withDistinctFolders(const std::vector<GoogleAPI::Family>& families)
{
    std::vector<GoogleAPI::Family> kept;
    kept.reserve(families.size());
    std::set<std::string> folders;
    for (const auto& family : families) {
        if (folders.insert(FamilyPackage::subfolderName(family.name)).second)
            kept.push_back(family);
        else
            Logger::warning({"Skipping family whose folder another family has", family.name});
    }
    return kept;
}

Promise<std::vector<GoogleSource::ItemDownloadResult>> GoogleSource::performSync(
    const std::vector<GoogleAPI::Family>& families, const std::filesystem::path& folder,
    std::shared_ptr<GoogleSourceState> working, Progress progress) const
{
    // Unpacks killed midway leave their staging folders behind.
    FamilyPackage::removeStagingFolders(folder);
    limits_.syncBytes->store(0);
    auto legacy = legacyResults(families, *working, attachClassificationTags_);
    apply(*working, legacy);
    working->legacySync.reset();

    auto [kept, removed] = removeSkipped(families, *working, folder);
    removeItems(*working, removed);
    const auto toDownload = familiesToDownload(kept, *working);
    Logger::info({"New fonts", std::to_string(toDownload.size())});
    if (progress.setTotal)
        progress.setTotal(toDownload.size());

    Promise<std::vector<ItemDownloadResult>> all;
    struct Collected {
        std::vector<ItemDownloadResult> results;
        std::size_t left = 0;
    };
    auto collected = std::make_shared<Collected>();
    collected->results.resize(toDownload.size());
    collected->left = toDownload.size();
    auto finish = [all, collected, legacy]() {
        if (legacy.empty())
            all.fulfil(collected->results);
        else
            all.fulfil(mergeResults(collected->results, legacy));
    };
    if (toDownload.empty()) {
        finish();
        return all;
    }
    const ItemFormat preferred = working->preferredFormat;
    for (std::size_t i = 0; i < toDownload.size(); ++i) {
        // Every job settles on the main queue, so the collection needs no lock.
        download(toDownload[i], folder, preferred).then(DispatchQueue::main(), [collected, i, progress, finish](const ItemDownloadResult& result) {
            collected->results[i] = result;
            if (progress.advance)
                progress.advance();
            if (--collected->left == 0)
                finish();
        });
    }
    return all;
}

GoogleSource::ItemDownloadResult GoogleSource::succeeded(const GoogleAPI::Family& family, ItemFormat format) const
{
    return ItemDownloadResult{family.name, ItemState{family.modified, family.version, format},
                              FamilyPackage::subfolderName(family.name),
                              attachClassificationTags_ ? FamilyPackage::classificationTag(family) : std::vector<Tag>{}};
}

std::vector<GoogleSource::ItemDownloadResult> GoogleSource::legacyResults(
    const std::vector<GoogleAPI::Family>& families, const GoogleSourceState& state, bool attachTags)
{
    std::vector<ItemDownloadResult> results;
    if (!state.items.empty() || !state.legacySync)
        return results;
    for (const auto& family : families) {
        if (family.modified > *state.legacySync)
            continue;
        const std::string subdir = FamilyPackage::subfolderName(family.name);
        if (!FamilyPackage::isSafeComponent(subdir))
            continue;
        results.push_back(ItemDownloadResult{family.name, ItemState{family.modified, family.version, ItemFormat::static_},
                                             subdir,
                                             attachTags ? FamilyPackage::classificationTag(family) : std::vector<Tag>{}});
    }
    return results;
}

std::pair<std::vector<GoogleAPI::Family>, std::vector<GoogleAPI::Family>> GoogleSource::removeSkipped(
    const std::vector<GoogleAPI::Family>& families, const GoogleSourceState& state,
    const std::filesystem::path& folder) const
{
    std::vector<GoogleAPI::Family> kept, removed;
    for (const auto& family : families) {
        const bool skipped = family.containsStaticDups || (family.isForeign && !state.includeForeign);
        if (!skipped) {
            kept.push_back(family);
            continue;
        }
        if (!state.items.contains(family.name))
            continue;
        Logger::debug({"Removing skipped", family.name});
        // Only a folder directly below the sync folder, named by the safe rule.
        const std::string subdir = FamilyPackage::subfolderName(family.name);
        if (FamilyPackage::isSafeComponent(subdir)) {
            try {
                downloader_->clearDirectory(folder / subdir);
            } catch (const ErrorBase&) {
                // Logged by the downloader; the item goes all the same.
            }
        }
        removed.push_back(family);
    }
    return {std::move(kept), std::move(removed)};
}

std::vector<GoogleAPI::Family> GoogleSource::familiesToDownload(const std::vector<GoogleAPI::Family>& kept,
                                                                const GoogleSourceState& state)
{
    std::vector<GoogleAPI::Family> result;
    for (const auto& family : kept) {
        auto item = state.items.find(family.name);
        const bool download =
            item == state.items.end() || item->second.updated != family.modified ||
            item->second.version != family.version ||
            (item->second.format != state.preferredFormat &&
             (item->second.format != ItemFormat::static_ || family.isVariable));
        if (download)
            result.push_back(family);
    }
    return result;
}

std::vector<GoogleSource::ItemDownloadResult> GoogleSource::mergeResults(std::vector<ItemDownloadResult> downloads,
                                                                         const std::vector<ItemDownloadResult>& legacy)
{
    std::set<std::string> downloaded;
    for (const auto& result : downloads)
        if (result.succeeded())
            downloaded.insert(result.family);
    for (const auto& result : legacy)
        if (!downloaded.contains(result.family))
            downloads.push_back(result);
    return downloads;
}

void GoogleSource::apply(GoogleSourceState& state, const std::vector<ItemDownloadResult>& results)
{
    for (const auto& result : results)
        if (result.succeeded())
            state.items[result.family] = std::get<0>(result.state);
}

void GoogleSource::removeItems(GoogleSourceState& state, const std::vector<GoogleAPI::Family>& families)
{
    for (const auto& family : families)
        state.items.erase(family.name);
}

Promise<GoogleSource::ItemDownloadResult> GoogleSource::download(const GoogleAPI::Family& family,
                                                                 const std::filesystem::path& folder,
                                                                 ItemFormat preferred) const
{
    Promise<ItemDownloadResult> promise;
    auto deliver = [promise, self = *this, family](std::variant<ItemFormat, std::exception_ptr> outcome) {
        DispatchQueue::main().async([promise, self, family, outcome] {
            if (outcome.index() == 0) {
                promise.fulfil(self.succeeded(family, std::get<0>(outcome)));
            } else {
                Logger::warning({"Could not download family", family.name, describe(std::get<1>(outcome))});
                promise.fulfil(ItemDownloadResult{family.name, std::get<1>(outcome), {}, {}});
            }
        });
    };
    const std::string subdir = FamilyPackage::subfolderName(family.name);
    if (!FamilyPackage::isSafeComponent(subdir)) {
        deliver(std::make_exception_ptr(Error<RemoteDownloader::DownloadError>(
            RemoteDownloader::DownloadError::failedExtracting, "not a folder name: " + family.name)));
        return promise;
    }
    const std::filesystem::path target = folder / subdir;

    if (family.package) {
        downloader_->download(*family.package, [deliver, target, preferred, family, limits = limits_](
                                                   const std::filesystem::path* file, std::exception_ptr error) {
            if (!file) {
                deliver(error);
                return;
            }
            try {
                deliver(FamilyPackage::install(*file, target, preferred, family, limits));
            } catch (...) {
                deliver(std::current_exception());
            }
        });
        return promise;
    }

    // Separate files: fetched into a staging folder that replaces the old one only when all arrived.
    const ItemFormat kept = family.isVariable && preferred != ItemFormat::static_ ? preferred : ItemFormat::static_;
    std::map<std::string, std::string> namesToURLs;
    std::filesystem::path staged;
    try {
        namesToURLs = FamilyPackage::fileTargets(family);
        staged = FamilyPackage::makeStagingFolder(target);
    } catch (...) {
        deliver(std::current_exception());
        return promise;
    }
    downloader_->download(namesToURLs, staged)
        .then(DispatchQueue::main(), [deliver, staged, target, kept](const RemoteDownloader::DownloadResult& result) {
            std::error_code ignored;
            if (!result.failed.empty()) {
                std::string message;
                for (const auto& [url, error] : result.failed)
                    message += url + ": " + describe(error) + "; ";
                std::filesystem::remove_all(staged, ignored);
                deliver(std::make_exception_ptr(Error<FamilyError>(FamilyError::failedDownloading, message)));
                return;
            }
            try {
                FamilyPackage::replaceFolder(staged, target);
                deliver(kept);
            } catch (...) {
                std::filesystem::remove_all(staged, ignored);
                deliver(std::current_exception());
            }
        });
    return promise;
}

} // namespace glyphora
