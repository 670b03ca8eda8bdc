#include "foundation/CombinedProgression.h"
#include "foundation/Progression.h"

#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace glyphora;

namespace {

// Records every call of one listener.
struct Heard {
    std::vector<float> fractions;
    ProgressObservable::Listener listener()
    {
        return [this](float fraction) { fractions.push_back(fraction); };
    }
};

void drainAll()
{
    while (drainMainQueue() > 0) {
    }
}

class ProgressionTest : public ::testing::Test {
protected:
    void SetUp() override { drainAll(); }
    void TearDown() override { drainAll(); }
};

TEST_F(ProgressionTest, StateAndFractionFollowTheCounters)
{
    struct Case {
        const char* name;
        std::int64_t total;
        std::int64_t increments;
        ProgressState state;
        float fraction;
    };
    const Case cases[] = {
        {"no total, no work", 0, 0, ProgressState::idle, 0.0f},
        {"no total with increments stays idle", 0, 5, ProgressState::idle, 0.0f},
        {"total given, nothing done", 100, 0, ProgressState::running, 0.0f},
        {"half done", 100, 50, ProgressState::running, 0.5f},
        {"exactly done", 4, 4, ProgressState::finished, 1.0f},
        {"done past total is limited to 1", 4, 9, ProgressState::finished, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto progression = Progression::make(c.total);
        Heard heard;
        auto token = progression->observe(heard.listener());
        progression->increment(c.increments);
        drainAll();
        EXPECT_EQ(progression->done(), static_cast<std::uint64_t>(c.increments));
        EXPECT_EQ(progression->state(), c.state);
        EXPECT_FLOAT_EQ(progression->fraction(), c.fraction);
        // Each delivery calls every listener, also while idle.
        if (c.increments > 0) {
            ASSERT_EQ(heard.fractions.size(), 1u);
            EXPECT_FLOAT_EQ(heard.fractions[0], c.fraction);
        } else {
            EXPECT_TRUE(heard.fractions.empty());
        }
    }
}

TEST_F(ProgressionTest, ObservingDoesNotCallTheListener)
{
    auto progression = Progression::make(10);
    Heard heard;
    auto token = progression->observe(heard.listener());
    drainAll();
    EXPECT_TRUE(heard.fractions.empty());
}

TEST_F(ProgressionTest, IncrementOfZeroSchedulesNothing)
{
    auto progression = Progression::make(10);
    Heard heard;
    auto token = progression->observe(heard.listener());
    progression->increment(0);
    EXPECT_EQ(drainMainQueue(), 0u);
    EXPECT_TRUE(heard.fractions.empty());
    EXPECT_EQ(progression->done(), 0u);
}

TEST_F(ProgressionTest, FinishWithoutTotalMakesItOneOfOne)
{
    auto progression = Progression::make(0);
    Heard first, second;
    auto firstToken = progression->observe(first.listener());
    auto secondToken = progression->observe(second.listener());
    progression->finish();
    EXPECT_EQ(progression->total(), 1);
    EXPECT_EQ(progression->done(), 1u);
    EXPECT_EQ(progression->state(), ProgressState::finished);
    EXPECT_EQ(first.fractions, std::vector<float>{1.0f});
    EXPECT_EQ(second.fractions, std::vector<float>{1.0f});
}

TEST_F(ProgressionTest, FinishCompletesWhateverTheCountReached)
{
    auto progression = Progression::make(30);
    progression->increment(7);
    drainAll();
    progression->finish();
    EXPECT_EQ(progression->done(), 30u);
    EXPECT_FLOAT_EQ(progression->fraction(), 1.0f);
}

TEST_F(ProgressionTest, IncrementsFromManyThreadsCoalesceIntoOneDelivery)
{
    auto progression = Progression::make(2000);
    Heard first, second;
    auto firstToken = progression->observe(first.listener());
    auto secondToken = progression->observe(second.listener());

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 125; ++i)
                progression->increment();
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(drainMainQueue(), 1u);
    EXPECT_EQ(progression->done(), 1000u);
    EXPECT_EQ(first.fractions, std::vector<float>{0.5f});
    EXPECT_EQ(second.fractions, std::vector<float>{0.5f});
    EXPECT_EQ(drainMainQueue(), 0u);
}

TEST_F(ProgressionTest, IncrementsAfterADeliverySchedulesTheNext)
{
    auto progression = Progression::make(10);
    Heard heard;
    auto token = progression->observe(heard.listener());
    progression->increment();
    drainAll();
    progression->increment(2);
    drainAll();
    EXPECT_EQ(progression->done(), 3u);
    ASSERT_EQ(heard.fractions.size(), 2u);
    EXPECT_FLOAT_EQ(heard.fractions[1], 0.3f);
}

TEST_F(ProgressionTest, SetTotalArrivesOnTheMainQueueWithoutNotifying)
{
    auto progression = Progression::make(100);
    progression->increment(50);
    drainAll();
    Heard heard;
    auto token = progression->observe(heard.listener());

    progression->setTotal(200);
    EXPECT_EQ(progression->total(), 100); // posted, not yet applied
    drainAll();
    EXPECT_EQ(progression->total(), 200);
    EXPECT_TRUE(heard.fractions.empty());

    progression->increment();
    drainAll();
    ASSERT_EQ(heard.fractions.size(), 1u);
    EXPECT_NEAR(heard.fractions[0], 0.255f, 1e-6);
}

TEST_F(ProgressionTest, LargerTotalMakesAFinishedProgressRunAgain)
{
    auto progression = Progression::make(2);
    progression->increment(2);
    drainAll();
    EXPECT_EQ(progression->state(), ProgressState::finished);
    progression->setTotal(4);
    drainAll();
    EXPECT_EQ(progression->state(), ProgressState::running);
}

TEST_F(ProgressionTest, ListenerRegisteredDuringAPassWaitsForTheNext)
{
    auto progression = Progression::make(10);
    Heard late;
    std::shared_ptr<CancelableToken> lateToken;
    auto token = progression->observe([&](float) {
        if (!lateToken)
            lateToken = progression->observe(late.listener());
    });
    progression->increment();
    drainAll();
    EXPECT_TRUE(late.fractions.empty());
    progression->increment();
    drainAll();
    EXPECT_EQ(late.fractions.size(), 1u);
}

TEST_F(ProgressionTest, ListenerCancelledDuringAPassIsStillCalledInIt)
{
    // The pass visits the listeners it started with, in registration order:
    // the first cancels the second, which has not been visited yet.
    auto progression = Progression::make(10);
    Heard second;
    std::shared_ptr<CancelableToken> secondToken;
    auto firstToken = progression->observe([&](float) { secondToken->cancel(); });
    secondToken = progression->observe(second.listener());
    progression->increment();
    drainAll();
    EXPECT_EQ(second.fractions.size(), 1u);
    progression->increment();
    drainAll();
    EXPECT_EQ(second.fractions.size(), 1u);
}

TEST_F(ProgressionTest, CancelUnregistersAndASecondCancelRemovesNothing)
{
    auto progression = Progression::make(10);
    Heard cancelled, kept;
    auto token = progression->observe(cancelled.listener());
    auto keptToken = progression->observe(kept.listener());
    token->cancel();
    token->cancel();
    progression->increment();
    drainAll();
    EXPECT_TRUE(cancelled.fractions.empty());
    EXPECT_EQ(kept.fractions.size(), 1u);
}

TEST_F(ProgressionTest, DroppingATokenWithoutCancellingLeavesItsListener)
{
    auto progression = Progression::make(10);
    Heard heard;
    progression->observe(heard.listener()).reset();
    progression->increment();
    drainAll();
    EXPECT_EQ(heard.fractions, std::vector<float>{0.1f});
}

TEST_F(ProgressionTest, TokenKeepsTheProgressionAlive)
{
    auto progression = Progression::make(10);
    std::weak_ptr<Progression> weak = progression;
    auto token = progression->observe([](float) {});
    progression.reset();
    EXPECT_FALSE(weak.expired());
    token->cancel();
    token.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(ProgressionTest, PendingIncrementsOfAReleasedProgressionAreDropped)
{
    bool called = false;
    auto progression = Progression::make(10);
    // Dropping the token leaves the listener registered but lets go of the
    // progression.
    auto token = progression->observe([&](float) { called = true; });
    token.reset();
    std::weak_ptr<Progression> weak = progression;
    progression->increment(3);
    progression.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(drainMainQueue(), 1u); // the delivery runs and does nothing
    EXPECT_FALSE(called);
}

// --- CombinedProgression ---

std::shared_ptr<Progression> progressionAt(std::int64_t total, std::int64_t done)
{
    auto part = Progression::make(total);
    part->increment(done);
    return part;
}

TEST_F(ProgressionTest, CombinedStateAndFractionAnswerForTheWhole)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::int64_t, std::int64_t>> sources; // total, done
        ProgressState state;
        float fraction;
    };
    const Case cases[] = {
        {"no sources: nothing left to do", {}, ProgressState::finished, 1.0f},
        {"all idle", {{0, 0}, {0, 0}}, ProgressState::idle, 0.0f},
        {"one running", {{4, 4}, {4, 1}}, ProgressState::running, 0.625f},
        {"running beside idle", {{0, 0}, {4, 1}}, ProgressState::running, 0.125f},
        {"finished and idle is idle", {{0, 0}, {2, 2}}, ProgressState::idle, 0.5f},
        {"all finished", {{2, 2}, {3, 5}}, ProgressState::finished, 1.0f},
        {"halves and wholes", {{2, 1}, {4, 4}}, ProgressState::running, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<ProgressObservable>> sources;
        for (const auto& [total, done] : c.sources)
            sources.push_back(progressionAt(total, done));
        drainAll();
        auto combined = CombinedProgression::make(sources);
        EXPECT_EQ(combined->state(), c.state);
        EXPECT_FLOAT_EQ(combined->fraction(), c.fraction);
    }
}

TEST_F(ProgressionTest, CombinedWithoutSourcesNeverNotifies)
{
    auto combined = CombinedProgression::make({});
    Heard heard;
    auto token = combined->observe(heard.listener());
    drainAll();
    EXPECT_TRUE(heard.fractions.empty());
    token->cancel();
}

TEST_F(ProgressionTest, CombinedListenersHearTheWholeWhenEitherSourceReports)
{
    auto half = progressionAt(2, 1);
    auto whole = progressionAt(4, 3);
    drainAll();
    auto combined = CombinedProgression::make({half, whole});
    Heard first, second;
    auto firstToken = combined->observe(first.listener());
    auto secondToken = combined->observe(second.listener());

    whole->increment();
    drainAll();
    EXPECT_EQ(first.fractions, std::vector<float>{0.75f});
    EXPECT_EQ(second.fractions, std::vector<float>{0.75f});

    half->increment();
    drainAll();
    EXPECT_EQ(first.fractions, (std::vector<float>{0.75f, 1.0f}));
    EXPECT_EQ(combined->state(), ProgressState::finished);
}

TEST_F(ProgressionTest, CombinedCancelledTokenIsSkippedLater)
{
    auto source = Progression::make(4);
    auto combined = CombinedProgression::make({source});
    Heard cancelled, kept;
    auto cancelledToken = combined->observe(cancelled.listener());
    auto keptToken = combined->observe(kept.listener());
    source->increment();
    drainAll();
    cancelledToken->cancel();
    cancelledToken->cancel();
    source->increment();
    drainAll();
    EXPECT_EQ(cancelled.fractions, std::vector<float>{0.25f});
    EXPECT_EQ(kept.fractions, (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(ProgressionTest, CombinedIsSilentOnceReleased)
{
    auto source = Progression::make(4);
    Heard heard;
    std::shared_ptr<CancelableToken> token;
    std::weak_ptr<CombinedProgression> weak;
    {
        auto combined = CombinedProgression::make({source});
        weak = combined;
        token = combined->observe(heard.listener());
    }
    // Neither the source's observation nor the token keeps the whole alive.
    EXPECT_TRUE(weak.expired());
    source->increment();
    drainAll();
    EXPECT_TRUE(heard.fractions.empty());
    token->cancel(); // after the release: does nothing

    // The source notifies its other listeners as before.
    Heard direct;
    auto directToken = source->observe(direct.listener());
    source->increment();
    drainAll();
    EXPECT_EQ(direct.fractions, std::vector<float>{0.5f});
}

TEST_F(ProgressionTest, CombinedOverACombinedProgressionRelaysTheLeaves)
{
    // A whole is a source like any other: a leaf's report reaches the top.
    auto leaf = progressionAt(2, 0);
    auto inner = CombinedProgression::make({progressionAt(2, 2), leaf});
    auto outer = CombinedProgression::make({inner, progressionAt(0, 0)});
    drainAll();
    Heard heard;
    auto token = outer->observe(heard.listener());
    leaf->increment();
    drainAll();
    EXPECT_EQ(heard.fractions, std::vector<float>{0.375f}); // ((1 + 0.5) / 2 + 0) / 2
    EXPECT_EQ(outer->state(), ProgressState::running);
}

} // namespace
