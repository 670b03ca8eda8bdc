// A face's languages are kept packed, one row per face, where the other lists
// keep a row per element. The two layouts must not differ in anything a
// caller sees: the same operations on the packed list and on a list of rows
// (the features: elements of the same shape) leave the same lists, record
// the same changes, fail the same way, and the packed bytes read from a
// damaged file fail cleanly.

#include "StoreTestSupport.h"

#include "foundation/StorePredicate.h"
#include "storage/ChangeBus.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/PackedKeys.h"
#include "storage/Sqlite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace glyphora {

namespace {

using Keys = std::vector<ObjectKey>;
using DbError = Database::DatabaseError;
using glyphora::testing::failsWith;
using Op = StorePredicate::Operator;

TEST(PackedKeys, KeysComeBackInTheirOrder)
{
    const Keys cases[] = {
        {},
        {1},
        {5, 3, 5, 1}, // duplicates and any order
        {127, 128, 16383, 16384}, // one and two bytes, two and three
        {std::numeric_limits<ObjectKey>::max(), 0, 1},
    };
    for (const Keys& keys : cases) {
        const Bytes packed = packedkeys::pack(keys);
        EXPECT_EQ(packedkeys::unpack(packed), keys);
    }
    EXPECT_EQ(packedkeys::pack({1, 127, 128}).size(), 4u);
    EXPECT_THROW(packedkeys::pack({3, -1}), std::invalid_argument);
}

TEST(PackedKeys, MalformedBytesAreRefusedNotReadPast)
{
    const Bytes cases[] = {
        {0x80},                                                             // cut off
        {0x05, 0xFF, 0xFF},                                                 // cut off after a key
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},      // 2^63: above every key
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, // eleven bytes
    };
    for (const Bytes& bytes : cases)
        EXPECT_FALSE(packedkeys::unpack(bytes).has_value()) << bytes.size() << " bytes";
}

// Collects the list changes the bus hands over for one store file.
struct ListChanges {
    explicit ListChanges(const Database& db) : file(db.file())
    {
        subscription = ChangeBus::shared().subscribe([this](const ChangeSet& changes) {
            if (changes.database() == file)
                for (const auto& change : changes.listChanges())
                    seen.push_back({change.owner, change.target});
        });
    }
    std::filesystem::path file;
    std::vector<std::pair<ObjectKey, ObjectKey>> seen;
    std::shared_ptr<ChangeBus::Listener> subscription;

    std::vector<std::pair<ObjectKey, ObjectKey>> take()
    {
        auto taken = std::move(seen);
        std::sort(taken.begin(), taken.end());
        seen.clear();
        return taken;
    }
};

// The same script over a list of rows and over the packed list: what each
// step leaves, in the element names of faces f and g, and the changes it
// records (owner, element name), sorted.
template <typename Target>
struct ListScript {
    using Names = std::vector<std::string>;
    struct Step {
        Names f, g;
        std::vector<std::pair<std::string, std::string>> changes;
    };

    explicit ListScript(ListOf<ManagedFont, Target> list) : list(list) {}

    ListOf<ManagedFont, Target> list;
    std::shared_ptr<Database> db = glyphora::testing::scratchDatabase();
    std::map<std::string, ObjectKey> keys;
    std::map<ObjectKey, std::string> names;
    std::vector<Step> steps;

    ObjectKey operator[](const std::string& name) const { return keys.at(name); }

    Names namesIn(ObjectKey owner)
    {
        Names out;
        for (const Target& element : db->listObjects(list, owner))
            out.push_back(element.name);
        // The keys say the same as the objects.
        Names byKey;
        for (ObjectKey key : db->listKeys(list, owner))
            byKey.push_back(names.at(key));
        EXPECT_EQ(byKey, out);
        return out;
    }

    void run()
    {
        db->write([&] {
            for (const char* name : {"x", "y", "z"}) {
                Target target;
                target.name = name;
                keys[name] = db->add(target);
                names[keys[name]] = name;
            }
            for (const char* id : {"f", "g"}) {
                ManagedFont font;
                font.id = id;
                keys[id] = db->add(font);
            }
        });
        ListChanges recorder(*db);
        auto step = [&](const std::function<void()>& change) {
            db->write(change);
            Step done{namesIn(keys["f"]), namesIn(keys["g"]), {}};
            for (auto [owner, target] : recorder.take())
                done.changes.emplace_back(owner == keys["f"] ? "f" : "g", names.count(target) ? names[target] : "?");
            steps.push_back(std::move(done));
        };
        const ObjectKey f = keys["f"], g = keys["g"], x = keys["x"], y = keys["y"], z = keys["z"];
        step([&] { db->appendToLists(list, {{f, {x, y, x}}, {g, {z}}}); });
        step([&] { db->insertIntoList(list, f, 1, z); });
        step([&] { db->removeFromList(list, f, 0); });
        step([&] { db->removeAllFromList(list, g, z); });
        step([&] { db->appendToList(list, g, Keys{y, y, x}); });
        step([&] { db->removeFromEveryList(list, y); });
        step([&] { db->template remove<Target>(x); });
        step([&] { db->setList(list, f, Keys{z, z}); });
        step([&] { db->clearList(list, f); });
    }
};

TEST(PackedList, TheSameOperationsLeaveTheSameListsAsAListOfRows)
{
    ASSERT_TRUE(LibrarySchema::shared().classNamed("ManagedFont").list("languages")->packed);
    ASSERT_FALSE(LibrarySchema::shared().classNamed("ManagedFont").list("features")->packed);
    ListScript<ManagedFeature> rows{ManagedFont::features};
    ListScript<ManagedLanguage> packed{ManagedFont::languages};
    rows.run();
    packed.run();
    using Names = std::vector<std::string>;
    const std::vector<std::pair<Names, Names>> expected = {
        {{"x", "y", "x"}, {"z"}},
        {{"x", "z", "y", "x"}, {"z"}},
        {{"z", "y", "x"}, {"z"}},
        {{"z", "y", "x"}, {}},
        {{"z", "y", "x"}, {"y", "y", "x"}},
        {{"z", "x"}, {"x"}},
        {{"z"}, {}},
        {{"z", "z"}, {}},
        {{}, {}},
    };
    ASSERT_EQ(packed.steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(packed.steps[i].f, expected[i].first);
        EXPECT_EQ(packed.steps[i].g, expected[i].second);
        EXPECT_EQ(rows.steps[i].f, expected[i].first);
        EXPECT_EQ(rows.steps[i].g, expected[i].second);
        // Each change of an element reaches the live results, as a row's does.
        std::set<std::pair<std::string, std::string>> packedChanges(packed.steps[i].changes.begin(),
                                                                    packed.steps[i].changes.end()),
            rowChanges(rows.steps[i].changes.begin(), rows.steps[i].changes.end());
        EXPECT_EQ(packedChanges, rowChanges);
        EXPECT_FALSE(packedChanges.empty());
    }
}

TEST(PackedList, ItRefusesWhatAListOfRowsRefuses)
{
    auto db = glyphora::testing::scratchDatabase();
    ObjectKey font = 0, german = 0;
    db->write([&] {
        ManagedFont face;
        face.id = "f";
        font = db->add(face);
        ManagedLanguage language;
        language.name = "de";
        german = db->add(language);
        db->appendToList(ManagedFont::languages, font, german);
    });
    struct Case {
        const char* name;
        DbError error;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a language that is not stored", DbError::constraintViolation,
         [&] { db->appendToList(ManagedFont::languages, font, Keys{german, 9999}); }},
        {"a face that is not stored", DbError::constraintViolation,
         [&] { db->appendToList(ManagedFont::languages, 9999, german); }},
        {"beyond the end", DbError::indexOutOfRange, [&] { db->insertIntoList(ManagedFont::languages, font, 2, german); }},
        {"no element there", DbError::indexOutOfRange, [&] { db->removeFromList(ManagedFont::languages, font, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(failsWith(c.error, [&] { db->write(c.change); }));
        EXPECT_EQ(db->listKeys(ManagedFont::languages, font), Keys{german}); // nothing of the write stays
    }
    // A face that goes takes its row along.
    db->write([&] { db->remove<ManagedFont>(font); });
    sqlite::Connection raw(db->file(), sqlite::Connection::Mode::readOnly);
    EXPECT_EQ(std::get<std::int64_t>(raw.queryValue("SELECT count(*) FROM font_language")), 0);
}

TEST(PackedList, ADamagedListFailsItsReadersAndFilters)
{
    auto db = glyphora::testing::scratchDatabase();
    ObjectKey font = 0;
    db->write([&] {
        ManagedFont face;
        face.id = "f";
        font = db->add(face);
        ManagedLanguage language;
        language.name = "de";
        db->appendToList(ManagedFont::languages, font, db->add(language));
    });
    {
        // Another program writes a list cut off in the middle of a key.
        sqlite::Connection raw(db->file(), sqlite::Connection::Mode::readWriteCreate);
        auto damage = raw.prepare("UPDATE font_language SET language = ?");
        damage.bind(1, Bytes{0x01, 0x80});
        damage.run();
    }
    EXPECT_TRUE(failsWith(DbError::damaged, [&] { db->listKeys(ManagedFont::languages, font); }));
    EXPECT_TRUE(failsWith(DbError::damaged, [&] { db->listObjects(ManagedFont::languages, font); }));
    EXPECT_TRUE(failsWith(DbError::damaged, [&] { db->listKeysOf(ManagedFont::languages, Keys{font}); }));
    EXPECT_ANY_THROW(db->count<ManagedFont>(StorePredicate::any("languages.name", Op::equal, std::string("de"))));
    // Counting the damaged list fails too, rather than filtering on the keys
    // read before the damage.
    EXPECT_ANY_THROW(db->count<ManagedFont>(StorePredicate::compare("languages.@count", Op::equal, std::int64_t{0})));
    EXPECT_ANY_THROW(db->count<ManagedFont>(StorePredicate::compare("languages.@count", Op::greater, std::int64_t{0})));
}

} // namespace

} // namespace glyphora
