// The data migration at the program's start over a library whose
// preferences were lost: the library knows how far its data was migrated,
// so no step runs again and every font keeps its activation date.

#include "AppLibraryWorld.h"
#include "base/defaults/UserDefaults.h"
#include "storage/repos/ActivationRepo.h"
#include "storage/migrations/DataMigrator.h"
#include "storage/Database.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace glyphora {
namespace {

TEST(AppStartMigration, LosingThePreferencesLeavesEveryActivationDateAsItWas)
{
    AppLibraryWorld world;
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.log.count("Synchronizing done") >= 1; }));
    // The start has migrated the library's data; its fonts are active since a day ago.
    auto db = Database::open(world.library.configuration());
    ASSERT_EQ(db->storedNumber(DataMigrator::libraryVersionName), DataMigrator::currentDataVersion);
    const auto active = TagRepo(db).tag("glyphora/active");
    ASSERT_TRUE(active);
    const Date since = ActivationRepo::wholeSecond(std::chrono::system_clock::now() - std::chrono::hours(24));
    std::map<std::string, std::optional<Date>> before;
    db->write([&] {
        for (auto& font : db->objects<ManagedFont>()) {
            const auto tags = db->listKeys(ManagedFont::tags, font.key);
            if (std::find(tags.begin(), tags.end(), active->key) != tags.end())
                continue;
            db->appendToList(ManagedFont::tags, font.key, active->key);
            font.activated = since;
            db->update(font);
            before[font.id] = since;
        }
    });
    ASSERT_FALSE(before.empty());

    // The preferences file is gone (deleted, or set aside as unreadable):
    // none of its keys is there at the next start.
    UserDefaults::standard()->remove(DataMigrator::versionKey);
    const std::size_t migrated = world.log.count("Migrating activation dates");
    db.reset();
    world.restart();
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.log.count("Synchronizing done") >= world.starts; }));
    EXPECT_EQ(world.log.count("Migrating activation dates"), migrated);

    db = Database::open(world.library.configuration());
    std::map<std::string, std::optional<Date>> after;
    for (const auto& [id, date] : before)
        after[id] = db->objectForPrimaryKey<ManagedFont>(id)->activated;
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace glyphora
