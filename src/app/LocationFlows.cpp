#include "app/LocationFlows.h"

#include "foundation/SuppressedAlerts.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Result.h"
#include "foundation/ServiceSettings.h"
#include "foundation/Support.h"
#include "locations/BookmarkManagerError.h"
#include "locations/Bookmarker.h"
#include "locations/Relocator.h"
#include "storage/repos/DirRepo.h"
#include "ui/alerts/AlertTexts.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using StorageError = StorageManager::StorageError;

bool isFolder(const fs::path& url)
{
    std::error_code ignored;
    return fs::is_directory(url, ignored);
}

// The error behind a failed refresh or sync, as far as it can be told apart.
template <typename E>
bool holds(std::exception_ptr error, E code)
{
    while (error) {
        try {
            std::rethrow_exception(error);
        } catch (const Error<E>& failure) {
            if (failure.code == code)
                return true;
            return false;
        } catch (const StorageManager::Failure& failure) {
            if (failure.underlying == error)
                return false;
            error = failure.underlying;
        } catch (...) {
            return false;
        }
    }
    return false;
}

std::optional<StorageManager::Failure> storageFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StorageManager::Failure& failure) {
        return failure;
    } catch (...) {
        return std::nullopt;
    }
}

std::string lastComponent(const fs::path& url)
{
    fs::path trimmed = url;
    if (!trimmed.has_filename() && trimmed.has_parent_path())
        trimmed = trimmed.parent_path();
    return trimmed.filename().string();
}

} // namespace

std::shared_ptr<LocationFlows> LocationFlows::make(Members members)
{
    return std::shared_ptr<LocationFlows>(new LocationFlows(std::move(members)));
}

LocationFlows::LocationFlows(Members members) : members_(std::move(members)) {}

void LocationFlows::show(const Alert& alert, std::function<void(AlertResponse)> onResponse)
{
    if (!members_.alerter)
        return;
    members_.alerter->show(alert, std::nullopt, onResponse ? std::move(onResponse) : [](AlertResponse) {});
}

StorageManager::SourceTag LocationFlows::sourceTag(const Tag& tag)
{
    using SourceTag = StorageManager::SourceTag;
    switch (tag.kind()) {
    case Tag::Kind::directory: return SourceTag::directory(tag.id());
    case Tag::Kind::subdir: {
        // Below its base the folder's path is relative: a leading "/" would
        // make the joined path the relative part alone.
        const std::string& relative = tag.relativePath();
        const std::size_t start = relative.find_first_not_of('/');
        return SourceTag::subdir(tag.basePath().value_or(std::string()),
                                 start == std::string::npos ? std::string() : relative.substr(start));
    }
    case Tag::Kind::fontBook: return SourceTag::fontBook();
    case Tag::Kind::all: return SourceTag::all();
    default: return SourceTag::other(tag.id());
    }
}

// --- Importing

void LocationFlows::open(const std::vector<fs::path>& urls, const std::optional<Tag>& tag)
{
    open(urls, tag, {});
}

void LocationFlows::open(const std::vector<fs::path>& urls, const std::optional<Tag>& tag, const DropLeftOut& leftOut)
{
    if (urls.empty() && !leftOut.empty()) {
        Support::logger().info({"Importing", urls.size(), "urls"});
        if (auto alert = dropReport(leftOut))
            show(*alert);
        return;
    }
    // A program (or an impatient user) may hand the same files over and over
    // while their question is still open: the one question answers them all.
    std::vector<fs::path> asked = urls;
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    if (std::find(asking_.begin(), asking_.end(), asked) != asking_.end()) {
        Support::logger().info({"Already asking about", urls.size(), "urls"});
        return;
    }
    Support::logger().info({"Importing", urls.size(), "urls"});
    if (members_.accessor)
        members_.accessor->markAccessed(urls);
    asking_.push_back(asked);
    std::weak_ptr<LocationFlows> weak = weak_from_this();
    confirmImport(urls, [weak, urls, tag, leftOut, asked = std::move(asked)](bool answer) {
        auto self = weak.lock();
        if (!self)
            return;
        std::erase(self->asking_, asked);
        self->importDirectories(answer, urls, tag, leftOut);
    });
}

std::optional<std::string> LocationFlows::confirmationFor(const std::vector<fs::path>& urls)
{
    if (urls.empty())
        return std::nullopt;
    const auto folders = static_cast<std::size_t>(std::count_if(urls.begin(), urls.end(), isFolder));
    if (folders < urls.size())
        return "import.files";
    if (folders < confirmFoldersFrom)
        return std::nullopt;
    return "import.dirs";
}

void LocationFlows::confirmImport(const std::vector<fs::path>& urls, std::function<void(bool)> completion)
{
    const std::optional<std::string> identifier = confirmationFor(urls);
    if (!identifier || isSuppressed(*identifier)) {
        completion(true);
        return;
    }
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = alerttexts::text(*identifier + ".title");
    alert.informativeText = alerttexts::text(*identifier + ".message");
    alert.buttons = {alerttexts::text("import.button"), alerttexts::confirmCancel()};
    // Asked again next time unless the user says otherwise: one Import is
    // not a wish never to be asked.
    alert.showsSuppressionButton = true;
    if (!members_.alerter) {
        completion(false);
        return;
    }
    members_.alerter->show(alert, alerttexts::importHelpLink(),
                           [identifier = *identifier, completion = std::move(completion)](AlertResponse response) {
                               if (response.code == AlertResponse::firstButton) {
                                   if (response.suppressionChecked)
                                       addSuppressed(identifier);
                                   completion(true);
                               } else {
                                   completion(false);
                               }
                           });
}

void LocationFlows::importDirectories(bool answer, const std::vector<fs::path>& urls, const std::optional<Tag>& tag,
                                      const DropLeftOut& leftOut)
{
    const std::shared_ptr<FileAccessing> accessor = members_.accessor;
    if (!answer) {
        if (accessor)
            accessor->stopAccessing(urls);
        return;
    }
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    for (const auto& url : urls)
        (isFolder(url) ? folders : files).push_back(url);

    std::vector<Tag> toSelect;
    std::weak_ptr<LocationFlows> weak = weak_from_this();
    // Gives the dropped-on tag to the fonts the import stored (not to those
    // that were there already).
    auto applyImportTag = [weak, tag](const ImportSummary& summary) {
        if (!tag || summary.newFontIds.empty())
            return;
        auto self = weak.lock();
        if (!self || !self->members_.applyTag)
            return;
        self->members_.applyTag(*tag, summary.newFontIds);
    };

    // What the drop left out is told with the report of its files, or of its
    // folders when it named no file.
    const DropLeftOut folderLeftOut = files.empty() ? leftOut : DropLeftOut{};
    const DropLeftOut fileLeftOut = files.empty() ? DropLeftOut{} : leftOut;
    if (!folders.empty()) {
        const std::optional<std::string> folderName =
            folders.size() == 1 ? std::optional(lastComponent(folders.front())) : std::nullopt;
        auto folderCompletion = [weak, applyImportTag, folderName, folderLeftOut](const ImportSummary& summary) {
            applyImportTag(summary);
            DispatchQueue::main().async([weak, summary, folderName, folderLeftOut] {
                if (auto self = weak.lock())
                    self->showImportReport(summary, ImportedFrom::folders, folderName, folderLeftOut);
            });
        };
        StorageManager::DirectoriesOutcome outcome =
            members_.storageManager->importDirectories(folders, DirectoryOptions::defaultOptions, folderCompletion);
        for (const auto& id : outcome.tags)
            toSelect.push_back(Tag::directory(id));
        if (members_.refreshStore)
            members_.refreshStore();
        if (accessor)
            accessor->stopAccessing(folders);
        if (!outcome.failures.empty()) {
            std::vector<std::string> described;
            for (const auto& [url, error] : outcome.failures)
                described.push_back(url.string() + ": " + errorDescription(error));
            Support::logger().warning({"Could not import directories", described});
            DispatchQueue::main().async([weak, failures = outcome.failures] {
                if (auto self = weak.lock())
                    self->showImportError(failures);
            });
        }
    }
    if (!files.empty()) {
        auto fileCompletion = [weak, applyImportTag, accessor, files, fileLeftOut](const ImportSummary& summary) {
            applyImportTag(summary);
            if (accessor)
                accessor->stopAccessing(files);
            DispatchQueue::main().async([weak, summary, fileLeftOut] {
                if (auto self = weak.lock())
                    self->showImportReport(summary, ImportedFrom::files, std::nullopt, fileLeftOut);
            });
        };
        members_.storageManager->importFiles(files, fileCompletion)
            .catchError(DispatchQueue::main(), [accessor, files](std::exception_ptr error) {
                // A job that never ran its completion still gives the files' access back.
                Support::logger().warning({"Could not import files", errorDescription(error)});
                if (accessor)
                    accessor->stopAccessing(files);
            });
        toSelect.push_back(tag ? tag->uninverted() : Tag::recent());
    }
    if (members_.select)
        members_.select(toSelect);
}

void LocationFlows::showImportError(const Failures& failures)
{
    Alert alert;
    alert.style = Alert::Style::critical;
    alert.messageText = alerttexts::text("import.error.title");
    alert.informativeText = alerttexts::text("import.error.message");
    std::vector<std::string> lines;
    for (const auto& [url, error] : failures) {
        std::string line = lastComponent(url);
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const Error<DirRepo::StoreError>& failure) {
            if (failure.code == DirRepo::StoreError::nameExists)
                line = formatLocalized(alerttexts::text("import.error.nameExist"), {failure.message()});
        } catch (...) {
        }
        lines.push_back("🚫 " + line);
    }
    if (!lines.empty())
        alert.listAccessory = std::move(lines);
    show(alert);
}

void LocationFlows::showImportReport(const ImportSummary& summary, ImportedFrom from,
                                     const std::optional<std::string>& folderName, const DropLeftOut& leftOut)
{
    if (auto alert = importReport(summary, from, folderName, leftOut))
        show(*alert);
}

void LocationFlows::importDirectory(const fs::path& url, DirectoryOptions options,
                                    const std::optional<std::string>& name)
{
    StorageManager::DirectoryOutcome outcome;
    try {
        outcome = members_.storageManager->importDirectory(url, options, name);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        Support::logger().warning(
            {"Could not import directory", errorDescription(error), url.string(), std::to_string(options.rawValue)});
        showImportError({{url, error}});
        return;
    }
    // The storage manager logs a job that fails later; the user hears of it
    // too, and of what a finished import left out.
    std::weak_ptr<LocationFlows> weak = weak_from_this();
    outcome.job.then(
        DispatchQueue::main(),
        [weak, name = lastComponent(url)](const ImportSummary& summary) {
            if (auto self = weak.lock())
                self->showImportReport(summary, ImportedFrom::folders, name);
        },
        [weak, url](std::exception_ptr error) {
            if (auto self = weak.lock())
                self->showImportError({{url, error}});
        });
    if (members_.select)
        members_.select({Tag::directory(outcome.tag)});
}

void LocationFlows::importRemote(const Remote& remote, const fs::path& url)
{
    StorageManager::RemoteImport outcome;
    try {
        outcome = members_.storageManager->importRemote(remote, url);
    } catch (...) {
        Support::logger().warning({"Could not import remote", Remote::rawValue(remote.type), url.string(),
                                   errorDescription(std::current_exception())});
        showSyncFailed();
        return;
    }
    std::weak_ptr<LocationFlows> weak = weak_from_this();
    outcome.sync.catchError(DispatchQueue::main(), [weak](std::exception_ptr error) {
        if (auto self = weak.lock())
            self->handleRemoteImportError(error);
    });
    if (members_.select)
        members_.select({Tag::directory(outcome.tag)});
}

void LocationFlows::handleRemoteImportError(std::exception_ptr error)
{
    const auto failure = storageFailure(error);
    if (failure && failure->code == StorageError::partlyFailedRemoteSync)
        showSyncPartlyFailed(failure->failedCount);
    else
        showSyncFailed();
}

namespace {

Alert syncAlert(const char* key, const std::string& message, Alert::Style style)
{
    Alert alert;
    alert.style = style;
    alert.messageText = alerttexts::text(std::string(key) + ".title");
    alert.informativeText = message.empty() ? alerttexts::text(std::string(key) + ".message") : message;
    return alert;
}

} // namespace

void LocationFlows::showSyncPartlyFailed(std::int64_t failedCount)
{
    show(syncAlert("sync.error.partly",
                   formatLocalized(alerttexts::text("sync.error.partly.message"), {std::to_string(failedCount)}),
                   Alert::Style::warning));
}

void LocationFlows::showSyncFailed()
{
    // Without the catalogue's address nothing went out: the network is not to blame.
    const auto missing = missingServiceSettings(OutsideService::remoteCatalogue);
    show(syncAlert("sync.error", missingServiceMessage(OutsideService::remoteCatalogue, missing), Alert::Style::warning));
}

void LocationFlows::showSyncBusy()
{
    show(syncAlert("sync.error.busy", "", Alert::Style::informational));
}

void LocationFlows::setDraggingType(DraggingType type)
{
    if (showDraggingType)
        showDraggingType(type);
}

// --- Locations

Promise<ImportSummary> LocationFlows::refresh(const Tag& tag)
{
    std::weak_ptr<LocationFlows> weak = weak_from_this();
    return members_.storageManager->refresh(sourceTag(tag))
        .catchError(DispatchQueue::main(), [weak, tag](std::exception_ptr error) {
            if (auto self = weak.lock())
                self->handleRefreshError(error, tag);
        });
}

void LocationFlows::handleRefreshError(std::exception_ptr error, const Tag& tag)
{
    Support::logger().warning({"Could not refresh", tag.id(), errorDescription(error)});
    if (const auto failure = storageFailure(error)) {
        switch (failure->code) {
        case StorageError::failedSync:
            if (holds(failure->underlying, RemoteSyncError::alreadySyncing))
                showSyncBusy();
            else
                showSyncFailed();
            return;
        case StorageError::partlyFailedRemoteSync:
            showSyncPartlyFailed(failure->failedCount);
            return;
        case StorageError::refreshInProgress:
            showSyncBusy();
            return;
        default: break;
        }
    }
    const bool unreachable = holds(error, BookmarkManagerError::BookmarkError::missing) ||
                             holds(error, Bookmarker::AccessingError::couldNotAccessResolved) ||
                             holds(error, Bookmarker::MissingError::missing);
    if (unreachable && tag.kind() == Tag::Kind::directory)
        showRefreshError(tag);
    else
        showRefreshError(std::nullopt);
}

void LocationFlows::showRefreshError(const std::optional<Tag>& relinking)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = alerttexts::text("import.refresh.error.title");
    alert.informativeText = alerttexts::text("import.refresh.error.message");
    if (relinking) {
        alert.informativeText += "\n\n" + alerttexts::text("import.refresh.relink.message");
        alert.buttons = {alerttexts::confirmOk(), alerttexts::text("import.refresh.relink")};
    }
    std::weak_ptr<LocationFlows> weak = weak_from_this();
    show(alert, [weak, relinking](AlertResponse response) {
        if (!relinking || response.code != AlertResponse::secondButton)
            return;
        auto self = weak.lock();
        if (self && self->askRelocation)
            self->askRelocation(*relinking);
    });
}

std::optional<fs::path> LocationFlows::directoryURL(const Tag& tag)
{
    try {
        return members_.storageManager->directoryURL(sourceTag(tag));
    } catch (...) {
        Support::logger().warning({"Could not get url for dir tag", tag.id(), errorDescription(std::current_exception())});
        return std::nullopt;
    }
}

void LocationFlows::relocate(const Tag& tag, const fs::path& to)
{
    std::weak_ptr<LocationFlows> weak = weak_from_this();
    members_.storageManager->relocate(tag.id(), to)
        .then(
            DispatchQueue::main(),
            [weak](const std::string& newTag) {
                auto self = weak.lock();
                if (self && self->members_.select)
                    self->members_.select({Tag::directory(newTag)});
            },
            [weak](std::exception_ptr error) {
                if (auto self = weak.lock())
                    self->handleRelocateError(error);
            });
}

void LocationFlows::handleRelocateError(std::exception_ptr error)
{
    Support::logger().warning({"Could not relocate", errorDescription(error)});
    if (holds(error, Relocator::RelocateError::existingLocation)) {
        Alert alert;
        alert.style = Alert::Style::warning;
        alert.messageText = alerttexts::text("relocate.error.title");
        alert.informativeText = alerttexts::text("relocate.error.message");
        show(alert);
        return;
    }
    showImportError({});
}

void LocationFlows::revealInFinder(const Tag& directoryTag)
{
    const StorageManager::SourceTag source = sourceTag(directoryTag);
    try {
        members_.storageManager->withLocationAccess(source, [this](const fs::path& url) { revealInFinder(url); });
        return;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const std::optional<fs::path> url = members_.storageManager->directoryURL(source);
        Support::logger().warning({"Could not get url for dir tag", directoryTag.id(), errorDescription(error),
                                   url ? url->string() : std::string("none"),
                                   url ? permissionInfo(*url) : std::string("none")});
        std::error_code ignored;
        if (url && fs::exists(*url, ignored) && members_.revealer && members_.revealer->showItems({fs::absolute(*url)}))
            return;
        Alert alert;
        alert.style = Alert::Style::warning;
        alert.messageText = alerttexts::text("import.missing.error.title");
        alert.informativeText = formatLocalized(alerttexts::text("import.missing.error.message"),
                                                {url ? url->string() : directoryTag.id()});
        show(alert);
    }
}

void LocationFlows::revealInFinder(const fs::path& url)
{
    const fs::path absolute = fs::absolute(url);
    std::error_code ignored;
    if (!fs::exists(absolute, ignored))
        throw FileNotFound(absolute);
    if (members_.revealer)
        members_.revealer->showItems({absolute});
}

} // namespace glyphora
