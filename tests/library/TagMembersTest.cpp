// Tag memberships read for many fonts at once: a range read answers for the
// fonts it read and leaves every other font to the fallback, keeps what it
// read of earlier ranges, and a forgotten font goes back to the fallback
// until it is read again.

#include "LibraryTestSupport.h"

#include "library/TagMembers.h"
#include "storage/Database.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

#include <thread>

namespace glyphora {

TEST(TagMembers, RangeReadsAnswerForTheirFontsAndTheFallbackForTheRest)
{
    testing::LibraryFixture f;
    f.store(f.copy("GlyphoraTest-Regular.ttf"), "a-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "b-");
    f.store(f.copy("GlyphoraTest-Regular.ttf", "second.ttf"), "c-");
    ManagedTag active(Tag::active().id(), false, std::nullopt);
    f.database->write([&] {
        f.database->add(active);
        for (const char* id : {"a-0", "c-0"})
            f.database->appendToList(ManagedFont::tags, f.font(id).key, active.key);
    });
    std::vector<std::string> fallbackAsked;
    TagMembers members(
        f.database,
        [&](const ManagedFont& font, const Tag&) {
            fallbackAsked.push_back(font.id);
            return true;
        },
        {Tag::active(), Tag::quickCollection()});

    members.read({f.font("a-0"), f.font("b-0")});
    struct Case {
        const char* id;
        bool known;
        bool active;
        bool collected;
    };
    const Case cases[] = {
        {"a-0", true, true, false},
        {"b-0", true, false, false},
        {"c-0", false, true, true}, // not read: the fallback's answer
    };
    for (const auto& c : cases) {
        const ManagedFont font = f.font(c.id);
        EXPECT_EQ(members.knows(font), c.known) << c.id;
        EXPECT_EQ(members.carries(font, Tag::active()), c.active) << c.id;
        EXPECT_EQ(members.carries(font, Tag::quickCollection()), c.collected) << c.id;
    }
    EXPECT_EQ(fallbackAsked, (std::vector<std::string>{"c-0", "c-0"}));

    // A second range adds to the first; a forgotten font is asked again.
    fallbackAsked.clear();
    members.read({f.font("c-0")});
    members.forget({f.font("a-0").key});
    f.database->write([&] { f.database->removeAllFromList(ManagedFont::tags, f.font("c-0").key, active.key); });
    EXPECT_TRUE(members.carries(f.font("c-0"), Tag::active())); // as read, until read again
    EXPECT_FALSE(members.carries(f.font("b-0"), Tag::active()));
    EXPECT_TRUE(members.carries(f.font("a-0"), Tag::quickCollection()));
    EXPECT_EQ(fallbackAsked, std::vector<std::string>{"a-0"});
    members.read({f.font("c-0"), f.font("a-0")});
    EXPECT_FALSE(members.carries(f.font("c-0"), Tag::active()));
    EXPECT_TRUE(members.carries(f.font("a-0"), Tag::active()));

    // A full read knows every stored font; clearing forgets them all.
    members.read();
    EXPECT_TRUE(members.knows(f.font("b-0")));
    members.clear();
    EXPECT_FALSE(members.knows(f.font("b-0")));
}

// What was read outlives a change of the fonts asked only while nothing was
// written: a write on any thread since the first read, even one the reader
// never hears of otherwise, forgets it all; a write to another library does
// not count.
TEST(TagMembers, WhatWasReadIsKeptUntilAWriteCame)
{
    testing::LibraryFixture f;
    f.store(f.copy("GlyphoraTest-Regular.ttf"), "a-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "b-");
    ManagedTag active(Tag::active().id(), false, std::nullopt);
    f.database->write([&] { f.database->add(active); });
    TagMembers members(f.database, [](const ManagedFont&, const Tag&) { return false; }, {Tag::active()});
    // Not following commits: always forgotten.
    members.read({f.font("a-0")});
    members.clearIfCommitted();
    EXPECT_FALSE(members.knows(f.font("a-0")));

    members.followCommits();
    members.read({f.font("a-0")});
    members.clearIfCommitted();
    EXPECT_TRUE(members.knows(f.font("a-0")));

    testing::LibraryFixture other;
    other.store(other.copy("GlyphoraTest-Regular.ttf"), "x-");
    members.clearIfCommitted();
    EXPECT_TRUE(members.knows(f.font("a-0")));

    // A write from a worker's own connection.
    const ObjectKey font = f.font("a-0").key;
    std::thread writer([&, configuration = f.database->configuration()] {
        auto connection = Database::open(configuration);
        connection->write([&] { connection->appendToList(ManagedFont::tags, font, active.key); });
    });
    writer.join();
    EXPECT_FALSE(members.carries(f.font("a-0"), Tag::active())); // as read
    members.clearIfCommitted();
    EXPECT_FALSE(members.knows(f.font("a-0")));
    members.read({f.font("a-0"), f.font("b-0")});
    EXPECT_TRUE(members.carries(f.font("a-0"), Tag::active()));
    // Read since the clear: kept again, until the next write.
    members.clearIfCommitted();
    EXPECT_TRUE(members.knows(f.font("b-0")));
    f.database->write([&] { f.database->removeAllFromList(ManagedFont::tags, f.font("a-0").key, active.key); });
    members.clearIfCommitted();
    EXPECT_FALSE(members.knows(f.font("b-0")));
}

} // namespace glyphora
