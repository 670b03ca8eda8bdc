#include "StoreTestSupport.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/LanguageRepo.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/repos/VariationRepo.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace glyphora;
using namespace glyphora::testing;
using Names = std::vector<std::string>;

namespace {

template <typename T>
Names namesOf(const std::vector<T>& records)
{
    Names names;
    for (const auto& record : records)
        names.push_back(record.name);
    return names;
}

template <typename T>
bool allStored(Database& db, const std::vector<T>& records)
{
    for (const auto& record : records)
        if (record.key == 0 || !db.isValid<T>(record.key))
            return false;
    return true;
}

constexpr std::int64_t wght = 0x77676874;
constexpr std::int64_t wdth = 0x77647468;

} // namespace

TEST(FeatureRepo, FindsOrCreatesEachKeyOnceNewOnesFirst)
{
    auto db = scratchDatabase();
    db->write([&] {
        ManagedFeature liga;
        liga.name = "liga";
        db->add(liga);
    });

    FeatureRepo repo(db);
    db->write([&] {
        auto records = repo.features({"kern", "liga", "kern"});
        EXPECT_EQ(namesOf(records), (Names{"kern", "liga"}));
        EXPECT_TRUE(allStored(*db, records));

        // The second call finds the new "kern" by its key; no second record.
        auto again = repo.features({"liga", "kern"});
        EXPECT_EQ(namesOf(again), (Names{"liga", "kern"}));
        EXPECT_EQ(again[1].key, records[0].key);
        EXPECT_EQ(repo.features({}).size(), 0u);
    });
    EXPECT_EQ(db->count<ManagedFeature>(), 2);
}

TEST(FeatureRepo, ForgetsACachedRecordThatWasDeleted)
{
    auto db = scratchDatabase();
    FeatureRepo repo(db);
    ObjectKey first = 0;
    db->write([&] { first = repo.features({"smcp"}).front().key; });
    ASSERT_TRUE(repo.existingFeature("smcp")); // now cached
    db->write([&] { db->remove<ManagedFeature>(first); });

    EXPECT_FALSE(repo.existingFeature("smcp"));
    db->write([&] {
        auto made = repo.features({"smcp"});
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NE(made.front().key, first);
    });
    EXPECT_EQ(db->count<ManagedFeature>(), 1);
}

// A record the cache has already handed out in a write, deleted later: in the
// same write, by key or by a query, or by another connection between writes.
TEST(FeatureRepo, NoticesADeletionOfACachedRecordWhereverItHappens)
{
    struct Case {
        const char* what;
        bool sameWrite;
        std::function<void(Database&, ObjectKey)> remove;
    };
    const Case cases[] = {
        {"by key in the same write", true, [](Database& db, ObjectKey key) { db.remove<ManagedFeature>(key); }},
        {"by a query in the same write", true,
         [](Database& db, ObjectKey) {
             db.removeAll<ManagedFeature>(
                 StorePredicate::compare("name", StorePredicate::Operator::equal, std::string("smcp")));
         }},
        {"by another connection", false,
         [](Database& db, ObjectKey key) {
             std::thread([&] {
                 auto other = Database::open(db.configuration());
                 other->write([&] { other->remove<ManagedFeature>(key); });
             }).join();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = scratchDatabase();
        FeatureRepo repo(db);
        ObjectKey first = 0;
        db->write([&] {
            first = repo.features({"smcp"}).front().key;
            // Found this time, and cached with the write's mark.
            EXPECT_EQ(repo.features({"liga", "smcp"}).at(1).key, first);
            if (c.sameWrite) {
                c.remove(*db, first);
                auto made = repo.features({"smcp", "liga"});
                EXPECT_NE(made.at(0).key, first);
                EXPECT_TRUE(allStored(*db, made));
            }
        });
        if (!c.sameWrite) {
            c.remove(*db, first);
            db->write([&] {
                auto made = repo.features({"smcp"});
                EXPECT_NE(made.at(0).key, first);
                EXPECT_TRUE(allStored(*db, made));
            });
        }
        EXPECT_EQ(db->count<ManagedFeature>(), 2);
    }
}

TEST(FeatureRepo, HasFeatureOnlyForAStoredKeyOnTheFace)
{
    auto db = scratchDatabase();
    FeatureRepo repo(db);
    ManagedFont font;
    font.id = "f";
    db->write([&] {
        db->add(font);
        auto records = repo.features({"OpenType", "liga"});
        db->appendToList(ManagedFont::features, font.key, records[0].key);
    });
    EXPECT_TRUE(repo.hasFeature(font, "OpenType"));
    EXPECT_FALSE(repo.hasFeature(font, "liga"));     // stored, not on the face
    EXPECT_FALSE(repo.hasFeature(font, "Woff2"));    // not stored at all...
    EXPECT_FALSE(repo.existingFeature("Woff2"));     // ...and nothing was created
    EXPECT_EQ(db->count<ManagedFeature>(), 2);
}

TEST(LanguageRepo, KeepsSignificantCodesOnceAndListsNames)
{
    auto db = scratchDatabase();
    LanguageRepo repo(db);
    EXPECT_TRUE(repo.languageNames().empty());

    db->write([&] {
        auto first = repo.languages({"en", "de", "en", "english", "de-DE"});
        EXPECT_EQ(namesOf(first), (Names{"en", "de"}));
        EXPECT_TRUE(allStored(*db, first));
        // "fr" is new, "de" stored: the new one comes first.
        auto second = repo.languages({"de", "fr"});
        EXPECT_EQ(namesOf(second), (Names{"fr", "de"}));
        EXPECT_EQ(second[1].key, first[1].key);
    });
    EXPECT_EQ(repo.languageNames(), (Names{"en", "de", "fr"}));
}

TEST(VariationRepo, CreatesOneRecordPerIdInInputOrder)
{
    auto db = scratchDatabase();
    VariationRepo repo(db);
    db->write([&] { repo.axes({{wdth, "Width", std::nullopt}}); });

    db->write([&] {
        auto records = repo.axes({{wght, "Weight", std::nullopt}, {wdth, "Width", std::nullopt},
                                  {wght, "Other", std::nullopt}});
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].id, wght);
        EXPECT_EQ(records[1].id, wdth);
        EXPECT_TRUE(allStored(*db, records));
    });
    EXPECT_EQ(db->count<ManagedVarAxis>(), 2);

    // A new axis is named by its preferred name when it has one.
    db->write([&] {
        auto records = repo.axes({{0x6F70737A, "Optical", "Optical Size"}});
        EXPECT_EQ(records.front().name, "Optical Size");
    });
}

TEST(VariationRepo, NamingRuleKeepsFirstNamesAndFollowsPreferredNames)
{
    struct Case {
        const char* what;
        StorableVarAxis given;
        const char* storedAfter;
        const char* logged; // first item of the one line logged, or nullptr
    };
    const Case cases[] = {
        {"another name, no preferred name", {wght, "Wght", std::nullopt}, "Weight", "Axis name mismatch"},
        {"the same name", {wght, "Weight", std::nullopt}, "Weight", nullptr},
        {"the preferred name it has", {wght, "Wght", "Weight"}, "Weight", nullptr},
        {"a new preferred name", {wght, "Wght", "Weight axis"}, "Weight axis", "Updated axis name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = scratchDatabase();
        db->write([&] {
            ManagedVarAxis stored;
            stored.id = wght;
            stored.name = "Weight";
            db->add(stored);
        });
        VariationRepo repo(db);
        LogLines log;
        db->write([&] { repo.axes({c.given}); });
        EXPECT_EQ(db->objectForPrimaryKey<ManagedVarAxis>(wght)->name, c.storedAfter);

        auto lines = log.lines();
        if (!c.logged) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].items.front(), c.logged);
        EXPECT_EQ(lines[0].items.at(1), "wght");
    }
}

TEST(VariationRepo, LogsNoTagTextForAnIdThatIsNoTag)
{
    auto db = scratchDatabase();
    VariationRepo repo(db);
    const std::int64_t beyond = 0x1'0000'0000LL + 5;
    db->write([&] { repo.axes({{beyond, "First", std::nullopt}}); });
    LogLines log;
    db->write([&] { repo.axes({{beyond, "Second", std::nullopt}}); });
    auto lines = log.linesStartingWith("Axis name mismatch");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].items, (std::vector<std::string>{"Axis name mismatch", "Nil", "Second", "First"}));
}
