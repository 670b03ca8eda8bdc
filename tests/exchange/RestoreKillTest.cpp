// A restore killed at any moment (SIGKILL, no chance to clean up) leaves the
// library as it was before or as the whole restore makes it: never the new
// tags with the old families or notes.

#include "KillableChild.h"
#include "TestEnvironment.h"
#include "library/TagBackup.h"
#include "storage/Database.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/SanitizedTag.h"
#include "storage/Sqlite.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

constexpr int fontCount = 1500;

std::shared_ptr<Database> openLibrary(const fs::path& file)
{
    DatabaseConfiguration configuration;
    configuration.file = file;
    return Database::open(configuration);
}

// Fonts in fifty families, all carrying the user's tag "Old", without notes.
void makeLibrary(const fs::path& file)
{
    auto db = openLibrary(file);
    const ManagedTag old = TagRepo(db).create({SanitizedTag("Old", true)}).front();
    db->write([&] {
        for (int f = 0; f < 50; ++f) {
            ManagedFamily family;
            family.name = "Fam" + std::to_string(f);
            family.updateSortName();
            db->add(family);
        }
        for (int i = 0; i < fontCount; ++i) {
            ManagedFont font;
            font.id = "f" + std::to_string(i);
            font.name = "F" + std::to_string(i);
            font.digest = i;
            font.digest2 = 100000 + i;
            font.familyName = "Fam" + std::to_string(i % 50);
            font.family = db->objectForPrimaryKey<ManagedFamily>(font.familyName)->key;
            db->add(font);
            db->setList(ManagedFont::tags, font.key, {old.key});
        }
    });
}

// New tags, families and notes for every font.
TagBackup backupDocument()
{
    TagBackup backup;
    backup.meta.digests = {2};
    for (int t = 0; t < 300; ++t) {
        TagDescriptor descriptor{Tag::custom("New/" + std::to_string(t)), {}};
        for (int i = t % 5; i < fontCount; i += 5)
            descriptor.fonts.push_back("F" + std::to_string(i));
        backup.tags.push_back(std::move(descriptor));
    }
    backup.families.emplace();
    backup.fontData.emplace();
    for (int f = 0; f < 30; ++f)
        backup.families->push_back({"Mine" + std::to_string(f), {}});
    for (int i = 0; i < fontCount; ++i) {
        const FontDescriptor font{"F" + std::to_string(i), 100000 + i};
        (*backup.families)[static_cast<std::size_t>(i % 30)].fonts.push_back(font);
        backup.fontData->push_back({font, "restored " + std::to_string(i)});
    }
    return backup;
}

// Everything a restore changes, as one text: the user's tags, and each
// font's tags, family and notes.
std::string libraryState(const fs::path& file)
{
    {
        sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
        EXPECT_EQ(std::get<std::string>(raw.queryValue("PRAGMA integrity_check")), "ok");
    }
    auto db = openLibrary(file);
    std::string state;
    for (const auto& tag : db->objects<ManagedTag>({{}, {{"name", true}}}))
        if (tag.isOwnedByUser)
            state += tag.name + ";";
    state += "\n";
    for (const auto& font : db->objects<ManagedFont>({{}, {{"id", true}}})) {
        const auto family = db->object<ManagedFamily>(font.family);
        state += font.id + ":" + (family ? family->name : "-") + ":" + font.notes + ":";
        for (const auto& tag : db->listObjects(ManagedFont::tags, font.key))
            state += tag.name + ",";
        state += "\n";
    }
    return state;
}

} // namespace

TEST(RestoreKill, ARestoreKilledAtAnyMomentLeavesTheLibraryBeforeOrAfter)
{
    const fs::path folder = glyphora::testing::makeTempDir("restore-kill");
    const fs::path backupFile = folder / "backup.glyphora-backup";
    std::ofstream(backupFile, std::ios::binary) << backupDocument().encoded(false);

    // One restore that runs to its end: the state after, and how long it takes.
    const fs::path reference = folder / "reference.sqlite";
    makeLibrary(reference);
    const std::string before = libraryState(reference);
    const auto started = std::chrono::steady_clock::now();
    {
        glyphora::testing::KillableChild child({GLYPHORA_RESTORE_CHILD, reference.string(), backupFile.string()});
        ASSERT_EQ(child.readLine(), "ready");
        ASSERT_EQ(child.readLine(), "done");
    }
    const auto duration = std::chrono::steady_clock::now() - started;
    const std::string after = libraryState(reference);
    ASSERT_NE(before, after);

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(duration).count() + 1;
    int between = 0, asBefore = 0, asAfter = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round << ", seed " << seed);
        const fs::path file = folder / ("library-" + std::to_string(round) + ".sqlite");
        makeLibrary(file);
        {
            glyphora::testing::KillableChild child({GLYPHORA_RESTORE_CHILD, file.string(), backupFile.string()});
            ASSERT_EQ(child.readLine(), "ready");
            std::this_thread::sleep_for(std::chrono::microseconds(random() % span));
            child.kill();
        }
        const std::string state = libraryState(file);
        if (state == before)
            ++asBefore;
        else if (state == after)
            ++asAfter;
        else
            ++between;
    }
    EXPECT_EQ(between, 0) << asBefore << " before, " << asAfter << " after";
}
