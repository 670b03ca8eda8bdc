#include "locations/DatabaseBookmarkRecords.h"

#include "storage/Database.h"

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

StorePredicate flag(const char* name, bool value) { return StorePredicate::compare(name, Op::equal, value); }

// The flags that stand for each kind (see ManagedBookmark::storableType()).
StorePredicate predicateOf(StorableBookmarkType type)
{
    switch (type) {
    case StorableBookmarkType::importedDirectory:
        return flag("isDirectory", true) && flag("isExplicit", true) && flag("isImported", true);
    case StorableBookmarkType::scriptingDirectory:
        return flag("isDirectory", true) && flag("isExplicit", true) && flag("isImported", false);
    case StorableBookmarkType::implicitlyImportedFile:
        return flag("isDirectory", false) && flag("isImported", true) && flag("isExplicit", false);
    case StorableBookmarkType::explicitlyImportedFile:
        return flag("isDirectory", false) && flag("isImported", true) && flag("isExplicit", true);
    }
    return StorePredicate::falsePredicate();
}

} // namespace

DatabaseBookmarkRecords::DatabaseBookmarkRecords(std::optional<DatabaseConfiguration> configuration)
    : configuration_(std::move(configuration))
{
}

std::shared_ptr<Database> DatabaseBookmarkRecords::open() const
{
    return configuration_ ? Database::open(*configuration_) : Database::open();
}

std::vector<ManagedBookmark> DatabaseBookmarkRecords::allBookmarks() { return open()->objects<ManagedBookmark>(); }

std::vector<ManagedBookmark> DatabaseBookmarkRecords::bookmarks(StorableBookmarkType type)
{
    return open()->objects<ManagedBookmark>({predicateOf(type)});
}

std::optional<ManagedBookmark> DatabaseBookmarkRecords::bookmark(const ManagedFont& font)
{
    if (!font.bookmark)
        return std::nullopt;
    return open()->object<ManagedBookmark>(font.bookmark);
}

} // namespace glyphora
