#include "StoreTestSupport.h"
#include "storage/repos/ActivationRepo.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

#include <set>

using namespace glyphora;
using namespace glyphora::testing;
using Meta = ActivationRepo::ActivationMeta;
using Determination = Meta::Determination;
using namespace std::chrono_literals;

namespace {

// 2024-05-01 12:00:00 UTC, plus a fraction of a second.
Date noonPlus(std::chrono::milliseconds fraction) { return Date(1'714'564'800s) + fraction; }

// A library with the two activation tags and fonts "a" to "d"; "system" is a
// font that cannot be deactivated.
struct ActivationLibrary {
    std::shared_ptr<Database> db = scratchDatabase();
    ManagedTag active{"Active", false, {}};
    ManagedTag temporary{"Temporarily Active", false, {}};
    std::map<std::string, ManagedFont> fonts;

    ActivationLibrary()
    {
        db->write([&] {
            db->add(active);
            db->add(temporary);
            for (const char* id : {"a", "b", "c", "d", "system"}) {
                ManagedFont font;
                font.id = id;
                db->add(font);
                fonts[id] = font;
            }
        });
    }

    ActivationRepo repo()
    {
        return ActivationRepo(db, active.name, temporary.name, [](const ManagedFont& f) { return f.id != "system"; });
    }
    std::vector<ManagedFont> some(std::initializer_list<const char*> ids)
    {
        std::vector<ManagedFont> found;
        for (const char* id : ids)
            found.push_back(fonts.at(id));
        return found;
    }
    ManagedFont stored(const std::string& id) { return *db->object<ManagedFont>(fonts.at(id).key); }
    // The activation tags the font carries: "A" and "T", as often as it carries them.
    std::string marks(const std::string& id)
    {
        std::string found;
        for (ObjectKey tag : db->listKeys(ManagedFont::tags, fonts.at(id).key))
            found += tag == active.key ? "A" : tag == temporary.key ? "T" : "?";
        return found;
    }
};

} // namespace

TEST(ActivationRepo, DatesRoundToWholeSecondsAndTellHowTheyWereLearnt)
{
    EXPECT_EQ(ActivationRepo::wholeSecond(noonPlus(600ms)), noonPlus(1000ms));
    EXPECT_EQ(ActivationRepo::wholeSecond(noonPlus(400ms)), noonPlus(0ms));
    EXPECT_EQ(ActivationRepo::wholeSecond(noonPlus(500ms)), noonPlus(1000ms)); // halves away from zero
    // Before 2001 the seconds count below zero: a half goes to the earlier second.
    const Date before2001 = Date(978'307'200s) - 10s - 500ms;
    EXPECT_EQ(ActivationRepo::wholeSecond(before2001), Date(978'307'200s) - 11s);

    struct Case {
        Date date;
        Determination expected;
    };
    const Case cases[] = {
        {noonPlus(1000ms), Determination::exact},
        {noonPlus(500ms), Determination::approximate},
        {noonPlus(5ms), Determination::exact},     // within 0.01 s of a whole second
        {noonPlus(995ms), Determination::exact},
        {noonPlus(20ms), Determination::approximate},
        {ActivationRepo::systemActivationDate, Determination::system}, // a whole second, but the sentinel
        {Date(1s), Determination::exact},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Meta::determination(c.date), c.expected) << stored::toSeconds(c.date);

    EXPECT_EQ(stored::toSeconds(ActivationRepo::systemActivationDate), 0.0);
    const Meta exact(true);
    EXPECT_TRUE(exact.isTemporary);
    EXPECT_FALSE(exact.isApproximate);
    EXPECT_EQ(Meta::determination(exact.date), Determination::exact);
    const Meta approximate = Meta::approximateNow();
    EXPECT_TRUE(approximate.isApproximate);
    EXPECT_FALSE(approximate.isTemporary);
    EXPECT_EQ(Meta::determination(approximate.date), Determination::approximate);
    EXPECT_LE(approximate.date, std::chrono::system_clock::now());
}

TEST(ActivationRepo, RecordsActivationsAndDeactivationsAndReadsTheirDatesBack)
{
    ActivationLibrary lib;
    auto repo = lib.repo();
    const Date first = noonPlus(1000ms);

    repo.setActivated(lib.some({"a", "b"}), Meta(first, false, false), {});
    EXPECT_EQ(lib.marks("a"), "A");
    EXPECT_EQ(lib.stored("a").activated, std::optional<Date>(first));
    EXPECT_EQ(Meta::determination(*lib.stored("b").activated), Determination::exact);

    // Active already, even when now activated for the session: the date stays,
    // and the session tag comes on top.
    repo.setActivated(lib.some({"a", "c"}), Meta(noonPlus(61'000ms), true, false), {});
    EXPECT_EQ(lib.marks("a"), "AT");
    EXPECT_EQ(lib.stored("a").activated, std::optional<Date>(first));
    EXPECT_EQ(lib.marks("c"), "AT");
    EXPECT_EQ(lib.stored("c").activated, std::optional<Date>(noonPlus(61'000ms)));

    // A permanent activation does not take the session tag away.
    repo.setActivated(lib.some({"c"}), Meta(noonPlus(99'000ms), false, false), {});
    EXPECT_EQ(lib.marks("c"), "AT");

    // Deactivating takes both tags and keeps the date of the last activation;
    // a font in both lists of one call ends without them.
    repo.setActivated(lib.some({"d"}), Meta(first, false, false), lib.some({"a", "b", "d"}));
    for (const char* id : {"a", "b", "d"})
        EXPECT_EQ(lib.marks(id), "") << id;
    EXPECT_EQ(lib.stored("a").activated, std::optional<Date>(first));
    EXPECT_EQ(lib.marks("c"), "AT");
}

TEST(ActivationRepo, ApproximateActivationsOfSystemFontsStoreTheSentinel)
{
    ActivationLibrary lib;
    auto repo = lib.repo();
    const Meta approximate(noonPlus(500ms), false, true);
    repo.setActivated(lib.some({"a", "system"}), approximate, {});
    EXPECT_EQ(lib.stored("a").activated, std::optional<Date>(noonPlus(500ms)));
    EXPECT_EQ(Meta::determination(*lib.stored("a").activated), Determination::approximate);
    EXPECT_EQ(Meta::determination(*lib.stored("system").activated), Determination::system);

    // An exact moment is stored as it is, system font or not.
    repo.setActivated({}, approximate, lib.some({"system"}));
    repo.setActivated(lib.some({"system"}), Meta(noonPlus(3000ms), false, false), {});
    EXPECT_EQ(lib.stored("system").activated, std::optional<Date>(noonPlus(3000ms)));
}

TEST(ActivationRepo, SkipsDeletedFontsAndTakesOneCopyOfATag)
{
    ActivationLibrary lib;
    auto repo = lib.repo();
    lib.db->write([&] {
        lib.db->remove<ManagedFont>(lib.fonts.at("b").key);
        // A font that carries the session tag twice.
        lib.db->appendToList(ManagedFont::tags, lib.fonts.at("c").key, lib.temporary.key);
        lib.db->appendToList(ManagedFont::tags, lib.fonts.at("c").key, lib.temporary.key);
    });
    repo.setActivated(lib.some({"a", "b"}), Meta(noonPlus(0ms), true, false), lib.some({"b", "c"}));
    EXPECT_EQ(lib.marks("a"), "AT");
    EXPECT_EQ(lib.marks("c"), "T");
    EXPECT_EQ(lib.db->count<ManagedFont>(), 4);
}

TEST(ActivationRepo, FillsMissingDatesWithOneApproximateMoment)
{
    ActivationLibrary lib;
    const Date known = noonPlus(7000ms);
    lib.db->write([&] {
        for (const char* id : {"a", "b", "c", "system"})
            lib.db->appendToList(ManagedFont::tags, lib.fonts.at(id).key, lib.active.key);
        lib.db->modify<ManagedFont>(lib.fonts.at("a").key, [&](ManagedFont& f) { f.activated = known; });
    });
    const Date before = std::chrono::system_clock::now();
    lib.repo().fillMissingActivationDates();

    EXPECT_EQ(lib.stored("a").activated, std::optional<Date>(known));
    const auto b = lib.stored("b").activated, c = lib.stored("c").activated;
    ASSERT_TRUE(b && c);
    EXPECT_EQ(*b, *c);
    EXPECT_EQ(Meta::determination(*b), Determination::approximate);
    EXPECT_GE(*b, before - 1s);
    EXPECT_EQ(lib.stored("system").activated, std::optional<Date>(ActivationRepo::systemActivationDate));
    EXPECT_FALSE(lib.stored("d").activated); // not active: no date
}

TEST(ActivationRepo, NeedsBothActivationTags)
{
    auto db = scratchDatabase();
    auto always = [](const ManagedFont&) { return true; };
    EXPECT_TRUE(failsWith(ActivationRepo::ActivationRepoError::missingActivationTags,
                          [&] { ActivationRepo(db, "Active", "Temporarily Active", always); }));
    db->write([&] {
        ManagedTag active("Active", false, {});
        db->add(active);
    });
    EXPECT_TRUE(failsWith(ActivationRepo::ActivationRepoError::missingActivationTags,
                          [&] { ActivationRepo(db, "Active", "Temporarily Active", always); }));
    // Names are compared exactly.
    db->write([&] {
        ManagedTag temporary("temporarily active", false, {});
        db->add(temporary);
    });
    EXPECT_TRUE(failsWith(ActivationRepo::ActivationRepoError::missingActivationTags,
                          [&] { ActivationRepo(db, "Active", "Temporarily Active", always); }));
    EXPECT_EQ(ActivationRepo(db, "Active", "temporarily active", always).activatedTag().name, "Active");
}
