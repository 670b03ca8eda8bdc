#include "ActivationTestSupport.h"

#include "LocationsTestSupport.h"
#include "activation/ActionQueue.h"
#include "activation/TagAction.h"

namespace glyphora::testing {
namespace {

using ::testing::SizeIs;

class TagActionTest : public ActivationTest {
protected:
    void SetUp() override
    {
        ActivationTest::SetUp();
        db->write([&] {
            userTag = ManagedTag("Work", true, {});
            db->add(userTag);
        });
        fonts = store(copyFont("GlyphoraTestCFF-Regular.otf"));
    }

    // Whether the callback ran; the request is waited for on the action queue.
    bool apply(const std::vector<Tag>& tags)
    {
        auto action = std::make_shared<TagAction>(configuration);
        std::atomic<bool> called{false};
        action->apply(tags, FontsResolvable(ModelResolver(configuration).resolvable(fonts)), [&] { called = true; });
        actionQueue().sync([] {});
        drainMainQueue();
        return called;
    }

    std::string tags()
    {
        db->refresh();
        std::string found;
        for (ObjectKey key : db->listKeys(ManagedFont::tags, fonts[0].key))
            found += key == userTag.key ? "W" : key == activeTag.key ? "A" : key == tempTag.key ? "T" : "?";
        return found;
    }

    ManagedTag userTag;
    std::vector<ManagedFont> fonts;
};

TEST_F(TagActionTest, TheUsersTagsAreGivenAndTakenAway)
{
    EXPECT_TRUE(apply({Tag::custom("Work")}));
    EXPECT_EQ(tags(), "W");
    EXPECT_TRUE(apply({Tag::inverse(Tag::custom("Work"))}));
    EXPECT_EQ(tags(), "");
    EXPECT_TRUE(apply({Tag::custom("Work")}));
    // Any depth of inversion takes the innermost tag away.
    EXPECT_TRUE(apply({Tag::inverse(Tag::inverse(Tag::custom("Work")))}));
    EXPECT_EQ(tags(), "");
}

TEST_F(TagActionTest, ActivationTagsAreRefusedButTheTemporaryOneMayBeTakenAway)
{
    tagger->recordActivation(fonts, ActivationRepo::ActivationMeta(true), {});
    LogCapture log;
    for (const std::vector<Tag>& refused : std::vector<std::vector<Tag>>{
             {Tag::active()}, {Tag::tempActive()}, {Tag::inverse(Tag::active())},
             {Tag::custom("Work"), Tag::all()}, {Tag::fromDirectoryPath("/home/fonts")}}) {
        EXPECT_FALSE(apply(refused));
    }
    EXPECT_THAT(log.linesStartingWith("Cannot apply tags that are not usable by user"), SizeIs(5));
    EXPECT_EQ(tags(), "AT"); // a refused set changes nothing, not even its usable tags

    EXPECT_TRUE(apply({Tag::inverse(Tag::tempActive())}));
    EXPECT_EQ(tags(), "A");
}

TEST_F(TagActionTest, AFailedWriteIsLoggedAndTheCallbackStillRuns)
{
    db->write([&] { db->remove<ManagedTag>(userTag.key); });
    LogCapture log;
    EXPECT_TRUE(apply({Tag::custom("Work")}));
    EXPECT_THAT(log.linesStartingWith("Could not apply tags"), SizeIs(1));
}

TEST_F(TagActionTest, OneRequestAttachesAndDetachesInTheSameWrite)
{
    ManagedTag draft("Draft", true, {});
    db->write([&] { db->add(draft); });
    EXPECT_TRUE(apply({Tag::custom("Draft")}));
    EXPECT_TRUE(apply({Tag::custom("Work"), Tag::inverse(Tag::custom("Draft"))}));
    EXPECT_EQ(tags(), "W");
}

// Fonts that can never be resolved.
struct TagActionUnresolvableFonts final : Resolvable<StoredCollection<ManagedFont>> {
    Result<StoredCollection<ManagedFont>> resolve() const override
    {
        return std::make_exception_ptr(std::runtime_error("store gone"));
    }
};

TEST_F(TagActionTest, FontsThatCannotBeResolvedAreLoggedOnceAndNothingIsApplied)
{
    LogCapture log;
    auto action = std::make_shared<TagAction>(configuration);
    std::atomic<bool> called{false};
    action->apply({Tag::custom("Work")}, FontsResolvable(TagActionUnresolvableFonts{}), [&] { called = true; });
    actionQueue().sync([] {});
    drainMainQueue();
    EXPECT_FALSE(called);
    EXPECT_THAT(log.linesStartingWith("Could not resolve fonts for apply"), SizeIs(1));
    EXPECT_THAT(log.linesStartingWith("Applying"), SizeIs(0));
    EXPECT_EQ(tags(), "");
}

} // namespace
} // namespace glyphora::testing
