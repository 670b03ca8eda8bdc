// A query ordered by a property of a linked row ("family.sortName") follows
// the rows a commit changed instead of running the whole query again; it must
// tell its observers exactly what a query that runs again tells them.

#include "LiveTestSupport.h"
#include "storage/live/LiveResults.h"

#include <gtest/gtest.h>

#include <functional>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

using FollowKeys = std::vector<ObjectKey>;
using FollowUpdate = CollectionChange::Update;

const std::vector<SortDescriptor> byFamilyThenName{{"family.sortName", true}, {"name", true}};

// SmallLibrary with "c" in "Fam" (sort name "m") and "e" in "Zed" (sort name
// "z"): by family then name the fonts read a b d c e.
struct FamiliesLibrary : SmallLibrary {
    ManagedFamily zed;

    FamiliesLibrary()
    {
        zed.name = "Zed";
        zed.sortName = "z";
        db->write([&] {
            db->modify<ManagedFamily>(family.key, [](ManagedFamily& f) { f.sortName = "m"; });
            db->add(zed);
            db->modify<ManagedFont>(key("e"), [&](ManagedFont& f) { f.family = zed.key; });
        });
    }
};

} // namespace

TEST(LiveFollowing, ALinkedSortFollowsRowsWithTheChangesOfAFullRun)
{
    struct Case {
        const char* what;
        std::function<void(FamiliesLibrary&)> change;
        std::vector<std::string> expectedIds; // the order afterwards
    };
    const Case cases[] = {
        {"a rename that keeps its place",
         [](FamiliesLibrary& lib) { lib.modifyFont("b", [](ManagedFont& f) { f.name = "Bb"; }); },
         {"a", "b", "d", "c", "e"}},
        {"a rename that moves the font",
         [](FamiliesLibrary& lib) { lib.modifyFont("a", [](ManagedFont& f) { f.name = "Z"; }); },
         {"b", "d", "a", "c", "e"}},
        {"a new font in a family",
         [](FamiliesLibrary& lib) {
             auto font = makeFont("ca", "CA");
             font.family = lib.family.key;
             lib.db->write([&] { lib.db->add(font); });
             lib.fonts["ca"] = font.key;
         },
         {"a", "b", "d", "c", "ca", "e"}},
        {"a font deleted",
         [](FamiliesLibrary& lib) { lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("d")); }); },
         {"a", "b", "c", "e"}},
        {"a family's sort name moves its fonts",
         [](FamiliesLibrary& lib) {
             lib.db->write(
                 [&] { lib.db->modify<ManagedFamily>(lib.family.key, [](ManagedFamily& f) { f.sortName = "zz"; }); });
         },
         {"a", "b", "d", "e", "c"}},
        {"a family change that keeps the order",
         [](FamiliesLibrary& lib) {
             lib.db->write([&] {
                 lib.db->modify<ManagedFamily>(lib.family.key, [](ManagedFamily& f) { f.localizedName = "Famille"; });
             });
         },
         {"a", "b", "d", "c", "e"}},
        {"a font moved to another family",
         [](FamiliesLibrary& lib) { lib.modifyFont("c", [&](ManagedFont& f) { f.family = lib.zed.key; }); },
         {"a", "b", "d", "c", "e"}},
        {"a font's family taken away",
         [](FamiliesLibrary& lib) { lib.modifyFont("e", [](ManagedFont& f) { f.family = std::nullopt; }); },
         {"a", "b", "d", "e", "c"}},
        {"a family deleted",
         [](FamiliesLibrary& lib) { lib.db->write([&] { lib.db->remove<ManagedFamily>(lib.zed.key); }); },
         {"a", "b", "d", "e", "c"}},
        {"a tag attached",
         [](FamiliesLibrary& lib) {
             lib.db->write([&] { lib.db->appendToList(ManagedFont::tags, lib.key("e"), lib.tag.key); });
         },
         {"a", "b", "d", "c", "e"}},
        {"a rename and a family change in one write",
         [](FamiliesLibrary& lib) {
             lib.db->write([&] {
                 lib.db->modify<ManagedFont>(lib.key("d"), [](ManagedFont& f) { f.name = "0"; });
                 lib.db->modify<ManagedFamily>(lib.zed.key, [](ManagedFamily& f) { f.sortName = "a"; });
             });
         },
         {"d", "a", "b", "e", "c"}},
    };
    // The count of a list reads beyond the font's own row and its links, so
    // this query, which holds every font as well, runs again on each commit.
    const auto everyFont = StorePredicate::compare("tags.@count", StorePredicate::Operator::greaterOrEqual,
                                                   std::int64_t{0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FamiliesLibrary lib;
        auto following = LiveResults<ManagedFont>::make(lib.db, {{}, byFamilyThenName});
        auto rerunning = LiveResults<ManagedFont>::make(lib.db, {everyFont, byFamilyThenName});
        ChangeRecorder followed;
        ChangeRecorder reran;
        auto followToken = following->observe(followed.callback());
        auto rerunToken = rerunning->observe(reran.callback());
        settle();
        const FollowKeys before = following->keys();
        ASSERT_EQ(before, rerunning->keys());

        // Two commits, so that the second one is placed from the first one's rows.
        c.change(lib);
        settle();
        lib.modifyFont("a", [](ManagedFont& f) { f.notes = "touched"; });
        settle();

        ASSERT_EQ(followed.kinds(), reran.kinds());
        const auto followedUpdates = followed.updates();
        const auto reranUpdates = reran.updates();
        ASSERT_EQ(followedUpdates.size(), reranUpdates.size());
        for (std::size_t i = 0; i < followedUpdates.size(); ++i) {
            EXPECT_EQ(followedUpdates[i].deletions, reranUpdates[i].deletions);
            EXPECT_EQ(followedUpdates[i].insertions, reranUpdates[i].insertions);
            EXPECT_EQ(followedUpdates[i].modifications, reranUpdates[i].modifications);
        }
        FollowKeys expected;
        for (const auto& id : c.expectedIds)
            expected.push_back(lib.key(id));
        EXPECT_EQ(following->keys(), expected);
        EXPECT_EQ(following->keys(), lib.db->keys<ManagedFont>({{}, byFamilyThenName}));
    }
}
