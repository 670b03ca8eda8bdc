#include "exchange/QueryExtractor.h"

#include "ExtractorTestSupport.h"
#include "foundation/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace glyphora;
using namespace glyphora::exchange;
using glyphora::testing::FixtureDatabase;
using glyphora::testing::LoggedLines;
using glyphora::testing::Names;
using SqliteError = QueryExtractor::SqliteError;

namespace {

const std::string setsAndMembers = R"(
CREATE TABLE sets (id INTEGER, parent TEXT, name TEXT);
CREATE TABLE members (setId INTEGER, ps TEXT);
INSERT INTO sets VALUES (1, NULL, 'Fonts'), (2, '1', 'A/B'), (3, '0', '  Spaced  '), (4, '', 'Top'),
                        (5, '77', 'Orphan'), (6, '7', 'Loop A'), (7, '6', 'Loop B'), (8, '2', 'Deep'),
                        (9, NULL, '!Bang'), (10, NULL, '   '), (11, NULL, 'quick-collection');
INSERT INTO members VALUES (2, 'Sans-Bold'), (2, 'Sans-Bold'), (3, 'Mono'), (4, 'Serif'), (5, 'Orphan-Regular'),
                           (6, 'Loop-A'), (8, 'Deep-One'), (9, 'Bang-Regular'), (10, 'Blank-Regular'),
                           (11, 'Quick-Regular'), (42, 'Lost-One'), (42, 'Lost-Two'), (43, 'Lost-Three');
)";

const std::string fontQuery = "SELECT setId, ps FROM members";
const std::string setQuery = "SELECT id, parent, name FROM sets";

SqliteError sqliteError(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error<SqliteError>& error) {
        return error.code;
    }
    ADD_FAILURE() << "no SQLite error";
    return SqliteError::noColumns;
}

} // namespace

TEST(QueryExtractor, SetsBecomePathNamesWithTheirFonts)
{
    const FixtureDatabase db(glyphora::testing::makeTempDir("query") / "sets.db", setsAndMembers);
    LoggedLines logged;
    const auto descriptors = QueryExtractor(db.path, fontQuery, setQuery).tagDescriptors();

    const std::vector<TagDescriptor> expected{
        // A set named A/B under Fonts; a font listed twice stays twice.
        {Tag::custom("Fonts/A-B"), {"Sans-Bold", "Sans-Bold"}},
        {Tag::custom("Fonts/A-B/Deep"), {"Deep-One"}},
        // A cycle: the set keeps its own name.
        {Tag::custom("Loop A"), {"Loop-A"}},
        // A parent that is no set: the set's own name.
        {Tag::custom("Orphan"), {"Orphan-Regular"}},
        // Parent "0", trimmed name.
        {Tag::custom("Spaced"), {"Mono"}},
        // Empty parent.
        {Tag::custom("Top"), {"Serif"}},
        // A leading "!" is no inversion here.
        {Tag::custom("_Bang"), {"Bang-Regular"}},
        // A name of one of the program's own tags stays the user's.
        {Tag::custom("_quick-collection"), {"Quick-Regular"}},
    };
    auto sorted = descriptors;
    std::sort(sorted.begin(), sorted.end(),
              [](const TagDescriptor& a, const TagDescriptor& b) { return a.tag.id() < b.tag.id(); });
    auto want = expected;
    std::sort(want.begin(), want.end(), [](const TagDescriptor& a, const TagDescriptor& b) { return a.tag.id() < b.tag.id(); });
    EXPECT_EQ(sorted, want);
    for (const auto& descriptor : descriptors)
        EXPECT_EQ(descriptor.tag.kind(), Tag::Kind::custom) << descriptor.tag.id();
    // Unknown set ids: one warning each, however many rows they have.
    EXPECT_EQ(logged.count({"Could not get tag name", "42"}), 1u);
    EXPECT_EQ(logged.count({"Could not get tag name", "43"}), 1u);
}

TEST(QueryExtractor, TagNamesFromOtherManagers)
{
    struct Case {
        std::string name;
        std::optional<Tag> tag;
    };
    const std::vector<Case> cases{
        {"Print", Tag::custom("Print")},
        {"!Old/", Tag::custom("_Old")},
        {"/Headlines/", Tag::custom("Headlines")},
        {"#", std::nullopt},
        {"/", std::nullopt},
        {"", std::nullopt},
        {"Clients/Acme", Tag::custom("Clients/Acme")},
        {"quick-collection", Tag::custom("_quick-collection")},
        {"//Google", Tag::custom("Google")},
        {"#!Hidden", Tag::custom("_!Hidden")},
        {" !Spaced ", Tag::custom("_Spaced")},
    };
    for (const auto& c : cases) {
        const auto tag = tagFromOtherManagerName(c.name);
        EXPECT_EQ(tag.has_value(), c.tag.has_value()) << c.name;
        if (tag && c.tag) {
            EXPECT_EQ(*tag, *c.tag) << c.name << " gave " << tag->name();
            EXPECT_EQ(tag->kind(), Tag::Kind::custom) << c.name;
        }
    }
}

TEST(QueryExtractor, SetRowsAndNames)
{
    using Row = QueryExtractor::Row;
    const auto sets = QueryExtractor::fontSets({
        Row{"1", "", "First"},
        Row{"1", "0", "Later"}, // replaces the first row
        Row{"2", "1", " Child\n"},
        Row{"3", "2"},          // too short: skipped
        Row{"4", "3", "Under a skipped row"},
    });
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets.at("1"), (QueryExtractor::FontSet{"Later", "1", ""}));
    EXPECT_EQ(QueryExtractor::tagName("2", sets), "Later/Child");
    EXPECT_EQ(QueryExtractor::tagName("4", sets), "Under a skipped row");
    EXPECT_EQ(QueryExtractor::tagName("3", sets), std::nullopt);
    EXPECT_EQ(QueryExtractor::tagName("1", {}), std::nullopt);
    // Short membership rows are skipped.
    EXPECT_EQ(QueryExtractor::extractTags(sets, {Row{"2"}, Row{"2", "A"}}),
              (std::vector<TagDescriptor>{{Tag::custom("Later/Child"), {"A"}}}));
}

TEST(QueryExtractor, ValuesAndFailures)
{
    const auto folder = glyphora::testing::makeTempDir("query");
    const FixtureDatabase db(folder / "values.db", R"(
CREATE TABLE t (a, b);
INSERT INTO t VALUES (NULL, 7), ('x', 2.5);
CREATE TABLE empty (a);
)");
    EXPECT_EQ(QueryExtractor::query("SELECT a, b FROM t ORDER BY rowid", db.path),
              (std::vector<QueryExtractor::Row>{{"", "7"}, {"x", "2.5"}}));
    EXPECT_TRUE(QueryExtractor::query("SELECT a FROM empty", db.path).empty());
    EXPECT_TRUE(QueryExtractor(db.path, "SELECT a, a FROM empty", "SELECT a, a, a FROM empty").tagDescriptors().empty());

    EXPECT_EQ(sqliteError([&] { QueryExtractor::query("SELECT nothing FROM missing", db.path); }),
              SqliteError::couldNotPrepare);
    EXPECT_EQ(sqliteError([&] { QueryExtractor::query("CREATE TABLE more (a)", db.path); }), SqliteError::noColumns);
    // The copy is opened read-only: a write fails and changes nothing.
    EXPECT_EQ(sqliteError([&] { QueryExtractor::query("INSERT INTO t VALUES (1, 1) RETURNING a", db.path); }),
              SqliteError::couldNotRead);
    EXPECT_EQ(QueryExtractor::query("SELECT count(*) FROM t", db.path), (std::vector<QueryExtractor::Row>{{"2"}}));

    const fs::path missing = folder / "missing.db";
    EXPECT_EQ(sqliteError([&] { QueryExtractor::query("SELECT 1", missing); }), SqliteError::couldNotOpen);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(sqliteError([&] { QueryExtractor::query("SELECT 1", folder); }), SqliteError::couldNotOpen);
    const fs::path notSqlite = folder / "text.db";
    std::ofstream(notSqlite) << "not a database at all, just some words";
    EXPECT_EQ(sqliteError([&] { QueryExtractor::query("SELECT 1 FROM t", notSqlite); }), SqliteError::couldNotPrepare);
}

// A damaged page part way through a table fails the query and the reading
// of the sets: importing the rows before it would lose the rest unseen.
TEST(QueryExtractor, ADamagedDatabaseFailsInsteadOfGivingPartOfItsSets)
{
    const auto folder = glyphora::testing::makeTempDir("query");
    const fs::path path = folder / "damaged.db";
    {
        const FixtureDatabase db(path, R"(
PRAGMA page_size = 4096;
CREATE TABLE sets (id INTEGER, parent TEXT, name TEXT);
CREATE TABLE members (setId INTEGER, ps TEXT);
WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3000)
INSERT INTO sets SELECT n, NULL, 'Set ' || n || printf('%.80c', '.') FROM r;
INSERT INTO members VALUES (1, 'A');
)");
        // Intact, every set is read.
        EXPECT_EQ(QueryExtractor::query("SELECT count(*) FROM sets", path), (std::vector<QueryExtractor::Row>{{"3000"}}));
    }
    ASSERT_GT(fs::file_size(path), 40u * 4096);
    {
        // Page 20 of the file, a leaf of the sets table well past its first
        // rows: its header and cells become noise.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(19 * 4096);
        const std::string noise(4096, '\xA5');
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    EXPECT_EQ(sqliteError([&] { QueryExtractor::query(setQuery, path); }), SqliteError::couldNotRead);
    EXPECT_EQ(sqliteError([&] { QueryExtractor(path, fontQuery, setQuery).tagDescriptors(); }),
              SqliteError::couldNotRead);
}

TEST(QueryExtractor, WalDatabaseIsReadWithoutChangingIt)
{
    const auto folder = glyphora::testing::makeTempDir("query");
    // The writer stays open, so the latest rows live only in the -wal file.
    const FixtureDatabase db(folder / "wal.db", R"(
PRAGMA journal_mode=WAL;
CREATE TABLE sets (id, parent, name);
CREATE TABLE members (setId, ps);
INSERT INTO sets VALUES (1, '', 'Recent');
INSERT INTO members VALUES (1, 'Fresh-Regular');
)");
    ASSERT_TRUE(fs::exists(folder / "wal.db-wal"));
    const Names files{"wal.db", "wal.db-wal", "wal.db-shm"};
    std::vector<std::string> before;
    for (const auto& file : files)
        before.push_back(glyphora::testing::fileBytes(folder / file));
    const auto times = fs::last_write_time(folder / "wal.db");

    const auto descriptors = QueryExtractor(db.path, "SELECT setId, ps FROM members", "SELECT id, parent, name FROM sets")
                                 .tagDescriptors();
    EXPECT_EQ(descriptors, (std::vector<TagDescriptor>{{Tag::custom("Recent"), {"Fresh-Regular"}}}));

    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(glyphora::testing::fileBytes(folder / files[i]), before[i]) << files[i];
    EXPECT_EQ(fs::last_write_time(folder / "wal.db"), times);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, files.size());
}

// A database without a write-ahead log is read where it is, immutable:
// nothing is copied and nothing appears beside it.
TEST(QueryExtractor, ADatabaseWithoutALogIsReadInPlace)
{
    const auto folder = glyphora::testing::makeTempDir("query") / "odd ?#% name";
    fs::create_directories(folder);
    const FixtureDatabase db(folder / "lib.db", "CREATE TABLE t (a); INSERT INTO t VALUES (1);");
    const auto before = glyphora::testing::fileBytes(db.path);
    const auto snapshot = DatabaseSnapshot::make(db.path);
    EXPECT_TRUE(snapshot->inPlace());
    EXPECT_EQ(snapshot->path(), db.path);
    EXPECT_EQ(QueryExtractor::query("SELECT a FROM t", *snapshot), (std::vector<QueryExtractor::Row>{{"1"}}));
    EXPECT_EQ(glyphora::testing::fileBytes(db.path), before);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

// Another program's library may hold anything: a view where a table is
// expected (here an endless recursive one, which once hung the import), a
// query that never ends, a value built to fill the memory. Each is refused
// with its own error instead of running.
TEST(QueryExtractor, ViewsEndlessQueriesAndHugeValuesAreRefused)
{
    const FixtureDatabase db(glyphora::testing::makeTempDir("query") / "hostile.db", R"(
CREATE TABLE members (setId, ps);
INSERT INTO members VALUES (1, 'A');
CREATE VIEW sets AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n, '', 'x' FROM r;
)");
    EXPECT_EQ(sqliteError([&] { QueryExtractor::query("SELECT id, parent, name FROM sets", db.path); }),
              SqliteError::notATable);
    EXPECT_EQ(sqliteError([&] { QueryExtractor(db.path, fontQuery, setQuery).tagDescriptors(); }),
              SqliteError::notATable);

    const auto snapshot = DatabaseSnapshot::make(db.path);
    QueryExtractor::Limits quick;
    quick.timeLimit = std::chrono::milliseconds(200);
    EXPECT_EQ(sqliteError([&] {
                  QueryExtractor::query("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                                        "SELECT count(*) FROM r",
                                        *snapshot, quick);
              }),
              SqliteError::tooCostly);
    EXPECT_EQ(sqliteError([&] { QueryExtractor::query("SELECT hex(zeroblob(50000000)) FROM members", *snapshot); }),
              SqliteError::tooCostly);
    EXPECT_EQ(QueryExtractor::query("SELECT ps FROM members", *snapshot), (std::vector<QueryExtractor::Row>{{"A"}}));
}

TEST(QueryExtractor, SnapshotIsPrivateAndRemoved)
{
    const auto folder = glyphora::testing::makeTempDir("query");
    // The latest rows live in the log, so the database is copied.
    const FixtureDatabase db(folder / "lib.db", "PRAGMA journal_mode=WAL; CREATE TABLE t (a); INSERT INTO t VALUES (1);");
    fs::path copyFolder;
    {
        const auto snapshot = DatabaseSnapshot::make(db.path);
        EXPECT_FALSE(snapshot->inPlace());
        copyFolder = snapshot->path().parent_path();
        EXPECT_NE(copyFolder, folder);
        EXPECT_EQ(fs::status(copyFolder).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(QueryExtractor::query("SELECT a FROM t", *snapshot), (std::vector<QueryExtractor::Row>{{"1"}}));
    }
    EXPECT_FALSE(fs::exists(copyFolder));
}
