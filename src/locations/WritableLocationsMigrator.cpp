#include "locations/WritableLocationsMigrator.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

std::string joinedPaths(const std::vector<std::string>& paths)
{
    std::string text = "Not writable:";
    for (const auto& path : paths)
        text += " " + path;
    return text;
}

bool insideFolder(const fs::path& folder, const fs::path& item)
{
    auto f = folder.begin();
    auto i = item.begin();
    for (; f != folder.end(); ++f, ++i)
        if (i == item.end() || *f != *i)
            return false;
    return true;
}

// The folder that a location's entry lives in: a folder record is its own
// path, a file its parent.
fs::path folderOf(const ManagedBookmark& record)
{
    const fs::path path(record.path);
    return record.isDirectory ? path : path.parent_path();
}

} // namespace

WritableLocationsMigrator::NotWritable::NotWritable(std::vector<std::string> paths)
    : std::runtime_error(joinedPaths(paths)), paths_(std::move(paths))
{
}

WritableLocationsMigrator::WritableLocationsMigrator(std::shared_ptr<BookmarkStoring> store, FolderCheck mayWrite)
    : store_(std::move(store)), mayWrite_(std::move(mayWrite))
{
    if (!mayWrite_)
        mayWrite_ = mayChange;
}

bool WritableLocationsMigrator::mayChange(const fs::path& folder)
{
    // A folder that is not there refuses nothing: its files are missing,
    // and the move reports them so.
    return ::access(folder.c_str(), W_OK | X_OK) == 0 || errno == ENOENT || errno == ENOTDIR;
}

std::exception_ptr WritableLocationsMigrator::ensureWriteAccess(const std::vector<fs::path>& files)
{
    std::vector<ManagedBookmark> kept;
    try {
        for (StorableBookmarkType type :
             {StorableBookmarkType::explicitlyImportedFile, StorableBookmarkType::importedDirectory})
            for (ManagedBookmark& record : store_->bookmarks(type))
                if (record.scope() != BookmarkScope::secureWritable)
                    kept.push_back(std::move(record));
    } catch (const std::exception& error) {
        Support::logger().error({"Could not migrate to writable bookmarks", error.what()});
        return std::current_exception();
    }

    std::vector<std::string> refused;
    for (const fs::path& file : files)
        if (!mayWrite_(file.parent_path()))
            refused.push_back(file.string());
    if (!refused.empty())
        return std::make_exception_ptr(NotWritable(std::move(refused)));

    std::vector<ManagedBookmark> upgraded;
    for (ManagedBookmark& record : kept) {
        if (!mayWrite_(folderOf(record)))
            continue;
        record.setScope(BookmarkScope::secureWritable);
        upgraded.push_back(std::move(record));
    }
    if (upgraded.empty())
        return nullptr;
    std::exception_ptr failure;
    store_->save(upgraded, [&](const Result<Void>& result) {
        if (!isSuccess(result))
            failure = std::get<1>(result);
    });
    return failure;
}

std::optional<fs::path> WritableLocationsMigrator::commonFolder(const std::vector<fs::path>& urls)
{
    if (urls.empty())
        return std::nullopt;
    if (urls.size() == 1) {
        // A folder URL ends in "/": its parent path is the folder itself.
        return urls.front().parent_path();
    }
    std::vector<std::string> parts;
    for (const auto& part : urls.front().relative_path())
        parts.push_back(part.string());
    std::optional<fs::path> candidate;
    if (parts.size() >= 2 && parts[0] == "home")
        candidate = fs::path("/home") / parts[1];
    else if (parts.size() >= 3 && parts[0] == "media")
        candidate = fs::path("/media") / parts[1] / parts[2];
    else if (parts.size() >= 4 && parts[0] == "run" && parts[1] == "media")
        candidate = fs::path("/run/media") / parts[2] / parts[3];
    if (candidate && std::all_of(urls.begin(), urls.end(), [&](const fs::path& url) { return insideFolder(*candidate, url); }))
        return candidate;
    return fs::path("/");
}

} // namespace glyphora
