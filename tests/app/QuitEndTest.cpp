#include "app/QuitEnd.h"

#include "ScratchStore.h"
#include "activation/ActionQueue.h"
#include "locations/StorageManager.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedTag.h"
#include "storage/Sqlite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

std::int64_t tagsIn(const fs::path& file)
{
    sqlite3* db = nullptr;
    std::int64_t count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM tag WHERE name LIKE 'Queued %'", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// The library is one file: no log and no index of it beside it.
void expectNoLogBeside(const fs::path& file)
{
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path beside = file;
        beside += companion;
        EXPECT_FALSE(fs::exists(beside)) << beside;
    }
}

// The quit's end: the writes queued before it on the storage and action
// queues are in the library, and closing the main thread's store, while
// everything that held it lives on, leaves the library file alone, its log
// folded into it.
TEST(QuitEnd, WritesQueuedBeforeTheEndAreInTheLibraryAndNoLogIsLeft)
{
    const DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration();
    DatabaseConfiguration::setDefaultConfiguration(configuration);
    // Held as the program's windows hold it, past the close.
    const auto mainStore = Database::open();
    mainStore->write([&] {
        ManagedTag tag;
        tag.name = "Before";
        mainStore->add(tag);
    });

    // Writes long enough to be under way when the end begins, one on each queue.
    constexpr int tagsEach = 20'000;
    const auto queueWrite = [](const DispatchQueue& queue, const std::string& prefix) {
        queue.async([prefix] {
            auto db = Database::open();
            db->write([&] {
                for (int n = 0; n < tagsEach; ++n) {
                    ManagedTag tag;
                    tag.name = prefix + std::to_string(n);
                    db->add(tag);
                }
            });
        });
    };
    queueWrite(StorageManager::storageQueue(), "Queued storage ");
    queueWrite(actionQueue(), "Queued action ");

    EXPECT_TRUE(quitend::drainWriteQueues(std::chrono::seconds(60)));
    Database::closeForExit();
    EXPECT_TRUE(Database::waitUntilAllClosed(std::chrono::steady_clock::now() + std::chrono::seconds(60)));

    const fs::path file = configuration.file;
    expectNoLogBeside(file);
    EXPECT_EQ(tagsIn(file), 2 * tagsEach);
    // The closed store refuses what its holders still ask of it.
    EXPECT_THROW(mainStore->objects<ManagedTag>(), std::exception);
    Database::resetClosedForExit();
}

// A read-only connection (the library's check in the background) that
// closes after every other one cannot fold the log in: the end does it, so
// the library is still one file.
TEST(QuitEnd, AReadOnlyConnectionThatClosesLastLeavesNoLog)
{
    const DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration();
    DatabaseConfiguration::setDefaultConfiguration(configuration);
    const auto mainStore = Database::open();
    mainStore->write([&] {
        ManagedTag tag;
        tag.name = "Queued before the end";
        mainStore->add(tag);
    });
    auto checker = std::make_unique<sqlite::Connection>(configuration.file, sqlite::Connection::Mode::readOnly);
    checker->queryValue("SELECT count(*) FROM sqlite_master");

    Database::closeForExit();
    std::thread late([&checker] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        checker.reset();
    });
    EXPECT_TRUE(Database::waitUntilAllClosed(std::chrono::steady_clock::now() + std::chrono::seconds(60)));
    late.join();

    const fs::path file = configuration.file;
    expectNoLogBeside(file);
    EXPECT_EQ(tagsIn(file), 1);
    Database::resetClosedForExit();
}

} // namespace
