#include "LiveTestSupport.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/notify/NotificationCenter.h"
#include "storage/live/CollectionChangeNotifier.h"
#include "storage/live/FontTagResults.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedMissing.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/live/DatabaseNotifier.h"
#include "storage/Sqlite.h"
#include "storage/live/TerminationNotification.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace glyphora;
using namespace glyphora::testing;
using Keys = std::vector<ObjectKey>;
using Indexes = std::vector<CollectionChange::Index>;
using Update = CollectionChange::Update;

namespace {

std::shared_ptr<LiveResults<ManagedFont>> byName(const std::shared_ptr<Database>& db)
{
    return LiveResults<ManagedFont>::make(db, {{}, {{"name", true}}});
}

} // namespace

// --- What an observer of all fonts sorted by name (A B C D E) is told

TEST(LiveResults, DeliversEachCommittedChangeAsPositions)
{
    struct Case {
        const char* what;
        std::function<void(SmallLibrary&)> change;
        std::optional<Update> expected; // none: nothing is delivered
    };
    const Case cases[] = {
        {"a new font", [](SmallLibrary& lib) {
             auto font = makeFont("bb", "BB");
             lib.db->write([&] { lib.db->add(font); });
         }, Update{{}, {2}, {}}},
        {"a font deleted", [](SmallLibrary& lib) {
             lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("c")); });
         }, Update{{2}, {}, {}}},
        {"a font's notes", [](SmallLibrary& lib) { lib.modifyFont("d", [](ManagedFont& f) { f.notes = "n"; }); },
         Update{{}, {}, {3}}},
        {"a rename that moves a font to the end", [](SmallLibrary& lib) {
             lib.modifyFont("a", [](ManagedFont& f) { f.name = "Z"; });
         }, Update{{0}, {4}, {}}},
        {"a rename that keeps its place", [](SmallLibrary& lib) {
             lib.modifyFont("c", [](ManagedFont& f) { f.name = "Cc"; });
         }, Update{{}, {}, {2}}},
        {"its family changed", [](SmallLibrary& lib) {
             lib.db->write([&] {
                 lib.db->modify<ManagedFamily>(lib.family.key, [](ManagedFamily& f) { f.localizedName = "Famille"; });
             });
         }, Update{{}, {}, {2}}},
        {"its family deleted", [](SmallLibrary& lib) {
             lib.db->write([&] { lib.db->remove<ManagedFamily>(lib.family.key); });
         }, Update{{}, {}, {2}}},
        {"its bookmark moved", [](SmallLibrary& lib) {
             lib.db->write([&] {
                 lib.db->modify<ManagedBookmark>(lib.bookmark.key, [](ManagedBookmark& b) { b.path = "/moved.otf"; });
             });
         }, Update{{}, {}, {3}}},
        {"its tag renamed", [](SmallLibrary& lib) {
             lib.db->write([&] { lib.db->modify<ManagedTag>(lib.tag.key, [](ManagedTag& t) { t.name = "Renamed"; }); });
         }, Update{{}, {}, {1}}},
        {"its tag deleted", [](SmallLibrary& lib) {
             lib.db->write([&] { lib.db->remove<ManagedTag>(lib.tag.key); });
         }, Update{{}, {}, {1}}},
        {"two moves in one write", [](SmallLibrary& lib) {
             lib.db->write([&] {
                 lib.db->modify<ManagedFont>(lib.key("a"), [](ManagedFont& f) { f.name = "Z"; });
                 lib.db->modify<ManagedFont>(lib.key("e"), [](ManagedFont& f) { f.name = "0"; });
             });
         }, Update{{0, 4}, {0, 4}, {}}},
        {"a tag attached", [](SmallLibrary& lib) {
             lib.db->write([&] { lib.db->appendToList(ManagedFont::tags, lib.key("e"), lib.tag.key); });
         }, Update{{}, {}, {4}}},
        {"an insertion and a modification in one write", [](SmallLibrary& lib) {
             auto font = makeFont("aa", "AA");
             lib.db->write([&] {
                 lib.db->add(font);
                 lib.db->modify<ManagedFont>(lib.key("e"), [](ManagedFont& f) { f.notes = "n"; });
             });
         }, Update{{}, {1}, {4}}},
        {"a tag on no font renamed", [](SmallLibrary& lib) {
             lib.db->write([&] { lib.db->modify<ManagedTag>(lib.other.key, [](ManagedTag& t) { t.name = "x"; }); });
         }, std::nullopt},
        {"a class the fonts do not reach", [](SmallLibrary& lib) {
             ManagedMissing missing;
             missing.name = "gone/1";
             lib.db->write([&] { lib.db->add(missing); });
         }, std::nullopt},
        {"a write that throws", [](SmallLibrary& lib) {
             EXPECT_ANY_THROW(lib.db->write([&] {
                 lib.db->remove<ManagedFont>(lib.key("a"));
                 throw std::runtime_error("stop");
             }));
         }, std::nullopt},
        {"a cancelled write", [](SmallLibrary& lib) {
             lib.db->write([&] {
                 lib.db->remove<ManagedFont>(lib.key("a"));
                 lib.db->cancelWrite();
             });
         }, std::nullopt},
        {"a write on another thread that throws", [](SmallLibrary& lib) {
             auto configuration = lib.db->configuration();
             const ObjectKey a = lib.key("a");
             std::thread([&] {
                 auto own = Database::open(configuration);
                 EXPECT_ANY_THROW(own->write([&] {
                     own->remove<ManagedFont>(a);
                     throw std::runtime_error("stop");
                 }));
             }).join();
         }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallLibrary lib;
        auto results = byName(lib.db);
        ChangeRecorder recorder;
        auto token = results->observe(recorder.callback());
        settle();
        ASSERT_EQ(recorder.kinds(), std::vector<std::string>{"initial"});
        const Keys before = results->keys();

        c.change(lib);
        settle();
        if (!c.expected) {
            EXPECT_EQ(recorder.kinds(), std::vector<std::string>{"initial"});
            EXPECT_EQ(results->keys(), before);
            continue;
        }
        ASSERT_EQ(recorder.kinds(), (std::vector<std::string>{"initial", "update"}));
        const Update update = recorder.updates().front();
        EXPECT_EQ(update.deletions, c.expected->deletions);
        EXPECT_EQ(update.insertions, c.expected->insertions);
        EXPECT_EQ(update.modifications, c.expected->modifications);
        EXPECT_EQ(applied(before, update, results->keys()), results->keys());
        EXPECT_EQ(results->keys(), lib.db->keys<ManagedFont>({{}, {{"name", true}}}));
        EXPECT_EQ(recorder.onMainThread, (std::vector<bool>{true, true}));
    }
}

// Writes on another thread reach the observer on the main queue, in commit
// order, each delivery leading exactly from the snapshot before it to the one after.
TEST(LiveResults, WritesOnAnotherThreadAreDeliveredOnTheMainQueueInOrder)
{
    SmallLibrary lib;
    auto results = byName(lib.db);
    ChangeRecorder recorder;
    auto token = results->observe(recorder.callback());
    settle();
    const auto configuration = lib.db->configuration();
    const ObjectKey c = lib.key("c");

    std::mutex mutex;
    std::condition_variable turn;
    int step = 0; // the next write the worker may make
    std::thread worker([&] {
        auto own = Database::open(configuration);
        const std::vector<std::function<void()>> writes = {
            [&] {
                auto font = makeFont("ab", "AB");
                own->add(font);
            },
            [&] { own->modify<ManagedFont>(c, [](ManagedFont& f) { f.name = "0"; }); },
            [&] { own->remove<ManagedFont>(c); },
        };
        for (int i = 0; i < static_cast<int>(writes.size()); ++i) {
            std::unique_lock lock(mutex);
            turn.wait(lock, [&] { return step > i; });
            lock.unlock();
            own->write(writes[static_cast<std::size_t>(i)]);
        }
    });

    const std::vector<Update> expected = {{{}, {1}, {}}, {{3}, {0}, {}}, {{0}, {}, {}}};
    for (int i = 0; i < 3; ++i) {
        const Keys before = results->keys();
        {
            std::lock_guard lock(mutex);
            step = i + 1;
        }
        turn.notify_all();
        ASSERT_TRUE(drainMainQueue([&] { return recorder.updates().size() == static_cast<std::size_t>(i + 1); },
                                   std::chrono::seconds(30)));
        const Update update = recorder.updates().back();
        EXPECT_EQ(update, expected[static_cast<std::size_t>(i)]) << "write " << i;
        EXPECT_EQ(applied(before, update, results->keys()), results->keys());
    }
    worker.join();
    settle();
    for (bool onMain : recorder.onMainThread)
        EXPECT_TRUE(onMain);
    EXPECT_EQ(recorder.updates().size(), 3u);
}

// Commits from several threads, the main one among them, reach the observer on
// the main queue in commit order: each update leads from the snapshot the
// observer holds to the next, and commits made before the main queue turns
// arrive as one update.
TEST(LiveResults, DeliveryOrderAcrossThreads)
{
    enum Writer { onMain, workerA, workerB };
    struct Step {
        Writer writer;
        std::function<void(Database&, SmallLibrary&)> write; // inside one transaction
        bool deliverAfter;
    };
    auto add = [](const char* id, const char* name) {
        return [=](Database& db, SmallLibrary&) {
            auto font = makeFont(id, name);
            db.add(font);
        };
    };
    auto rename = [](const char* id, const char* name) {
        return [=](Database& db, SmallLibrary& lib) {
            db.modify<ManagedFont>(lib.key(id), [&](ManagedFont& f) { f.name = name; });
        };
    };
    auto remove = [](const char* id) {
        return [=](Database& db, SmallLibrary& lib) { db.remove<ManagedFont>(lib.key(id)); };
    };
    auto failing = [](Database& db, SmallLibrary& lib) {
        db.remove<ManagedFont>(lib.key("e"));
        throw std::runtime_error("rolled back");
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::size_t updates;
    };
    const Case cases[] = {
        {"one worker, each commit delivered before the next",
         {{workerA, add("ab", "AB"), true}, {workerA, rename("c", "0"), true}, {workerA, remove("b"), true}}, 3},
        {"two workers in turn",
         {{workerA, add("ab", "AB"), true}, {workerB, rename("a", "Z"), true}, {workerA, remove("d"), true}}, 3},
        {"the main thread and a worker in turn",
         {{onMain, add("ab", "AB"), true}, {workerA, rename("e", "0"), true}, {onMain, remove("c"), true}}, 3},
        {"commits of two workers before the main queue turns",
         {{workerA, add("ab", "AB"), false}, {workerB, rename("a", "Z"), false}, {workerA, remove("c"), true}}, 1},
        {"a rolled-back write between two commits",
         {{workerA, add("ab", "AB"), true}, {workerB, failing, true}, {onMain, rename("b", "Y"), true}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallLibrary lib;
        auto results = byName(lib.db);
        std::vector<Update> updates;
        std::vector<Keys> snapshots; // the observer's snapshot after each change
        bool allOnMain = true;
        auto token = results->observe([&](const CollectionChange& change) {
            allOnMain = allOnMain && isMainThread();
            if (auto* update = change.asUpdate())
                updates.push_back(*update);
            snapshots.push_back(results->keys());
        });
        settle();
        const auto configuration = lib.db->configuration();
        DispatchQueue workers[] = {DispatchQueue("worker A"), DispatchQueue("worker B")};
        for (const auto& step : c.steps) {
            auto run = [&](Database& db) {
                try {
                    db.write([&] { step.write(db, lib); });
                } catch (const std::runtime_error&) {
                }
            };
            if (step.writer == onMain)
                run(*lib.db);
            else
                workers[step.writer - 1].sync([&] { run(*Database::open(configuration)); });
            if (step.deliverAfter)
                settle();
        }
        settle();
        ASSERT_EQ(updates.size(), c.updates);
        EXPECT_TRUE(allOnMain);
        for (std::size_t i = 0; i < updates.size(); ++i)
            EXPECT_EQ(applied(snapshots[i], updates[i], snapshots[i + 1]), snapshots[i + 1]) << "update " << i;
        EXPECT_EQ(snapshots.back(), lib.db->keys<ManagedFont>({{}, {{"name", true}}}));
    }
}

// refresh() hands over what other threads committed at once, rather than on
// a later turn of the main queue.
TEST(LiveResults, RefreshDeliversWhatOtherThreadsCommittedAtOnce)
{
    SmallLibrary lib;
    auto results = byName(lib.db);
    ChangeRecorder recorder;
    auto token = results->observe(recorder.callback());
    settle();
    const auto configuration = lib.db->configuration();
    std::thread([&] {
        auto own = Database::open(configuration);
        auto font = makeFont("ab", "AB");
        own->write([&] { own->add(font); });
    }).join();
    EXPECT_EQ(results->count(), 5u); // not delivered yet

    lib.db->refresh();
    EXPECT_EQ(recorder.updates(), (std::vector<Update>{{{}, {1}, {}}}));
    EXPECT_EQ(results->count(), 6u);
    settle(); // the delivery queued on the main queue finds nothing left to tell
    EXPECT_EQ(recorder.updates().size(), 1u);

    // Inside a write the store would read uncommitted rows: nothing happens.
    lib.db->write([&] {
        lib.db->remove<ManagedFont>(lib.key("a"));
        lib.db->refresh();
        EXPECT_EQ(recorder.updates().size(), 1u);
    });
    PersistentStore::Store store(lib.db);
    store.refresh();
    EXPECT_EQ(recorder.updates().size(), 2u);
    EXPECT_EQ(results->count(), 5u);
}

// Until the main queue delivers a change, an observed collection keeps its
// positions; an unobserved one reads the latest commit.
TEST(LiveResults, AnObservedSnapshotChangesOnlyWhenTheChangeIsDelivered)
{
    SmallLibrary lib;
    auto observed = byName(lib.db), unobserved = byName(lib.db);
    ChangeRecorder recorder;
    auto token = observed->observe(recorder.callback());
    settle();
    ASSERT_EQ(unobserved->count(), 5u);

    lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("a")); });
    EXPECT_EQ(observed->count(), 5u);
    EXPECT_EQ(observed->keyAt(0), lib.key("a"));
    EXPECT_TRUE(failsWith(Database::DatabaseError::objectNotFound, [&] { observed->at(0); }));
    EXPECT_EQ(observed->at(1).id, "b");
    EXPECT_EQ(unobserved->count(), 4u);
    EXPECT_EQ(unobserved->at(0).id, "b");

    settle();
    EXPECT_EQ(observed->count(), 4u);
    EXPECT_EQ(observed->position(lib.key("e")), 3u);
    EXPECT_FALSE(observed->position(lib.key("a")));

    token->invalidate(); // unobserved again: reads follow the commits
    auto font = makeFont("f", "F");
    lib.db->write([&] { lib.db->add(font); });
    EXPECT_EQ(observed->count(), 5u);
    EXPECT_TRUE(failsWith(Database::DatabaseError::indexOutOfRange, [&] { observed->keyAt(5); }));
}

TEST(LiveResults, ABackLinkListsAFontOncePerAttachmentAndEmptiesWithItsOwner)
{
    SmallLibrary lib;
    FontTagResults tagged(lib.db, lib.tag);
    ChangeRecorder recorder;
    auto token = tagged.results()->observe(recorder.callback());
    settle();
    EXPECT_EQ(tagged.results()->keys(), Keys{lib.key("b")});

    lib.db->write([&] {
        lib.db->appendToList(ManagedFont::tags, lib.key("a"), lib.tag.key);
        lib.db->appendToList(ManagedFont::tags, lib.key("a"), lib.tag.key);
    });
    settle();
    // In the database's order of the back link: by font, then by attachment.
    EXPECT_EQ(tagged.results()->keys(), (Keys{lib.key("a"), lib.key("a"), lib.key("b")}));
    ASSERT_EQ(recorder.updates().size(), 1u);
    EXPECT_EQ(recorder.updates()[0], (Update{{}, {0, 1}, {}}));
    EXPECT_TRUE(tagged.results()->isValid());

    lib.db->write([&] { lib.db->remove<ManagedTag>(lib.tag.key); });
    settle();
    EXPECT_TRUE(tagged.isEmpty());
    EXPECT_FALSE(tagged.results()->isValid());
    ASSERT_EQ(recorder.updates().size(), 2u);
    EXPECT_EQ(recorder.updates()[1], (Update{{0, 1, 2}, {}, {}}));
}

TEST(LiveResults, UnknownKeyPathsAndBackLinksFailWhenTheCollectionIsMade)
{
    SmallLibrary lib;
    using DbError = Database::DatabaseError;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a predicate", [&] { LiveResults<ManagedFont>::make(lib.db, {StorePredicate::compare("nope", {}, std::int64_t{1})}); }},
        {"a sort", [&] { LiveResults<ManagedFont>::make(lib.db, {{}, {{"tags", true}}}); }},
        {"a back link of another class",
         [&] {
             LiveCollection::Source source{"ManagedFont"};
             source.ownerClass = "ManagedBookmark";
             source.backLink = "dir";
             LiveCollection::make(lib.db, source);
         }},
        {"a sorted back link through a list",
         [&] { LiveResults<ManagedFont>::backLink(lib.db, ManagedTag::fonts, lib.tag.key, {{"name", true}}); }},
        {"an unknown class", [&] { LiveCollection::make(lib.db, {"Nothing"}); }},
    };
    for (const auto& [what, make] : cases)
        EXPECT_TRUE(failsWith(DbError::invalidQuery, make)) << what;
}

// A query that fails reaches the observer as an error, after which it hears nothing more.
TEST(LiveResults, AFailingQueryEndsTheObservationWithItsError)
{
    SmallLibrary lib;
    auto tagged = LiveResults<ManagedFont>::make(lib.db, {StorePredicate::any("tags.name", StorePredicate::Operator::equal, "Tag")});
    ChangeRecorder recorder;
    auto token = tagged->observe(recorder.callback());
    settle();
    ASSERT_EQ(tagged->count(), 1u);
    {
        sqlite::Connection raw(lib.db->file(), sqlite::Connection::Mode::readWriteCreate);
        raw.execute("DROP TABLE font_tag");
    }
    auto font = makeFont("f", "F");
    lib.db->write([&] { lib.db->add(font); });
    settle();
    ASSERT_EQ(recorder.kinds(), (std::vector<std::string>{"initial", "error"}));
    EXPECT_THROW(std::rethrow_exception(recorder.changes[1].asError()->error), Error<Database::DatabaseError>);
    EXPECT_FALSE(token->isValid());
    auto another = makeFont("g", "G");
    lib.db->write([&] { lib.db->add(another); });
    settle();
    EXPECT_EQ(recorder.changes.size(), 2u);
}

// --- Subscribers of a DatabaseNotifier

TEST(DatabaseNotifier, EverySubscriberGetsOneInitialAndLateOnesGetTheirOwn)
{
    LogLines log;
    SmallLibrary lib;
    DatabaseNotifier notifier(byName(lib.db));
    ChangeRecorder first, early, late;
    auto a = notifier.subscribe(first.callback());
    auto b = notifier.subscribe(early.callback()); // before the initial arrives
    settle();
    EXPECT_EQ(first.kinds(), std::vector<std::string>{"initial"});
    EXPECT_EQ(early.kinds(), std::vector<std::string>{"initial"});
    EXPECT_TRUE(log.linesStartingWith("Notify late subscriber of initial").empty());

    auto c = notifier.subscribe(late.callback());
    EXPECT_TRUE(late.changes.empty()); // through the main queue
    settle();
    EXPECT_EQ(late.kinds(), std::vector<std::string>{"initial"});
    auto logged = log.linesStartingWith("Notify late subscriber of initial");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].level, LogLines::Level::debug);

    lib.modifyFont("e", [](ManagedFont& f) { f.notes = "n"; });
    settle();
    for (auto* recorder : {&first, &early, &late})
        EXPECT_EQ(recorder->kinds(), (std::vector<std::string>{"initial", "update"}));
}

// A change delivered between a late subscription and its replayed initial
// must not reach the late subscriber first: it loads the collection whole,
// that change included, when its initial arrives.
TEST(DatabaseNotifier, ALateSubscriberNeverSeesAChangeBeforeItsInitial)
{
    SmallLibrary lib;
    auto results = byName(lib.db);
    DatabaseNotifier notifier(results);
    ChangeRecorder first, late;
    auto a = notifier.subscribe(first.callback());
    settle();

    lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("a")); }); // its delivery is queued now
    std::optional<Keys> shownByLate; // none until the list has loaded
    auto b = notifier.subscribe([&](const CollectionChange& change) {
        late.callback()(change);
        if (change.isInitial())
            shownByLate = results->keys(); // what a list loads on its initial
        else if (auto* update = change.asUpdate(); update && shownByLate)
            shownByLate = applied(*shownByLate, *update, results->keys());
    });
    settle();
    EXPECT_EQ(first.kinds(), (std::vector<std::string>{"initial", "update"}));
    EXPECT_EQ(late.kinds(), std::vector<std::string>{"initial"});
    EXPECT_EQ(shownByLate, results->keys());

    lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("b")); });
    settle();
    EXPECT_EQ(late.kinds(), (std::vector<std::string>{"initial", "update"}));
    EXPECT_EQ(shownByLate, results->keys());
}

// A list that read the collection before it subscribed says which version it
// read: it gets no replayed initial (no reset just after it appeared), and a
// write between its read and its subscription reaches it, as an update when
// the delivery comes after the subscription, as an initial at once (a read
// anew) when the delivery came before it.
TEST(DatabaseNotifier, AListCurrentAsOfItsReadGetsNoReplayAndLosesNoWrite)
{
    enum class Write { none, deliveredAfterSubscribing, deliveredBeforeSubscribing };
    struct Case {
        const char* what;
        Write write;
        std::vector<std::string> atSubscription; // what the list hears inside subscribeCurrent()
        std::vector<std::string> afterSettling;
    };
    const Case cases[] = {
        {"no write", Write::none, {}, {}},
        {"a write whose delivery follows the subscription", Write::deliveredAfterSubscribing, {}, {"update"}},
        {"a write delivered before the subscription", Write::deliveredBeforeSubscribing, {"initial"}, {"initial"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallLibrary lib;
        auto results = byName(lib.db);
        DatabaseNotifier notifier(results);
        ChangeRecorder first;
        auto a = notifier.subscribe(first.callback());
        settle();

        // The list reads its rows with the version they show.
        Keys shown = results->keys();
        const Notifier::Version read = notifier.deliveredVersion();
        EXPECT_EQ(read, 1u);
        if (c.write != Write::none)
            lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("a")); });
        if (c.write == Write::deliveredBeforeSubscribing)
            settle();

        ChangeRecorder list;
        auto b = notifier.subscribeCurrent(read, [&](const CollectionChange& change) {
            list.callback()(change);
            if (change.isInitial())
                shown = results->keys();
            else if (const auto* update = change.asUpdate())
                shown = applied(shown, *update, results->keys());
        });
        EXPECT_EQ(list.kinds(), c.atSubscription);
        settle();
        EXPECT_EQ(list.kinds(), c.afterSettling);
        EXPECT_EQ(shown, results->keys());

        // From then on every change reaches it at once, the same as the first subscriber.
        lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("b")); });
        settle();
        ASSERT_FALSE(list.changes.empty());
        EXPECT_TRUE(list.changes.back().asUpdate());
        EXPECT_EQ(first.kinds().back(), "update");
        EXPECT_EQ(shown, results->keys());
        EXPECT_EQ(notifier.deliveredVersion(), c.write == Write::none ? 2u : 3u);
    }
}

// The first reader of a collection nobody observes yet (a list opened over a
// new container) follows from its read too: no initial once the observation
// starts, so no reset just after it appeared, and no write lost, whether it
// comes after the subscription or between the read and it. A subscriber that
// did not read still gets its initial.
TEST(DatabaseNotifier, TheFirstReaderOfAnUnobservedCollectionFollowsFromItsRead)
{
    enum class Write { none, afterSubscribing, beforeSubscribing };
    struct Case {
        const char* what;
        Write write;
        std::vector<std::string> atSubscription;
        std::vector<std::string> afterSettling;
    };
    const Case cases[] = {
        {"no write", Write::none, {}, {}},
        {"a write after the subscription", Write::afterSubscribing, {}, {"update"}},
        // The observation has nothing to follow from: the list reads anew,
        // and once more when the observation's first snapshot comes.
        {"a write between the read and the subscription", Write::beforeSubscribing, {"initial"},
         {"initial", "initial"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallLibrary lib;
        auto results = byName(lib.db);
        DatabaseNotifier notifier(results);

        const Notifier::Version read = notifier.deliveredVersion();
        Keys shown = results->keys();
        if (c.write == Write::beforeSubscribing)
            lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("a")); });
        ChangeRecorder list;
        auto subscription = notifier.subscribeCurrent(read, [&](const CollectionChange& change) {
            list.callback()(change);
            if (change.isInitial())
                shown = results->keys();
            else if (const auto* update = change.asUpdate())
                shown = applied(shown, *update, results->keys());
        });
        EXPECT_EQ(list.kinds(), c.atSubscription);
        if (c.write == Write::afterSubscribing)
            lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("a")); });
        settle();
        EXPECT_EQ(list.kinds(), c.afterSettling);
        EXPECT_EQ(shown, results->keys());
        if (c.write != Write::none) {
            EXPECT_FALSE(results->position(lib.key("a")));
        }

        // A subscriber that has not read the collection gets its initial.
        ChangeRecorder late;
        auto lateSubscription = notifier.subscribe(late.callback());
        settle();
        EXPECT_EQ(late.kinds(), std::vector<std::string>{"initial"});

        // Later writes reach both as updates.
        lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("b")); });
        settle();
        ASSERT_FALSE(list.changes.empty());
        EXPECT_TRUE(list.changes.back().asUpdate());
        EXPECT_EQ(late.kinds().back(), "update");
        EXPECT_EQ(shown, results->keys());
    }
}

// A font list observes its set with the initial read at once on the main
// thread: the initial comes before the notifier thread's first run, and a
// write at any moment around it reaches the observer, after the initial. A
// collection observed already starts its new observer as observe() does.
TEST(LiveResults, AnObservationFromAReadNowGetsItsInitialFirstAndLosesNoWrite)
{
    enum class Write { none, beforeTheInitial, afterTheInitial };
    struct Case {
        const char* what;
        Write write;
        bool observedAlready;
    };
    const Case cases[] = {
        {"no write", Write::none, false},
        {"a write before the initial is delivered", Write::beforeTheInitial, false},
        {"a write after the initial", Write::afterTheInitial, false},
        {"observed already", Write::afterTheInitial, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallLibrary lib;
        auto results = byName(lib.db);
        ChangeRecorder other;
        std::shared_ptr<NotificationToken> otherToken;
        if (c.observedAlready) {
            otherToken = results->observe(other.callback());
            settle();
        }
        ChangeRecorder list;
        Keys shown;
        auto token = results->observeFromReadNow([&](const CollectionChange& change) {
            list.callback()(change);
            if (change.isInitial())
                shown = results->keys();
            else if (const auto* update = change.asUpdate())
                shown = applied(shown, *update, results->keys());
        });
        ASSERT_TRUE(token);
        // Nothing inside the call: the initial comes on the main queue.
        EXPECT_TRUE(list.kinds().empty());
        if (c.write == Write::beforeTheInitial)
            lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("a")); });
        settle();
        ASSERT_FALSE(list.kinds().empty());
        EXPECT_EQ(list.kinds().front(), "initial");
        if (c.write == Write::afterTheInitial) {
            lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("a")); });
            settle();
            EXPECT_EQ(list.kinds().back(), "update");
        }
        EXPECT_EQ(shown, results->keys());
        EXPECT_EQ(shown, lib.db->keys<ManagedFont>({{}, {{"name", true}}}));
        if (c.write != Write::none) {
            EXPECT_FALSE(results->position(lib.key("a")));
        }
    }
}

// A subscriber added while the hub hands on a change has read the collection
// with that change in it: the version counts it before the subscribers hear
// of it. Errors change no rows and no version.
TEST(CollectionChangeNotifier, CountsRowChangesBeforeHandingThemOn)
{
    CollectionChangeNotifier hub;
    EXPECT_EQ(hub.deliveredVersion(), 0u);
    ChangeRecorder early, joined;
    Notifier::SubscriptionPtr joining;
    auto a = hub.subscribe([&](const CollectionChange& change) {
        early.callback()(change);
        if (change.asUpdate() && !joining)
            joining = hub.subscribeCurrent(hub.deliveredVersion(), joined.callback());
    });
    hub.notify(CollectionChange::initial());
    EXPECT_EQ(hub.deliveredVersion(), 1u);
    hub.notify(CollectionChange::update({{0}, {}, {}}));
    EXPECT_EQ(hub.deliveredVersion(), 2u);
    EXPECT_TRUE(joined.changes.empty());
    hub.notify(CollectionChange::error(std::make_exception_ptr(std::runtime_error("lost"))));
    EXPECT_EQ(hub.deliveredVersion(), 2u);
    hub.notify(CollectionChange::update({{}, {0}, {}}));
    settle();
    EXPECT_EQ(early.kinds(), (std::vector<std::string>{"initial", "update", "error", "update"}));
    EXPECT_EQ(joined.kinds(), (std::vector<std::string>{"error", "update"}));

    // A version from before the last change, or before the first: read anew at once.
    for (Notifier::Version stale : {Notifier::Version{0}, Notifier::Version{2}, Notifier::Version{7}}) {
        ChangeRecorder behind;
        auto c = hub.subscribeCurrent(stale, behind.callback());
        EXPECT_EQ(behind.kinds(), std::vector<std::string>{"initial"}) << stale;
    }
}

TEST(CollectionChangeNotifier, HoldsALateSubscribersErrorsUntilItsInitial)
{
    CollectionChangeNotifier hub;
    ChangeRecorder early, late;
    auto a = hub.subscribe(early.callback());
    EXPECT_FALSE(hub.isInitialNotified());
    hub.notify(CollectionChange::initial());
    EXPECT_TRUE(hub.isInitialNotified());

    auto b = hub.subscribe(late.callback());
    hub.notify(CollectionChange::update({{0}, {}, {}}));
    hub.notify(CollectionChange::error(std::make_exception_ptr(std::runtime_error("lost"))));
    EXPECT_TRUE(late.changes.empty());
    settle();
    EXPECT_EQ(early.kinds(), (std::vector<std::string>{"initial", "update", "error"}));
    EXPECT_EQ(late.kinds(), (std::vector<std::string>{"initial", "error"}));
    EXPECT_TRUE(hub.isInitialNotified()); // an error changes nothing
}

TEST(CollectionChangeNotifier, AReleasedSubscriptionReceivesNothingFurther)
{
    CollectionChangeNotifier hub;
    ChangeRecorder kept, released, lateReleased;
    auto a = hub.subscribe(kept.callback());
    auto b = hub.subscribe(released.callback());
    hub.notify(CollectionChange::initial());
    b.reset();
    auto c = hub.subscribe(lateReleased.callback());
    c.reset(); // before its replay ran
    hub.notify(CollectionChange::update({{}, {0}, {}}));
    settle();
    EXPECT_EQ(kept.kinds(), (std::vector<std::string>{"initial", "update"}));
    EXPECT_EQ(released.kinds(), std::vector<std::string>{"initial"});
    EXPECT_TRUE(lateReleased.changes.empty());
}

// Each notifier registers for the name it finds at its first subscription.
TEST(DatabaseNotifier, StopsForGoodOnTheTerminationNotification)
{
    SmallLibrary lib;
    setTerminationNotificationName("");
    DatabaseNotifier startedBefore(byName(lib.db));
    ChangeRecorder unaffected;
    auto a = startedBefore.subscribe(unaffected.callback());

    setTerminationNotificationName("appTerminationCleanupNotification");
    DatabaseNotifier notifier(byName(lib.db));
    ChangeRecorder recorder;
    auto b = notifier.subscribe(recorder.callback());
    settle();

    NotificationCenter::defaultCenter().post("appTerminationCleanupNotification");
    lib.modifyFont("a", [](ManagedFont& f) { f.notes = "n"; });
    settle();
    EXPECT_EQ(recorder.kinds(), std::vector<std::string>{"initial"});
    EXPECT_EQ(unaffected.kinds(), (std::vector<std::string>{"initial", "update"}));

    // Still registered, with the replayed initial, but nothing after it.
    ChangeRecorder later;
    auto c = notifier.subscribe(later.callback());
    lib.modifyFont("b", [](ManagedFont& f) { f.notes = "n"; });
    settle();
    EXPECT_EQ(later.kinds(), std::vector<std::string>{"initial"});
    EXPECT_EQ(recorder.kinds(), std::vector<std::string>{"initial"});
    setTerminationNotificationName("");
}

TEST(DatabaseNotifier, ReleasingTheTokenOrTheNotifierEndsTheObservation)
{
    SmallLibrary lib;
    auto results = byName(lib.db);
    struct Case {
        const char* what;
        std::function<void(std::shared_ptr<NotificationToken>&)> end;
    };
    const Case cases[] = {
        {"invalidated", [](std::shared_ptr<NotificationToken>& token) { token->invalidate(); }},
        {"released", [](std::shared_ptr<NotificationToken>& token) { token.reset(); }},
    };
    for (const auto& c : cases) {
        ChangeRecorder recorder;
        auto token = results->observe(recorder.callback());
        settle();
        c.end(token);
        lib.modifyFont("a", [](ManagedFont& f) { f.notes += "n"; });
        settle();
        EXPECT_EQ(recorder.kinds(), std::vector<std::string>{"initial"}) << c.what;
    }

    // A token dropped before its initial ran hears nothing at all.
    ChangeRecorder never;
    results->observe(never.callback()).reset();
    settle();
    EXPECT_TRUE(never.changes.empty());

    // A notifier released with live subscriptions stops delivering to them.
    ChangeRecorder orphan;
    auto notifier = std::make_unique<DatabaseNotifier>(results);
    auto subscription = notifier->subscribe(orphan.callback());
    settle();
    notifier.reset();
    lib.modifyFont("b", [](ManagedFont& f) { f.notes = "n"; });
    settle();
    EXPECT_EQ(orphan.kinds(), std::vector<std::string>{"initial"});
}

TEST(DatabaseNotifier, TwoNotifiersOfOneSetShareItsPositions)
{
    SmallLibrary lib;
    auto results = byName(lib.db);
    DatabaseNotifier one(results), two(results);
    ChangeRecorder first, second;
    auto a = one.subscribe(first.callback());
    auto b = two.subscribe(second.callback());
    settle();
    lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("b")); });
    settle();
    EXPECT_EQ(first.updates(), (std::vector<Update>{{{1}, {}, {}}}));
    EXPECT_EQ(second.updates(), first.updates());
}
