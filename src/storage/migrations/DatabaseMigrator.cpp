#include "storage/migrations/DatabaseMigrator.h"

#include "foundation/Logger.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"

#include <string>
#include <unordered_set>

namespace glyphora {

namespace {

// Sets one property of every object of the class that exists in the current schema.
void setEverywhere(SchemaMigration& migration, std::string_view className, std::string_view property,
                   const StoredValue& value)
{
    migration.enumerateObjects(className, [&](const SchemaMigration::Object*, SchemaMigration::Object* newObject) {
        if (newObject)
            newObject->setValue(property, value);
    });
}

// The text of a value; none when it is absent or not text.
std::optional<std::string> textOf(const std::optional<StoredValue>& value)
{
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

} // namespace

const std::vector<DatabaseMigrator::AddedProperty>& DatabaseMigrator::addedProperties()
{
    static const std::vector<AddedProperty> added{
        {2, ManagedFont::info.name, "digest"},
        {2, ManagedFamily::info.name, "isCustom"},
        {2, ManagedBookmark::info.name, "isDirectory"},
        {2, ManagedBookmark::info.name, "isImported"},
        {2, ManagedBookmark::info.name, "isExplicit"},
        {2, ManagedBookmark::info.name, "isWritable"},
        {3, ManagedFont::info.name, "neutral"},
        {5, ManagedFont::info.name, "familyName"},
        {10, ManagedTag::info.name, "isPinned"},
        {11, ManagedFont::info.name, "notes"},
        {11, ManagedMissing::info.name, "notes"},
        {11, ManagedBookmark::info.name, "migration"},
    };
    return added;
}

std::vector<std::string> DatabaseMigrator::shapeMismatch(const std::map<std::string, std::set<std::string>>& tables,
                                                         std::int64_t oldSchemaVersion)
{
    std::vector<std::string> found;
    for (const auto& added : addedProperties()) {
        if (oldSchemaVersion > added.lastWithout)
            continue;
        const auto table = tables.find(LibrarySchema::shared().classNamed(added.className).table);
        if (table != tables.end() && table->second.count(std::string(added.property)))
            found.push_back(std::string(added.className) + "." + std::string(added.property));
    }
    return found;
}

DatabaseMigrator::DatabaseMigrator(std::optional<std::filesystem::path> userScriptsDir)
    : userScriptsDir_(std::move(userScriptsDir))
{
}

void DatabaseMigrator::migrate(SchemaMigration& migration, std::uint64_t oldSchemaVersion)
{
    // Each step applies to every version up to its own; a file enters at the
    // first step that applies and runs all later ones.
    if (oldSchemaVersion <= 1)
        deleteOldBookmarks(migration);
    if (oldSchemaVersion <= 2) {
        setBookmarkKinds(migration);
        setEverywhere(migration, ManagedFont::info.name, "digest", std::int64_t{0});
        setEverywhere(migration, ManagedFamily::info.name, "isCustom", stored::toStored(false));
    }
    if (oldSchemaVersion <= 3)
        setEverywhere(migration, ManagedFont::info.name, "neutral", 0.0);
    if (oldSchemaVersion <= 5)
        setEverywhere(migration, ManagedFont::info.name, "familyName", std::string());
    if (oldSchemaVersion <= 10)
        setEverywhere(migration, ManagedTag::info.name, "isPinned", stored::toStored(false));
    if (oldSchemaVersion <= 11) {
        setEverywhere(migration, ManagedFont::info.name, "notes", std::string());
        setEverywhere(migration, ManagedMissing::info.name, "notes", std::string());
        setEverywhere(migration, ManagedBookmark::info.name, "migration", std::int64_t{0});
    }
    Logger::info({"Migrated realm " + std::to_string(oldSchemaVersion) + " => " +
                  std::to_string(LibrarySchema::version)});
}

void DatabaseMigrator::deleteOldBookmarks(SchemaMigration& migration)
{
    migration.deleteData(obsoleteBookmarkClass);
}

// Older versions kept no kind for a bookmark: the scripts folder and the
// linked folders are told by their paths, every other bookmark is a font file.
void DatabaseMigrator::setBookmarkKinds(SchemaMigration& migration)
{
    const std::string scriptsPath = userScriptsDir_ ? ManagedBookmark::pathOf(*userScriptsDir_) : "?";

    std::unordered_set<std::string> folderPaths;
    migration.enumerateObjects(ManagedDirectory::info.name,
                               [&](const SchemaMigration::Object*, SchemaMigration::Object* directory) {
                                   if (!directory)
                                       return;
                                   auto link = directory->value("bookmark");
                                   auto* key = link ? std::get_if<std::int64_t>(&*link) : nullptr;
                                   if (!key)
                                       return;
                                   auto bookmark = migration.newObject(ManagedBookmark::info.name, *key);
                                   if (!bookmark)
                                       return;
                                   if (auto path = textOf(bookmark->value("path")))
                                       folderPaths.insert(*path);
                               });

    migration.enumerateObjects(ManagedBookmark::info.name, [&](const SchemaMigration::Object* oldObject,
                                                                SchemaMigration::Object* newObject) {
        if (!oldObject || !newObject)
            return;
        const std::string path = textOf(oldObject->value("path")).value_or("");
        const bool isScriptsFolder = path == scriptsPath;
        const bool isLinkedFolder = folderPaths.count(path) > 0;
        newObject->setValue("isDirectory", stored::toStored(isScriptsFolder || isLinkedFolder));
        newObject->setValue("isImported", stored::toStored(!isScriptsFolder));
        newObject->setValue("isExplicit", stored::toStored(true));
        newObject->setValue("isWritable", stored::toStored(isScriptsFolder));
    });
}

} // namespace glyphora
