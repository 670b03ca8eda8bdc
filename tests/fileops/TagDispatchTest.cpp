#include "../activation/ActivationTestSupport.h"

#include "activation/ActionQueue.h"
#include "fileops/TagDispatch.h"
#include "storage/live/ModelResolver.h"

namespace glyphora::testing {
namespace {

// What the dispatch built for one request, without running it.
struct DispatchRecord {
    std::string command;
    std::string tagName;
    std::optional<ActivationAction::Suppression> suppression;
    bool hasCompletion = false;
};

TagDispatch::Runners recordingRunners(std::vector<DispatchRecord>& records)
{
    TagDispatch::Runners runners;
    runners.activate = [&records](const std::shared_ptr<ActivationAction>& action, FontsResolvable,
                                  const std::string& tagName) {
        records.push_back({"activate", tagName, action->suppress(), static_cast<bool>(action->onDone)});
    };
    runners.deactivate = [&records](const std::shared_ptr<DeactivationAction>& action, FontsResolvable) {
        records.push_back({"deactivate", "", std::nullopt, static_cast<bool>(action->onDone)});
    };
    runners.tag = [&records](const std::shared_ptr<TagAction>&, const Tag& tag, FontsResolvable,
                             std::function<void()> completion) {
        records.push_back({"tag", tag.id(), std::nullopt, static_cast<bool>(completion)});
    };
    return runners;
}

TEST(TagDispatch, EachTagGoesToItsCommand)
{
    struct Case {
        Tag tag;
        const char* command;
    };
    const std::vector<Case> cases = {
        {Tag::active(), "activate"},
        {Tag::tempActive(), "activate"},
        {Tag::inverse(Tag::active()), "deactivate"},
        {Tag::inverse(Tag::tempActive()), "deactivate"},
        // Only the outer inversion counts.
        {Tag::inverse(Tag::inverse(Tag::active())), "tag"},
        {Tag::custom("Work"), "tag"},
        {Tag::inverse(Tag::custom("Work")), "tag"},
        {Tag::quickCollection(), "tag"},
    };
    for (const Case& entry : cases) {
        std::vector<DispatchRecord> records;
        TagDispatch dispatch(nullptr, nullptr, std::nullopt, recordingRunners(records));
        dispatch.apply(entry.tag, DatabaseIDResolver<ManagedFont>({"f1"}), false, [] {});
        ASSERT_EQ(records.size(), 1u) << entry.tag.id();
        EXPECT_EQ(records[0].command, entry.command) << entry.tag.id();
        EXPECT_TRUE(records[0].hasCompletion) << entry.tag.id();
    }
}

TEST(TagDispatch, QuietSuppressesTheActivationQuestions)
{
    std::vector<DispatchRecord> records;
    TagDispatch dispatch(nullptr, nullptr, std::nullopt, recordingRunners(records));
    dispatch.apply(Tag::active(), DatabaseIDResolver<ManagedFont>({}), true);
    dispatch.apply(Tag::tempActive(), DatabaseIDResolver<ManagedFont>({}), false);
    ASSERT_EQ(records.size(), 2u);
    // The tag's name tells a permanent from a session activation.
    EXPECT_EQ(records[0].tagName, Tag::active().name());
    EXPECT_EQ(records[0].suppression, ActivationAction::Suppression::all);
    EXPECT_EQ(records[1].tagName, Tag::tempActive().name());
    EXPECT_EQ(records[1].suppression, ActivationAction::Suppression::none);
}

// The dispatch over a real store and font registry, commands run as in the program.
class TagDispatchLibraryTest : public ActivationTest {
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

    // Dispatches and waits; says whether the completion ran.
    bool dispatch(const Tag& tag, bool quiet = true)
    {
        // A refused request never calls back: it is refused before anything is queued.
        if (tagCommandFor(tag) == TagCommand::tag && !TagAction().accepts(tag)) {
            TagDispatch(activator, alerter, configuration).apply(tag, ModelResolver(configuration).resolvable(fonts), quiet);
            actionQueue().sync([] {});
            drainMainQueue();
            return false;
        }
        TagDispatch dispatcher(activator, alerter, configuration);
        std::atomic<bool> done{false};
        dispatcher.apply(tag, ModelResolver(configuration).resolvable(fonts), quiet, [&] { done = true; });
        if (!pumpUntil(done)) {
            actionQueue().sync([] {});
            drainMainQueue();
        }
        return done;
    }

    std::string allMarks()
    {
        db->refresh();
        std::string found;
        for (ObjectKey key : db->listKeys(ManagedFont::tags, fonts[0].key))
            found += key == userTag.key ? "W" : key == activeTag.key ? "A" : key == tempTag.key ? "T" : "?";
        std::sort(found.begin(), found.end());
        return found;
    }

    bool isRegistered(const std::string& postScriptName)
    {
        registry->refresh();
        const auto names = registry->activePostScriptNames();
        return std::find(names.begin(), names.end(), postScriptName) != names.end();
    }

    ManagedTag userTag;
    std::vector<ManagedFont> fonts;
};

TEST_F(TagDispatchLibraryTest, ActivatesDeactivatesAndTagsThroughOneEntry)
{
    EXPECT_TRUE(dispatch(Tag::active()));
    EXPECT_EQ(allMarks(), "A");
    EXPECT_TRUE(isRegistered(fonts[0].name));

    EXPECT_TRUE(dispatch(Tag::custom("Work")));
    EXPECT_EQ(allMarks(), "AW");

    // The tag command refuses the activation tag behind two inversions.
    EXPECT_FALSE(dispatch(Tag::inverse(Tag::inverse(Tag::active()))));
    EXPECT_EQ(allMarks(), "AW");

    EXPECT_TRUE(dispatch(Tag::inverse(Tag::active())));
    EXPECT_EQ(allMarks(), "W");
    EXPECT_FALSE(isRegistered(fonts[0].name));

    EXPECT_TRUE(dispatch(Tag::inverse(Tag::custom("Work"))));
    EXPECT_EQ(allMarks(), "");
}

} // namespace
} // namespace glyphora::testing
