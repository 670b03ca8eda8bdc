#include "integration/AppWatcher.h"

#include "LogFileCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

// Records the registrations and can report as a desktop would.
class AwRecordingSource final : public AppActivationSource {
public:
    std::vector<std::string> calls;
    std::map<Event, Handler> handlers;

    void addObserver(const AppWatcher&, Event event, Handler handler) override
    {
        calls.push_back(std::string("add ") + name(event));
        handlers[event] = std::move(handler);
    }
    void removeObserver(const AppWatcher&, Event event) override
    {
        calls.push_back(std::string("remove ") + name(event));
        handlers.erase(event);
    }
    void report(Event event, const std::string& id)
    {
        if (auto found = handlers.find(event); found != handlers.end())
            found->second(RunningApp{id});
    }

private:
    static const char* name(Event event)
    {
        return event == Event::didActivateApplication ? "activate" : "terminate";
    }
};

using Calls = std::vector<std::string>;
using Event = AppActivationSource::Event;

} // namespace

TEST(AppWatcher, ObservesOnlyWhileTheSetIsNonEmpty)
{
    struct Case {
        const char* name;
        std::vector<std::set<AppId>> assignments;
        Calls expected;
    };
    const Case cases[] = {
        {"empty to empty", {{}}, {}},
        {"first programs", {{"a", "b"}}, {"add activate", "add terminate"}},
        {"non-empty twice", {{"a"}, {"a", "b"}, {"c"}}, {"add activate", "add terminate"}},
        {"back to empty", {{"a"}, {}}, {"add activate", "add terminate", "remove activate", "remove terminate"}},
        {"again", {{"a"}, {}, {"b"}}, {"add activate", "add terminate", "remove activate", "remove terminate",
                                        "add activate", "add terminate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<AwRecordingSource>();
        {
            AppWatcher watcher(source);
            for (const auto& apps : c.assignments)
                watcher.watch(apps);
            EXPECT_EQ(source->calls, c.expected);
        }
        // Teardown removes both, observed or not.
        Calls expected = c.expected;
        expected.insert(expected.end(), {"remove activate", "remove terminate"});
        EXPECT_EQ(source->calls, expected);
    }
}

TEST(AppWatcher, CurrentLeavesWithItsProgramAndNoHandlerIsCalled)
{
    auto source = std::make_shared<AwRecordingSource>();
    AppWatcher watcher(source);
    Calls handled;
    watcher.onActivate = [&](const AppId& id, const RunningApp&) { handled.push_back("activate " + id); };
    watcher.onDeactivate = [&](const AppId& id) { handled.push_back("deactivate " + id); };
    watcher.onTerminate = [&](const AppId& id) { handled.push_back("terminate " + id); };

    watcher.watch({"a", "b"});
    source->report(Event::didActivateApplication, "a");
    EXPECT_EQ(watcher.current(), "a");
    watcher.watch({"a", "c"});
    EXPECT_EQ(watcher.current(), "a");
    watcher.watch({"c"});
    EXPECT_EQ(watcher.current(), std::nullopt);
    EXPECT_EQ(handled, Calls{"activate a"});

    // Reports of the source reach the handlers for watched programs.
    source->report(Event::didActivateApplication, "c");
    source->report(Event::didActivateApplication, "elsewhere");
    source->report(Event::didActivateApplication, "c");
    source->report(Event::didTerminateApplication, "elsewhere");
    source->report(Event::didTerminateApplication, "c");
    EXPECT_EQ(handled, (Calls{"activate a", "activate c", "deactivate c", "activate c", "terminate c"}));
    EXPECT_EQ(watcher.current(), std::nullopt);
}

TEST(AppWatcher, SystemIsReportedAtEveryWatchAndARepeatedActivationIsWarnedAbout)
{
    glyphora::testing::LogCapture log;
    auto source = std::make_shared<AwRecordingSource>();
    AppWatcher watcher(source);
    Calls handled;
    watcher.onActivate = [&](const AppId& id, const RunningApp& app) {
        handled.push_back("activate " + id + (app.bundleIdentifier ? " " + *app.bundleIdentifier : ""));
    };
    watcher.onDeactivate = [&](const AppId& id) { handled.push_back("deactivate " + id); };
    watcher.onTerminate = [&](const AppId& id) { handled.push_back("terminate " + id); };
    // Identifiers of running programs map to watched names.
    watcher.identify = [](const std::string& identifier) -> std::optional<AppId> {
        if (identifier == "inkscape")
            return "Illustrator";
        if (identifier == "scribus")
            return "InDesign";
        return std::nullopt;
    };

    watcher.watch({"System", "Illustrator", "InDesign"});
    watcher.watch({"System", "Illustrator", "InDesign"});
    EXPECT_EQ(handled, (Calls{"activate System", "activate System"}));
    EXPECT_EQ(watcher.current(), std::nullopt);
    handled.clear();

    source->report(Event::didActivateApplication, "inkscape");
    source->report(Event::didActivateApplication, "inkscape");
    EXPECT_EQ(log.linesStartingWith("Activated already active app").size(), 1u);
    source->report(Event::didActivateApplication, "scribus");
    source->report(Event::didTerminateApplication, "inkscape"); // in the background
    EXPECT_EQ(watcher.current(), "InDesign");
    source->report(Event::didTerminateApplication, "scribus");
    EXPECT_EQ(watcher.current(), std::nullopt);
    // The watched name, not the identifier, is reported.
    EXPECT_EQ(handled, (Calls{"activate Illustrator inkscape", "deactivate Illustrator", "activate Illustrator inkscape",
                              "deactivate Illustrator", "activate InDesign scribus", "terminate Illustrator",
                              "terminate InDesign"}));
}
