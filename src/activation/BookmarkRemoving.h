#pragma once
// What the remove command needs of the library's file handling: deleting
// the records of font files, moving the files to the Trash, and deleting
// files for good where there is no Trash. Record deletions announce the
// removed fonts as "didRemovedFonts".

#include "foundation/ProgressUpdatable.h"
#include "import/FileRelationManager.h"
#include "foundation/Result.h"
#include "storage/ManagedBookmark.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace glyphora {

class BookmarkRemoving {
public:
    struct RemoveError {
        enum class Reason {
            unknown,     // moving or deleting failed for another reason
            missing,     // the bookmark leads to no file
            notWritable, // the file system refused the move for lack of permission
            noTrash,     // the file's volume has no Trash
        };
        std::string id;
        std::string path;
        Reason reason = Reason::unknown;
        std::string message;
    };
    struct RemoveResult {
        std::vector<std::filesystem::path> removed;
        std::vector<RemoveError> failed;
    };
    using Completion = std::function<void(const Result<Void>&)>;

    virtual ~BookmarkRemoving() = default;

    // Deletes the records (and the fonts read from the files, kept as missing
    // fonts with their user data); the files stay. Calls back on the calling thread.
    virtual void remove(const std::vector<std::string>& bookmarkIds, const Completion& completion) = 0;
    // Moves each file to the Trash of its volume, with the companion files the
    // relation manager recorded, and deletes the records of the files moved;
    // one increment per file. Throws when the files cannot be reached at all
    // (nothing is moved then).
    virtual RemoveResult trash(const std::vector<ManagedBookmark>& bookmarks, FileRelationManager& relations,
                               ProgressUpdatable* progression) = 0;
    // Deletes the files for good and their records, the records also when a
    // file cannot be deleted. Only for files whose volume has no Trash, after
    // the user has asked for it.
    virtual RemoveResult deletePermanently(const std::vector<ManagedBookmark>& bookmarks,
                                           FileRelationManager& relations, ProgressUpdatable* progression) = 0;
};

} // namespace glyphora
