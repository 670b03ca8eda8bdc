#include "import/ImportProgress.h"

#include "foundation/CombinedProgression.h"
#include "foundation/Progression.h"
#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

std::shared_ptr<ImportProgress> record(std::vector<std::string> tags, bool visible,
                                       std::shared_ptr<Progression> progression = nullptr)
{
    auto progress = std::make_shared<ImportProgress>();
    progress->tags = std::move(tags);
    progress->isVisible = visible;
    progress->progression = std::move(progression);
    return progress;
}

TEST(ImportProgressCombinedTest, NoRecordGivesNone)
{
    EXPECT_EQ(ImportProgress::combined({}), nullptr);
}

TEST(ImportProgressCombinedTest, OneRecordIsReturnedItself)
{
    auto only = record({"a"}, false, Progression::make(100));
    int completions = 0;
    only->onComplete = [&](const std::shared_ptr<ImportProgress>&) { ++completions; };
    auto combined = ImportProgress::combined({only});
    EXPECT_EQ(combined, only);
    combined->onComplete(combined);
    EXPECT_EQ(completions, 1);
}

TEST(ImportProgressCombinedTest, SeveralRecordsStandAsOne)
{
    auto firstProgress = Progression::make(2);
    auto thirdProgress = Progression::make(4);
    auto first = record({"a", "b"}, false, firstProgress);
    first->messages = {"Loading fonts"};
    auto second = record({"c"}, true); // no progression
    second->messages = {"Other"};
    auto third = record({"d"}, false, thirdProgress);
    int completions = 0;
    for (const auto& each : {first, second, third})
        each->onComplete = [&](const std::shared_ptr<ImportProgress>&) { ++completions; };

    auto combined = ImportProgress::combined({first, second, third});
    ASSERT_NE(combined, nullptr);
    EXPECT_NE(combined, first);
    EXPECT_EQ(combined->tags, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(combined->messages, std::vector<std::string>{"Loading fonts"});
    EXPECT_TRUE(combined->isVisible);

    auto whole = std::dynamic_pointer_cast<CombinedProgression>(combined->progression);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->progressions().size(), 2u);
    EXPECT_EQ(whole->progressions()[0], firstProgress);
    EXPECT_EQ(whole->progressions()[1], thirdProgress);

    firstProgress->increment();
    thirdProgress->increment(4);
    while (drainMainQueue() > 0) {
    }
    EXPECT_FLOAT_EQ(combined->progression->fraction(), 0.75f);

    ASSERT_TRUE(combined->onComplete);
    combined->onComplete(combined);
    EXPECT_EQ(completions, 0);
}

TEST(ImportProgressCombinedTest, InvisibleRecordsStayInvisible)
{
    auto combined = ImportProgress::combined({record({"a"}, false), record({"b"}, false)});
    ASSERT_NE(combined, nullptr);
    EXPECT_FALSE(combined->isVisible);
    EXPECT_EQ(combined->tags, (std::vector<std::string>{"a", "b"}));
}

} // namespace
