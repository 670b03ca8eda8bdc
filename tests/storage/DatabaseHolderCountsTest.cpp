// Counting, in one read, how many of a set of owners hold each of a set of
// targets in a list: what a font drag asks of the tags it shares.

#include "StoreTestSupport.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

using testing::scratchDatabase;

ManagedFont holderCountFont(const std::string& id)
{
    ManagedFont font;
    font.id = id;
    font.name = id + "-PS";
    return font;
}

TEST(DatabaseHolderCounts, EachOwnerCountsOnceAndOnlyAmongTheAskedTargets)
{
    auto db = scratchDatabase();
    std::vector<ManagedFont> fonts;
    std::vector<ManagedTag> tags;
    db->write([&] {
        for (const char* id : {"a", "b", "c", "d"}) {
            fonts.push_back(holderCountFont(id));
            db->add(fonts.back());
        }
        for (const char* name : {"shared", "some", "unheld", "outside"}) {
            tags.emplace_back(name, true, Link<ManagedTag>{});
            db->add(tags.back());
        }
        // a, b, c hold "shared" (a twice); a and c "some"; d holds only "outside".
        db->appendToList(ManagedFont::tags, fonts[0].key, {tags[0].key, tags[0].key, tags[1].key});
        db->appendToList(ManagedFont::tags, fonts[1].key, tags[0].key);
        db->appendToList(ManagedFont::tags, fonts[2].key, {tags[1].key, tags[0].key});
        db->appendToList(ManagedFont::tags, fonts[3].key, tags[3].key);
    });
    const std::vector<ObjectKey> owners{fonts[0].key, fonts[1].key, fonts[2].key};
    const std::vector<ObjectKey> targets{tags[0].key, tags[1].key, tags[2].key};

    const auto counts = db->listHolderCounts(ManagedFont::tags, owners, targets);
    EXPECT_EQ(counts, (std::unordered_map<ObjectKey, std::int64_t>{{tags[0].key, 3}, {tags[1].key, 2}}));

    // Owners deleted meanwhile hold nothing any more.
    db->write([&] { db->remove<ManagedFont>(fonts[1].key); });
    EXPECT_EQ(db->listHolderCounts(ManagedFont::tags, owners, targets),
              (std::unordered_map<ObjectKey, std::int64_t>{{tags[0].key, 2}, {tags[1].key, 2}}));

    // Nothing asked, nothing counted; unknown keys count nowhere.
    EXPECT_TRUE(db->listHolderCounts(ManagedFont::tags, {}, targets).empty());
    EXPECT_TRUE(db->listHolderCounts(ManagedFont::tags, owners, {}).empty());
    EXPECT_TRUE(db->listHolderCounts(ManagedFont::tags, {9999}, targets).empty());
}

// The languages are kept packed, one row per font: the same counts, a font
// that lists a language twice still counting once.
TEST(DatabaseHolderCounts, APackedListCountsEachOwnerOnceToo)
{
    auto db = scratchDatabase();
    ASSERT_TRUE(LibrarySchema::shared().classNamed("ManagedFont").list("languages")->packed);
    std::vector<ManagedFont> fonts;
    std::vector<ObjectKey> languages;
    db->write([&] {
        for (const char* id : {"a", "b", "c"}) {
            fonts.push_back(holderCountFont(id));
            db->add(fonts.back());
        }
        for (const char* name : {"de", "fr", "ja"}) {
            ManagedLanguage language;
            language.name = name;
            languages.push_back(db->add(language));
        }
        db->appendToList(ManagedFont::languages, fonts[0].key, {languages[0], languages[0], languages[1]});
        db->appendToList(ManagedFont::languages, fonts[1].key, languages[0]);
        db->appendToList(ManagedFont::languages, fonts[2].key, languages[2]);
    });
    EXPECT_EQ(db->listHolderCounts(ManagedFont::languages, {fonts[0].key, fonts[1].key, fonts[2].key},
                                   {languages[0], languages[1]}),
              (std::unordered_map<ObjectKey, std::int64_t>{{languages[0], 2}, {languages[1], 1}}));
    EXPECT_TRUE(db->listHolderCounts(ManagedFont::languages, {fonts[2].key}, {languages[0]}).empty());
}

TEST(DatabaseHolderCounts, ListsOfManyOwnersInOneReadKeepTheirOrder)
{
    auto db = scratchDatabase();
    std::vector<ManagedFont> fonts;
    std::vector<ManagedTag> tags;
    db->write([&] {
        for (const char* id : {"a", "b", "c"}) {
            fonts.push_back(holderCountFont(id));
            db->add(fonts.back());
        }
        for (const char* name : {"one", "two", "three"}) {
            tags.emplace_back(name, true, Link<ManagedTag>{});
            db->add(tags.back());
        }
        // Out of key order and with a repeat: each list as its owner holds it.
        db->appendToList(ManagedFont::tags, fonts[0].key, {tags[2].key, tags[0].key, tags[2].key});
        db->appendToList(ManagedFont::tags, fonts[2].key, tags[1].key);
    });
    const auto lists = db->listKeysOf(ManagedFont::tags, {fonts[0].key, fonts[1].key, fonts[2].key, 9999});
    EXPECT_EQ(lists, (std::unordered_map<ObjectKey, std::vector<ObjectKey>>{
                         {fonts[0].key, {tags[2].key, tags[0].key, tags[2].key}}, {fonts[2].key, {tags[1].key}}}));
    // Each list is what the one-owner read gives.
    EXPECT_EQ(lists.at(fonts[0].key), db->listKeys(ManagedFont::tags, fonts[0].key));
    EXPECT_TRUE(db->listKeysOf(ManagedFont::tags, {}).empty());
}

} // namespace
} // namespace glyphora
