#include "activation/Activator.h"

#include "activation/FontManagerDescriptions.h"
#include "activation/Registrar.h"
#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using SystemScope = Registering::SystemScope;
using RegistrationError = Registering::RegistrationError;

bool isRegistered(SystemScope scope) { return scope == SystemScope::persistent || scope == SystemScope::session; }

std::string describe(const RegistrationError& error)
{
    if (const auto* system = std::get_if<Registering::SystemError>(&error))
        return std::string(FontRegistry::describe(system->code)) +
               (system->message.empty() ? "" : ": " + system->message);
    if (const auto* registerError = std::get_if<Registering::RegisterError>(&error)) {
        switch (registerError->kind) {
        case Registering::RegisterError::Case::unexpectedScope:
            return "unexpectedScope(" + description(registerError->scope) + ")";
        case Registering::RegisterError::Case::couldNotRegister:
            return "couldNotRegister";
        case Registering::RegisterError::Case::alreadyRegistered:
            return "alreadyRegistered";
        case Registering::RegisterError::Case::unknown:
            return "unknown";
        }
    }
    const auto& unregisterError = std::get<Registering::UnregisterError>(error);
    switch (unregisterError.kind) {
    case Registering::UnregisterError::Case::couldNotUnregister:
        return "couldNotUnregister";
    case Registering::UnregisterError::Case::alreadyUnregistered:
        return "alreadyUnregistered";
    case Registering::UnregisterError::Case::unknown:
        break;
    }
    return "unknown";
}

std::vector<std::string> describe(const std::vector<RegistrationError>& errors)
{
    std::vector<std::string> texts;
    for (const auto& error : errors)
        texts.push_back(describe(error));
    return texts;
}

std::string pathOf(const fs::path& url) { return ManagedBookmark::pathOf(url); }

// The stored faces of the files still in the store, in file order and back-link order.
std::vector<ManagedFont> facesOf(Database& database, const std::vector<ManagedBookmark>& bookmarks)
{
    std::vector<ManagedFont> faces;
    for (const ManagedBookmark& bookmark : bookmarks) {
        if (!database.isValid<ManagedBookmark>(bookmark.key))
            continue;
        for (ManagedFont& font : database.backLinks(ManagedBookmark::fonts, bookmark.key))
            faces.push_back(std::move(font));
    }
    return faces;
}

// The outcome of a request as far as its sorting tells: the fonts that were
// active already, in conflict or duplicates. What was registered or failed
// is added by the caller.
ActivationResult sortedOutcome(Database& database, const Activator::Partition& sorted,
                               std::optional<ResolveResult> conflictResolution)
{
    ActivationResult result;
    result.alreadyActive = facesOf(database, sorted.active);
    result.conflicts = facesOf(database, sorted.conflicts);
    result.duplicates = facesOf(database, sorted.duplicates);
    result.conflictResolution = std::move(conflictResolution);
    return result;
}

void append(std::vector<ManagedFont>& into, std::vector<ManagedFont> fonts)
{
    into.insert(into.end(), std::make_move_iterator(fonts.begin()), std::make_move_iterator(fonts.end()));
}

// The bookmarks of the fonts in request order, the first of each key (by id
// or by path) kept.
std::vector<ManagedBookmark> bookmarksOf(Database& database, const std::vector<ManagedFont>& fonts, bool byPath)
{
    std::vector<ManagedBookmark> bookmarks;
    std::set<std::string> seen;
    for (const ManagedFont& font : fonts) {
        if (!font.bookmark)
            continue;
        std::optional<ManagedBookmark> bookmark = database.object<ManagedBookmark>(font.bookmark);
        if (!bookmark)
            continue;
        if (seen.insert(byPath ? bookmark->path : bookmark->id).second)
            bookmarks.push_back(std::move(*bookmark));
    }
    return bookmarks;
}

// Looks files up by the path they were handed to the registrar with: the
// file each bookmark resolved to, and its stored path besides.
class FileIndex {
public:
    FileIndex() = default;
    explicit FileIndex(const std::vector<ResolvedFileAccessing::AccessedFile>& files)
    {
        for (const auto& file : files) {
            byPath_[file.bookmark.path] = file.bookmark;
            byPath_[pathOf(file.url)] = file.bookmark;
        }
    }
    const ManagedBookmark* find(const fs::path& url) const
    {
        auto found = byPath_.find(pathOf(url));
        return found == byPath_.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, ManagedBookmark> byPath_;
};

std::vector<fs::path> urlsOf(const std::vector<ResolvedFileAccessing::AccessedFile>& files)
{
    std::vector<fs::path> urls;
    for (const auto& file : files)
        urls.push_back(file.url);
    return urls;
}

// The callback, passing on only its first call: the result is reported
// exactly once, also when something throws after the registrar has already
// reported on this thread.
template <typename Outcome>
std::function<void(Outcome)> calledOnce(std::function<void(Outcome)> inner)
{
    return [called = std::make_shared<std::atomic<bool>>(false), inner = std::move(inner)](Outcome result) {
        if (!called->exchange(true))
            inner(std::move(result));
    };
}

// The fonts' PostScript names, without the empty one (no name is shared).
std::set<std::string> namesOfFaces(const std::vector<ManagedFont>& fonts)
{
    std::set<std::string> names;
    for (const ManagedFont& font : fonts)
        if (!font.name.empty())
            names.insert(font.name);
    return names;
}

} // namespace

std::string ActivationResult::description() const
{
    std::string text = "success: " + std::to_string(success.size()) + ", failed: " + std::to_string(failed.size()) +
                       ", alreadyActive: " + std::to_string(alreadyActive.size()) +
                       ", duplicates: " + std::to_string(duplicates.size()) +
                       ", conflicts: " + std::to_string(conflicts.size());
    if (conflictResolution)
        text += " (resolved: " + std::to_string(conflictResolution->success.size()) +
                ", failed: " + std::to_string(conflictResolution->failed.size()) + ")";
    return text;
}

std::string DeactivationResult::description() const
{
    return "success: " + std::to_string(success.size()) + ", failed: " + std::to_string(failed.size()) +
           ", alreadyInactive: " + std::to_string(alreadyInactive.size()) +
           ", protected: " + std::to_string(protectedFonts.size());
}

Activator::Activator(std::shared_ptr<ResolvedFileAccessing> bookmarkAccessor, std::shared_ptr<Registering> registrar,
                     std::optional<DatabaseConfiguration> configuration,
                     std::shared_ptr<DuplicateSelecting> duplicateSelector)
    : bookmarkAccessor_(std::move(bookmarkAccessor)), registrar_(std::move(registrar)),
      configuration_(std::move(configuration)), duplicateSelector_(std::move(duplicateSelector))
{
    if (auto provider = std::dynamic_pointer_cast<ActivationsProvider>(registrar_)) {
        std::weak_ptr<ActivationsProvider> weak = provider;
        auto tagger = std::make_shared<ActivationRecorder>(configuration_, [weak](const fs::path& file) {
            auto registrar = weak.lock();
            try {
                return registrar && registrar->isProtected(file);
            } catch (const Error<Registrar::ListingError>&) {
                return false;
            }
        });
        monitor_ = std::make_shared<ActivationMonitor>(provider, std::move(tagger), configuration_);
    }
}

std::shared_ptr<Database> Activator::database() const
{
    return TagRepo::openDatabase(configuration_);
}

std::string Activator::listForm(const std::vector<ManagedFont>& fonts)
{
    auto db = database();
    std::string text = "[";
    for (std::size_t i = 0; i < fonts.size() && i < loggableListLimit; ++i) {
        if (i > 0)
            text += ", ";
        std::string scope = "?";
        if (auto bookmark = db->object<ManagedBookmark>(fonts[i].bookmark)) {
            try {
                scope = description(registrar_->scopeOf(bookmark->url()));
            } catch (const Error<Registrar::ListingError>&) {
            }
        }
        text += loggableText(fonts[i].name) + " (" + scope + ")";
    }
    text += "]";
    if (fonts.size() > loggableListLimit)
        text += " and " + std::to_string(fonts.size() - loggableListLimit) + " more";
    return text;
}

std::string Activator::listForm(const ActivationResult& result)
{
    std::string text = "success: " + listForm(result.success) + ", failed: " + listForm(result.failed) +
                       ", alreadyActive: " + listForm(result.alreadyActive) +
                       ", duplicates: " + listForm(result.duplicates) + ", conflicts: " + listForm(result.conflicts);
    if (result.conflictResolution) {
        std::vector<ManagedFont> resolved;
        for (const FontConflict& pair : result.conflictResolution->success)
            resolved.push_back(pair.font);
        text += " (resolved: " + listForm(resolved) + ", failed: " + listForm(result.conflictResolution->failed) + ")";
    }
    return text;
}

std::string Activator::listForm(const DeactivationResult& result)
{
    return "success: " + listForm(result.success) + ", failed: " + listForm(result.failed) +
           ", alreadyInactive: " + listForm(result.alreadyInactive) +
           ", protected: " + listForm(result.protectedFonts);
}

Activator::Partition Activator::partition(const std::vector<ManagedFont>& fonts)
{
    auto db = database();
    Partition partition;
    std::vector<ManagedBookmark> inactive;
    std::optional<std::set<fs::path>> disabled;
    bool disabledUnknown = false;

    for (ManagedBookmark& bookmark : bookmarksOf(*db, fonts, /*byPath=*/false)) {
        const fs::path url = bookmark.url();
        if (!isRegistered(registrar_->scopeOf(url))) {
            inactive.push_back(std::move(bookmark));
            continue;
        }
        if (registrar_->isInFontFolder(url) && !disabledUnknown) {
            if (!disabled) {
                try {
                    std::vector<fs::path> list = registrar_->getDisabledURLs();
                    disabled.emplace(list.begin(), list.end());
                } catch (const Error<Registrar::ListingError>& error) {
                    // Without the listing nothing is known to be disabled.
                    Support::logger().error({"Could not tell disabled fonts apart", error.message()});
                    disabledUnknown = true;
                }
            }
            if (disabled && disabled->contains(url)) {
                inactive.push_back(std::move(bookmark));
                continue;
            }
        }
        partition.active.push_back(std::move(bookmark));
    }
    if (inactive.empty())
        return partition;

    DuplicateSelecting::Selection selection = duplicateSelector_->preferredFonts(inactive, db);
    partition.duplicates = std::move(selection.others);

    // Unnamed faces never clash: an empty PostScript name is no name.
    std::set<std::string> activeNames;
    for (const ManagedFont& face : facesOf(*db, partition.active))
        if (!face.name.empty())
            activeNames.insert(face.name);
    auto carriesOneOf = [&](const ManagedBookmark& bookmark, const std::set<std::string>& names) {
        for (const ManagedFont& face : db->backLinks(ManagedBookmark::fonts, bookmark.key))
            if (!face.name.empty() && names.contains(face.name))
                return true;
        return false;
    };

    std::vector<ManagedBookmark> remaining;
    for (ManagedBookmark& bookmark : selection.preferred) {
        if (carriesOneOf(bookmark, activeNames))
            partition.duplicates.push_back(std::move(bookmark));
        else
            remaining.push_back(std::move(bookmark));
    }

    std::set<std::string> systemNames;
    try {
        std::vector<std::string> names = registrar_->getActiveNames();
        systemNames.insert(names.begin(), names.end());
    } catch (const Error<Registrar::ListingError>& error) {
        // The registry refuses nothing for a name; the conflict check is skipped.
        Support::logger().error({"Could not check activated names for conflicts", error.message()});
    }
    for (ManagedBookmark& bookmark : remaining) {
        if (carriesOneOf(bookmark, systemNames))
            partition.conflicts.push_back(std::move(bookmark));
        else
            partition.toRegister.push_back(std::move(bookmark));
    }
    return partition;
}

void Activator::activate(const std::vector<ManagedFont>& fonts, bool temporarily, ConflictResolutionOption resolution,
                         ActivationCallback callback)
{
    Support::logger().debug({"Activating", temporarily, static_cast<int>(resolution), loggableList(namesOf(fonts))});
    Partition sorted;
    try {
        sorted = partition(fonts);
    } catch (const Error<Registrar::ListingError>& error) {
        Support::logger().warning({"Could not activate", error.message()});
        auto db = database();
        ActivationResult result;
        result.failed = facesOf(*db, bookmarksOf(*db, fonts, false));
        callback(std::move(result));
        return;
    }

    if (!sorted.conflicts.empty())
        registerBesideUnmanaged(sorted);
    if (sorted.conflicts.empty()) {
        registerPartition(std::move(sorted), temporarily, std::nullopt, std::move(callback));
        return;
    }
    switch (resolution) {
    case ConflictResolutionOption::stop: {
        auto db = database();
        ActivationResult result = sortedOutcome(*db, sorted, std::nullopt);
        result.failed = facesOf(*db, sorted.toRegister);
        callback(std::move(result));
        return;
    }
    case ConflictResolutionOption::skip:
        registerPartition(std::move(sorted), temporarily, std::nullopt, std::move(callback));
        return;
    case ConflictResolutionOption::resolve:
        resolveConflicts(fonts, std::move(sorted), temporarily, std::move(callback));
        return;
    }
}

std::set<ObjectKey> Activator::setAsideUnmanaged(ConflictInfo& info)
{
    // Only files of the library are switched off. A file outside it (a Type 1
    // twin beside an OpenType face in a font folder) has no row the user could
    // turn on again, and fontconfig serves two faces of one name side by
    // side: the font is activated beside it, as the two were before.
    std::set<ObjectKey> beside;
    std::vector<FontConflict> managed;
    std::map<fs::path, bool> isManaged;
    FontRepo repo(database());
    for (FontConflict& pair : info.resolvable) {
        auto known = isManaged.find(pair.conflict);
        if (known == isManaged.end()) {
            const bool inLibrary = !repo.fontsInBookmarkPaths({pathOf(pair.conflict)})->objects().empty();
            known = isManaged.emplace(pair.conflict, inLibrary).first;
        }
        if (known->second) {
            managed.push_back(std::move(pair));
            continue;
        }
        Support::logger().info(
            {"Activating beside a file outside the library", pair.font.name, pair.conflict.string()});
        if (pair.font.bookmark)
            beside.insert(*pair.font.bookmark);
    }
    info.resolvable = std::move(managed);
    return beside;
}

void Activator::registerBesideUnmanaged(Partition& sorted)
{
    // Replace would leave every twin outside the library on and activate
    // beside it, so a font whose only twins are such files is no question to
    // ask: asking would offer to switch off a file that stays on, again at
    // every later activation.
    ConflictInfo info = findConflicts(sorted.conflicts);
    std::set<ObjectKey> beside = setAsideUnmanaged(info);
    if (beside.empty())
        return;
    // A font keeps its question while any of its faces has a twin that Replace
    // would act on, or one that is protected or cannot be found.
    for (const auto* pairs : {&info.resolvable, &info.protectedFonts})
        for (const FontConflict& pair : *pairs)
            if (pair.font.bookmark)
                beside.erase(*pair.font.bookmark);
    for (const ManagedFont& font : info.unknown)
        if (font.bookmark)
            beside.erase(*font.bookmark);
    std::vector<ManagedBookmark> stillInConflict;
    for (ManagedBookmark& bookmark : sorted.conflicts)
        (beside.contains(bookmark.key) ? sorted.toRegister : stillInConflict).push_back(std::move(bookmark));
    sorted.conflicts = std::move(stillInConflict);
}

void Activator::resolveConflicts(const std::vector<ManagedFont>& fonts, Partition sorted, bool temporarily,
                                 ActivationCallback callback)
{
    ConflictInfo info = findConflicts(sorted.conflicts);
    setAsideUnmanaged(info);
    std::vector<fs::path> toRemove;
    std::set<fs::path> seen;
    for (const FontConflict& pair : info.resolvable)
        if (seen.insert(pair.conflict).second)
            toRemove.push_back(pair.conflict);

    auto self = shared_from_this();
    unregister(toRemove, [self, fonts, info, temporarily, callback = std::move(callback)](
                             std::vector<fs::path> done, std::vector<fs::path> failed,
                             std::vector<RegistrationError> errors) mutable {
        if (!errors.empty())
            Support::logger().warning({"Resolve unregister errors", describe(errors)});
        std::map<std::string, std::vector<FontConflict>> byConflict;
        for (const FontConflict& pair : info.resolvable)
            byConflict[pathOf(pair.conflict)].push_back(pair);
        ResolveResult resolved;
        for (const fs::path& url : done)
            for (const FontConflict& pair : byConflict[pathOf(url)])
                resolved.success.push_back(pair);
        for (const fs::path& url : failed)
            for (const FontConflict& pair : byConflict[pathOf(url)])
                resolved.failed.push_back(pair.font);
        for (const FontConflict& pair : info.protectedFonts)
            resolved.failed.push_back(pair.font);

        Partition again;
        try {
            again = self->partition(fonts);
        } catch (const Error<Registrar::ListingError>& error) {
            Support::logger().warning({"Could not activate", error.message()});
            auto db = self->database();
            ActivationResult result;
            result.failed = facesOf(*db, bookmarksOf(*db, fonts, false));
            result.conflictResolution = std::move(resolved);
            callback(std::move(result));
            return;
        }
        // A name may still be taken by a second file outside the library (a
        // .t1 and a .pfb twin): the same rule holds for it.
        if (!again.conflicts.empty())
            self->registerBesideUnmanaged(again);
        self->registerPartition(std::move(again), temporarily, std::move(resolved), std::move(callback));
    });
}

void Activator::registerPartition(Partition sorted, bool temporarily, std::optional<ResolveResult> resolveResult,
                                  ActivationCallback callback)
{
    callback = calledOnce(std::move(callback));
    auto self = shared_from_this();
    auto shared = std::make_shared<Partition>(std::move(sorted));
    // The completion: maps the registrar's files back to stored fonts by the
    // file each bookmark resolved to.
    auto complete = [self, shared, resolveResult, callback](const FileIndex& index, std::vector<fs::path> registered,
                                                            std::vector<fs::path> failed,
                                                            std::vector<RegistrationError> errors) {
        if (!errors.empty())
            Support::logger().warning({"Register errors", describe(errors)});
        auto db = self->database();
        ActivationResult result = sortedOutcome(*db, *shared, resolveResult);
        auto facesAt = [&](const fs::path& url) {
            const ManagedBookmark* bookmark = index.find(url);
            return bookmark ? facesOf(*db, {*bookmark}) : std::vector<ManagedFont>{};
        };
        for (const fs::path& url : registered)
            append(result.success, facesAt(url));
        for (const fs::path& url : failed)
            append(result.failed, facesAt(url));
        self->switchOnNamesakes(result.success);
        // The listing reads the store and asks the registry about every font: only for a debug log.
        if (Support::logger().hasChannel(LogWrapper::Severity::debug))
            Support::logger().debug({"Activated", self->listForm(result)});
        callback(std::move(result));
    };

    if (shared->toRegister.empty()) {
        complete(FileIndex{}, {}, {}, {});
        return;
    }

    try {
        using AccessedFiles = std::vector<ResolvedFileAccessing::AccessedFile>;
        bookmarkAccessor_->withAccess(shared->toRegister, [&](const AccessedFiles& files) {
            auto index = std::make_shared<FileIndex>(files);
            registrar_->registerURLs(
                urlsOf(files), temporarily ? RegistrationScope::session : RegistrationScope::persistent,
                [self, index, complete](std::vector<fs::path> registered, std::vector<fs::path> failed,
                                        std::vector<RegistrationError> errors) {
                    if (!failed.empty()) {
                        std::vector<fs::path> enabled = self->enableDisabled(failed);
                        if (!enabled.empty()) {
                            std::set<fs::path> registeredSet(registered.begin(), registered.end());
                            registeredSet.insert(enabled.begin(), enabled.end());
                            std::set<fs::path> failedSet(failed.begin(), failed.end());
                            for (const fs::path& url : enabled)
                                failedSet.erase(url);
                            registered.assign(registeredSet.begin(), registeredSet.end());
                            failed.assign(failedSet.begin(), failedSet.end());
                            std::vector<std::string> paths;
                            for (const fs::path& url : enabled)
                                paths.push_back(url.string());
                            Support::logger().debug({"Enabled", paths});
                        }
                    }
                    complete(*index, std::move(registered), std::move(failed), std::move(errors));
                });
        });
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not activate", error.what()});
        auto db = database();
        ActivationResult result = sortedOutcome(*db, *shared, std::move(resolveResult));
        result.failed = facesOf(*db, shared->toRegister);
        callback(std::move(result));
    }
}

std::vector<fs::path> Activator::enableDisabled(const std::vector<fs::path>& urls)
{
    std::set<fs::path> disabled;
    try {
        std::vector<fs::path> list = registrar_->getDisabledURLs();
        disabled.insert(list.begin(), list.end());
    } catch (const Error<Registrar::ListingError>& error) {
        Support::logger().error({"Could not enable disabled fonts", error.message()});
        return {};
    }
    if (disabled.empty())
        return {};
    std::vector<fs::path> kept;
    for (const fs::path& url : urls)
        if (disabled.contains(url))
            kept.push_back(url);
    registrar_->enable(kept);

    std::vector<fs::path> enabled;
    std::vector<std::string> notEnabled;
    for (const fs::path& url : kept) {
        bool on = false;
        try {
            on = isRegistered(registrar_->scopeOf(url));
        } catch (const Error<Registrar::ListingError>&) {
        }
        if (on)
            enabled.push_back(url);
        else
            notEnabled.push_back(url.string());
    }
    if (!notEnabled.empty()) {
        std::size_t count = notEnabled.size();
        notEnabled.resize(std::min<std::size_t>(count, 10));
        Support::logger().error({"Could not enable disabled fonts", count, notEnabled});
    }
    return enabled;
}

ConflictInfo Activator::findConflicts(const std::vector<ManagedBookmark>& bookmarks)
{
    auto db = database();
    ConflictInfo info;
    std::vector<FontConflict> pairs;
    std::optional<FontRepo> repo;
    for (const ManagedBookmark& bookmark : bookmarks) {
        std::vector<ManagedFont> faces = db->backLinks(ManagedBookmark::fonts, bookmark.key);
        // When several files serve the name, one the library holds is the
        // conflict: it is the one Replace can switch off, and a twin outside
        // the library alone needs no question.
        std::optional<fs::path> conflict;
        for (const ManagedFont& face : faces) {
            std::vector<fs::path> files;
            try {
                files = registrar_->filesForPostScriptName(face.name);
            } catch (const Error<Registrar::ListingError>&) {
            }
            if (files.empty())
                continue;
            if (!repo)
                repo.emplace(db);
            auto held = std::find_if(files.begin(), files.end(), [&](const fs::path& file) {
                return !repo->fontsInBookmarkPaths({pathOf(file)})->objects().empty();
            });
            conflict = held == files.end() ? files.front() : *held;
            break;
        }
        if (!conflict) {
            append(info.unknown, std::move(faces));
            continue;
        }
        registrar_->extendSandbox({*conflict});
        for (ManagedFont& face : faces)
            pairs.push_back({std::move(face), *conflict});
    }
    if (!info.unknown.empty())
        Support::logger().error({"Could not find urls for conflicts", loggableList(namesOf(info.unknown))});
    for (FontConflict& pair : pairs) {
        bool isProtected = true; // when the folders cannot be read, leave the file alone
        try {
            isProtected = registrar_->isProtected(pair.conflict);
        } catch (const Error<Registrar::ListingError>&) {
        }
        (isProtected ? info.protectedFonts : info.resolvable).push_back(std::move(pair));
    }
    return info;
}

ConflictInfo Activator::conflictInfo(const ActivationResult& result)
{
    auto db = database();
    std::vector<ManagedBookmark> bookmarks;
    std::set<std::string> seen;
    for (const ManagedFont& font : result.conflicts) {
        auto bookmark = db->object<ManagedBookmark>(font.bookmark);
        if (bookmark && seen.insert(bookmark->path).second)
            bookmarks.push_back(std::move(*bookmark));
    }
    if (bookmarks.empty())
        return {};
    return findConflicts(bookmarks);
}

void Activator::unregister(const std::vector<fs::path>& urls, UnregisterCallback callback)
{
    std::vector<fs::path> inFolder;
    std::vector<fs::path> others;
    for (const fs::path& url : urls) {
        bool folder = false;
        try {
            folder = registrar_->isInFontFolder(url);
        } catch (const Error<Registrar::ListingError>&) {
        }
        (folder ? inFolder : others).push_back(url);
    }
    if (!inFolder.empty()) {
        registrar_->disable(inFolder);
        std::vector<std::string> paths;
        for (const fs::path& url : inFolder)
            paths.push_back(url.string());
        Support::logger().debug({"Disabled", paths});
    }
    registrar_->unregisterURLs(others, [inFolder, callback = std::move(callback)](
                                           std::vector<fs::path> done, std::vector<fs::path> failed,
                                           std::vector<RegistrationError> errors) {
        done.insert(done.end(), inFolder.begin(), inFolder.end());
        callback(std::move(done), std::move(failed), std::move(errors));
    });
}

std::vector<ServedElsewhere> Activator::namesakesServing(const std::set<std::string>& names)
{
    std::vector<ServedElsewhere> serving;
    FontRepo repo(database());
    for (const std::string& name : names) {
        std::vector<fs::path> files;
        try {
            files = registrar_->filesForPostScriptName(name);
        } catch (const Error<Registrar::ListingError>&) {
            continue;
        }
        for (fs::path& file : files)
            if (repo.fontsInBookmarkPaths({pathOf(file)})->objects().empty())
                serving.push_back({name, std::move(file)});
    }
    return serving;
}

bool Activator::onlyFacesNamed(const fs::path& file, const std::set<std::string>& names)
{
    const std::vector<Registering::Descriptor> faces = registrar_->descriptors({file});
    return !faces.empty() && std::all_of(faces.begin(), faces.end(), [&](const Registering::Descriptor& face) {
        return names.contains(face.postScriptName);
    });
}

std::vector<ServedElsewhere> Activator::switchOffNamesakes(const std::vector<ManagedFont>& deactivated)
{
    const std::set<std::string> names = namesOfFaces(deactivated);
    if (names.empty())
        return {};
    std::vector<ServedElsewhere> serving = namesakesServing(names);
    std::vector<fs::path> toSwitchOff;
    std::set<fs::path> seen;
    for (const ServedElsewhere& namesake : serving) {
        if (!seen.insert(namesake.file).second)
            continue;
        bool isProtected = true; // when the folders cannot be read, leave the file alone
        try {
            isProtected = registrar_->isProtected(namesake.file);
        } catch (const Error<Registrar::ListingError>&) {
        }
        if (!isProtected && onlyFacesNamed(namesake.file, names))
            toSwitchOff.push_back(namesake.file);
    }
    if (toSwitchOff.empty())
        return serving;
    std::vector<std::string> paths;
    for (const fs::path& file : toSwitchOff)
        paths.push_back(file.string());
    Support::logger().info({"Switching off files of the same name", paths});
    registrar_->disable(toSwitchOff);
    return namesakesServing(names);
}

std::vector<fs::path> Activator::switchOnNamesakes(const std::vector<ManagedFont>& activated)
{
    const std::set<std::string> names = namesOfFaces(activated);
    if (names.empty())
        return {};
    std::vector<fs::path> disabled;
    try {
        disabled = registrar_->getDisabledURLs();
    } catch (const Error<Registrar::ListingError>& error) {
        Support::logger().error({"Could not switch on files of the same name", error.message()});
        return {};
    }
    FontRepo repo(database());
    std::vector<fs::path> toSwitchOn;
    std::set<fs::path> seen;
    for (fs::path& file : disabled)
        if (seen.insert(file).second && repo.fontsInBookmarkPaths({pathOf(file)})->objects().empty() &&
            onlyFacesNamed(file, names))
            toSwitchOn.push_back(std::move(file));
    if (toSwitchOn.empty())
        return {};
    std::vector<std::string> paths;
    for (const fs::path& file : toSwitchOn)
        paths.push_back(file.string());
    Support::logger().info({"Switching on files of the same name", paths});
    registrar_->enable(toSwitchOn);
    return toSwitchOn;
}

void Activator::deactivate(const std::vector<ManagedFont>& fonts, DeactivationCallback callback)
{
    callback = calledOnce(std::move(callback));
    Support::logger().debug({"Deactivating", loggableList(namesOf(fonts))});
    auto db = database();
    std::vector<ManagedBookmark> inactive;
    std::vector<ManagedBookmark> protectedFiles;
    std::vector<ManagedBookmark> unprotected;
    try {
        std::vector<ManagedBookmark> active;
        for (ManagedBookmark& bookmark : bookmarksOf(*db, fonts, /*byPath=*/true))
            (isRegistered(registrar_->scopeOf(bookmark.url())) ? active : inactive).push_back(std::move(bookmark));
        if (active.empty()) {
            DeactivationResult result;
            result.alreadyInactive = facesOf(*db, inactive);
            callback(std::move(result));
            return;
        }
        for (ManagedBookmark& bookmark : active)
            (registrar_->isProtected(bookmark.url()) ? protectedFiles : unprotected).push_back(std::move(bookmark));
    } catch (const Error<Registrar::ListingError>& error) {
        // The system cannot say what is registered: nothing is touched.
        Support::logger().error({"Could not deactivate", error.message()});
        DeactivationResult result;
        result.failed = facesOf(*db, bookmarksOf(*db, fonts, true));
        callback(std::move(result));
        return;
    }

    auto self = shared_from_this();
    auto finish = [self, inactive, protectedFiles, unprotected, callback](
                      const FileIndex& index, std::vector<fs::path> done, std::vector<fs::path> failed,
                      std::vector<RegistrationError> errors) {
        if (!errors.empty())
            Support::logger().warning({"Unregister errors", describe(errors)});
        auto db = self->database();
        DeactivationResult result;
        for (const fs::path& url : done)
            if (const ManagedBookmark* bookmark = index.find(url))
                append(result.success, facesOf(*db, {*bookmark}));
        for (const fs::path& url : failed)
            if (const ManagedBookmark* bookmark = index.find(url))
                append(result.failed, facesOf(*db, {*bookmark}));
        result.alreadyInactive = facesOf(*db, inactive);
        result.protectedFonts = facesOf(*db, protectedFiles);
        if (Support::logger().hasChannel(LogWrapper::Severity::debug))
            Support::logger().debug({"Deactivated", self->listForm(result)});
        callback(std::move(result));
    };

    try {
        bookmarkAccessor_->withAccess(unprotected, [&](const std::vector<ResolvedFileAccessing::AccessedFile>& files) {
            auto index = std::make_shared<FileIndex>(files);
            unregister(urlsOf(files), [index, finish](std::vector<fs::path> done, std::vector<fs::path> failed,
                                                      std::vector<RegistrationError> errors) {
                finish(*index, std::move(done), std::move(failed), std::move(errors));
            });
        });
    } catch (const std::exception& error) {
        Support::logger().error({"Could not deactivate", error.what()});
        DeactivationResult result;
        result.failed = facesOf(*db, unprotected);
        result.alreadyInactive = facesOf(*db, inactive);
        result.protectedFonts = facesOf(*db, protectedFiles);
        callback(std::move(result));
    }
}

} // namespace glyphora
