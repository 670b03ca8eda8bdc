// The scripted interface driver over a window that records what it is asked
// and a manual clock for the waits.

#include "app/UIController.h"

#include "ManualTimedQueue.h"

#include <gtest/gtest.h>

#include <map>

using namespace glyphora;

namespace {

class UicWindow final : public ScriptedWindow {
public:
    bool grid = true;
    bool detail = false;
    int routes = 1;
    std::map<std::string, std::int64_t> names{{"alfons slab", 12}, {"yrsa", 80}};
    std::vector<std::string> calls;
    // Scrolls end when the test says so.
    std::vector<std::function<void()>> pendingScrolls;

    bool hasGrid() const override { return grid && !detail; }
    std::int64_t gridIndex(const std::string& sortName) const override
    {
        auto found = names.find(sortName);
        return found == names.end() ? 0 : found->second;
    }
    void scroll(std::int64_t index, double remainder, double seconds, std::function<void()> done) override
    {
        calls.push_back(hasGrid() ? "scroll " + std::to_string(index) + " " + std::to_string(remainder) + " " +
                                        std::to_string(seconds)
                                  : "scroll without grid");
        pendingScrolls.push_back(std::move(done));
    }
    void select(std::int64_t index) override { calls.push_back("select " + std::to_string(index)); }
    void show(std::int64_t index, std::optional<DetailTab> tab) override
    {
        calls.push_back("show " + std::to_string(index) + (tab ? " tab " + std::to_string(static_cast<int>(*tab)) : ""));
        detail = true;
        ++routes;
    }
    bool showDetail(DetailTab tab) override
    {
        if (!detail)
            return false;
        calls.push_back("tab " + std::to_string(static_cast<int>(tab)));
        return true;
    }
    void back() override
    {
        if (routes < 2)
            return;
        calls.push_back("back");
        --routes;
        detail = false;
    }
    void endScrolls()
    {
        auto scrolls = std::move(pendingScrolls);
        pendingScrolls.clear();
        for (auto& done : scrolls)
            done();
    }
};

} // namespace

TEST(UIController, PlaysItsTwentyThreeStepsOnTheClock)
{
    auto window = std::make_shared<UicWindow>();
    auto clock = std::make_shared<glyphora::testing::ManualTimedQueue>();
    auto controller = std::make_shared<UIController>(window, clock);
    std::weak_ptr<UIController> weakController = controller;
    std::vector<std::int64_t> counters;
    const auto startedAt = clock->now();
    TimedQueue::Clock::time_point endedAt{};
    UIController::run(std::move(controller), UIController::script(), [&](std::int64_t counter) {
        counters.push_back(counter);
        endedAt = clock->now();
    });

    // Step 1 scrolls and waits for its animation.
    EXPECT_EQ(counters, std::vector<std::int64_t>{0});
    for (int turn = 0; turn < 300 && counters.back() < 23; ++turn) {
        window->endScrolls();
        clock->advance(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(counters.back(), 23);
    EXPECT_EQ(counters.size(), 24u);
    // The waits add up to 13.1 s; the clock moves in steps of 0.1 s.
    const double seconds = std::chrono::duration<double>(endedAt - startedAt).count();
    EXPECT_GE(seconds, 13.1 - 1e-6);
    EXPECT_LT(seconds, 13.1 + 0.1 * 11 + 1e-6);
    EXPECT_EQ(window->calls, (std::vector<std::string>{
                                 "scroll 0 0.000000 0.000000",
                                 "scroll 12 0.000000 2.000000",
                                 "scroll 80 -2.000000 4.000000",
                                 "select 76",
                                 "select 78",
                                 "select 80",
                                 "show 80 tab 0",
                                 "tab 1",
                                 "tab 2",
                                 "tab 3",
                                 "back",
                                 "scroll 0 0.000000 4.000000",
                             }));
    // The run let go of everything.
    EXPECT_TRUE(weakController.expired());
}

TEST(UIController, WaitsTakeTheirTimeAndMissingViewsOnlyComplete)
{
    auto window = std::make_shared<UicWindow>();
    auto clock = std::make_shared<glyphora::testing::ManualTimedQueue>();
    UIController controller(window, clock);

    bool waited = false;
    controller.perform(UIController::Wait{0.5}, [&] { waited = true; });
    clock->advance(std::chrono::milliseconds(490));
    EXPECT_FALSE(waited);
    clock->advance(std::chrono::milliseconds(20));
    EXPECT_TRUE(waited);

    // With the detail view on top there is no grid: a scroll only waits for
    // its (empty) animation, a select and a show do nothing; a name resolves to 0.
    window->detail = true;
    EXPECT_EQ(controller.resolve(UIController::Name{"yrsa", -2}), -2);
    EXPECT_EQ(controller.resolve(UIController::Index{7}), 7);
    int completions = 0;
    controller.perform(UIController::Scroll{UIController::Name{"yrsa", 0}, 0, 4}, [&] { ++completions; });
    EXPECT_EQ(completions, 0);
    window->endScrolls();
    controller.perform(UIController::Select{UIController::Index{3}}, [&] { ++completions; });
    controller.perform(UIController::Show{UIController::Index{3}, std::nullopt}, [&] { ++completions; });
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(window->calls, std::vector<std::string>{"scroll without grid"});

    // Without a detail view and with one route, tabs and back do nothing but complete.
    window->detail = false;
    controller.perform(UIController::ShowDetail{DetailTab::text}, [&] { ++completions; });
    controller.perform(UIController::Back{}, [&] { ++completions; });
    EXPECT_EQ(completions, 5);
    EXPECT_EQ(window->calls.size(), 1u);
}

TEST(UIController, DescribesStepsForTheLog)
{
    EXPECT_EQ(UIController::describe(UIController::Select{UIController::Name{"yrsa", -4}}), "select(name(yrsa, -4))");
    EXPECT_EQ(UIController::describe(UIController::Show{UIController::Index{2}, DetailTab::familyPreview}),
              "show(index(2), familyPreview)");
    EXPECT_EQ(UIController::describe(UIController::Wait{0.3}), "wait(0.3)");
    EXPECT_EQ(UIController::script().size(), 23u);
}
