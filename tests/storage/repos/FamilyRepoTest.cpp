#include "StoreTestSupport.h"
#include "storage/ChangeBus.h"
#include "storage/repos/FamilyRepo.h"
#include "storage/repos/PrimaryFontRepo.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
using FamilyRepo = Storage::FamilyRepo;
using FamilyError = FamilyRepo::FamilyError;
using Names = std::vector<std::string>;

namespace {

constexpr double shift = PrimaryFontRepo::primaryShift;

// Families "Sans" (s1, and s2, its primary font) and "Serif" (r1, r2); "loose"
// has no family. Every font's file names the family it is in.
struct FamilyLibrary {
    std::shared_ptr<Database> db = scratchDatabase();
    FamilyRepo repo{db};
    std::map<std::string, ObjectKey> fonts;
    int commits = 0;
    std::shared_ptr<ChangeBus::Listener> listener;

    FamilyLibrary()
    {
        db->write([&] {
            for (const char* name : {"Sans", "Serif"}) {
                ManagedFamily family;
                family.name = name;
                family.updateSortName();
                db->add(family);
            }
            addFont("s1", "Sans", 100);
            addFont("s2", "Sans", 200 - shift);
            addFont("r1", "Serif", 100);
            addFont("r2", "Serif", 200);
            addFont("loose", "Loose", 300, false);
        });
        listener = ChangeBus::shared().subscribe([this](const ChangeSet&) { ++commits; });
    }

    void addFont(const std::string& id, const std::string& familyName, double neutral, bool inFamily = true)
    {
        ManagedFont font;
        font.id = id;
        font.name = id + "-PS";
        font.familyName = familyName;
        font.neutral = neutral;
        font.digest = 10;
        font.digest2 = static_cast<std::int64_t>(fonts.size()) + 1;
        if (inFamily)
            font.family = db->objectForPrimaryKey<ManagedFamily>(familyName)->key;
        db->add(font);
        fonts[id] = font.key;
    }

    ManagedFont font(const std::string& id) { return *db->object<ManagedFont>(fonts.at(id)); }
    std::vector<ManagedFont> some(std::initializer_list<const char*> ids)
    {
        std::vector<ManagedFont> found;
        for (const char* id : ids)
            found.push_back(font(id));
        return found;
    }
    // The name of the font's family; "" without one.
    std::string familyOf(const std::string& id)
    {
        auto family = db->object(font(id).family);
        return family ? family->name : "";
    }
    Names familyNames()
    {
        Names names;
        for (const auto& family : db->objects<ManagedFamily>())
            names.push_back(family.name);
        return names;
    }
    bool isCustom(const std::string& name) { return db->objectForPrimaryKey<ManagedFamily>(name)->isCustom; }
    bool isPrimary(const std::string& id) { return font(id).neutral < 0; }
    FontDescriptor descriptor(const std::string& id)
    {
        auto f = font(id);
        return FontDescriptor::withDigest2(f.name, *f.digest2);
    }
};

Names namesOf(const std::vector<ManagedFamily>& families)
{
    Names names;
    for (const auto& family : families)
        names.push_back(family.name);
    return names;
}

} // namespace

TEST(FamilyRepo, FindsTheFamiliesOfFonts)
{
    FamilyLibrary lib;
    lib.db->write([&] { lib.db->modify<ManagedFamily>(lib.repo.family("Serif")->key, [](auto& f) { f.isCustom = true; }); });

    EXPECT_EQ(lib.repo.family("Sans")->name, "Sans");
    EXPECT_FALSE(lib.repo.family("sans"));
    EXPECT_EQ(namesOf(lib.repo.families({})), (Names{"Sans", "Serif"})); // every family, not none
    EXPECT_EQ(namesOf(lib.repo.families({"r2", "zz", "loose", "s1", "r1"})), (Names{"Serif", "Sans"}));
    EXPECT_EQ(namesOf(lib.repo.families({"r2", "s1"}, true)), Names{"Serif"});
    EXPECT_EQ(namesOf(lib.repo.families({}, false)), Names{"Sans"});
    EXPECT_EQ(namesOf(lib.repo.allFamilies()->objects()), (Names{"Sans", "Serif"}));
    EXPECT_EQ(namesOf(lib.repo.customFamilies()->objects()), Names{"Serif"});
}

TEST(FamilyRepo, MovingFontsClearsTheirPrimaryMarksAsTheTargetRequires)
{
    struct Case {
        const char* what;
        Names marked;      // primary fonts before the move, besides s2
        Names moved;
        std::string into;
        Names markedAfter; // of the moved fonts
    };
    const Case cases[] = {
        {"two primaries into a new family", {"r1"}, {"s1", "s2", "r1"}, "New", {}},
        {"one primary into a new family", {}, {"s1", "s2", "r1"}, "New", {"s2"}},
        {"a primary into a family without one", {}, {"s2"}, "Serif", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FamilyLibrary lib;
        lib.db->write([&] {
            for (const auto& id : c.marked)
                lib.db->modify<ManagedFont>(lib.fonts.at(id), [](ManagedFont& f) { f.neutral -= shift; });
        });
        std::vector<ManagedFont> fonts;
        for (const auto& id : c.moved)
            fonts.push_back(lib.font(id));
        lib.db->write([&] { lib.repo.move(fonts, c.into); });
        for (const auto& id : c.moved) {
            EXPECT_EQ(lib.familyOf(id), c.into) << id;
            const bool shouldBeMarked = std::find(c.markedAfter.begin(), c.markedAfter.end(), id) != c.markedAfter.end();
            EXPECT_EQ(lib.isPrimary(id), shouldBeMarked) << id;
            EXPECT_EQ(PrimaryFontRepo::neutralValue(lib.font(id)), id == "s1" || id == "r1" ? 100 : 200) << id;
        }
    }
}

TEST(FamilyRepo, MoveReportsTheFamiliesLeftAndKeepsIsCustomAsTheRuleSays)
{
    FamilyLibrary lib;
    lib.db->write([&] {
        // Into the family it is in: nothing changes, isCustom stays as it was.
        lib.db->modify<ManagedFamily>(lib.repo.family("Sans")->key, [](auto& f) { f.isCustom = true; });
        EXPECT_TRUE(lib.repo.move(lib.some({"s1"}), "Sans").empty());
        EXPECT_TRUE(lib.isCustom("Sans"));

        // Fonts without a family: the target's isCustom is not recomputed.
        EXPECT_TRUE(lib.repo.move(lib.some({"loose"}), "Serif").empty());
        EXPECT_FALSE(lib.isCustom("Serif"));

        // One entry per font that left a family.
        auto left = lib.repo.move(lib.some({"s1", "r1", "r2"}), "Mixed");
        EXPECT_EQ(namesOf(left), (Names{"Sans", "Serif", "Serif"}));
        EXPECT_TRUE(lib.isCustom("Mixed"));
        EXPECT_TRUE(failsWith(FamilyError::emptyFamilyName, [&] { lib.repo.move(lib.some({"s2"}), ""); }));
    });
}

TEST(FamilyRepo, StoreRegroupsFontsAndDeletesTheFamiliesLeftEmpty)
{
    FamilyLibrary lib;
    lib.repo.store({{"Combined", {"r1", "s1", "missing", "r2"}}});
    EXPECT_EQ(lib.familyNames(), (Names{"Sans", "Combined"}));
    EXPECT_TRUE(lib.isCustom("Combined"));
    EXPECT_FALSE(lib.isCustom("Sans"));

    // Back to the families their files name: "Combined" empties and goes;
    // "Serif" is made again, of its own fonts only, so not custom.
    lib.repo.store({{"Serif", {"r1", "r2"}}, {"Sans", {"s1"}}});
    EXPECT_EQ(lib.familyNames(), (Names{"Sans", "Serif"}));
    EXPECT_FALSE(lib.isCustom("Serif"));
    EXPECT_FALSE(lib.isCustom("Sans"));

    // A record with an empty name abandons the whole write.
    const int commits = lib.commits;
    EXPECT_TRUE(failsWith(FamilyError::emptyFamilyName, [&] { lib.repo.store({{"Moved", {"s1"}}, {"", {"r1"}}}); }));
    EXPECT_EQ(lib.familyOf("s1"), "Sans");
    EXPECT_FALSE(lib.repo.family("Moved"));
    EXPECT_EQ(lib.commits, commits);

    // Ids that match no font make no family.
    lib.repo.store({{"Ghosts", {"nobody"}}});
    EXPECT_FALSE(lib.repo.family("Ghosts"));
}

TEST(FamilyRepo, ResetPutsFontsBackIntoTheFamiliesTheirFilesName)
{
    FamilyLibrary lib;
    lib.repo.store({{"Picks", {"s1", "r1"}}});
    ASSERT_TRUE(lib.isCustom("Picks"));

    lib.repo.resetFamily("s1");
    EXPECT_EQ(lib.familyOf("s1"), "Sans");
    EXPECT_TRUE(lib.isCustom("Picks")); // r1 is still foreign there

    int commits = lib.commits;
    EXPECT_TRUE(failsWith(FamilyError::fontNotFound, [&] { lib.repo.resetFamily("nobody"); }));
    EXPECT_EQ(lib.commits, commits);

    // A font whose file names no family cannot go back.
    lib.db->write([&] { lib.db->modify<ManagedFont>(lib.fonts.at("r2"), [](ManagedFont& f) { f.familyName = ""; }); });
    commits = lib.commits;
    EXPECT_TRUE(failsWith(FamilyError::emptyFamilyName, [&] { lib.repo.resetFamily("r2"); }));
    EXPECT_EQ(lib.commits, commits);
    EXPECT_EQ(lib.familyOf("r2"), "Serif");

    // A family without foreign fonts: no write at all.
    commits = lib.commits;
    lib.repo.resetFamilies({"Sans", "Nobody"});
    EXPECT_EQ(lib.commits, commits);

    // r1 goes back to "Serif"; "Picks" empties and is deleted.
    lib.repo.resetFamilies({"Picks"});
    EXPECT_EQ(lib.commits, commits + 1);
    EXPECT_EQ(lib.familyOf("r1"), "Serif");
    EXPECT_FALSE(lib.repo.family("Picks"));
}

TEST(FamilyRepo, RestoresCustomFamiliesAndPrimaryFontsFromABackup)
{
    using Version = FontDescriptor::DigestVersion;
    FamilyLibrary lib;
    const FontDescriptor unknown = FontDescriptor::withDigest2("Nobody", 77);

    int commits = lib.commits;
    lib.repo.restore({}, {}, {Version::v2});
    EXPECT_EQ(lib.commits, commits);

    lib.repo.restore({{"Backup Picks", {lib.descriptor("s1"), unknown, lib.descriptor("r1"), lib.descriptor("r2")}},
                      {"Nothing Found", {unknown}}},
                     {lib.descriptor("r2"), lib.descriptor("loose"), unknown}, {Version::v2});
    EXPECT_EQ(lib.familyNames(), (Names{"Sans", "Backup Picks"})); // "Serif" emptied
    EXPECT_TRUE(lib.isCustom("Backup Picks"));
    EXPECT_EQ(lib.familyOf("r2"), "Backup Picks");
    EXPECT_TRUE(lib.isPrimary("r2"));
    EXPECT_FALSE(lib.isPrimary("s1"));
    EXPECT_TRUE(lib.isPrimary("s2"));    // its family was not touched
    EXPECT_TRUE(lib.isPrimary("loose")); // marked without a family
    EXPECT_EQ(PrimaryFontRepo::neutralValue(lib.font("loose")), 300);

    // The same backup again: nothing is marked twice over.
    lib.repo.restore({}, {lib.descriptor("r1"), lib.descriptor("loose")}, {Version::v2});
    EXPECT_TRUE(lib.isPrimary("r1"));
    EXPECT_FALSE(lib.isPrimary("r2"));
    EXPECT_EQ(PrimaryFontRepo::neutralValue(lib.font("loose")), 300);

    // An empty family name abandons the whole restore.
    commits = lib.commits;
    EXPECT_TRUE(failsWith(FamilyError::emptyFamilyName, [&] {
        lib.repo.restore({{"Kept?", {lib.descriptor("s1")}}, {"", {lib.descriptor("s2")}}}, {}, {Version::v2});
    }));
    EXPECT_EQ(lib.commits, commits);
    EXPECT_EQ(lib.familyOf("s1"), "Backup Picks");
}

TEST(PrimaryFontRepo, MarksOneFacePerFamily)
{
    FamilyLibrary lib;
    PrimaryFontRepo repo(lib.db);
    ASSERT_TRUE(lib.isPrimary("s2"));

    repo.setPrimary(lib.font("s1"));
    EXPECT_TRUE(lib.isPrimary("s1"));
    EXPECT_FALSE(lib.isPrimary("s2"));
    EXPECT_EQ(lib.font("s2").neutral, 200); // back to its own value

    repo.setPrimary(lib.font("s1")); // marked once, not twice over
    EXPECT_EQ(lib.font("s1").neutral, 100 - shift);

    lib.db->write([&] { lib.db->modify<ManagedFont>(lib.fonts.at("r1"), [](ManagedFont& f) { f.neutral = 305'050'000; }); });
    EXPECT_EQ(PrimaryFontRepo::neutralValue(lib.font("r1")), 305'050'000);
    repo.setPrimary(lib.font("r1"));
    EXPECT_EQ(lib.font("r1").neutral, -1'694'950'000);
    EXPECT_EQ(PrimaryFontRepo::neutralValue(lib.font("r1")), 305'050'000);

    repo.setPrimary(lib.font("loose"));
    repo.setPrimary(lib.font("loose"));
    EXPECT_EQ(lib.font("loose").neutral, 300 - shift);
    EXPECT_EQ(lib.font("s1").neutral, 100 - shift); // a face without a family touches no other

    auto primaries = repo.primaryFonts();
    EXPECT_EQ(primaries->count(), 3u);
    EXPECT_EQ(lib.repo.family("Sans")->neutralFont(*lib.db)->id, "s1");
}

TEST(PrimaryFontRepo, ResetsAndRecomputesKeepingTheMarks)
{
    FamilyLibrary lib;
    PrimaryFontRepo repo(lib.db);
    const int commits = lib.commits;
    repo.resetPrimary(*lib.repo.family("Serif")); // no marked face: nothing changes
    EXPECT_EQ(lib.commits, commits);

    repo.recomputeNeutral(true, [](const ManagedFont& font) { return font.id == "s2" ? 7.0 : -1.0; });
    EXPECT_EQ(lib.font("s2").neutral, 7 - shift);
    EXPECT_EQ(lib.font("s1").neutral, 100); // not marked: untouched

    repo.recomputeNeutral(false, [](const ManagedFont& font) { return font.id == "s2" ? 8.0 : 50.0; });
    EXPECT_EQ(lib.font("s2").neutral, 8 - shift);
    EXPECT_EQ(lib.font("r2").neutral, 50);

    repo.resetPrimary(*lib.repo.family("Sans"));
    EXPECT_EQ(lib.font("s2").neutral, 8);
    EXPECT_EQ(repo.primaryFonts()->count(), 0u);

    // A deleted face or family is left alone; the write still commits.
    auto gone = lib.font("r1");
    auto goneFamily = *lib.repo.family("Serif");
    lib.db->write([&] {
        lib.db->remove<ManagedFont>(gone.key);
        lib.db->remove<ManagedFamily>(goneFamily.key);
    });
    repo.setPrimary(gone);
    repo.resetPrimary(goneFamily);
    EXPECT_EQ(repo.primaryFonts()->count(), 0u);
}
