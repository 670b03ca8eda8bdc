// Every stored text has a bound (foundation/TextBounds.h): the store cuts
// what it writes to it on a code point's edge, and reads no more of any row,
// so that a library that already holds longer values (written behind the
// store's back) opens with them cut and keeps them whole until the user
// changes them.

#include "StoreTestSupport.h"
#include "TestEnvironment.h"
#include "foundation/TextBounds.h"
#include "storage/repos/FontRepo.h"
#include "storage/LibrarySchema.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/Sqlite.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

const std::string euro = "\xE2\x82\xAC";    // 3 bytes
const std::string face = "\xF0\x9F\x98\x80"; // 4 bytes

// `count` code points of a pattern that mixes one-, two-, three- and four-byte ones.
std::string mixedText(std::size_t count)
{
    const std::vector<std::string> pattern = {"a", "\xC3\xA9", euro, face, " "};
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += pattern[i % pattern.size()];
    return text;
}

// One stored value, read behind the store's back: what the file holds.
std::string storedText(const std::filesystem::path& file, const std::string& table, const std::string& column,
                       ObjectKey key)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    auto statement =
        raw.prepare("SELECT " + sqlName(column) + " FROM " + sqlName(table) + " WHERE " + sqlName("_key") + " = ?");
    statement.bind(1, StoredValue(key));
    if (!statement.step())
        return "(no row)";
    auto value = statement.column(0);
    auto* text = std::get_if<std::string>(&value);
    return text ? *text : "(not text)";
}

void setStoredText(const std::filesystem::path& file, const std::string& table, const std::string& column,
                   ObjectKey key, const std::string& text)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    auto statement = raw.prepare("UPDATE " + sqlName(table) + " SET " + sqlName(column) + " = ? WHERE " +
                                 sqlName("_key") + " = ?");
    statement.bind({StoredValue(text), StoredValue(key)});
    statement.run();
}

} // namespace

// Adding and updating cut each kind of text to its column's bound, never
// inside a code point, and keep what fits whole.
TEST(BoundedText, WritesAreCutAtTheBoundOnACodePointsEdge)
{
    struct Case {
        const char* what;
        std::string table;
        std::string column;
        std::string text;
        std::string stored;
        // Writes `text` into a new record (added) or an existing one (updated); returns its key.
        std::function<ObjectKey(Database&, const std::string&, bool updated)> write;
    };
    auto font = [](const std::string& column) {
        return [column](Database& db, const std::string& text, bool updated) {
            ManagedFont record;
            record.id = "font-" + column;
            if (updated)
                db.add(record);
            (column == "notes" ? record.notes : record.displayName) = text;
            if (updated)
                db.update(record);
            else
                db.addOrUpdate(record);
            return record.key;
        };
    };
    auto tag = [](Database& db, const std::string& text, bool updated) {
        ManagedTag record(updated ? "before" : text, true, {});
        db.add(record);
        if (updated) {
            record.name = text;
            db.update(record);
        }
        return record.key;
    };
    auto family = [](Database& db, const std::string& text, bool) {
        ManagedFamily record;
        record.name = text;
        db.addOrUpdate(record);
        return record.key;
    };
    auto bookmark = [](Database& db, const std::string& text, bool updated) {
        ManagedBookmark record;
        record.id = "bookmark";
        record.path = updated ? "/before" : text;
        db.add(record);
        if (updated) {
            record.path = text;
            db.update(record);
        }
        return record.key;
    };
    const std::size_t notes = textbounds::notes, path = textbounds::path, name = textbounds::name;
    const std::vector<Case> cases = {
        {"notes that fit", "font", "notes", mixedText(notes), mixedText(notes), font("notes")},
        {"notes one beyond", "font", "notes", mixedText(notes + 1), mixedText(notes), font("notes")},
        {"notes with a three-byte code point just beyond", "font", "notes",
         std::string(notes, 'n') + euro + "tail", std::string(notes, 'n'), font("notes")},
        {"notes with a four-byte code point last within", "font", "notes",
         std::string(notes - 1, 'n') + face + "tail", std::string(notes - 1, 'n') + face, font("notes")},
        {"a name read from a file", "font", "displayName", mixedText(3 * name), mixedText(name),
         font("displayName")},
        {"a tag name", "tag", "name", std::string(path - 1, 't') + face + face, std::string(path - 1, 't') + face,
         tag},
        {"a family name, the family's key", "family", "name", "\xC3\xA9" + std::string(name, 'f'),
         "\xC3\xA9" + std::string(name - 1, 'f'), family},
        {"a bookmark's path", "bookmark", "path", "/" + std::string(2 * path, 'p'), "/" + std::string(path - 1, 'p'),
         bookmark},
    };
    for (const auto& c : cases)
        for (bool updated : {false, true}) {
            auto configuration = scratchConfiguration();
            auto db = Database::open(configuration);
            ObjectKey key = 0;
            db->write([&] { key = c.write(*db, c.text, updated); });
            const std::string stored = storedText(configuration.file, c.table, c.column, key);
            EXPECT_EQ(stored.size(), c.stored.size()) << c.what << (updated ? ", updated" : ", added");
            EXPECT_TRUE(stored == c.stored) << c.what << (updated ? ", updated" : ", added");
        }
}

// A library whose rows hold far more than their bounds, written behind the
// store's back, yet no value longer than a library may hold: a tag name of
// 3.3 MB and 50 notes of 1 MB each.
class OversizedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            auto db = Database::open(configuration);
            db->write([&] {
                ManagedTag record("Tag", true, {});
                db->add(record);
                tag = record.key;
                for (int i = 0; i < 50; ++i) {
                    ManagedFont font;
                    font.id = "font-" + std::to_string(i);
                    font.name = "Font" + std::to_string(i);
                    db->add(font);
                    db->appendToList(ManagedFont::tags, font.key, tag);
                    fonts.push_back(font.key);
                }
            });
        }
        setStoredText(configuration.file, "tag", "name", tag, tagName);
        for (ObjectKey font : fonts)
            setStoredText(configuration.file, "font", "notes", font, notes);
        db = Database::open(configuration);
    }

    // Every value the file holds is still the whole one it held.
    void expectRowsWhole(const std::string& when)
    {
        EXPECT_TRUE(storedText(configuration.file, "tag", "name", tag) == tagName) << when;
        for (ObjectKey font : fonts)
            EXPECT_TRUE(storedText(configuration.file, "font", "notes", font) == notes) << when;
    }

    DatabaseConfiguration configuration = scratchConfiguration();
    const std::string tagName = mixedText(1'500'000);
    const std::string notes = mixedText(1'000'000 / 2);
    const std::string tagNameRead = mixedText(textbounds::path);
    const std::string notesRead = mixedText(textbounds::notes);
    std::shared_ptr<Database> db;
    ObjectKey tag = 0;
    std::vector<ObjectKey> fonts;
};

// Every read that feeds a list (the sidebar's tags, the font list's records,
// a font's tags, a tag's fonts, the texts of many rows) and the read of one
// record give the cut.
TEST_F(OversizedLibrary, ReadsGiveTheCut)
{
    auto expectCut = [&](const std::vector<ManagedFont>& read, const char* what) {
        EXPECT_EQ(read.size(), fonts.size()) << what;
        for (const auto& font : read)
            EXPECT_TRUE(font.notes == notesRead) << what << ": " << font.notes.size() << " bytes";
    };
    expectCut(db->objects<ManagedFont>(), "every font");
    expectCut(db->objects<ManagedFont>(fonts), "fonts by key");
    expectCut(db->backLinks(ManagedTag::fonts, tag), "the tag's fonts");
    expectCut(LiveResults<ManagedFont>::make(db, Query<ManagedFont>{{}, {{"name", true}}})->objects(),
              "a live list of fonts");
    EXPECT_TRUE(db->object<ManagedFont>(fonts.front())->notes == notesRead) << "one font";

    auto sidebar = TagRepo(db).allTags(true);
    ASSERT_EQ(sidebar->count(), 1u);
    EXPECT_TRUE(sidebar->objects().front().name == tagNameRead) << "the sidebar's tags";
    EXPECT_TRUE(sidebar->at(0).name == tagNameRead) << "one tag";
    const auto fontTags = db->listObjects(ManagedFont::tags, fonts.front());
    ASSERT_EQ(fontTags.size(), 1u);
    EXPECT_TRUE(fontTags.front().name == tagNameRead) << "a font's tags";

    const auto texts = db->texts<ManagedFont>(fonts, {"notes", "name"});
    ASSERT_EQ(texts.size(), fonts.size());
    for (const auto& [key, values] : texts)
        EXPECT_TRUE(values.front() == notesRead) << "the texts of many fonts";

    expectRowsWhole("after the reads");
}

// Writing back records read cut, unchanged, keeps the rows whole; a user's
// edit replaces the value (cut to its bound).
TEST_F(OversizedLibrary, WritingBackTheCutKeepsTheRowsWhole)
{
    const auto read = db->objects<ManagedFont>(fonts);
    db->write([&] {
        for (auto font : read) {
            font.activated = std::chrono::system_clock::now();
            db->update(font);
        }
        db->modify<ManagedTag>(tag, [](ManagedTag& record) { record.isPinned = true; });
        for (auto font : read)
            db->addOrReplace(font);
    });
    FontRepo repo(db);
    repo.setNotes(read.front().notes, read.front().id); // an editor stores what it was shown
    expectRowsWhole("after writing back what was read");
    EXPECT_TRUE(db->object<ManagedTag>(tag)->isPinned);

    repo.setNotes("Edited", read.front().id);
    EXPECT_EQ(storedText(configuration.file, "font", "notes", fonts.front()), "Edited");
    db->write([&] { db->modify<ManagedTag>(tag, [](ManagedTag& record) { record.name = "Renamed"; }); });
    EXPECT_EQ(storedText(configuration.file, "tag", "name", tag), "Renamed");
}

// A value longer than any library may hold (textbounds::storedValueBytes),
// written behind the store's back into any column the store reads, a text, a
// text's folded copy or data, makes the opening refuse the file, naming the
// part, before anything is read or written: every read of its row would
// bring the whole value in. A value of the most bytes a library may hold
// still opens.
TEST(BoundedText, ALibraryHoldingAValueLongerThanAnyLibraryHoldsIsRefusedAtOpeningUnchanged)
{
    struct Case {
        const char* what;
        const char* sql; // sets ?1 into one row
        std::string part;
    };
    const std::vector<Case> cases = {
        {"a tag name", "UPDATE tag SET name = ?1", "its tags"},
        {"a font's notes", "UPDATE font SET notes = ?1", "its fonts"},
        {"a font name's folded copy", "UPDATE font SET \"name:folded\" = ?1", "its fonts"},
        {"a family name", "UPDATE family SET name = ?1", "its families"},
        {"a bookmark's data", "UPDATE bookmark SET data = CAST(?1 AS BLOB)", "its font locations"},
        {"a font's languages", "INSERT INTO font_language (font, language) SELECT _key, CAST(?1 AS BLOB) FROM font",
         "its fonts"},
    };
    for (const auto& c : cases)
        for (const std::size_t bytes : {textbounds::storedValueBytes, textbounds::storedValueBytes + 1}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(bytes) + " bytes");
            const auto configuration = scratchConfiguration();
            {
                auto db = Database::open(configuration);
                db->write([&] {
                    ManagedTag tag("Tag", true, {});
                    db->add(tag);
                    ManagedFamily family;
                    family.name = "Family";
                    db->addOrUpdate(family);
                    ManagedFont font;
                    font.id = "font";
                    font.name = "Font";
                    db->add(font);
                    ManagedBookmark bookmark;
                    bookmark.id = "bookmark";
                    bookmark.path = "/fonts/Font.otf";
                    db->add(bookmark);
                });
            }
            {
                sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
                auto statement = raw.prepare(c.sql);
                statement.bind(1, StoredValue(std::string(bytes, 'x')));
                statement.run();
                ASSERT_EQ(raw.changes(), 1);
            }
            // Copied from elsewhere: a file this process has not opened yet.
            DatabaseConfiguration copied;
            copied.file = makeTempDir("copied") / "library.sqlite";
            std::filesystem::copy_file(configuration.file, copied.file);
            const auto before = readFile(copied.file);
            LogLines log;
            if (bytes <= textbounds::storedValueBytes) {
                EXPECT_NO_THROW(Database::open(copied));
                continue;
            }
            try {
                Database::open(copied);
                ADD_FAILURE() << "opened";
            } catch (const Error<Database::DatabaseError>& error) {
                EXPECT_EQ(error.code, Database::DatabaseError::openFailed);
                EXPECT_NE(error.message().find("more than 4 MB in " + c.part), std::string::npos)
                    << error.message();
            }
            EXPECT_EQ(log.linesStartingWith("The library holds a value longer than the program reads").size(), 1u);
            EXPECT_TRUE(readFile(copied.file) == before) << "the file was changed";
        }
}
