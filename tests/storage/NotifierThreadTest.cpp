// Observed live collections are brought up to date on the notifier thread of
// their library file: what the main thread sees, how concurrent commits fold
// into deliveries, and what happens when observers or the store go while the
// thread works.

#include "LiveTestSupport.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/live/FontTagResults.h"
#include "storage/live/LiveResults.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

using namespace glyphora;
using namespace glyphora::testing;
using namespace std::chrono_literals;
using Keys = std::vector<ObjectKey>;
using Update = CollectionChange::Update;

namespace {

// How many threads of this process carry the notifier thread's name.
int notifierThreads()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name == "live notifier" ? 1 : 0;
    }
    closedir(tasks);
    return count;
}

// The count once it reaches `expected`, or after a few seconds whatever it is.
// A joined thread may still be listed for a moment: the kernel wakes the
// joining thread before it removes the exited one from /proc.
int notifierThreadsOnceThere(int expected)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int count = notifierThreads();
    while (count != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        count = notifierThreads();
    }
    return count;
}

// Observes a collection as a list does and checks, at every change, that
// the update leads from the snapshot seen at the previous change to the one
// the collection holds now. Like a list, it reads the fonts it shows when they
// are inserted or modified, so a lost modification leaves one outdated.
struct CheckedObserver {
    std::shared_ptr<LiveCollection> collection;
    std::shared_ptr<NotificationToken> token;
    Keys shown;
    std::vector<ManagedFont> fonts; // as read when shown or last modified
    int updates = 0;
    std::vector<std::string> faults;

    explicit CheckedObserver(std::shared_ptr<LiveCollection> observed) : collection(std::move(observed))
    {
        token = collection->observe([this](const CollectionChange& change) {
            Database& db = *collection->database();
            const Keys& now = collection->keys();
            auto read = [&](ObjectKey key) { return db.object<ManagedFont>(key).value_or(ManagedFont()); };
            if (change.isInitial()) {
                shown = now;
                fonts.clear();
                for (ObjectKey key : shown)
                    fonts.push_back(read(key));
                return;
            }
            const auto* update = change.asUpdate();
            if (!update) {
                faults.push_back("an error");
                return;
            }
            ++updates;
            for (auto position : update->modifications)
                if (position < 0 || static_cast<std::size_t>(position) >= shown.size())
                    faults.push_back("a modification outside the old snapshot");
            if (applied(shown, *update, now) != now) {
                faults.push_back("update " + std::to_string(updates) + " does not lead to the new snapshot");
                return;
            }
            for (auto it = update->deletions.rbegin(); it != update->deletions.rend(); ++it)
                fonts.erase(fonts.begin() + *it);
            for (auto position : update->insertions)
                fonts.insert(fonts.begin() + position, read(now[static_cast<std::size_t>(position)]));
            for (auto position : update->modifications) {
                const auto at = translatedIndex(position, update->deletions, update->insertions);
                fonts[static_cast<std::size_t>(at)] = read(now[static_cast<std::size_t>(at)]);
            }
            shown = now;
        });
    }

    // The fonts shown that differ from what is stored now.
    int outdated() const
    {
        int count = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            auto stored = collection->database()->object<ManagedFont>(shown[i]);
            count += stored && sameStoredValues(*stored, fonts[i]) ? 0 : 1;
        }
        return count;
    }
};

} // namespace

// The delivery runs the query elsewhere: inside a write of the main thread's
// instance it shows what other threads committed, never the write's own rows,
// which only its commit delivers.
TEST(NotifierThread, ADeliveryInsideAWriteShowsOnlyCommittedRows)
{
    SmallLibrary lib;
    auto results = LiveResults<ManagedFont>::make(lib.db, {{}, {{"name", true}}});
    ChangeRecorder recorder;
    auto token = results->observe(recorder.callback());
    settle();

    const auto configuration = lib.db->configuration();
    ObjectKey committed = 0;
    std::thread([&] {
        auto own = Database::open(configuration);
        auto font = makeFont("ab", "AB");
        own->write([&] { own->add(font); });
        committed = font.key;
    }).join();

    auto uncommitted = makeFont("zz", "ZZ");
    lib.db->write([&] {
        lib.db->add(uncommitted);
        settle();
        EXPECT_EQ(recorder.updates(), (std::vector<Update>{{{}, {1}, {}}}));
        EXPECT_EQ(results->position(committed), 1u);
        EXPECT_FALSE(results->position(uncommitted.key));
    });
    settle();
    ASSERT_EQ(recorder.updates().size(), 2u);
    EXPECT_EQ(recorder.updates()[1], (Update{{}, {6}, {}}));
    EXPECT_EQ(results->keys(), lib.db->keys<ManagedFont>({{}, {{"name", true}}}));
}

// Several observed collections of one file share one notifier thread; it
// stops when the store and its collections go.
TEST(NotifierThread, OneThreadPerLibraryFileStopsWithTheStore)
{
    const int before = notifierThreads();
    ASSERT_GE(before, 0);
    auto first = std::make_unique<SmallLibrary>();
    auto second = std::make_unique<SmallLibrary>();
    std::vector<std::shared_ptr<LiveResults<ManagedFont>>> results;
    std::vector<std::shared_ptr<NotificationToken>> tokens;
    ChangeRecorder recorder;
    for (auto* lib : {first.get(), first.get(), second.get()}) {
        results.push_back(LiveResults<ManagedFont>::make(lib->db));
        tokens.push_back(results.back()->observe(recorder.callback()));
    }
    settle();
    EXPECT_EQ(recorder.initials(), 3);
    EXPECT_EQ(notifierThreadsOnceThere(before + 2), before + 2);

    tokens.pop_back();
    results.pop_back();
    second.reset();
    EXPECT_EQ(notifierThreadsOnceThere(before + 1), before + 1);

    tokens.clear();
    results.clear();
    first.reset();
    EXPECT_EQ(notifierThreadsOnceThere(before), before);
    settle(); // nothing is left to deliver, and nothing waits
}

// Releasing the observation, or everything down to the store, while the
// notifier thread works on a commit: nothing is delivered afterwards, and
// nothing is left that a later drain would wait for.
TEST(NotifierThread, ObserversAndTheStoreMayGoWhileARunIsUnderWay)
{
    enum class Release { token, everything };
    for (Release release : {Release::token, Release::everything}) {
        SCOPED_TRACE(release == Release::token ? "the token" : "everything");
        auto lib = std::make_unique<SmallLibrary>();
        lib->db->write([&] {
            for (int i = 0; i < 3000; ++i) {
                auto font = makeFont("f" + std::to_string(i), "F" + std::to_string(i));
                lib->db->add(font);
                lib->db->appendToList(ManagedFont::tags, font.key, lib->tag.key);
            }
        });
        // Filtered through the tags, it is read whole after every commit.
        auto results = LiveResults<ManagedFont>::make(
            lib->db, {StorePredicate::any("tags.name", StorePredicate::Operator::equal, "Tag"), {{"name", true}}});
        ChangeRecorder recorder;
        auto token = results->observe(recorder.callback());
        settle();
        ASSERT_EQ(recorder.kinds(), std::vector<std::string>{"initial"});

        const auto configuration = lib->db->configuration();
        const ObjectKey tag = lib->tag.key;
        DispatchQueue writer("writer");
        writer.sync([&] {
            auto own = Database::open(configuration);
            for (int i = 0; i < 3; ++i) {
                auto font = makeFont("g" + std::to_string(i), "G");
                own->write([&] {
                    own->add(font);
                    own->appendToList(ManagedFont::tags, font.key, tag);
                });
            }
        });
        token.reset();
        if (release == Release::everything) {
            results.reset();
            lib.reset();
        }
        settle();
        EXPECT_EQ(recorder.kinds(), std::vector<std::string>{"initial"});
    }
}

// Commits that follow one another on a writer thread while the main thread
// takes their changes: every update leads from the snapshot before it to the
// one after it, whichever commits it folds together and whether or not a
// commit arrives while the notifier thread is reading, and the last snapshot
// is what the query reads now. The orders cover what the store sorts by: text
// by its bytes (case, accents, empty), nil first or last, numbers, several
// properties, descending; the filters and back links that make the notifier
// read the whole result again are there too.
TEST(NotifierThread, ConcurrentCommitsArriveAsUpdatesFromSnapshotToSnapshot)
{
    SmallLibrary lib;
    using Op = StorePredicate::Operator;
    struct Case {
        const char* what;
        LiveCollection::Source source;
    };
    auto query = [](StorePredicate predicate, std::vector<SortDescriptor> sort) {
        return LiveCollection::Source{"ManagedFont", std::move(predicate), std::move(sort)};
    };
    LiveCollection::Source tagged{"ManagedFont"};
    tagged.ownerClass = "ManagedTag";
    tagged.backLink = "fonts";
    tagged.owner = lib.tag.key;
    const Case cases[] = {
        {"by name", query({}, {{"name", true}})},
        {"by manufacturer descending, then weight", query({}, {{"manufacturer", false}, {"weight", true}})},
        {"neutral ones by digest2", query(StorePredicate::compare("neutral", Op::equal, true), {{"digest2", true}})},
        {"by notes, in the database's order among equals", query({}, {{"notes", true}})},
        {"names that begin with e, any case", query(StorePredicate::compare("name", Op::equalCaseInsensitive, "e") ||
                                                        StorePredicate::compare("name", Op::beginsWith, "e"),
                                                    {})},
        {"tagged, by name", query(StorePredicate::any("tags.name", Op::equal, "Tag"), {{"name", true}})},
        {"by family name", query({}, {{"family.name", true}})},
        {"the tag's back link", tagged},
    };
    std::vector<std::unique_ptr<CheckedObserver>> observers;
    for (const auto& c : cases)
        observers.push_back(std::make_unique<CheckedObserver>(LiveCollection::make(lib.db, c.source)));
    settle();

    const auto configuration = lib.db->configuration();
    const ObjectKey tag = lib.tag.key, family = lib.family.key;
    std::atomic<bool> written{false};
    DispatchQueue writer("writer");
    writer.async([&] {
        auto own = Database::open(configuration);
        std::mt19937 random(17);
        auto pick = [&](const auto& values) { return values[random() % values.size()]; };
        const std::vector<std::string> names = {"", "a", "A", "B", "b", "e", "E", "é", "É", "ea", "Ea", "eb", "z", "ä"};
        const std::vector<std::optional<std::string>> makers = {std::nullopt, "", "Acme", "acme", "Zeta"};
        const std::vector<double> weights = {0.0, 0.25, -0.5, 0.25};
        std::vector<ObjectKey> stored;
        for (const auto& font : own->objects<ManagedFont>())
            stored.push_back(font.key);
        int serial = 0;
        auto randomize = [&](ManagedFont& font) {
            font.name = pick(names);
            font.manufacturer = pick(makers);
            font.weight = pick(weights);
            font.neutral = random() % 2 == 0;
            font.digest2 = random() % 3 == 0 ? std::nullopt : std::optional<std::int64_t>(random() % 5 - 2);
            font.notes = random() % 2 ? "" : "n";
            font.family = random() % 2 ? Link<ManagedFamily>(family) : Link<ManagedFamily>();
        };
        auto add = [&] {
            auto font = makeFont("r" + std::to_string(++serial), "");
            randomize(font);
            own->add(font);
            stored.push_back(font.key);
            if (random() % 2)
                own->appendToList(ManagedFont::tags, font.key, tag);
        };
        for (int step = 0; step < 150; ++step) {
            const auto kind = random() % 10;
            try {
                own->write([&] {
                    if (kind < 3 || stored.empty()) {
                        add();
                    } else if (kind < 6) {
                        own->modify<ManagedFont>(pick(stored), randomize);
                    } else if (kind < 8) {
                        const ObjectKey key = pick(stored);
                        own->remove<ManagedFont>(key);
                        std::erase(stored, key);
                    } else if (kind == 8) {
                        for (int i = 0; i < 40; ++i) // many rows in one commit
                            add();
                    } else {
                        own->modify<ManagedFont>(pick(stored), randomize);
                        throw std::runtime_error("rolled back");
                    }
                });
            } catch (const std::runtime_error&) {
            }
            if (step % 10 == 0) // a commit that changes most rows at once
                own->write([&] {
                    for (ObjectKey key : stored)
                        if (random() % 3)
                            own->modify<ManagedFont>(key, [](ManagedFont& font) { font.notes += "+"; });
                });
        }
        written = true;
    });
    ASSERT_TRUE(drainMainQueue([&] { return written.load(); }, 120s));
    settle();

    for (std::size_t i = 0; i < observers.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto& observer = *observers[i];
        EXPECT_EQ(observer.faults, std::vector<std::string>{});
        EXPECT_GT(observer.updates, 0);
        EXPECT_EQ(observer.shown, observer.collection->keys());
        EXPECT_EQ(observer.outdated(), 0);
        auto fresh = LiveCollection::make(lib.db, cases[i].source);
        EXPECT_EQ(observer.collection->keys(), fresh->keys());
    }
}
