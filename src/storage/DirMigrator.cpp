#include "storage/DirMigrator.h"

#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedTag.h"
#include "storage/TagRepo.h"

namespace glyphora {

DirMigrator::DirMigrator(DatabaseConfiguration dbConfig) : dbConfig_(std::move(dbConfig)) {}

void DirMigrator::migrate()
{
    auto realm = TagRepo::openDatabase(dbConfig_);
    realm->write([&] {
        for (const auto& directory : realm->objects<ManagedDirectory>()) {
            auto tag = realm->object(directory.tag);
            auto bookmark = realm->object(directory.bookmark);
            if (!tag || !bookmark || tag->name.rfind("//", 0) == 0)
                continue;
            if (tag->name != bookmark->path) {
                tag->name = bookmark->path;
                realm->update(*tag);
            }
        }
    });
}

} // namespace glyphora
