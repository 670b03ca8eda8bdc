#pragma once
// Copies the font files behind stored bookmarks into one folder: resolves the
// bookmarks, gives every file a name not yet taken there ("Font.otf" becomes
// "Font 2.otf", then "Font 3.otf"; compared in lower case, hidden entries
// count), copies it and its companion files, advances the progression and
// returns the copies made and the failures.
//
// Copies never replace anything: each destination is created with
// O_CREAT | O_EXCL | O_NOFOLLOW, so a file or link that appears between the
// listing and the copy makes that copy fail instead of being written through.
//
// One exporter serves one export, on the calling thread (the action queue).

#include "foundation/ProgressUpdatable.h"
#include "locations/BookmarkManager.h"
#include "locations/FileRelationManager.h"
#include "storage/ManagedBookmark.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace glyphora {

class FontExporter {
public:
    // The file operations the exporter uses; each throws std::system_error
    // (std::filesystem::filesystem_error included) carrying the errno value.
    class FileManaging {
    public:
        virtual ~FileManaging() = default;
        // With intermediate, every missing parent too, and an existing folder
        // is no error.
        virtual void makeDirectory(const std::filesystem::path& url, bool intermediate);
        // The names of the folder's entries, hidden ones included.
        virtual std::vector<std::string> contentsOfDirectory(const std::filesystem::path& url);
        // Copies a file's bytes and permission bits into a new file; an
        // existing entry at `to` (a link included) makes it fail with EEXIST.
        virtual void copyItem(const std::filesystem::path& from, const std::filesystem::path& to);
    };

    // One planned copy.
    struct Operation {
        std::filesystem::path source;
        std::filesystem::path destination;
        // The id of the stored bookmark the file came from.
        std::string bookmark;
        bool operator==(const Operation&) const = default;
    };

    // One failed file.
    struct ExportError {
        enum class Kind { couldNotCopy, missing };
        Kind kind = Kind::missing;
        // couldNotCopy: the planned destination of the font file; missing:
        // the path of the bookmark that could not be resolved.
        std::filesystem::path url;
        // couldNotCopy only.
        std::error_code error;
        std::string errorText;

        // For log lines: "<error> <path> <permission summary>", or "<path> ?".
        std::string description() const;
    };

    struct Result {
        // Font files and their companions, in copying order.
        std::vector<std::filesystem::path> exported;
        std::vector<ExportError> failures;
    };

    FontExporter(std::shared_ptr<FileRelationManager> relationManager, std::shared_ptr<FileManaging> fileManager,
                 BookmarkManager bookmarkManager);

    // The exporter of the program: no recorded relations, the real file
    // system, the usual bookmark manager over this thread's store.
    static FontExporter make();

    // Creates the destination (with its parents), resolves the bookmarks
    // (silently, with recovery), stores renewed data (a failure is logged),
    // advances the progression by the missing ones, plans and copies with
    // access open to the resolved files. Throws only when the folder cannot
    // be created or listed; a file that cannot be read fails in its copy.
    // Failures: the copy failures in plan order, then one `missing` per
    // bookmark not resolved.
    Result exportBookmarks(const std::vector<ManagedBookmark>& bookmarks, const std::filesystem::path& destination,
                           ProgressUpdatable* progression);

    // The copies to make, in the order of the resolved paths as a file
    // manager sorts them, each with a name free in the folder. Throws when
    // the folder cannot be listed.
    std::vector<Operation> operations(const std::vector<BookmarkManager::ResolveResult::Resource>& resolved,
                                      const std::filesystem::path& destination);

    // Copies each file and then its companions; never throws. A failed
    // companion fails its font file, which is then not listed as exported.
    // The progression advances by one per operation.
    Result copy(const std::vector<Operation>& operations, ProgressUpdatable* progression);

    // The name tried after `name` is taken: "Font 2.otf", "My.Font 3.ttf",
    // "Helvetica 2".
    static std::string numberedName(const std::string& name, int number);

private:
    std::shared_ptr<FileRelationManager> relationManager_;
    std::shared_ptr<FileManaging> fileManager_;
    BookmarkManager bookmarkManager_;
};

} // namespace glyphora
