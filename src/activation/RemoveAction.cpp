#include "activation/RemoveAction.h"

#include "activation/ActionQueue.h"
#include "activation/FontsResolvable.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Result.h"
#include "foundation/Support.h"
#include "locations/WritableLocationsMigrator.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "storage/live/ModelResolver.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <exception>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using RemoveError = BookmarkRemoving::RemoveError;

std::vector<std::string> firstTen(const std::vector<std::string>& texts)
{
    return {texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(texts.size(), 10))};
}

// The first ten paths, for the log.
std::vector<std::string> firstTen(const std::vector<fs::path>& paths)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < paths.size() && i < 10; ++i)
        texts.push_back(paths[i].string());
    return texts;
}

std::string describe(const RemoveError& failure)
{
    static const char* reasons[] = {"unknown", "missing", "notWritable", "noTrash"};
    return failure.path + " (" + reasons[static_cast<int>(failure.reason)] +
           (failure.message.empty() ? "" : ": " + failure.message) + ")";
}

} // namespace

RemoveAction::RemoveAction(std::shared_ptr<Activating> activator, std::shared_ptr<Alerting> alerter,
                           std::shared_ptr<BookmarkRemoving> remover, ProtectedTest isProtected,
                           std::optional<DatabaseConfiguration> configuration, RelationsFactory makeRelations)
    : activator_(std::move(activator)), alerter_(std::move(alerter)), remover_(std::move(remover)),
      isProtected_(std::move(isProtected)), configuration_(std::move(configuration)),
      makeRelations_(makeRelations ? std::move(makeRelations)
                                   : [] { return std::make_shared<FileRelationManager>(); })
{
    writeAccess_ = [configuration = configuration_](const std::vector<std::filesystem::path>& files) {
        auto store = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), configuration);
        return WritableLocationsMigrator(store).ensureWriteAccess(files);
    };
}

std::shared_ptr<Progression> RemoveAction::startProgress(std::int64_t total, const std::string& title)
{
    if (total < progressShownFrom)
        return nullptr;
    auto progress = Progression::make(total);
    alerter_->showProgress(title, tr("trash.progress.message", "Please wait...", "Progress of a removal"), progress);
    return progress;
}

void RemoveAction::showRemoveFailed()
{
    Alert alert;
    alert.messageText = tr("remove.fail.title", "Could not remove fonts", "Removing fonts failed");
    alert.style = Alert::Style::critical;
    alerter_->show(alert, std::nullopt, [](AlertResponse) {});
}

void RemoveAction::remove(const std::vector<std::string>& bookmarkIds,
                          std::function<void(const Result<Void>&)> completion)
{
    Support::logger().info({"Removing", bookmarkIds.size()});
    auto progress = startProgress(static_cast<std::int64_t>(bookmarkIds.size()),
                                  tr("forget.progress.title", "Removing fonts", "Progress of removing fonts"));
    actionQueue().async([self = shared_from_this(), bookmarkIds, progress, completion = std::move(completion)] {
        self->remover_->remove(bookmarkIds, [&](const Result<Void>& outcome) {
            DispatchQueue::main().async([self, progress, outcome, completion] {
                if (progress)
                    progress->finish();
                if (!isSuccess(outcome))
                    self->showRemoveFailed();
                if (completion)
                    completion(outcome);
            });
        });
    });
}

void RemoveAction::failWriteAccess(const std::exception_ptr& failure, const Completion& completion)
{
    Alert alert;
    alert.messageText = tr("remove.fail.title", "Could not remove fonts", "Removing fonts failed");
    alert.style = Alert::Style::critical;
    try {
        std::rethrow_exception(failure);
    } catch (const WritableLocationsMigrator::NotWritable& error) {
        alert.informativeText = tr("trash.fail.notwritable",
                                   "You do not have permission to change the folders of these files:",
                                   "Says that files cannot be moved to the Trash for lack of write access");
        alert.listAccessory = error.paths();
    } catch (...) {
    }
    alerter_->show(alert, std::nullopt, [](AlertResponse) {});
    if (completion)
        completion(TrashFailure{TrashFailure::Kind::accessFailed, errorDescription(failure)});
}

void RemoveAction::fail(const TrashFailure& failure, const Completion& completion)
{
    // A cancel is no failure to show, but its caller hears that nothing was
    // moved: a window that waited for the move takes its controls back.
    if (failure.kind != TrashFailure::Kind::canceled)
        showRemoveFailed();
    if (completion)
        completion(failure);
}

void RemoveAction::trash(
    const std::vector<ManagedBookmark>& bookmarks, std::function<void(const TrashOutcome&)> completion)
{
    if (bookmarks.empty()) {
        if (completion)
            completion(RemoveResult{});
        return;
    }
    std::vector<ManagedBookmark> trashable;
    std::vector<std::string> protectedPaths;
    try {
        for (const ManagedBookmark& bookmark : bookmarks) {
            if (isProtected_ && isProtected_(bookmark.path))
                protectedPaths.push_back(bookmark.path);
            else
                trashable.push_back(bookmark);
        }
    } catch (const std::exception& error) {
        // The system's font folders could not be read: a system font could
        // not be told from the user's, so nothing is offered for the Trash.
        Support::logger().error({"Could not tell protected system fonts", error.what()});
        return fail({TrashFailure::Kind::trashFailed, error.what()}, completion);
    }
    if (trashable.empty()) {
        Alert alert;
        alert.messageText =
            protectedPaths.size() < 2
                ? tr("trash.protected.title",
                     "The following file is a protected system font and cannot be moved to Trash",
                     "A protected font cannot be trashed")
                : formatLocalized(tr("trash.protected.title.multi",
                                     "The following %d files are protected system fonts and cannot be moved to Trash",
                                     "Protected fonts cannot be trashed"),
                                  {std::to_string(protectedPaths.size())});
        alert.style = Alert::Style::warning;
        alert.listAccessory = protectedPaths;
        alerter_->show(alert, std::nullopt, [](AlertResponse) {});
        return;
    }

    // Files that cannot be moved are said before anything is asked.
    std::vector<std::filesystem::path> files;
    for (const ManagedBookmark& bookmark : trashable)
        files.emplace_back(bookmark.path);
    if (std::exception_ptr failure = writeAccess_ ? writeAccess_(files) : nullptr) {
        Support::logger().error({"Could not migrate to writable bookmarks", errorDescription(failure)});
        return failWriteAccess(failure, completion);
    }

    // Each file, followed by the companion files that leave with it.
    std::shared_ptr<FileRelationManager> relations = makeRelations_();
    relations->relatedFiles(trashable);
    std::vector<std::string> listing = relations->paths(trashable, "\u21B3 ");
    Alert alert;
    alert.messageText =
        listing.size() < 2
            ? tr("trash.confirm.title", "Are you sure you want to move the following file to Trash?",
                 "Confirms moving one file to the Trash")
            : formatLocalized(tr("trash.confirm.title.multi",
                                 "Are you sure you want to move the following %d files to Trash?",
                                 "Confirms moving files to the Trash"),
                              {std::to_string(listing.size())});
    if (!protectedPaths.empty())
        alert.informativeText = tr("trash.confirm.protected",
                                   "Some protected system fonts cannot be moved to Trash and have been excluded from "
                                   "the list.",
                                   "Says that protected fonts were left out");
    alert.style = Alert::Style::warning;
    alert.listAccessory = listing;
    alert.buttons = {tr("trash.confirm.continue", "Move to Trash", "Button that moves files to the Trash"),
                     tr("confirm.cancel", "Cancel", "Button that cancels")};
    // One stray Return keeps the files where they are.
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    auto carried = firstTen(protectedPaths);
    alerter_->show(alert, std::nullopt,
                   [self = shared_from_this(), trashable, carried, relations, completion](AlertResponse response) {
                       if (response.code != AlertResponse::firstButton)
                           return self->fail({TrashFailure::Kind::canceled, {}}, completion);
                       self->run(trashable, carried, relations, completion);
                   });
}

void RemoveAction::run(const std::vector<ManagedBookmark>& bookmarks, std::vector<std::string> protectedPaths,
                       std::shared_ptr<FileRelationManager> relations, Completion completion)
{
    auto progress = startProgress(static_cast<std::int64_t>(bookmarks.size()) + 1,
                                  tr("trash.progress.title", "Moving fonts to Trash", "Progress of trashing"));
    auto handle = ModelResolver(configuration_).resolvable(bookmarks);
    auto self = shared_from_this();
    auto end = [self, progress, relations, completion](TrashOutcome outcome) {
        DispatchQueue::main().async([self, progress, relations, completion, outcome] {
            if (progress)
                progress->finish();
            if (const auto* failure = std::get_if<TrashFailure>(&outcome))
                return self->fail(*failure, completion);
            const auto& result = std::get<RemoveResult>(outcome);
            if (result.failed.empty()) {
                if (completion)
                    completion(result);
                return;
            }
            self->offerFailures(result, relations, completion);
        });
    };
    actionQueue().async([self, handle, progress, protectedPaths, relations, end] {
        std::vector<ManagedBookmark> resolved;
        try {
            resolved = resolvedObjects(handle.resolve());
        } catch (const std::exception& error) {
            Support::logger().warning({"Could not trash bookmarks", error.what()});
            return end(TrashFailure{TrashFailure::Kind::trashFailed, error.what()});
        }
        Support::logger().info({"Trashing", false, resolved.size()});
        auto db = TagRepo::openDatabase(self->configuration_);
        std::vector<ManagedFont> fonts;
        for (const ManagedBookmark& bookmark : resolved)
            for (ManagedFont& font : db->backLinks(ManagedBookmark::fonts, bookmark.key))
                fonts.push_back(std::move(font));
        std::vector<ObjectKey> keys;
        for (const ManagedBookmark& bookmark : resolved)
            keys.push_back(bookmark.key);
        auto trashNow = [self, keys, progress, protectedPaths, relations, end](DeactivationResult deactivated) {
            // Read again where the deactivation reports.
            auto db = TagRepo::openDatabase(self->configuration_);
            std::vector<ManagedBookmark> still = db->objects<ManagedBookmark>(keys);
            RemoveResult result;
            try {
                result = self->remover_->trash(still, *relations, progress.get());
            } catch (const std::exception& error) {
                Support::logger().warning({"Could not trash bookmarks", error.what()});
                return end(TrashFailure{TrashFailure::Kind::trashFailed, error.what()});
            }
            Support::logger().info({"Trashed", "removed:", result.removed.size(), "failed:", result.failed.size(),
                                    "system:", protectedPaths.size(), "rel:", relations->removed().size(),
                                    "deactivated:", deactivated.success.size(),
                                    "failed deactivation:",
                                    deactivated.failed.size() + deactivated.protectedFonts.size()});
            if (!result.failed.empty()) {
                std::vector<std::string> failures;
                for (std::size_t i = 0; i < result.failed.size() && i < 10; ++i)
                    failures.push_back(describe(result.failed[i]));
                Support::logger().warning({"Could not trash", failures});
            }
            Support::logger().debug(
                {"Trashed info", firstTen(result.removed), firstTen(relations->removed()), protectedPaths});
            end(result);
        };
        self->activator_->deactivate(fonts, trashNow);
    });
}

std::optional<RemoveAction::Refusal> RemoveAction::refusal(const std::vector<std::filesystem::path>& files,
                                                          const ProtectedTest& isProtected, const FolderCheck& mayWrite)
{
    if (files.empty())
        return std::nullopt;
    bool system = false;
    bool notWritable = false;
    for (const auto& file : files) {
        if (isProtected && isProtected(file)) {
            system = true;
            continue;
        }
        if (!(mayWrite ? mayWrite(file.parent_path()) : WritableLocationsMigrator::mayChange(file.parent_path()))) {
            notWritable = true;
            continue;
        }
        return std::nullopt;
    }
    if (system && notWritable)
        return Refusal::both;
    return system ? Refusal::systemFonts : Refusal::notWritable;
}

std::string RemoveAction::refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::systemFonts:
        return tr("trash.refused.system", "System fonts are part of the system and cannot be moved to the Trash.",
                  "Why Move to Trash is unavailable for system fonts");
    case Refusal::notWritable:
        return tr("trash.refused.notwritable",
                  "You do not have permission to change the folders of these font files, so they cannot be moved to "
                  "the Trash.",
                  "Why Move to Trash is unavailable for files in folders the user may not change");
    case Refusal::both:
        break;
    }
    return tr("trash.refused.both",
              "These are system fonts or font files in folders you do not have permission to change: they cannot be "
              "moved to the Trash.",
              "Why Move to Trash is unavailable for system fonts and files the user may not change");
}

std::vector<std::string> RemoveAction::failureLines(const std::vector<RemoveError>& failures)
{
    std::vector<std::string> lines;
    for (const RemoveError& failure : failures) {
        const char* marker = "\u26A0\uFE0F ";
        switch (failure.reason) {
        case RemoveError::Reason::unknown:
            break;
        case RemoveError::Reason::missing:
            marker = "\u2753 ";
            break;
        case RemoveError::Reason::notWritable:
            marker = "\u26D4\uFE0F ";
            break;
        case RemoveError::Reason::noTrash:
            marker = "\U0001F6AB ";
            break;
        }
        lines.push_back(marker + failure.path);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void RemoveAction::offerFailures(RemoveResult result, std::shared_ptr<FileRelationManager> relations,
                                 Completion completion)
{
    std::vector<RemoveError> noTrash;
    std::vector<RemoveError> others;
    for (const RemoveError& failure : result.failed)
        (failure.reason == RemoveError::Reason::noTrash ? noTrash : others).push_back(failure);
    if (noTrash.empty())
        return offerRemoval(std::move(result), std::move(others), std::move(completion));

    // Deleting for good is asked about only for the files that have no Trash,
    // and the alert names exactly those.
    Alert alert;
    alert.messageText = tr("trash.fail.title", "Could not move some fonts to Trash", "Trashing failed for some fonts");
    alert.informativeText = tr("trash.fail.noTrash",
                               "Font files stored on a drive or network folder without a Trash cannot be moved to "
                               "the Trash. Do you want to permanently delete these files? This cannot be undone.",
                               "Offers to delete files that have no Trash");
    alert.style = Alert::Style::critical;
    alert.listAccessory = failureLines(noTrash);
    alert.buttons = {tr("trash.confirm.delete", "Permanently Delete", "Button that deletes files for good"),
                     tr("import.keep", "Keep", "Button that keeps fonts")};
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    alerter_->show(alert, std::nullopt,
                   [self = shared_from_this(), result, noTrash, others, relations, completion](AlertResponse response) {
                       if (response.code == AlertResponse::firstButton)
                           return self->deleteForGood(result, noTrash, others, relations, completion);
                       self->offerRemoval(result, others, completion);
                   });
}

void RemoveAction::deleteForGood(RemoveResult result, std::vector<RemoveError> noTrash, std::vector<RemoveError> others,
                                 std::shared_ptr<FileRelationManager> relations, Completion completion)
{
    std::vector<std::string> ids;
    for (const RemoveError& failure : noTrash)
        ids.push_back(failure.id);
    auto progress = startProgress(static_cast<std::int64_t>(ids.size()) + 1,
                                  tr("trash.progress.title", "Moving fonts to Trash", "Progress of trashing"));
    auto handle = ModelResolver(configuration_).resolvableBookmarkIDs(ids);
    actionQueue().async([self = shared_from_this(), handle, progress, result, others, relations, completion]() mutable {
        RemoveResult deleted;
        try {
            std::vector<ManagedBookmark> bookmarks = resolvedObjects(handle.resolve());
            Support::logger().info({"Trashing", true, bookmarks.size()});
            deleted = self->remover_->deletePermanently(bookmarks, *relations, progress.get());
        } catch (const std::exception& error) {
            Support::logger().warning({"Could not trash bookmarks", error.what()});
            DispatchQueue::main().async([self, progress, completion, message = std::string(error.what())] {
                if (progress)
                    progress->finish();
                self->fail({TrashFailure::Kind::trashFailed, message}, completion);
            });
            return;
        }
        RemoveResult combined;
        combined.removed = result.removed;
        combined.removed.insert(combined.removed.end(), deleted.removed.begin(), deleted.removed.end());
        combined.failed = deleted.failed;
        DispatchQueue::main().async([self, progress, combined, others, completion]() mutable {
            if (progress)
                progress->finish();
            if (others.empty()) {
                if (completion)
                    completion(combined);
                return;
            }
            self->offerRemoval(std::move(combined), std::move(others), std::move(completion));
        });
    });
}

void RemoveAction::offerRemoval(RemoveResult result, std::vector<RemoveError> failures, Completion completion)
{
    if (failures.empty()) {
        if (completion)
            completion(result);
        return;
    }
    // "Remove" takes the fonts out of the library only; their files stay.
    Alert alert;
    alert.messageText = tr("trash.fail.title", "Could not move some fonts to Trash", "Trashing failed for some fonts");
    alert.informativeText = tr("trash.fail.message",
                               "Do you want to remove these fonts from your library? Font files may remain on your "
                               "computer.",
                               "Offers to remove fonts from the library only");
    alert.style = Alert::Style::critical;
    alert.listAccessory = failureLines(failures);
    alert.buttons = {tr("import.remove", "Remove", "Button that removes fonts from the library"),
                     tr("import.keep", "Keep", "Button that keeps fonts")};
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    alerter_->show(alert, std::nullopt,
                   [self = shared_from_this(), result, failures, completion](AlertResponse response) mutable {
                       if (response.code != AlertResponse::firstButton) {
                           result.failed.insert(result.failed.end(), failures.begin(), failures.end());
                           if (completion)
                               completion(result);
                           return;
                       }
                       std::vector<std::string> ids;
                       for (const RemoveError& failure : failures)
                           ids.push_back(failure.id);
                       actionQueue().async([self, ids, result, failures, completion]() mutable {
                           self->remover_->remove(ids, [&](const Result<Void>& outcome) {
                               if (!isSuccess(outcome)) {
                                   Support::logger().error(
                                       {"Could not remove fonts", errorDescription(std::get<1>(outcome))});
                                   result.failed.insert(result.failed.end(), failures.begin(), failures.end());
                               }
                           });
                           DispatchQueue::main().async([result, completion] {
                               if (completion)
                                   completion(result);
                           });
                       });
                   });
}

} // namespace glyphora
