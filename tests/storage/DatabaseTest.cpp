#include "StoreTestSupport.h"
#include "storage/ChangeBus.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"
#include "storage/ManagedVarAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

using namespace glyphora;
using glyphora::testing::failsWith;
using glyphora::testing::scratchConfiguration;
using glyphora::testing::scratchDatabase;
using DbError = Database::DatabaseError;
using Keys = std::vector<ObjectKey>;

namespace {

ManagedFont makeFont(const std::string& id)
{
    ManagedFont font;
    font.id = id;
    font.name = id + "-PS";
    return font;
}

// Collects the change sets the bus hands over for one store file.
struct ChangeRecorder {
    explicit ChangeRecorder(const Database& db) : file(db.file())
    {
        subscription = ChangeBus::shared().subscribe([this](const ChangeSet& changes) {
            if (changes.database() == file)
                sets.push_back(changes);
        });
    }
    std::filesystem::path file;
    std::vector<ChangeSet> sets;
    std::shared_ptr<ChangeBus::Listener> subscription;
};

bool hasListChange(const ChangeSet& changes, const ChangeSet::ListChange& expected)
{
    for (const auto& change : changes.listChanges())
        if (change == expected)
            return true;
    return false;
}

} // namespace

TEST(Database, AddRefusesADuplicatePrimaryKeyAndTheWriteGoesOn)
{
    auto db = scratchDatabase();
    db->write([&] {
        auto first = makeFont("a");
        db->add(first);
        auto duplicate = makeFont("a");
        EXPECT_TRUE(failsWith(DbError::constraintViolation, [&] { db->add(duplicate); }));
        auto other = makeFont("b");
        db->add(other);
    });
    EXPECT_EQ(db->count<ManagedFont>(), 2);
}

// The objects of keys come in the keys' order, whole, as often as a key is
// given; keys without an object are skipped.
TEST(Database, ObjectsOfKeysFollowTheKeysAndRepeatAKeyGivenTwice)
{
    auto db = scratchDatabase();
    ManagedFont a = makeFont("a"), b = makeFont("b");
    a.notes = "notes of a";
    b.designer = "designer of b";
    db->write([&] {
        db->add(a);
        db->add(b);
    });
    const auto fonts = db->objects<ManagedFont>({b.key, 987654, a.key, b.key, a.key});
    ASSERT_EQ(fonts.size(), 4u);
    const std::vector<std::pair<const ManagedFont*, const ManagedFont*>> expected{
        {&fonts[0], &b}, {&fonts[1], &a}, {&fonts[2], &b}, {&fonts[3], &a}};
    for (const auto& [got, want] : expected) {
        EXPECT_EQ(got->key, want->key);
        EXPECT_EQ(got->id, want->id);
        EXPECT_EQ(got->name, want->name);
        EXPECT_EQ(got->notes, want->notes);
        EXPECT_EQ(got->designer, want->designer);
    }
    EXPECT_TRUE(db->objects<ManagedFont>(Keys{}).empty());
}

TEST(Database, AddOrUpdateWritesIntoTheObjectWithThePrimaryKey)
{
    auto db = scratchDatabase();
    auto font = makeFont("a");
    font.notes = "old";
    db->write([&] { db->add(font); });

    auto changed = makeFont("a");
    changed.notes = "new";
    db->write([&] { EXPECT_EQ(db->addOrUpdate(changed), font.key); });
    EXPECT_EQ(changed.key, font.key);
    EXPECT_EQ(db->object<ManagedFont>(font.key)->notes, "new");

    auto fresh = makeFont("b");
    db->write([&] { db->addOrUpdate(fresh); });
    EXPECT_NE(fresh.key, font.key);
    EXPECT_EQ(db->count<ManagedFont>(), 2);

    ManagedVarAxis axis{0, 0x77676874, "Weight"};
    db->write([&] { db->addOrUpdate(axis); });
    ManagedVarAxis renamed{0, 0x77676874, "Poids"};
    db->write([&] { db->addOrUpdate(renamed); });
    EXPECT_EQ(renamed.key, axis.key);
    EXPECT_EQ(db->objectForPrimaryKey<ManagedVarAxis>(std::int64_t{0x77676874})->name, "Poids");
}

TEST(Database, AddOrReplaceKeepsTheKeyAndOverwritesPropertiesAndLists)
{
    auto db = scratchDatabase();
    ManagedTag tag("t", true, {});
    ManagedFont font = makeFont("f");
    ManagedMissing missing;
    missing.name = "F//1";
    missing.family = "Family";
    missing.notes = "notes";
    db->write([&] {
        db->add(tag);
        db->add(font);
        db->add(missing);
        db->appendToList(ManagedMissing::tags, missing.key, tag.key);
    });

    ManagedMissing replacement;
    replacement.name = "F//1";
    db->write([&] { db->addOrReplace(replacement); });
    EXPECT_EQ(replacement.key, missing.key);
    auto stored = db->object<ManagedMissing>(missing.key);
    EXPECT_FALSE(stored->family);
    EXPECT_EQ(stored->notes, "");
    EXPECT_TRUE(db->listKeys(ManagedMissing::tags, missing.key).empty());
    EXPECT_EQ(db->count<ManagedMissing>(), 1);
}

TEST(Database, UpdateAndModifyNeedAStoredObject)
{
    auto db = scratchDatabase();
    auto font = makeFont("a");
    db->write([&] { db->add(font); });
    db->write([&] {
        EXPECT_TRUE(db->modify<ManagedFont>(font.key, [](ManagedFont& f) { f.notes = "x"; }));
        EXPECT_FALSE(db->modify<ManagedFont>(font.key + 100, [](ManagedFont& f) { f.notes = "x"; }));
        auto ghost = makeFont("ghost");
        ghost.key = font.key + 100;
        EXPECT_TRUE(failsWith(DbError::objectNotFound, [&] { db->update(ghost); }));
    });
    EXPECT_EQ(db->object<ManagedFont>(font.key)->notes, "x");
    EXPECT_FALSE(db->object<ManagedFont>(font.key + 100));
    EXPECT_FALSE(db->objectForPrimaryKey<ManagedFont>(std::string("ghost")));
}

// An optional date set to 1970-01-01 is a date, not its absence, in both directions.
TEST(Database, UpdateTellsAnAbsentDateFromTheEpoch)
{
    auto db = scratchDatabase();
    auto font = makeFont("a");
    db->write([&] { db->add(font); });
    for (std::optional<Date> value : {std::optional<Date>(Date()), std::optional<Date>()}) {
        db->write([&] { db->modify<ManagedFont>(font.key, [&](ManagedFont& f) { f.activated = value; }); });
        EXPECT_EQ(db->object<ManagedFont>(font.key)->activated, value);
    }
}

TEST(Database, LinksAndListsOnlyReachStoredObjects)
{
    auto db = scratchDatabase();
    auto font = makeFont("a");
    db->write([&] { db->add(font); });
    db->write([&] {
        auto linked = makeFont("b");
        linked.family = 999; // no such family
        EXPECT_TRUE(failsWith(DbError::constraintViolation, [&] { db->add(linked); }));
        ManagedTag unsaved("t", true, {});
        EXPECT_TRUE(failsWith(DbError::constraintViolation,
                              [&] { db->appendToList(ManagedFont::tags, font.key, unsaved.key); }));
    });
    EXPECT_EQ(db->count<ManagedFont>(), 1);
    EXPECT_TRUE(db->listKeys(ManagedFont::tags, font.key).empty());
}

// Appending to many lists at once ends as appending to each in turn, both when
// every element is stored and when one in the middle of a long run is not:
// a twin library that appends one list after the other is the reference.
TEST(Database, AppendingToManyListsIsAppendingToEachInTurn)
{
    constexpr ObjectKey notStored = 99999;
    for (const bool withFailure : {false, true}) {
        SCOPED_TRACE(withFailure ? "an element is not stored" : "all elements stored");
        struct Library {
            std::shared_ptr<Database> db = scratchDatabase();
            Keys fonts, tags;
            ChangeRecorder recorder{*db};
        };
        Library batched, oneByOne;
        std::vector<Database::ListAppend> appends;
        for (Library* library : {&batched, &oneByOne}) {
            library->db->write([&] {
                for (int i = 0; i < 5; ++i) {
                    ManagedTag tag("t" + std::to_string(i), true, {});
                    library->tags.push_back(library->db->add(tag));
                }
                for (int i = 0; i < 4; ++i) {
                    auto font = makeFont("f" + std::to_string(i));
                    library->fonts.push_back(library->db->add(font));
                }
                library->db->appendToList(ManagedFont::tags, library->fonts[0], library->tags[0]);
            });
            library->recorder.sets.clear();
        }
        const Keys& tags = batched.tags;
        const Keys& fonts = batched.fonts;
        Keys longRun, otherRun;
        for (int i = 0; i < 150; ++i)
            longRun.push_back(tags[static_cast<std::size_t>(i % 3)]); // duplicates stay
        for (int i = 0; i < 140; ++i)
            otherRun.push_back(tags[static_cast<std::size_t>(4 - i % 2)]);
        if (withFailure)
            otherRun[50] = notStored; // in the middle of the second run of rows
        appends = {{fonts[0], {tags[1], tags[2]}}, {fonts[1], longRun}, {fonts[2], {}}, {fonts[0], {tags[3]}},
                   {fonts[3], otherRun}};

        batched.db->write([&] {
            if (withFailure)
                EXPECT_TRUE(failsWith(DbError::constraintViolation,
                                      [&] { batched.db->appendToLists(ManagedFont::tags, appends); }));
            else
                batched.db->appendToLists(ManagedFont::tags, appends);
        });
        oneByOne.db->write([&] {
            try {
                for (const auto& append : appends)
                    oneByOne.db->appendToList(ManagedFont::tags, append.owner, append.targets);
            } catch (const Error<DbError>& error) {
                EXPECT_EQ(error.code, DbError::constraintViolation);
            }
        });

        for (ObjectKey font : fonts)
            EXPECT_EQ(batched.db->listKeys(ManagedFont::tags, font), oneByOne.db->listKeys(ManagedFont::tags, font));
        EXPECT_EQ(batched.db->listKeys(ManagedFont::tags, fonts[0]), (Keys{tags[0], tags[1], tags[2], tags[3]}));
        EXPECT_EQ(batched.db->listKeys(ManagedFont::tags, fonts[1]), longRun);
        EXPECT_EQ(batched.db->listKeys(ManagedFont::tags, fonts[3]).size(), withFailure ? 50u : 140u);
        ASSERT_EQ(batched.recorder.sets.size(), 1u);
        ASSERT_EQ(oneByOne.recorder.sets.size(), 1u);
        EXPECT_EQ(batched.recorder.sets[0].listChanges(), oneByOne.recorder.sets[0].listChanges());
        EXPECT_EQ(batched.recorder.sets[0].changes<ManagedFont>(), oneByOne.recorder.sets[0].changes<ManagedFont>());
        // The elements took positions after those already in the list.
        batched.db->write([&] { batched.db->insertIntoList(ManagedFont::tags, fonts[0], 1, tags[4]); });
        EXPECT_EQ(batched.db->listKeys(ManagedFont::tags, fonts[0]),
                  (Keys{tags[0], tags[4], tags[1], tags[2], tags[3]}));
    }
}

// --- Transactions

TEST(Database, ChangesNeedAWriteTransaction)
{
    auto db = scratchDatabase();
    auto font = makeFont("a");
    EXPECT_TRUE(failsWith(DbError::notInWriteTransaction, [&] { db->add(font); }));
    EXPECT_TRUE(failsWith(DbError::notInWriteTransaction, [&] { db->remove<ManagedFont>(1); }));
    EXPECT_TRUE(failsWith(DbError::notInWriteTransaction, [&] { db->clearList(ManagedFont::tags, 1); }));
    EXPECT_FALSE(db->isInWriteTransaction());
}

TEST(Database, AWriteInsideAWriteOfTheSameThreadIsRefused)
{
    auto db = scratchDatabase();
    auto sameThread = Database::open(db->configuration());
    EXPECT_EQ(sameThread, db);
    db->write([&] {
        EXPECT_TRUE(db->isInWriteTransaction());
        auto font = makeFont("outer");
        db->add(font);
        EXPECT_TRUE(failsWith(DbError::recursiveWrite, [&] { sameThread->write([&] {}); }));
        // The outer write is untouched by the refused one.
        auto other = makeFont("after");
        db->add(other);
    });
    EXPECT_EQ(db->count<ManagedFont>(), 2);
}

TEST(Database, ReadsInsideAWriteSeeItsOwnChanges)
{
    auto db = scratchDatabase();
    db->write([&] {
        auto font = makeFont("a");
        db->add(font);
        EXPECT_EQ(db->count<ManagedFont>(), 1);
        EXPECT_TRUE(db->objectForPrimaryKey<ManagedFont>(std::string("a")));
    });
}

TEST(Database, CommitHandsOverExactlyTheChangesMade)
{
    auto db = scratchDatabase();
    ManagedFamily family;
    family.name = "F";
    ManagedTag tag("t", true, {}), doomedTag("d", true, {});
    auto kept = makeFont("kept"), edited = makeFont("edited"), doomed = makeFont("doomed");
    db->write([&] {
        db->add(family);
        db->add(tag);
        db->add(doomedTag);
        for (ManagedFont* f : {&kept, &edited, &doomed}) {
            f->family = family.key;
            db->add(*f);
        }
        db->appendToList(ManagedFont::tags, doomed.key, tag.key);
        db->appendToList(ManagedFont::tags, kept.key, doomedTag.key);
    });

    ChangeRecorder recorder(*db);
    ManagedTag added("new", true, {});
    auto addedFont = makeFont("added"), transient = makeFont("transient");
    db->write([&] {
        db->add(added);
        db->add(addedFont);
        db->appendToList(ManagedFont::tags, addedFont.key, added.key);
        db->modify<ManagedFont>(edited.key, [](ManagedFont& f) { f.notes = "changed"; });
        db->remove<ManagedFont>(doomed.key);
        db->remove<ManagedTag>(doomedTag.key);
        db->add(transient);
        db->remove<ManagedFont>(transient.key);
        // Writing what is already stored is no change.
        db->update(*db->object<ManagedFont>(kept.key));
        auto same = *db->object<ManagedFamily>(family.key);
        db->addOrUpdate(same);
    });

    ASSERT_EQ(recorder.sets.size(), 1u);
    const ChangeSet& changes = recorder.sets.front();
    EXPECT_EQ(changes.database(), db->file());
    // kept lost its tag when the tag was deleted: a list change, so kept is modified.
    EXPECT_EQ(changes.changes<ManagedFont>(),
              (ChangeSet::ClassChanges{{addedFont.key}, {kept.key, edited.key}, {doomed.key}}));
    EXPECT_EQ(changes.changes<ManagedTag>(), (ChangeSet::ClassChanges{{added.key}, {}, {doomedTag.key}}));
    EXPECT_TRUE(changes.changes<ManagedFamily>().isEmpty());
    EXPECT_TRUE(changes.changes<ManagedBookmark>().isEmpty());
    // The font the write added is reported as added: its list's elements are not listed.
    EXPECT_FALSE(hasListChange(changes, {"ManagedFont", "tags", addedFont.key, added.key}));
    EXPECT_TRUE(hasListChange(changes, {"ManagedFont", "tags", doomed.key, tag.key}));
    EXPECT_TRUE(hasListChange(changes, {"ManagedFont", "tags", kept.key, doomedTag.key}));
}

// A write that changes the lists of objects it inserted records those
// objects once, as insertions, and each element only for objects stored
// before it; an element inserted into the middle of such a list moves those
// after it, each reported once. What a list holds is the same either way.
TEST(Database, ListElementsAreRecordedForObjectsStoredBeforeTheWrite)
{
    auto db = scratchDatabase();
    ManagedTag a("a", true, {}), b("b", true, {}), c("c", true, {});
    auto earlier = makeFont("earlier");
    db->write([&] {
        for (ManagedTag* tag : {&a, &b, &c})
            db->add(*tag);
        db->add(earlier);
        db->appendToList(ManagedFont::tags, earlier.key, Keys{a.key, b.key});
    });

    ChangeRecorder recorder(*db);
    auto fresh = makeFont("fresh"), single = makeFont("single");
    db->write([&] {
        db->add(fresh);
        db->add(single);
        db->appendToLists(ManagedFont::tags, {{fresh.key, {a.key, b.key, a.key}}, {earlier.key, {c.key}}});
        db->appendToList(ManagedFont::tags, single.key, Keys{c.key});
        db->insertIntoList(ManagedFont::tags, fresh.key, 0, c.key);
    });
    ASSERT_EQ(recorder.sets.size(), 1u);
    const ChangeSet& changes = recorder.sets.front();
    EXPECT_EQ(changes.changes<ManagedFont>(), (ChangeSet::ClassChanges{{fresh.key, single.key}, {earlier.key}, {}}));
    EXPECT_EQ(changes.listChanges(),
              (std::vector<ChangeSet::ListChange>{{"ManagedFont", "tags", earlier.key, c.key}}));
    EXPECT_EQ(db->listKeys(ManagedFont::tags, fresh.key), (Keys{c.key, a.key, b.key, a.key}));
    EXPECT_EQ(db->listKeys(ManagedFont::tags, earlier.key), (Keys{a.key, b.key, c.key}));
    EXPECT_EQ(db->listKeys(ManagedFont::tags, single.key), Keys{c.key});

    // In a later write the same font is one stored before it: each element counts.
    recorder.sets.clear();
    db->write([&] {
        db->insertIntoList(ManagedFont::tags, fresh.key, 1, b.key);
        db->appendToList(ManagedFont::tags, fresh.key, Keys{c.key});
    });
    ASSERT_EQ(recorder.sets.size(), 1u);
    EXPECT_EQ(recorder.sets[0].changes<ManagedFont>(), (ChangeSet::ClassChanges{{}, {fresh.key}, {}}));
    EXPECT_EQ(recorder.sets[0].listChanges().size(), 5u); // three moved, two added
    EXPECT_TRUE(hasListChange(recorder.sets[0], {"ManagedFont", "tags", fresh.key, c.key}));
    EXPECT_EQ(db->listKeys(ManagedFont::tags, fresh.key), (Keys{c.key, b.key, a.key, b.key, a.key, c.key}));
}

TEST(Database, ClearedLinksCountAsModifications)
{
    auto db = scratchDatabase();
    ManagedFamily family;
    family.name = "F";
    ManagedTag parent("p", true, {});
    auto inFamily = makeFont("in"), outside = makeFont("out");
    db->write([&] {
        db->add(family);
        db->add(parent);
        ManagedTag child("p/c", true, parent.key);
        db->add(child);
        inFamily.family = family.key;
        db->add(inFamily);
        db->add(outside);
    });
    ChangeRecorder recorder(*db);
    db->write([&] {
        db->remove<ManagedFamily>(family.key);
        db->remove<ManagedTag>(parent.key);
    });
    ASSERT_EQ(recorder.sets.size(), 1u);
    EXPECT_EQ(recorder.sets[0].changes<ManagedFont>().modifications, Keys{inFamily.key});
    EXPECT_EQ(recorder.sets[0].changes<ManagedFamily>().deletions, Keys{family.key});
    EXPECT_EQ(recorder.sets[0].changes<ManagedTag>().deletions, Keys{parent.key});
    EXPECT_EQ(recorder.sets[0].changes<ManagedTag>().modifications, Keys{parent.key + 1}); // the child
}

TEST(Database, RolledBackWritesKeepNothingAndPostNothing)
{
    auto db = scratchDatabase();
    auto font = makeFont("a");
    db->write([&] { db->add(font); });
    ChangeRecorder recorder(*db);

    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"the body throws",
         [&] {
             EXPECT_THROW(db->write([&] {
                 db->modify<ManagedFont>(font.key, [](ManagedFont& f) { f.notes = "lost"; });
                 auto other = makeFont("b");
                 db->add(other);
                 throw std::runtime_error("stop");
             }),
                          std::runtime_error);
         }},
        {"cancelled",
         [&] {
             db->write([&] {
                 db->modify<ManagedFont>(font.key, [](ManagedFont& f) { f.notes = "lost"; });
                 db->cancelWrite();
                 EXPECT_FALSE(db->isInWriteTransaction());
                 auto other = makeFont("b");
                 EXPECT_TRUE(failsWith(DbError::notInWriteTransaction, [&] { db->add(other); }));
             });
         }},
        {"nothing written", [&] { db->write([] {}); }},
        {"only reads", [&] { db->write([&] { db->count<ManagedFont>(); }); }},
    };
    for (const auto& c : cases) {
        c.write();
        EXPECT_EQ(db->count<ManagedFont>(), 1) << c.what;
        EXPECT_EQ(db->object<ManagedFont>(font.key)->notes, "") << c.what;
        EXPECT_TRUE(recorder.sets.empty()) << c.what;
        EXPECT_FALSE(db->isInWriteTransaction()) << c.what;
    }
}

// A statement that fails inside a write is undone by SQLite; what it had
// reported must not reach the change set of the write that goes on.
TEST(Database, AFailedStatementLeavesNoTraceInTheChangeSet)
{
    auto db = scratchDatabase();
    ManagedTag tag("t", true, {});
    auto a = makeFont("a"), b = makeFont("b");
    db->write([&] {
        db->add(tag);
        db->add(a);
        db->add(b);
    });
    ChangeRecorder recorder(*db);
    db->write([&] {
        // The second element does not exist: the whole append fails.
        EXPECT_TRUE(failsWith(DbError::constraintViolation,
                              [&] { db->appendToList(ManagedFont::tags, a.key, Keys{tag.key, 12345}); }));
        db->modify<ManagedFont>(b.key, [](ManagedFont& f) { f.notes = "x"; });
    });
    ASSERT_EQ(recorder.sets.size(), 1u);
    // The element appended before the failing one stays: each element is one
    // statement. The failing one was inserted, reported, then undone by SQLite.
    EXPECT_EQ(db->listKeys(ManagedFont::tags, a.key), Keys{tag.key});
    EXPECT_EQ(recorder.sets[0].listChanges(),
              (std::vector<ChangeSet::ListChange>{{"ManagedFont", "tags", a.key, tag.key}}));
    EXPECT_EQ(recorder.sets[0].changes<ManagedFont>().modifications, (Keys{a.key, b.key}));
}

// A connection reports the list elements that its writes move or remove from
// its very first write, also on a thread that opened the file after the
// file's schema was already known to the process.
TEST(Database, TheFirstWriteOfAnotherThreadsConnectionReportsTheListElementsItRemoves)
{
    auto db = scratchDatabase();
    ManagedTag gone("gone", false, {});
    auto font = makeFont("f");
    db->write([&] {
        db->add(gone);
        db->add(font);
        db->appendToList(ManagedFont::tags, font.key, {gone.key});
    });
    ChangeRecorder recorder(*db);
    std::thread([&, configuration = db->configuration()] {
        auto own = Database::open(configuration);
        own->write([&] { own->removeFromEveryList(ManagedFont::tags, gone.key); });
    }).join();
    EXPECT_TRUE(db->listKeys(ManagedFont::tags, font.key).empty());
    ASSERT_EQ(recorder.sets.size(), 1u);
    EXPECT_EQ(recorder.sets[0].listChanges(),
              (std::vector<ChangeSet::ListChange>{{"ManagedFont", "tags", font.key, gone.key}}));
}

TEST(Database, RemovingFromEveryListTakesEachOccurrenceFromEveryOwnerAndReportsIt)
{
    auto db = scratchDatabase();
    ManagedTag gone("gone", false, {}), other("other", false, {});
    auto twice = makeFont("twice"), once = makeFont("once"), without = makeFont("without");
    db->write([&] {
        db->add(gone);
        db->add(other);
        for (ManagedFont* f : {&twice, &once, &without})
            db->add(*f);
        db->appendToList(ManagedFont::tags, twice.key, {gone.key, other.key, gone.key});
        db->appendToList(ManagedFont::tags, once.key, {other.key, gone.key});
        db->appendToList(ManagedFont::tags, without.key, {other.key});
    });

    ChangeRecorder recorder(*db);
    db->write([&] { db->removeFromEveryList(ManagedFont::tags, gone.key); });
    EXPECT_EQ(db->listKeys(ManagedFont::tags, twice.key), Keys{other.key});
    EXPECT_EQ(db->listKeys(ManagedFont::tags, once.key), Keys{other.key});
    EXPECT_EQ(db->listKeys(ManagedFont::tags, without.key), Keys{other.key});
    EXPECT_TRUE(db->isValid<ManagedTag>(gone.key)) << "only the list elements go";
    // Elements appended afterwards still come last.
    db->write([&] { db->appendToList(ManagedFont::tags, once.key, gone.key); });
    EXPECT_EQ(db->listKeys(ManagedFont::tags, once.key), (Keys{other.key, gone.key}));

    ASSERT_GE(recorder.sets.size(), 1u);
    const ChangeSet& changes = recorder.sets.front();
    EXPECT_EQ(changes.changes<ManagedFont>(), (ChangeSet::ClassChanges{{}, {twice.key, once.key}, {}}));
    EXPECT_EQ(changes.listChanges().size(), 3u);
    EXPECT_TRUE(hasListChange(changes, {"ManagedFont", "tags", twice.key, gone.key}));
    EXPECT_TRUE(hasListChange(changes, {"ManagedFont", "tags", once.key, gone.key}));
    EXPECT_TRUE(changes.changes<ManagedTag>().isEmpty());
}

TEST(Database, AListenerThatThrowsDoesNotFailTheWriteOrSilenceOthers)
{
    glyphora::testing::LogLines log;
    auto db = scratchDatabase();
    auto throwing = ChangeBus::shared().subscribe([](const ChangeSet&) { throw std::runtime_error("listener"); });
    ChangeRecorder recorder(*db);
    auto font = makeFont("a");
    EXPECT_NO_THROW(db->write([&] { db->add(font); }));
    EXPECT_EQ(recorder.sets.size(), 1u);
    EXPECT_EQ(db->count<ManagedFont>(), 1);
    auto logged = log.linesStartingWith("Change listener failed");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].level, glyphora::testing::LogLines::Level::error);
    EXPECT_EQ(logged[0].items.back(), "listener");
}

// What a write announces after its commit (the ids of the fonts it removed)
// goes out only when the write committed, once it is visible to every reader,
// and never for a write that rolled back.
TEST(Database, ActionsAfterACommitRunOnlyWhenTheWriteCommits)
{
    struct Observed {
        bool ran = false;
        bool inWrite = true;
        std::int64_t seenByAnotherConnection = -1;
        std::size_t changeSetsPosted = 0;
    };
    struct Case {
        const char* what;
        bool commits;
        std::function<void(Database&, ObjectKey, const std::function<void()>&)> write;
    };
    const Case cases[] = {
        {"committed", true,
         [](Database& db, ObjectKey key, const std::function<void()>& announce) {
             db.write([&] {
                 db.remove<ManagedFont>(key);
                 db.afterCommit(announce);
             });
         }},
        {"added before the change it announces", true,
         [](Database& db, ObjectKey key, const std::function<void()>& announce) {
             db.write([&] {
                 db.afterCommit(announce);
                 db.remove<ManagedFont>(key);
             });
         }},
        {"the body throws", false,
         [](Database& db, ObjectKey key, const std::function<void()>& announce) {
             EXPECT_THROW(db.write([&] {
                 db.remove<ManagedFont>(key);
                 db.afterCommit(announce);
                 throw std::runtime_error("stop");
             }),
                          std::runtime_error);
         }},
        {"cancelled", false,
         [](Database& db, ObjectKey key, const std::function<void()>& announce) {
             db.write([&] {
                 db.remove<ManagedFont>(key);
                 db.afterCommit(announce);
                 db.cancelWrite();
             });
         }},
        {"a statement of the write fails", false,
         [](Database& db, ObjectKey key, const std::function<void()>& announce) {
             // A write that ends with a failing statement is rolled back as a whole.
             EXPECT_TRUE(failsWith(DbError::constraintViolation, [&] {
                 db.write([&] {
                     db.remove<ManagedFont>(key);
                     db.afterCommit(announce);
                     auto duplicate = makeFont("b");
                     db.add(duplicate);
                 });
             }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = scratchDatabase();
        auto a = makeFont("a"), b = makeFont("b");
        db->write([&] {
            db->add(a);
            db->add(b);
        });
        ChangeRecorder recorder(*db);
        Observed observed;
        const auto configuration = db->configuration();
        auto announce = [&] {
            observed.ran = true;
            observed.inWrite = db->isInWriteTransaction();
            observed.changeSetsPosted = recorder.sets.size();
            observed.seenByAnotherConnection = std::async(std::launch::async, [&] {
                return Database::open(configuration)->count<ManagedFont>();
            }).get();
        };
        c.write(*db, a.key, announce);
        EXPECT_EQ(observed.ran, c.commits);
        if (c.commits) {
            EXPECT_FALSE(observed.inWrite);
            EXPECT_EQ(observed.seenByAnotherConnection, 1);
            EXPECT_EQ(observed.changeSetsPosted, 1u);
        }
        EXPECT_EQ(db->count<ManagedFont>(), c.commits ? 1 : 2);
        // Nothing of a rolled-back write is left over for the next one.
        observed = {};
        db->write([&] { db->modify<ManagedFont>(b.key, [](ManagedFont& f) { f.notes = "next"; }); });
        EXPECT_FALSE(observed.ran);
    }
}

TEST(Database, ActionsAfterACommitMayWriteAndAFailingOneStopsNoOther)
{
    glyphora::testing::LogLines log;
    auto db = scratchDatabase();
    auto a = makeFont("a");
    std::vector<std::string> ran;
    db->write([&] {
        db->add(a);
        db->afterCommit([&] {
            ran.push_back("first");
            // The transaction has ended: the action may write, and announce after that write.
            db->write([&] {
                db->modify<ManagedFont>(a.key, [](ManagedFont& f) { f.notes = "by the action"; });
                db->afterCommit([&] { ran.push_back("nested"); });
            });
        });
        db->afterCommit([] { throw std::runtime_error("announcement failed"); });
        db->afterCommit([&] { ran.push_back("last"); });
    });
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "nested", "last"}));
    EXPECT_EQ(db->object<ManagedFont>(a.key)->notes, "by the action");
    auto logged = log.linesStartingWith("An action after a commit failed");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].items.back(), "announcement failed");
    EXPECT_TRUE(failsWith(DbError::notInWriteTransaction, [&] { db->afterCommit([] {}); }));
}

TEST(Database, ListenersLiveAsLongAsTheirSubscription)
{
    auto db = scratchDatabase();
    int calls = 0;
    auto subscription = ChangeBus::shared().subscribe([&](const ChangeSet&) { ++calls; });
    auto first = makeFont("a"), second = makeFont("b");
    db->write([&] { db->add(first); });
    subscription.reset();
    db->write([&] { db->add(second); });
    EXPECT_EQ(calls, 1);
}

// --- Threads

TEST(Database, AnInstanceBelongsToTheThreadThatOpenedIt)
{
    auto db = scratchDatabase();
    auto configuration = db->configuration();
    auto font = makeFont("a");
    ManagedTag tag;
    tag.name = "t";
    db->write([&] {
        db->add(font);
        db->add(tag);
        db->appendToList(ManagedFont::tags, font.key, tag.key);
    });
    // Every way in refuses another thread, reads included: each reaches the
    // connection by its own statement.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"count", [&] { db->count<ManagedFont>(); }},
        {"object", [&] { db->object<ManagedFont>(font.key); }},
        {"isValid", [&] { db->isValid<ManagedFont>(font.key); }},
        {"objects", [&] { db->objects<ManagedFont>(); }},
        {"objects by key", [&] { db->objects<ManagedFont>(Keys {font.key}); }},
        {"texts", [&] { db->texts<ManagedFont>({font.key}, {"name"}); }},
        {"keys", [&] { db->keys<ManagedFont>(); }},
        {"objectForPrimaryKey", [&] { db->objectForPrimaryKey<ManagedFont>(std::string("a")); }},
        {"keysForPrimaryKeys", [&] { db->keysForPrimaryKeys<ManagedFont>({"a"}); }},
        {"keysMatchingEach", [&] { db->keysMatchingEach<ManagedFont>({font.key}, {StorePredicate {}}); }},
        {"storedNumber", [&] { db->storedNumber("n"); }},
        {"listKeys", [&] { db->listKeys(ManagedFont::tags, font.key); }},
        {"listKeysOf", [&] { db->listKeysOf(ManagedFont::tags, {font.key}); }},
        {"listHolderCounts", [&] { db->listHolderCounts(ManagedFont::tags, {font.key}, {tag.key}); }},
        {"backLinks", [&] { db->backLinks(ManagedTag::fonts, tag.key); }},
        {"backLinkKeysOf", [&] { db->backLinkKeysOf(ManagedTag::fonts, {tag.key}); }},
        {"danglingBackLinkCount", [&] { db->danglingBackLinkCount(ManagedTag::fonts, tag.key); }},
        {"refresh", [&] { db->refresh(); }},
    };
    bool bodyRan = false;
    auto result = std::async(std::launch::async, [&] {
        for (const auto& [name, call] : calls)
            EXPECT_TRUE(failsWith(DbError::wrongThread, call)) << name;
        // A write is refused before its body runs.
        EXPECT_TRUE(failsWith(DbError::wrongThread, [&] { db->write([&] { bodyRan = true; }); }));
        auto own = Database::open(configuration);
        EXPECT_NE(own, db);
        EXPECT_EQ(own->count<ManagedFont>(), 1);
    });
    result.get();
    EXPECT_FALSE(bodyRan);
}

TEST(Database, OtherThreadsSeeAWriteOnlyWhenItCommits)
{
    auto db = scratchDatabase();
    auto configuration = db->configuration();
    std::promise<void> added, looked, committed;
    std::promise<std::int64_t> countDuring, countAfter;
    std::thread reader([&] {
        auto own = Database::open(configuration);
        added.get_future().wait();
        countDuring.set_value(own->count<ManagedFont>());
        looked.set_value();
        committed.get_future().wait();
        countAfter.set_value(own->count<ManagedFont>());
    });
    auto done = looked.get_future();
    db->write([&] {
        auto font = makeFont("a");
        db->add(font);
        added.set_value();
        done.wait();
    });
    committed.set_value();
    reader.join();
    EXPECT_EQ(countDuring.get_future().get(), 0);
    EXPECT_EQ(countAfter.get_future().get(), 1);
}

TEST(Database, AWriteWaitingForAnotherThreadsWriteFailsAsBusyAfterTheTimeout)
{
    auto configuration = scratchConfiguration();
    configuration.busyTimeout = std::chrono::milliseconds(50);
    auto db = Database::open(configuration);
    std::promise<void> inside, tried;
    std::thread other([&] {
        auto own = Database::open(configuration);
        inside.get_future().wait();
        EXPECT_TRUE(failsWith(DbError::busy, [&] { own->write([] {}); }));
        tried.set_value();
    });
    auto triedFuture = tried.get_future();
    db->write([&] {
        auto font = makeFont("a");
        db->add(font);
        inside.set_value();
        triedFuture.wait();
    });
    other.join();
    EXPECT_EQ(db->count<ManagedFont>(), 1);
}

TEST(Database, CommittedChangesAreHandedOverOnTheWritingThread)
{
    auto db = scratchDatabase();
    auto configuration = db->configuration();
    std::thread::id deliveredOn;
    auto subscription = ChangeBus::shared().subscribe([&](const ChangeSet&) { deliveredOn = std::this_thread::get_id(); });
    std::thread::id writer;
    std::thread([&] {
        writer = std::this_thread::get_id();
        auto own = Database::open(configuration);
        auto font = makeFont("a");
        own->write([&] { own->add(font); });
    }).join();
    EXPECT_EQ(deliveredOn, writer);
}

TEST(Database, OneInstancePerFileAndThreadWhateverPathNamesTheFile)
{
    auto configuration = scratchConfiguration();
    auto db = Database::open(configuration);
    auto link = configuration.file.parent_path() / "link";
    std::filesystem::create_directory_symlink(configuration.file.parent_path(), link);
    DatabaseConfiguration other = configuration;
    other.file = link / ".." / configuration.file.parent_path().filename() / "." / configuration.file.filename();
    EXPECT_EQ(Database::open(other), db);
    other.file = link / configuration.file.filename();
    auto throughLink = Database::open(other);
    EXPECT_EQ(throughLink, db);
    db->write([&] { EXPECT_TRUE(failsWith(DbError::recursiveWrite, [&] { throughLink->write([] {}); })); });
}

// Many rows found in the order of an index come from a walk of that index,
// which an instance keeps between reads: every commit, its own or another
// instance's, must show in the next read, and a read inside a write must see
// the write's own changes, which are not committed yet.
TEST(Database, AKeptWalkOfAnOrderFollowsEveryChangeOfTheFile)
{
    auto db = scratchDatabase();
    constexpr int fontCount = 600; // enough rows found for the walk
    std::vector<ObjectKey> fonts;
    db->write([&] {
        for (int n = 0; n < fontCount; ++n) {
            auto font = makeFont("f" + std::to_string(n));
            // Names in another order than the keys.
            font.name = "n" + std::to_string((n * 7) % fontCount + 1000);
            db->add(font);
            fonts.push_back(font.key);
        }
    });
    const Query<ManagedFont> byName{StorePredicate::compare("notes", StorePredicate::Operator::equal, ""),
                                    {{"name", true}}};
    auto expected = [&] {
        std::vector<std::pair<std::string, ObjectKey>> named;
        for (const auto& font : db->objects<ManagedFont>())
            named.emplace_back(font.name, font.key);
        std::sort(named.begin(), named.end());
        Keys keys;
        for (const auto& [name, key] : named)
            keys.push_back(key);
        return keys;
    };
    auto rename = [](Database& in, ObjectKey key, const std::string& name) {
        in.modify<ManagedFont>(key, [&](ManagedFont& font) { font.name = name; });
    };
    ASSERT_EQ(db->keys(byName), expected());
    EXPECT_EQ(db->keys(byName), expected()); // read again, unchanged

    db->write([&] { rename(*db, fonts[10], "a first"); });
    EXPECT_EQ(db->keys(byName).front(), fonts[10]);
    EXPECT_EQ(db->keys(byName), expected());

    std::thread other([&, configuration = db->configuration(), key = fonts[20]] {
        auto own = Database::open(configuration);
        own->write([&] { rename(*own, key, "z last"); });
    });
    other.join();
    EXPECT_EQ(db->keys(byName).back(), fonts[20]);
    EXPECT_EQ(db->keys(byName), expected());

    const Keys beforeWrite = db->keys(byName);
    db->write([&] {
        rename(*db, fonts[30], "a");
        EXPECT_EQ(db->keys(byName).front(), fonts[30]);
        db->cancelWrite();
    });
    EXPECT_EQ(db->keys(byName), beforeWrite);
}
