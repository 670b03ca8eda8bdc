#pragma once
// Write access before font files go to the Trash. Without a sandbox nothing
// can be granted: the program may move a file exactly when the user may
// write the folder holding it, so every file to be moved is checked with
// access(folder, W_OK | X_OK). When all pass, the imported folders and files
// whose records are not yet writable are marked so (those whose location
// passes the same check), in one store write, and later moves check nothing
// more for them; when some fail, the failure names those files. Privileges
// are never raised.
//
// Runs on the calling thread; the store's write happens there.

#include "storage/repos/BookmarkStoring.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphora {

class WritableLocationsMigrator {
public:
    // The files whose folders the user may not write.
    class NotWritable : public std::runtime_error {
    public:
        explicit NotWritable(std::vector<std::string> paths);
        const std::vector<std::string>& paths() const noexcept { return paths_; }

    private:
        std::vector<std::string> paths_;
    };

    // Whether the user may change the entries of the folder.
    using FolderCheck = std::function<bool(const std::filesystem::path& folder)>;

    // Without a check, access(2) with W_OK | X_OK; a folder that does not
    // exist passes (its files fail in the move as missing).
    explicit WritableLocationsMigrator(std::shared_ptr<BookmarkStoring> store, FolderCheck mayWrite = nullptr);

    // The check used without one: access(2) with W_OK | X_OK; a folder that
    // does not exist passes.
    static bool mayChange(const std::filesystem::path& folder);

    // Null for success; else NotWritable, or the store's error.
    std::exception_ptr ensureWriteAccess(const std::vector<std::filesystem::path>& files);

    // The folder a request for access to all these locations would start in:
    // none without locations; for one, the folder itself or the file's
    // folder; for several, the home folder (/home/<user>) or the removable
    // volume (/media/<user>/<volume>, /run/media/<user>/<volume>) holding the
    // first when it holds all, else "/". Whole path components only.
    static std::optional<std::filesystem::path> commonFolder(const std::vector<std::filesystem::path>& urls);

private:
    std::shared_ptr<BookmarkStoring> store_;
    FolderCheck mayWrite_;
};

} // namespace glyphora
