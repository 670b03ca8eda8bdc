// A tag's fonts as a set: adding attaches the tag in the store, removing and
// clearing detach it, and the set answers from the store.

#include "LibraryTestSupport.h"

#include "library/FontTagSet.h"
#include "library/MainStorage.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glyphora {
namespace {

struct TagSetTags final : MainStorage::TagQueries {
    std::shared_ptr<Database> database;
    explicit TagSetTags(std::shared_ptr<Database> database) : database(std::move(database)) {}
    std::optional<ManagedTag> storedTag(const Tag& tag) override { return TagRepo(database).tag(tag.id()); }
    StorePredicate predicate(const Tag& tag) override
    {
        return StorePredicate::any("tags.name", StorePredicate::Operator::equal, tag.id());
    }
    bool font(const ManagedFont& font, const Tag& tag) override
    {
        for (const auto& stored : database->listObjects(ManagedFont::tags, font.key))
            if (stored.name == tag.id())
                return true;
        return false;
    }
    Ordering savedOrdering() override { return {}; }
    std::vector<SortDescriptor> familySort() override { return {{"name", true}}; }
};

struct TagSetFixture : testing::LibraryFixture {
    std::shared_ptr<MainStorage> storage = MainStorage::make(std::make_shared<PersistentStore::Store>(database),
                                                             std::make_shared<TagSetTags>(database), bookmarkManager);
    TagSetFixture()
    {
        store(copy("GlyphoraTest.ttc"), "ttc-");
        store(copy("GlyphoraTestCFF-Regular.otf"), "cff-");
        ManagedTag picked("Picked", true, std::nullopt);
        ManagedTag shown("Shown", true, std::nullopt);
        database->write([&] {
            database->add(picked);
            database->add(shown);
            for (const char* id : {"ttc-0", "ttc-1", "cff-0"})
                database->appendToList(ManagedFont::tags, font(id).key, shown.key);
        });
    }
    std::vector<std::string> carrying()
    {
        std::vector<std::string> ids;
        for (const char* id : {"ttc-0", "ttc-1", "cff-0"})
            if (TagSetTags(database).font(font(id), Tag::custom("Picked")))
                ids.push_back(id);
        return ids;
    }
};

} // namespace

TEST(FontTagSet, AddingAndRemovingAttachAndDetachTheTag)
{
    TagSetFixture f;
    FontTagSet set(f.storage, Tag::custom("Picked"));
    set.add({f.font("ttc-0"), f.font("cff-0")});
    EXPECT_EQ(f.carrying(), (std::vector<std::string>{"ttc-0", "cff-0"}));
    EXPECT_TRUE(set.contains(f.font("cff-0")));
    EXPECT_FALSE(set.contains(f.font("ttc-1")));

    // Adding again keeps one copy; toggling a set it holds wholly takes it away.
    set.add({f.font("ttc-0")});
    const auto tags = f.database->listObjects(ManagedFont::tags, f.font("ttc-0").key);
    EXPECT_EQ(std::count_if(tags.begin(), tags.end(), [](const ManagedTag& tag) { return tag.name == "Picked"; }), 1);
    set.toggle({f.font("ttc-0")});
    EXPECT_EQ(f.carrying(), std::vector<std::string>{"cff-0"});

    set.add({f.font("ttc-1")});
    std::vector<std::string> shown;
    for (const auto& font : set.fonts(*f.storage->makeContainer(Tag::custom("Shown"))))
        shown.push_back(font.id);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"cff-0", "ttc-1"}));

    set.clear();
    EXPECT_TRUE(f.carrying().empty());
}

TEST(FontTagSet, TagWithoutRecordOrGoneStorageChangesNothing)
{
    TagSetFixture f;
    FontTagSet unknown(f.storage, Tag::custom("Nobody"));
    unknown.add({f.font("ttc-0")});
    EXPECT_FALSE(unknown.contains(f.font("ttc-0")));

    FontTagSet orphan(f.storage, Tag::custom("Picked"));
    f.storage.reset();
    orphan.add({f.font("ttc-0")});
    EXPECT_TRUE(f.carrying().empty());
    EXPECT_FALSE(orphan.contains(f.font("ttc-0")));
}

} // namespace glyphora
