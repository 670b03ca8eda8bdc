#include "locations/Relocator.h"

#include "foundation/CollectionAlgorithms.h"
#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/Result.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <algorithm>
#include <set>

namespace glyphora {

namespace {

// The folder's path with exactly one "/" at its end, so that a folder never
// matches a sibling whose name merely begins with the same letters.
std::string folderKey(const std::filesystem::path& path)
{
    std::string text = path.lexically_normal().string();
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text + "/";
}

} // namespace

Relocator::Relocator(std::shared_ptr<Database> db, std::shared_ptr<BookmarkStoring> store, BookmarkCreator creator,
                     LocationFolders locationFolders)
    : db_(std::move(db)), store_(std::move(store)), creator_(std::move(creator)),
      locationFolders_(std::move(locationFolders))
{
}

bool Relocator::fitsRemote(const std::optional<std::string>& tagName,
                           const std::optional<std::string>& remoteName) const
{
    if (remoteName) {
        const std::string expected = "//" + *remoteName;
        if (tagName == expected)
            return true;
        Logger::warning({"Cannot relocate to different remote", tagName, expected});
        return false;
    }
    const std::string name = tagName.value_or("");
    if (!name.starts_with("//"))
        return true;
    const std::string stripped = name.substr(std::min(name.find_first_not_of('/'), name.size()));
    // Only "Google" names a remote kind so far.
    if (stripped == "Google") {
        Logger::warning({"Cannot relocate to non-remote", stripped});
        return false;
    }
    return true;
}

void Relocator::relocate(const ManagedDirectory& directory, const std::filesystem::path& to,
                         const std::optional<std::string>& remoteName)
{
    std::optional<ManagedBookmark> folder = db_->object(directory.bookmark);
    std::optional<ManagedTag> tag = db_->object(directory.tag);
    if (!fitsRemote(tag ? std::optional<std::string>(tag->name) : std::nullopt, remoteName))
        raise(RelocateError::remoteMismatch, "Cannot relocate to different remote");
    if (!folder || !tag) {
        Logger::warning({"Could not get dir bookmark and fonts"});
        raise(RelocateError::couldNotFindDirectory, "Could not get dir bookmark and fonts");
    }

    const std::string oldPath = folder->path;
    const std::filesystem::path newFolder = to.lexically_normal();
    if (!canRelocate(oldPath, newFolder))
        raise(RelocateError::existingLocation, "Could not relocate to existing location");

    std::vector<Relocation> outcomes;
    outcomes.push_back(relocation(*folder, newFolder, BookmarkScope::secureWritable));

    // Each file once, in the order of the tag's fonts.
    std::vector<Package> packages;
    std::set<ObjectKey> seen;
    for (const auto& font : db_->backLinks(ManagedTag::fonts, tag->key)) {
        std::optional<ManagedBookmark> bookmark = db_->object(font.bookmark);
        if (!bookmark || !seen.insert(bookmark->key).second)
            continue;
        packages.push_back({*bookmark, bookmark->path, bookmark->scope()});
    }
    Logger::debug({"Relocate fonts", std::to_string(packages.size()), oldPath, newFolder.string()});

    const std::string oldPrefix = folderKey(oldPath);
    const std::string newPrefix = folderKey(newFolder);
    auto relocated = parallelMap(packages, chunkSize, [&](const Package& package) -> Relocation {
        // A file outside the old folder cannot be placed under the new one.
        const std::string newPath = package.path.starts_with(oldPrefix)
                                        ? newPrefix + package.path.substr(oldPrefix.size())
                                        : std::string();
        try {
            if (newPath.empty())
                raise(BookmarkCreator::CreationError::fileDoesntExist, package.path);
            return relocation(package.bookmark, newPath, package.scope);
        } catch (const std::exception& error) {
            Logger::warning({"Could not relocate", package.path, newPath, error.what()});
            return package.bookmark;
        }
    });
    outcomes.insert(outcomes.end(), std::make_move_iterator(relocated.begin()),
                    std::make_move_iterator(relocated.end()));
    apply(outcomes);
}

bool Relocator::canRelocate(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const std::string oldKey = folderKey(from);
    const std::string newKey = folderKey(to);
    std::vector<std::filesystem::path> folders;
    if (locationFolders_) {
        folders = locationFolders_();
    } else {
        for (const auto& directory : db_->objects<ManagedDirectory>())
            if (auto bookmark = db_->object(directory.bookmark))
                folders.push_back(bookmark->path);
    }
    for (const auto& folder : folders) {
        const std::string key = folderKey(folder);
        if (key == oldKey)
            continue;
        if (key.starts_with(newKey) || newKey.starts_with(key)) {
            Logger::warning({"Could not relocate to existing location", oldKey, newKey, key});
            return false;
        }
    }
    return true;
}

Relocator::Relocation Relocator::relocation(const ManagedBookmark& bookmark, const std::filesystem::path& url,
                                            BookmarkScope scope) const
{
    return BookmarkUpdate{bookmark, url.string(), creator_.createBookmark(url, scope)};
}

void Relocator::apply(const std::vector<Relocation>& relocations)
{
    std::vector<BookmarkUpdate> updates;
    std::vector<ManagedBookmark> missing;
    for (const auto& outcome : relocations) {
        if (const auto* update = std::get_if<BookmarkUpdate>(&outcome))
            updates.push_back(*update);
        else
            missing.push_back(std::get<ManagedBookmark>(outcome));
    }
    Logger::debug({"Relocating", std::to_string(updates.size()), "removals", std::to_string(missing.size())});
    std::exception_ptr failure;
    store_->save(updates, missing, true, [&](const Result<Void>& result) { failure = errorOf(result); });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace glyphora
