#pragma once
// The command that takes font files out of the library: "forget" deletes
// their records and leaves the files; "Move to Trash" checks that the user
// may move the files (saying so and asking nothing when not), confirms them
// with the user (Cancel is the default), deactivates their fonts, moves the
// files to the Trash and deletes their records. Protected system fonts are
// never passed on.
//
// When some files could not be moved, the user is offered, for the files
// whose volume has no Trash and only for those (listed one by one), to delete
// them for good; for the other failures, to remove them from the library,
// which deletes their records and never a file.
//
// Entry points run on the main thread, where the alerts live; the store and
// file work runs on the action queue and where the deactivation reports.

#include "activation/Activating.h"
#include "activation/BookmarkRemoving.h"
#include "foundation/Progression.h"
#include "foundation/Alerting.h"
#include "storage/DatabaseConfiguration.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

class RemoveAction : public std::enable_shared_from_this<RemoveAction> {
public:
    struct TrashFailure {
        enum class Kind { accessFailed, trashFailed, canceled };
        Kind kind;
        std::string message;
    };
    using RemoveResult = BookmarkRemoving::RemoveResult;
    using TrashOutcome = std::variant<RemoveResult, TrashFailure>;
    using ProtectedTest = std::function<bool(const std::filesystem::path&)>;
    // Makes the manager of one request's companion files.
    using RelationsFactory = std::function<std::shared_ptr<FileRelationManager>()>;

    RemoveAction(std::shared_ptr<Activating> activator, std::shared_ptr<Alerting> alerter,
                 std::shared_ptr<BookmarkRemoving> remover, ProtectedTest isProtected,
                 std::optional<DatabaseConfiguration> configuration = std::nullopt,
                 RelationsFactory makeRelations = nullptr);

    // Forget: deletes the records of the files; the completion runs once on the main queue.
    void remove(const std::vector<std::string>& bookmarkIds, std::function<void(const Result<Void>&)> completion);
    // Move to Trash. The completion runs on the main queue at most once: at
    // once for no bookmarks, with the canceled failure when the user cancels;
    // never when every file is protected.
    void trash(const std::vector<ManagedBookmark>& bookmarks, std::function<void(const TrashOutcome&)> completion);

    // Checks that the files may be moved (and marks the locations that may be
    // written as writable); null for success. By default the user's write
    // access to the files' folders, over the store's bookmark records.
    using WriteAccessCheck = std::function<std::exception_ptr(const std::vector<std::filesystem::path>&)>;
    void setWriteAccessCheck(WriteAccessCheck check) { writeAccess_ = std::move(check); }

    // Why none of the files can be moved to the Trash: each is a protected
    // system font or lies in a folder the user may not change (mayWrite, by
    // default WritableLocationsMigrator::mayChange). None when one of them
    // can be moved, or for no file.
    enum class Refusal { systemFonts, notWritable, both };
    using FolderCheck = std::function<bool(const std::filesystem::path& folder)>;
    static std::optional<Refusal> refusal(const std::vector<std::filesystem::path>& files,
                                          const ProtectedTest& isProtected, const FolderCheck& mayWrite = nullptr);
    // The sentence that says why, for a disabled Move to Trash.
    static std::string refusalText(Refusal refusal);

    // Removals of fewer units show no progress.
    static constexpr std::int64_t progressShownFrom = 21;

    // A started progress shown as a sheet, or none below progressShownFrom
    // units. Main thread: the removal finishes it there, which ends the sheet.
    std::shared_ptr<Progression> startProgress(std::int64_t total, const std::string& title);

    // The failure alert's lines: marker and path, in ascending order.
    static std::vector<std::string> failureLines(const std::vector<BookmarkRemoving::RemoveError>& failures);

private:
    using Completion = std::function<void(const TrashOutcome&)>;

    void run(const std::vector<ManagedBookmark>& bookmarks, std::vector<std::string> protectedPaths,
             std::shared_ptr<FileRelationManager> relations, Completion completion);
    void offerFailures(RemoveResult result, std::shared_ptr<FileRelationManager> relations, Completion completion);
    void offerRemoval(RemoveResult result, std::vector<BookmarkRemoving::RemoveError> failures,
                      Completion completion);
    void deleteForGood(RemoveResult result, std::vector<BookmarkRemoving::RemoveError> noTrash,
                       std::vector<BookmarkRemoving::RemoveError> others,
                       std::shared_ptr<FileRelationManager> relations, Completion completion);
    void fail(const TrashFailure& failure, const Completion& completion);
    void failWriteAccess(const std::exception_ptr& failure, const Completion& completion);
    void showRemoveFailed();

    WriteAccessCheck writeAccess_;
    std::shared_ptr<Activating> activator_;
    std::shared_ptr<Alerting> alerter_;
    std::shared_ptr<BookmarkRemoving> remover_;
    ProtectedTest isProtected_;
    std::optional<DatabaseConfiguration> configuration_;
    RelationsFactory makeRelations_;
};

} // namespace glyphora
