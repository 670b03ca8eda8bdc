#include "integration/AutoActivationManager.h"

#include "AutoActivationFakes.h"
#include "LogFileCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::testing;
using Calls = std::vector<std::string>;
using SourceEvent = AppActivationSource::Event;

namespace {

class AutoActivationManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::shared().set(Preferences::StringArray{}, Preferences::autoActivation()); }

    std::shared_ptr<AutoActivationManager> make()
    {
        return std::make_shared<AutoActivationManager>(
            factory, [this](const StorePredicate& predicate) { return matchingFonts(library, predicate); },
            [this](const std::vector<ManagedFont>& fonts) {
                std::vector<std::string> names;
                for (const auto& font : fonts)
                    names.push_back(font.name);
                activated.push_back(names);
            },
            AutoActivationStorage(Preferences::shared()), source);
    }
    Preferences::StringArray stored() const
    {
        return Preferences::shared().stringArray(Preferences::autoActivation());
    }
    // The position of the first line holding each text (npos when missing).
    static std::vector<std::size_t> positions(const LogCapture& log, const Calls& texts)
    {
        const auto lines = log.lines();
        std::vector<std::size_t> found;
        for (const auto& text : texts) {
            std::size_t at = std::string::npos;
            for (std::size_t i = 0; i < lines.size() && at == std::string::npos; ++i)
                if (lines[i].find(text) != std::string::npos)
                    at = i;
            found.push_back(at);
        }
        return found;
    }

    std::shared_ptr<RecordingFactory> factory = std::make_shared<RecordingFactory>();
    std::shared_ptr<ReportingActivationSource> source = std::make_shared<ReportingActivationSource>();
    std::vector<ManagedFont> library = {storedFont("Fixture-Bold", "Fixture Bold", "Fixture"),
                                        storedFont("Fixture-Regular", "Fixture Regular", "Fixture")};
    std::vector<std::vector<std::string>> activated;
};

} // namespace

TEST_F(AutoActivationManagerTest, EnablingSystemStartsItsActivatorAtOnceWithoutInstalling)
{
    LogCapture log;
    auto manager = make();
    manager->enable({ClientApp::System}, true, {});

    EXPECT_TRUE(factory->installs.empty());
    EXPECT_EQ(stored(), Preferences::StringArray{"System"});
    EXPECT_EQ(*factory->calls, Calls{"start System"});
    ASSERT_TRUE(manager->running().contains(ClientApp::System));
    const auto at = positions(log, {"Enabling auto activation, [System]", "Starting auto activation, System",
                                    "Installed activator, System", "Empty activation request, System"});
    ASSERT_EQ(std::count(at.begin(), at.end(), std::string::npos), 0);
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // Applying again resumes the held activator instead of making another.
    manager->applyEnabledApps();
    EXPECT_EQ(*factory->calls, (Calls{"start System", "resume System"}));
    EXPECT_EQ(factory->made.size(), 1u);
}

TEST_F(AutoActivationManagerTest, AFailedInstallTurnsTheScriptBackedProgramsOff)
{
    LogCapture log;
    Preferences::shared().set(Preferences::StringArray{"InDesign", "System", "QuarkXPress", "Word"},
                              Preferences::autoActivation());
    factory->installFails = true;
    auto manager = make();
    bool completed = false;
    manager->enable({ClientApp::Illustrator}, false, [&] { completed = true; });

    EXPECT_EQ(factory->installs, std::vector<bool>{true});
    EXPECT_EQ(stored(), (Preferences::StringArray{"System", "Word"}));
    EXPECT_TRUE(completed);
    EXPECT_EQ(log.linesStartingWith("Could not install auto activators").size(), 1u);
    // Without an install request nothing is installed, even for script-backed programs.
    manager->enable({ClientApp::Illustrator}, std::nullopt, {});
    EXPECT_EQ(factory->installs.size(), 1u);
    EXPECT_EQ(stored(), (Preferences::StringArray{"System", "Word", "Illustrator"}));
}

TEST_F(AutoActivationManagerTest, ActivatorsFollowTheWatchedProgramAndLateAnswersOfDroppedOnesAreIgnored)
{
    Preferences::shared().set(Preferences::StringDictionary{{"inkscape", "Illustrator"}}, Preferences::customApps());
    // The identifier table is read once per process; this test goes through
    // the watcher's own mapping with a program known under its raw value.
    auto manager = make();
    manager->enable({ClientApp::Illustrator}, std::nullopt, {});
    manager->watcher().identify = [](const std::string& identifier) -> std::optional<AppId> {
        return identifier == "inkscape" ? std::optional<AppId>("Illustrator") : std::nullopt;
    };

    source->report(SourceEvent::didActivateApplication, "inkscape");
    source->report(SourceEvent::didActivateApplication, "xterm");
    source->report(SourceEvent::didActivateApplication, "inkscape");
    EXPECT_EQ(*factory->calls, (Calls{"start Illustrator", "pause Illustrator", "resume Illustrator"}));
    ASSERT_EQ(factory->made.size(), 1u);
    auto first = factory->made[0];

    // It quits and starts again: a new activator; the first one's late
    // failure must not drop the second.
    source->report(SourceEvent::didTerminateApplication, "inkscape");
    source->report(SourceEvent::didActivateApplication, "inkscape");
    ASSERT_EQ(factory->made.size(), 2u);
    first->answer(std::make_exception_ptr(std::runtime_error("late")));
    ASSERT_TRUE(manager->running().contains(ClientApp::Illustrator));
    EXPECT_EQ(manager->running().at(ClientApp::Illustrator), factory->made[1]);

    // The held one's answer counts: names trimmed, any letter case, each looked up.
    factory->made[1]->answer(std::vector<std::string>{" fixture-bold\n", "FIXTURE-BOLD", "Nothing"});
    EXPECT_EQ(activated, (std::vector<std::vector<std::string>>{{"Fixture-Bold", "Fixture-Bold"}}));
    // Its failure drops it.
    factory->made[1]->answer(std::make_exception_ptr(std::runtime_error("no documents")));
    EXPECT_FALSE(manager->running().contains(ClientApp::Illustrator));

    // Turning the program off stops the watch of it.
    source->report(SourceEvent::didActivateApplication, "xterm");
    source->report(SourceEvent::didActivateApplication, "inkscape");
    AutoActivationStorage(Preferences::shared()).remove({ClientApp::Illustrator});
    manager->applyEnabledApps();
    EXPECT_TRUE(manager->running().empty());
    EXPECT_TRUE(source->handlers.empty());
    EXPECT_EQ(factory->calls->back(), "stop Illustrator");
}

TEST_F(AutoActivationManagerTest, RequestsReachTheLibraryOnlyForHeldKnownPrograms)
{
    LogCapture log;
    auto manager = make();
    struct Case {
        const char* name;
        std::optional<std::string> app;
        std::vector<std::string> names;
        const char* line;
    };
    const Case cases[] = {
        {"no program", std::nullopt, {"Fixture-Bold"}, "Denied activation request, unknown"},
        {"unknown program", "gimp", {"Fixture-Bold"}, "Denied activation request, gimp"},
        {"not held", "InDesign", {"Fixture-Bold"}, "Disabled activation request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The asking program is told why, before the request goes further.
        EXPECT_TRUE(manager->refusal(c.app).has_value());
        manager->handleRequest(c.names, c.app);
        EXPECT_EQ(log.linesStartingWith(c.line).size(), 1u);
    }
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(manager->refusal("gimp")->find("gimp"), std::string::npos);

    manager->enable({ClientApp::System}, std::nullopt, {});
    EXPECT_EQ(manager->refusal("System"), std::nullopt);
    manager->handleRequest({"Fixture Regular"}, "System");
    EXPECT_EQ(activated, (std::vector<std::vector<std::string>>{{"Fixture-Regular"}}));
    // No font found still asks for the activation, with nothing.
    manager->handleRequest({"Missing"}, "System");
    EXPECT_EQ(activated.back(), std::vector<std::string>{});

    manager->stop();
    EXPECT_TRUE(manager->refusal("System").has_value());
    EXPECT_TRUE(manager->running().empty());
    EXPECT_EQ(factory->calls->back(), "stop System");
    EXPECT_TRUE(source->handlers.empty());
    EXPECT_EQ(stored(), Preferences::StringArray{"System"});
}

TEST_F(AutoActivationManagerTest, ProgramsWithoutActivatorAreWarnedAboutAndStopWatchesNothing)
{
    LogCapture log;
    auto manager = make();
    manager->stop();
    EXPECT_TRUE(source->handlers.empty());
    manager->enable({ClientApp::Word}, std::nullopt, {});
    manager->watcher().identify = [](const std::string& identifier) -> std::optional<AppId> { return identifier; };
    source->report(SourceEvent::didActivateApplication, "Word");
    EXPECT_EQ(log.linesStartingWith("Could not get activator, Word").size(), 1u);
    EXPECT_TRUE(manager->running().empty());
}
