// The navigation stack over fake screens and a fake stage that holds each
// transition until the test finishes it: the events every screen hears, in
// order, what the delegate is told, and what the stack holds at each step.

#include "LogFileCapture.h"
#include "foundation/Logger.h"
#include "navigation/Router.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

// Every event of every screen, as "<name> <event>", in the order they came.
using RouteJournal = std::vector<std::string>;

class JournalRoute final : public Routable {
public:
    JournalRoute(std::string name, RouteJournal& journal) : name_(std::move(name)), journal_(journal) {}
    std::string routeName() const override { return name_; }
    std::string title() const override { return "#" + name_; }
    void routeDidChange(const RouteEvent& event) override { journal_.push_back(name_ + " " + event.description()); }

private:
    std::string name_;
    RouteJournal& journal_;
};

// Stage operations go into the same journal; transitions wait for finishAll().
class HeldStage final : public RouteStage, public RouterDelegate {
public:
    explicit HeldStage(RouteJournal& journal) : journal_(journal) {}

    void addRoute(Routable& route) override { journal_.push_back("stage add " + route.routeName()); }
    void showRoute(Routable& route) override { journal_.push_back("stage show " + route.routeName()); }
    void removeRoute(Routable& route) override { journal_.push_back("stage remove " + route.routeName()); }
    void pushTransition(Routable&, Routable& incoming, PushTransitionSteps steps) override
    {
        journal_.push_back("stage push " + incoming.routeName());
        steps.willHide();
        pending_.push_back([steps] {
            steps.willAppear();
            steps.finished();
        });
    }
    void popTransition(Routable& leaving, Routable&, PopTransitionSteps steps) override
    {
        journal_.push_back("stage pop " + leaving.routeName());
        steps.reveal();
        pending_.push_back([steps, this, name = leaving.routeName()] {
            steps.willDisappear();
            steps.didDisappear();
            journal_.push_back("stage remove " + name);
            if (steps.finished)
                steps.finished();
        });
    }
    void focus(Routable& route) override { focused.push_back(route.routeName()); }
    void updateColors() override { ++colourUpdates; }

    void routerDidChange(Routable& top, RouteTransition transition) override
    {
        changes.push_back(top.routeName() + " " + std::to_string(static_cast<int>(transition)));
    }
    RouteStage& routeStage() override { return *this; }

    void finishAll()
    {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& step : pending)
            step();
    }

    std::vector<std::string> changes;
    std::vector<std::string> focused;
    int colourUpdates = 0;

private:
    RouteJournal& journal_;
    std::vector<std::function<void()>> pending_;
};

class RouterTest : public ::testing::Test {
protected:
    RouterTest() { router.setDelegate(&stage); }

    std::shared_ptr<JournalRoute> route(const std::string& name)
    {
        return std::make_shared<JournalRoute>(name, journal);
    }
    // Pushes root, a and b with their transitions finished, and forgets the journal.
    void pushThree()
    {
        for (const char* name : {"root", "a", "b"}) {
            router.push(route(name));
            stage.finishAll();
        }
        journal.clear();
        stage.changes.clear();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : router.stack())
            found.push_back(entry->routeName());
        return found;
    }

    RouteJournal journal;
    HeldStage stage{journal};
    Router router;
};

TEST_F(RouterTest, APushOntoAnEmptyStackShowsTheRouteAtOnceAndCompletesSynchronously)
{
    EXPECT_EQ(router.title(), "Glyphora");
    bool completed = false;
    router.push(route("root"), [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(journal, (RouteJournal{"stage add root", "stage show root", "root willAppear", "root didAppear"}));
    EXPECT_EQ(stage.changes, std::vector<std::string>{"root 1"});
    EXPECT_EQ(stage.focused, std::vector<std::string>{"root"});
    EXPECT_EQ(router.title(), "#root");
}

TEST_F(RouterTest, APushOverARouteHidesItAndCompletesWhenTheTransitionEnds)
{
    router.push(route("root"));
    journal.clear();
    bool completed = false;
    router.push(route("detail"), [&] { completed = true; });
    // The stack and the title change at once; the views follow.
    EXPECT_EQ(names(), (std::vector<std::string>{"root", "detail"}));
    EXPECT_EQ(router.title(), "#detail");
    EXPECT_FALSE(completed);
    EXPECT_EQ(journal, (RouteJournal{"stage add detail", "stage push detail", "root willHide"}));
    stage.finishAll();
    EXPECT_TRUE(completed);
    EXPECT_EQ(journal, (RouteJournal{"stage add detail", "stage push detail", "root willHide", "detail willAppear",
                                     "detail didAppear"}));
}

TEST_F(RouterTest, APopWithoutPredicateRemovesExactlyOneRouteAndRevealsTheOneBelow)
{
    pushThree();
    bool completed = false;
    router.pop(nullptr, true, [&] { completed = true; });
    EXPECT_EQ(names(), (std::vector<std::string>{"root", "a"}));
    EXPECT_EQ(stage.changes, std::vector<std::string>{"a 2"});
    EXPECT_EQ(stage.focused.back(), "a");
    EXPECT_EQ(journal, (RouteJournal{"stage pop b", "b willRemove", "a didReveal(from: b)"}));
    EXPECT_FALSE(completed);
    stage.finishAll();
    EXPECT_TRUE(completed);
    EXPECT_EQ(journal, (RouteJournal{"stage pop b", "b willRemove", "a didReveal(from: b)", "b willDisappear",
                                     "b didDisappear", "stage remove b"}));
}

TEST_F(RouterTest, APredicateMatchingTheRootDropsTheMiddleRouteAtOnceAndAnimatesOnlyTheTop)
{
    pushThree();
    router.pop([](const Routable& r) { return r.routeName() == "root"; }, false);
    EXPECT_EQ(names(), std::vector<std::string>{"root"});
    EXPECT_EQ(stage.changes, std::vector<std::string>{"root 2"});
    EXPECT_EQ(journal, (RouteJournal{"a willRemove", "a willDisappear", "a didDisappear", "stage remove a",
                                     "stage pop b", "b willRemove", "root didReveal(from: b)"}));
}

TEST_F(RouterTest, PopsThatFindNothingToPopChangeNothingAndComplete)
{
    pushThree();
    const std::vector<std::string> before = names();
    struct Case {
        const char* name;
        std::function<void(Router&, std::function<void()>)> pop;
        bool logged;
    };
    const Case cases[] = {
        {"the top already satisfies the predicate",
         [](Router& r, auto done) { r.pop([](const Routable& x) { return x.routeName() == "b"; }, true, done); },
         false},
        {"no route satisfies the predicate",
         [](Router& r, auto done) { r.pop([](const Routable&) { return false; }, true, done); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log facade keeps the hooks of its first call: start it on the captured file.
        Logger::resetForTesting();
        glyphora::testing::LogCapture log;
        bool completed = false;
        c.pop(router, [&] { completed = true; });
        EXPECT_TRUE(completed);
        EXPECT_EQ(names(), before);
        EXPECT_TRUE(journal.empty());
        EXPECT_TRUE(stage.changes.empty());
        EXPECT_EQ(log.count("Could not find hierarchy to pop"), c.logged ? 1u : 0u);
    }
}

TEST_F(RouterTest, PoppingTheRootOrAnUnknownRouteDoesNothing)
{
    pushThree();
    const auto root = router.stack().front();
    router.pop(*root);
    JournalRoute stranger("stranger", journal);
    router.pop(stranger);
    EXPECT_EQ(names(), (std::vector<std::string>{"root", "a", "b"}));
    EXPECT_TRUE(journal.empty());

    // A single route is never popped.
    Router single;
    single.setDelegate(&stage);
    single.push(route("only"));
    journal.clear();
    bool completed = false;
    single.pop(nullptr, true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(single.stack().size(), 1u);
    EXPECT_TRUE(journal.empty());
}

TEST_F(RouterTest, PoppingARouteTakesEverythingAboveItAndFocusesTheNewTop)
{
    pushThree();
    const auto a = router.stack()[1];
    router.pop(*a);
    EXPECT_EQ(names(), std::vector<std::string>{"root"});
    EXPECT_EQ(stage.focused.back(), "root");
    // The route between is dropped first, then the top leaves.
    EXPECT_EQ(journal.front(), "a willRemove");
}

TEST_F(RouterTest, AReplacementSwapsTheTopWithoutTransition)
{
    pushThree();
    bool completed = false;
    router.replace(route("c"), [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(names(), (std::vector<std::string>{"root", "a", "c"}));
    EXPECT_EQ(stage.changes, std::vector<std::string>{"c 0"});
    EXPECT_EQ(journal, (RouteJournal{"stage add c", "stage show c", "c willAppear", "c didAppear", "b willRemove",
                                     "b willDisappear", "b didDisappear", "stage remove b"}));
}

TEST_F(RouterTest, WithoutADelegateRoutesAreNeitherShownNorKept)
{
    Router lonely;
    bool completed = false;
    lonely.push(route("root"), [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(lonely.stack().empty());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(lonely.title(), "Glyphora");
}

TEST_F(RouterTest, ReAnnouncingAndRecolouringGoThroughTheDelegate)
{
    router.notifyDelegate();
    EXPECT_TRUE(stage.changes.empty());
    pushThree();
    router.notifyDelegate();
    router.updateColors();
    EXPECT_EQ(stage.changes, std::vector<std::string>{"b 0"});
    EXPECT_EQ(stage.colourUpdates, 1);
}

} // namespace
