#include "storage/migrations/DirMigrator.h"

#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"

namespace glyphora {

DirMigrator::DirMigrator(DatabaseConfiguration dbConfig) : dbConfig_(std::move(dbConfig)) {}

void DirMigrator::migrate()
{
    auto db = TagRepo::openDatabase(dbConfig_);
    db->write([&] {
        for (const auto& directory : db->objects<ManagedDirectory>()) {
            auto tag = db->object(directory.tag);
            auto bookmark = db->object(directory.bookmark);
            if (!tag || !bookmark || tag->name.rfind("//", 0) == 0)
                continue;
            if (tag->name != bookmark->path) {
                tag->name = bookmark->path;
                db->update(*tag);
            }
        }
    });
}

} // namespace glyphora
