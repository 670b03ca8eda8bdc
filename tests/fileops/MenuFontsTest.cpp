// What a font menu keeps of its fonts: their keys and ids in order, their
// families and files each once, whether they share one family, the face that
// leads them; made from records or read from the store by key.

#include "fileops/MenuFonts.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"

#include "ScratchStore.h"

#include <limits>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace glyphora {
namespace {

ManagedFont face(ObjectKey key, std::optional<ObjectKey> family, std::optional<ObjectKey> bookmark, double neutral)
{
    ManagedFont font;
    font.key = key;
    font.id = "id" + std::to_string(key);
    if (family)
        font.family = *family;
    if (bookmark)
        font.bookmark = *bookmark;
    font.neutral = neutral;
    return font;
}

TEST(MenuFonts, KeepsTheOrderAndEachFamilyAndFileOnceInTheOrderOfTheirFirstFont)
{
    struct Case {
        const char* name;
        std::vector<ManagedFont> fonts;
        std::vector<ObjectKey> families;
        std::vector<ObjectKey> bookmarks;
        bool oneFamily;
        std::string lowest;
    };
    const std::vector<Case> cases{
        {"none", {}, {}, {}, true, ""},
        {"faces of one family side by side, one file twice",
         {face(5, 9, 1, 0.5), face(3, 9, 2, -1), face(4, 9, 1, 0)}, {9}, {1, 2}, true, "id3"},
        {"a family again after another, files out of order",
         {face(1, 7, 30, 2), face(2, 8, 10, 1), face(3, 7, 20, 1), face(4, 8, 30, 3)}, {7, 8}, {30, 10, 20}, false,
         "id2"},
        {"a font of no family shares with no family", {face(1, std::nullopt, std::nullopt, 0), face(2, 7, 4, 0)},
         {7}, {4}, false, "id1"},
        {"fonts of no family share none", {face(1, std::nullopt, 1, 0), face(2, std::nullopt, 1, 0)}, {}, {1}, true,
         "id1"},
        {"keys far apart, and the lowest and highest there are",
         {face(1, ObjectKey(1) << 40, 9, 0), face(2, 3, std::numeric_limits<ObjectKey>::max(), 0),
          face(3, ObjectKey(1) << 40, std::numeric_limits<ObjectKey>::min() + 1, 0), face(4, 3, 9, 0)},
         {ObjectKey(1) << 40, 3}, {9, std::numeric_limits<ObjectKey>::max(), std::numeric_limits<ObjectKey>::min() + 1},
         false, "id1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuFonts fonts(c.fonts);
        std::vector<ObjectKey> keys;
        std::vector<std::string> ids;
        for (const auto& font : c.fonts) {
            keys.push_back(font.key);
            ids.push_back(font.id);
        }
        EXPECT_EQ(fonts.keys(), keys);
        EXPECT_EQ(fonts.ids().values(), ids);
        EXPECT_EQ(fonts.families(), c.families);
        EXPECT_EQ(fonts.bookmarks(), c.bookmarks);
        EXPECT_EQ(fonts.allInFamily(fonts.firstFamily()), c.oneFamily);
        EXPECT_EQ(fonts.lowestNeutralID(), c.lowest);
        EXPECT_EQ(fonts.only().has_value(), c.fonts.size() == 1);
    }
}

TEST(MenuFonts, AddedOnceByKeyAndAFontOfAnotherFamilyBreaksTheFamily)
{
    MenuFonts fonts;
    EXPECT_TRUE(fonts.addOnce(face(1, 7, 1, 0)));
    ASSERT_TRUE(fonts.only());
    EXPECT_EQ(fonts.only()->id, "id1");
    // Enough keys to grow the set of seen keys several times.
    for (ObjectKey key = 2; key <= 300; ++key)
        EXPECT_TRUE(fonts.addOnce(face(key, 7, 1, 0)));
    for (ObjectKey key = 1; key <= 300; key += 37)
        EXPECT_FALSE(fonts.addOnce(face(key, 8, 2, -5)));
    EXPECT_EQ(fonts.size(), 300u);
    EXPECT_FALSE(fonts.only());
    EXPECT_TRUE(fonts.allInFamily(Link<ManagedFamily>(7)));
    EXPECT_FALSE(fonts.allInFamily(Link<ManagedFamily>(8)));
    EXPECT_EQ(fonts.families(), std::vector<ObjectKey>{7});
    fonts.add(face(301, 8, 2, 0));
    EXPECT_FALSE(fonts.allInFamily(Link<ManagedFamily>(7)));
    EXPECT_EQ(fonts.families(), (std::vector<ObjectKey>{7, 8}));
    EXPECT_EQ(fonts.ids().size(), 301u);
    // The ids handed to the menu's rows stay whole when a font comes after.
    fonts.add(face(302, 8, 2, 0));
    EXPECT_EQ(fonts.ids().size(), 302u);
    EXPECT_EQ(fonts.ids().values().front(), "id1");
    EXPECT_EQ(fonts.ids().values().back(), "id302");
    EXPECT_EQ(fonts.firstID(), "id1");
}

TEST(MenuFonts, ReadByKeyGivesTheKeptFontsInTheKeysOrderAndTheRecordOfASingleOne)
{
    auto db = testing::scratchDatabase();
    std::vector<ManagedFont> stored;
    ManagedFamily sans;
    sans.name = "Sans";
    ManagedBookmark file;
    db->write([&] {
        db->add(sans);
        file.id = "file";
        file.path = "/fonts/Sans.ttf";
        db->add(file);
        for (int index = 0; index < 4; ++index) {
            ManagedFont font;
            font.id = "f" + std::to_string(index);
            font.name = "Sans-" + std::to_string(index);
            font.family = sans.key;
            font.bookmark = file.key;
            font.neutral = 3 - index;
            db->add(font);
            stored.push_back(font);
        }
    });
    const std::vector<ObjectKey> order{stored[2].key, stored[0].key, 9999, stored[3].key, stored[1].key};
    const MenuFonts all = MenuFonts::read(*db, order);
    EXPECT_EQ(all.keys(), (std::vector<ObjectKey>{stored[2].key, stored[0].key, stored[3].key, stored[1].key}));
    EXPECT_EQ(all.ids().values(), (std::vector<std::string>{"f2", "f0", "f3", "f1"}));
    EXPECT_EQ(all.families(), std::vector<ObjectKey>{sans.key});
    EXPECT_EQ(all.bookmarks(), std::vector<ObjectKey>{file.key});
    EXPECT_TRUE(all.allInFamily(Link<ManagedFamily>(sans.key)));
    EXPECT_EQ(all.lowestNeutralID(), "f3");
    EXPECT_FALSE(all.only());
    EXPECT_EQ(all.records(*db).size(), 4u);

    const MenuFonts kept = MenuFonts::read(*db, order, [](const std::string& id) { return id == "f3"; });
    ASSERT_TRUE(kept.only());
    EXPECT_EQ(kept.only()->name, "Sans-3");
    ASSERT_EQ(kept.records(*db).size(), 1u);
    EXPECT_EQ(kept.records(*db).front().id, "f3");
}

// A selection of tens of thousands, read by a walk of the key range and put
// back in its order: the fonts come back in the selection's order, `keep`
// leaves out what it leaves out, and a key given again counts once, at its
// first place.
TEST(MenuFonts, ALargeSelectionKeepsItsOrderAndEachKeyOnce)
{
    const DatabaseConfiguration store = testing::scratchConfiguration();
    auto db = Database::open(store);
    ManagedFamily family;
    family.name = "Family";
    std::vector<ObjectKey> keys;
    db->write([&] {
        db->add(family);
        for (int index = 0; index < 40'000; ++index) {
            ManagedFont font;
            font.id = "f" + std::to_string(index);
            font.family = family.key;
            font.neutral = index == 31'000 ? -1 : index % 7;
            db->add(font);
            keys.push_back(font.key);
        }
    });
    // A stride through every key: nowhere near the order of the keys.
    std::vector<ObjectKey> order;
    for (std::size_t start = 0; start < 5; ++start)
        for (std::size_t at = start; at < keys.size(); at += 5)
            order.push_back(keys[at]);
    order.insert(order.begin() + 3, keys[8'000]);
    order.push_back(keys[0]);
    const auto keep = [](const std::string& id) { return id.back() != '3'; };
    const MenuFonts fonts = MenuFonts::read(store, order, keep);

    std::vector<ObjectKey> expectedKeys;
    std::vector<std::string> expectedIDs;
    std::set<ObjectKey> seen;
    std::map<ObjectKey, std::size_t> indexOf;
    for (std::size_t index = 0; index < keys.size(); ++index)
        indexOf[keys[index]] = index;
    for (const ObjectKey key : order) {
        const std::string id = "f" + std::to_string(indexOf.at(key));
        if (keep(id) && seen.insert(key).second) {
            expectedKeys.push_back(key);
            expectedIDs.push_back(id);
        }
    }
    EXPECT_EQ(fonts.keys(), expectedKeys);
    EXPECT_EQ(fonts.ids().values(), expectedIDs);
    EXPECT_EQ(fonts.families(), std::vector<ObjectKey>{family.key});
    EXPECT_EQ(fonts.lowestNeutralID(), "f31000");
}

} // namespace
} // namespace glyphora
