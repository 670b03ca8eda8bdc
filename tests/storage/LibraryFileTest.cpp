// Library files that are damaged, cannot be written or sit on a full disk:
// each is refused when it opens or fails its write, with an error that names
// the cause, and the file is left byte for byte as it was.

#include "FullDisk.h"
#include "LibraryFileSupport.h"
#include "OldLibrarySupport.h"
#include "ReadOnlyFolder.h"
#include "StoreTestSupport.h"
#include "storage/FileIntegrity.h"
#include "storage/ManagedTag.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagRepo.h"
#include "storage/migrations/PersistentStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

using namespace glyphora;
using glyphora::testing::failsWith;
using glyphora::testing::makeLibrary;
using glyphora::testing::makeTempDir;
using glyphora::testing::readFile;
using DbError = Database::DatabaseError;
using StoreError = PersistentStore::StoreError;
namespace fs = std::filesystem;

namespace {

const std::string damagedText = "The library file is damaged.";

// A library of 300 faces in a fresh folder, its store and the log.
struct LibraryFixture {
    glyphora::testing::LogLines log;
    fs::path folder = makeTempDir("library");
    fs::path file = folder / "library.sqlite";
    PersistentStore store{std::nullopt, file};

    DatabaseConfiguration configuration() const
    {
        DatabaseConfiguration configuration;
        configuration.file = file;
        return configuration;
    }

    bool hasCompanions() const
    {
        return fs::exists(file.string() + "-wal") || fs::exists(file.string() + "-shm") ||
               fs::exists(file.string() + "-journal");
    }

    // Whether a line of the log at error level holds this text in one of its items.
    bool logged(const std::string& text) const
    {
        for (const auto& line : log.lines())
            for (const auto& item : line.items)
                if (line.level == glyphora::testing::LogLines::Level::error &&
                    item.find(text) != std::string::npos)
                    return true;
        return false;
    }
};

void addTag(Database& db, const std::string& name)
{
    ManagedTag tag(name, true, {});
    db.write([&] { db.add(tag); });
}

// What opening the library and writing to it ends in: the store's error when
// it is refused at opening, else the write's error. Reads go ahead meanwhile.
struct Outcome {
    bool refusedAtOpening = false;
    bool written = false;
    std::string message;
};

Outcome openAndWrite(LibraryFixture& fixture, const std::function<void(Database&)>& read = {})
{
    Outcome outcome;
    try {
        auto opened = fixture.store.create();
        if (read)
            read(*opened->db());
        addTag(*opened->db(), "new");
        outcome.written = true;
    } catch (const Error<StoreError>& error) {
        EXPECT_EQ(error.code, StoreError::couldNotInitialise);
        outcome.refusedAtOpening = true;
        outcome.message = error.message();
    } catch (const Error<DbError>& error) {
        outcome.message = error.message();
        EXPECT_EQ(error.code, DbError::damaged) << error.message();
    }
    return outcome;
}

// Holds every check of a file in the background before it begins, until released.
class HeldCheck {
public:
    HeldCheck()
    {
        FileIntegrity::setBeforeBackgroundCheckForTesting([this] {
            started_.set_value();
            release_.wait();
        });
    }
    ~HeldCheck()
    {
        release();
        FileIntegrity::setBeforeBackgroundCheckForTesting({});
    }
    void awaitStart() { startedFuture_.wait(); }
    void release()
    {
        if (!released_.exchange(true))
            releasePromise_.set_value();
    }

private:
    std::promise<void> started_;
    std::future<void> startedFuture_ = started_.get_future();
    std::promise<void> releasePromise_;
    std::shared_future<void> release_ = releasePromise_.get_future().share();
    std::atomic<bool> released_{false};
};

} // namespace

// Damage anywhere in the file: the store refuses it when it opens, or, when
// opening needs only the pages that are sound, every write fails once the
// check has found the damage. Reads of damaged pages fail with the same text,
// never quoting the statement.
TEST(LibraryFile, ADamagedLibraryIsNeverWrittenAndStaysAsItWas)
{
    using glyphora::testing::overwrite;
    using glyphora::testing::rootPageOffset;
    constexpr std::size_t page = 4096;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        std::function<void(Database&)> read; // a read of the damaged pages, when the library opens
    };
    const Case cases[] = {
        {"a table page",
         [](const fs::path& file) { overwrite(file, rootPageOffset(file, "font"), page); },
         [](Database& db) { db.objects<ManagedFont>(); }},
        {"an index page",
         [](const fs::path& file) { overwrite(file, rootPageOffset(file, "font_name"), page); },
         [](Database& db) {
             db.objects<ManagedFont>({StorePredicate::compare("name", StorePredicate::Operator::equal, "Font 7")});
         }},
        {"the header's first bytes", [](const fs::path& file) { overwrite(file, 0, 16); }, {}},
        {"the header's page size", [](const fs::path& file) { overwrite(file, 16, 2); }, {}},
        {"the header's page count",
         [](const fs::path& file) {
             std::string bytes = readFile(file);
             bytes[28] = '\x7f'; // the file is said to be far longer than it is
             glyphora::testing::writeFile(file, bytes);
         },
         {}},
        {"the schema page", [](const fs::path& file) { overwrite(file, 100, 40); }, {}},
        {"truncated to half", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }, {}},
        {"truncated inside a page",
         [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - page / 2); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryFixture fixture;
        makeLibrary(fixture.file);
        c.damage(fixture.file);
        const std::string before = readFile(fixture.file);

        const Outcome outcome = openAndWrite(fixture, [&](Database& db) {
            if (!c.read)
                return;
            try {
                c.read(db);
                ADD_FAILURE() << "the damaged pages were read";
            } catch (const Error<DbError>& error) {
                EXPECT_EQ(error.code, DbError::damaged);
                EXPECT_EQ(error.message(), damagedText);
            }
        });
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.message, damagedText);
        EXPECT_TRUE(readFile(fixture.file) == before);
        EXPECT_FALSE(fixture.hasCompanions());
        // The log tells what was found: the check's findings, or the refusal.
        EXPECT_TRUE(fixture.logged(outcome.refusedAtOpening ? "Could not load realm" : "The library file is damaged"));
        if (c.read) { // the failed read, with SQLite's code for a damaged file
            EXPECT_TRUE(fixture.logged("(11) "));
        }
    }
}

// A library whose log still holds changes (its last writer ended without
// folding them in) keeps that log unfolded beside it when it is found damaged.
TEST(LibraryFile, ADamagedLibraryKeepsTheChangesOfItsLogUnfolded)
{
    LibraryFixture fixture;
    makeLibrary(fixture.file);
    const std::size_t index = glyphora::testing::rootPageOffset(fixture.file, "font_name");
    {
        sqlite::Connection writer(fixture.file, sqlite::Connection::Mode::readWriteCreate);
        sqlite3_db_config(writer.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        writer.execute("UPDATE font SET notes = 'changed'");
    }
    const std::string log = readFile(fixture.file.string() + "-wal");
    ASSERT_FALSE(log.empty());
    glyphora::testing::overwrite(fixture.file, index, 4096);
    const std::string before = readFile(fixture.file);

    const Outcome outcome = openAndWrite(fixture);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.message, damagedText);
    EXPECT_TRUE(readFile(fixture.file) == before);
    EXPECT_TRUE(readFile(fixture.file.string() + "-wal") == log);

}

// A sound library whose log holds pages beyond the end of the file (its last
// writer grew it and ended without folding the log in): the file's length
// cannot vouch for it, so the check reads it through, finds it sound, and
// the library is written as usual.
TEST(LibraryFile, ASoundLibraryGrownInItsUnfoldedLogIsWritten)
{
    LibraryFixture fixture;
    makeLibrary(fixture.file);
    {
        sqlite::Connection writer(fixture.file, sqlite::Connection::Mode::readWriteCreate);
        sqlite3_db_config(writer.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        writer.execute("UPDATE font SET notes = hex(randomblob(3000))");
    }
    {
        sqlite::Connection reader(fixture.file, sqlite::Connection::Mode::readOnly);
        const StoredValue pages = reader.queryValue("PRAGMA page_count");
        ASSERT_GT(std::get<std::int64_t>(pages), static_cast<std::int64_t>(fs::file_size(fixture.file) / 4096));
        EXPECT_THAT(FileIntegrity::quickCheck(reader), ::testing::IsEmpty());
    }
    const Outcome outcome = openAndWrite(fixture);
    EXPECT_TRUE(outcome.written) << outcome.message;
    EXPECT_FALSE(fixture.logged("The library file is damaged"));
}

// The check runs beside the reads: the library reads at once, and a write on
// any thread waits for the verdict. After a verdict of damage, the file is not
// opened again in this process.
TEST(LibraryFile, ReadsGoAheadWhileTheCheckRunsAndWritesWaitForIt)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        LibraryFixture fixture;
        makeLibrary(fixture.file);
        if (damaged)
            glyphora::testing::overwrite(fixture.file, glyphora::testing::rootPageOffset(fixture.file, "font_name"),
                                         4096);
        HeldCheck held;
        auto opened = fixture.store.create();
        held.awaitStart();
        EXPECT_EQ(opened->db()->count<ManagedFont>(), 300);

        std::atomic<bool> ended{false};
        std::optional<DbError> failure;
        std::thread writer([&] {
            try {
                addTag(*Database::open(fixture.configuration()), "from a worker");
            } catch (const Error<DbError>& error) {
                failure = error.code;
            }
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(ended); // it cannot end before the check has
        held.release();
        writer.join();
        EXPECT_EQ(opened->db()->count<ManagedTag>(), damaged ? 0 : 1);
        if (!damaged) {
            EXPECT_FALSE(failure);
            continue;
        }
        EXPECT_EQ(failure, DbError::damaged);
        EXPECT_TRUE(failsWith(DbError::damaged, [&] { addTag(*opened->db(), "from the main thread"); }));
        std::thread opener([&] {
            EXPECT_TRUE(failsWith(DbError::damaged, [&] { Database::open(fixture.configuration()); }));
        });
        opener.join();
    }
}

// Tags that are all stored already (the program's own, at every start) are
// read, not written: their creation does not wait for the file's check, which
// takes a second at 100,000 faces. A tag still missing is made, once the
// check has ended.
TEST(LibraryFile, CreatingTagsThatAreAllStoredDoesNotWaitForTheCheck)
{
    LibraryFixture fixture;
    makeLibrary(fixture.file);
    const std::vector<SanitizedTag> stored{{"First", false}, {"Second", false}};
    {
        auto opened = fixture.store.create();
        TagRepo(opened->db()).create(stored);
    }
    HeldCheck held;
    auto opened = fixture.store.create();
    held.awaitStart();
    // On a worker, so that a creation that waits for the held check fails
    // the test instead of holding it.
    auto created = std::async(std::launch::async, [&] {
        std::vector<std::string> names;
        for (const auto& tag : TagRepo(Database::open(fixture.configuration())).create(stored))
            names.push_back(tag.name);
        return names;
    });
    const bool ended = created.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    held.release();
    EXPECT_TRUE(ended) << "the creation of stored tags waited for the check";
    EXPECT_THAT(created.get(), ::testing::ElementsAre("First", "Second"));

    const auto before = opened->db()->count<ManagedTag>();
    const auto withNew = TagRepo(opened->db()).create({{"Second", false}, {"Third", false}});
    ASSERT_EQ(withNew.size(), 2u);
    EXPECT_EQ(withNew[0].name, "Second");
    EXPECT_EQ(withNew[1].name, "Third");
    EXPECT_EQ(opened->db()->count<ManagedTag>(), before + 1);
}

// The library closes while its check may still run: the check stops (or
// ends) first, nothing is left beside the file, and the next opening checks again.
TEST(LibraryFile, ClosingDuringTheCheckLeavesNothingBehindAndTheNextOpeningChecksAgain)
{
    LibraryFixture fixture;
    makeLibrary(fixture.file);
    glyphora::testing::overwrite(fixture.file, glyphora::testing::rootPageOffset(fixture.file, "font_name"), 4096);
    const std::string before = readFile(fixture.file);
    {
        HeldCheck held;
        auto opened = fixture.store.create();
        held.awaitStart();
        held.release();
    }
    EXPECT_FALSE(fixture.hasCompanions());
    EXPECT_TRUE(readFile(fixture.file) == before);

    const Outcome outcome = openAndWrite(fixture);
    EXPECT_EQ(outcome.message, damagedText);
    EXPECT_TRUE(readFile(fixture.file) == before);
}

// Another connection holds the file for a moment as the check in the
// background begins (the last connection of another program folding its log
// in holds it so): the check waits for it, as the program's own connections
// do, and finds the file sound, rather than leaving it unchecked, which would
// let every write go ahead without a verdict.
TEST(LibraryFile, TheCheckInTheBackgroundWaitsForALockAnotherConnectionHoldsForAMoment)
{
    LibraryFixture fixture;
    makeLibrary(fixture.file);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(fixture.file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    FileIntegrity integrity(fixture.file);
    integrity.checkInBackground(std::chrono::seconds(30));
    // The hold outlasts the check's first read on any machine but one that
    // stalls the check's thread for longer: then the check finds the file free.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(holder);
    });
    sqlite::Connection waiting(fixture.file, sqlite::Connection::Mode::readOnly);
    EXPECT_EQ(integrity.checkNow(waiting), FileIntegrity::Verdict::sound);
    release.join();
}

// A library file or folder that cannot be written is refused at opening,
// before SQLite makes its companion files, which it could not remove again.
TEST(LibraryFile, AFileOrFolderThatCannotBeWrittenIsRefusedAtOpening)
{
    struct Case {
        const char* what;
        bool existing;
        bool protectFolder;
        std::string message;
    };
    const Case cases[] = {
        {"a write-protected file", true, false, "The library file cannot be written."},
        {"a library in a write-protected folder", true, true, "The library folder cannot be written."},
        {"a new library in a write-protected folder", false, true, "The library folder cannot be written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryFixture fixture;
        if (c.existing)
            makeLibrary(fixture.file);
        const std::string before = c.existing ? readFile(fixture.file) : "";
        glyphora::testing::ReadOnly readOnly(c.protectFolder ? fixture.folder : fixture.file);
        if (!readOnly.active())
            GTEST_SKIP() << "this system does not let the test write-protect a file";

        const Outcome outcome = openAndWrite(fixture);
        EXPECT_TRUE(outcome.refusedAtOpening);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_FALSE(fixture.hasCompanions());
        EXPECT_EQ(fs::exists(fixture.file), c.existing);
        if (c.existing) {
            EXPECT_TRUE(readFile(fixture.file) == before);
        }
    }
}

// On a full disk a write fails and leaves the library as it was, which reads
// and, once there is space again, writes as before.
TEST(LibraryFile, OnAFullDiskAWriteFailsAndTheLibraryStaysAsItWas)
{
    LibraryFixture fixture;
    makeLibrary(fixture.file);
    const std::string before = readFile(fixture.file);
    // SQLite takes a connection's file system when it opens.
    std::optional<glyphora::testing::FullDisk> full(fixture.folder);
    auto opened = fixture.store.create();
    Database& db = *opened->db();
    {
        try {
            addTag(db, "lost");
            ADD_FAILURE() << "written";
        } catch (const Error<DbError>& error) {
            EXPECT_EQ(error.code, DbError::diskFull);
            EXPECT_EQ(error.message(), "The disk is full.");
        }
        EXPECT_TRUE(readFile(fixture.file) == before);
        EXPECT_EQ(db.count<ManagedTag>(), 0);
        EXPECT_EQ(db.count<ManagedFont>(), 300);
        EXPECT_FALSE(db.isInWriteTransaction());
        full.reset();
    }
    EXPECT_TRUE(fixture.logged("(13) "));
    addTag(db, "kept");
    EXPECT_EQ(db.count<ManagedTag>(), 1);
}

// An opening that must write (a new library, an update of an older one) on a
// full disk is refused, and leaves the file as it was.
TEST(LibraryFile, OnAFullDiskAnOpeningThatMustWriteIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a new library", [](const fs::path&) {}},
        {"an update from schema version 11",
         [](const fs::path& file) {
             makeLibrary(file);
             glyphora::testing::dropPropertiesNewerThan(file, 11);
             glyphora::testing::setPragma(file, "user_version = 11");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryFixture fixture;
        c.make(fixture.file);
        const std::string before = fs::exists(fixture.file) ? readFile(fixture.file) : "";
        glyphora::testing::FullDisk full(fixture.folder);

        const Outcome outcome = openAndWrite(fixture);
        EXPECT_TRUE(outcome.refusedAtOpening);
        EXPECT_EQ(outcome.message, "The disk is full.");
        EXPECT_TRUE(!fs::exists(fixture.file) || readFile(fixture.file) == before);
        EXPECT_FALSE(fixture.hasCompanions());
        // Nor is a partial copy of the file left beside it.
        for (const auto& entry : fs::directory_iterator(fixture.file.parent_path()))
            EXPECT_THAT(entry.path().filename().string(), ::testing::Not(::testing::HasSubstr("before-migration")));
    }
}
