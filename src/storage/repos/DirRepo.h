#pragma once
// The repository of linked folders: folders the user added to the library as
// locations, each stored with its bookmark, its tag (named after the folder)
// and its scan options. Paths are compared exactly, as Linux file systems
// tell "/Fonts" and "/fonts" apart. It belongs to the thread of its database
// instance.

#include "foundation/DirectoryOptions.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/live/DatabaseNotifier.h"
#include "storage/SanitizedTag.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class Database;

class DirRepo {
public:
    enum class StoreError {
        nameExists, // a tag of the new folder's tag name (the message) exists
    };

    // A folder to store: its tag, its bookmark (stored or not yet) and its options.
    struct StorableDir {
        SanitizedTag tag;
        ManagedBookmark bm;
        DirectoryOptions opts;
    };

    struct StoreResult {
        // The folder's URL and its record, in input order.
        std::vector<std::pair<std::filesystem::path, ManagedDirectory>> stored;
        std::vector<std::pair<std::filesystem::path, std::exception_ptr>> failed;
    };

    // This thread's instance of the default configuration; its open error passes on.
    DirRepo();
    explicit DirRepo(std::shared_ptr<Database> db);
    virtual ~DirRepo() = default;

    const std::shared_ptr<Database>& db() const { return db_; }

    // The folder whose bookmark has exactly this path.
    virtual std::optional<ManagedDirectory> directory(const std::filesystem::path& url);
    // The first folder whose tag has exactly this name.
    virtual std::optional<ManagedDirectory> directoryTagNamed(const std::string& tagName);
    // Every linked folder, in the database's order or by tag name.
    virtual std::shared_ptr<LiveResults<ManagedDirectory>> allDirectories(bool sorted);
    // Every linked folder by tag name, for observers on the main thread.
    virtual std::shared_ptr<DatabaseNotifier> directoryNotifier();
    // In one write transaction: a folder already linked at its path takes the
    // new bookmark's path, data, kind and writability and keeps its tag and
    // options; a new folder is stored with its bookmark and its tag (found or
    // made), unless a tag of that name exists, which fails that folder with
    // StoreError::nameExists. A failed transaction fails every folder.
    virtual StoreResult store(const std::vector<StorableDir>& dirs);

private:
    std::shared_ptr<Database> db_;
    StorePredicate pathPredicate_;
};

} // namespace glyphora
