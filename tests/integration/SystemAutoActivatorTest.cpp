#include "integration/ActivatorFactory.h"
#include "integration/AutoActivationManager.h"
#include "integration/ScriptActivator.h"
#include "integration/StoreFontFinder.h"
#include "integration/SystemAutoActivator.h"

#include "AutoActivationFakes.h"
#include "FontRequestClient.h"
#include "LogFileCapture.h"
#include "ScratchStore.h"
#include "TestEnvironment.h"
#include "base/dispatch/MainQueue.h"
#include "storage/Database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

namespace {

// The manager over a fake library, with the real factory and the font
// request service on a socket in a fresh runtime folder.
class SystemAutoActivatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::shared().set(Preferences::StringArray{}, Preferences::autoActivation());
        FontRequestServer::Options options;
        options.socketPath = makeTempDir("runtime") / "glyphora" / "requests.sock";
        // Another program of the same user asks.
        options.credentials = [](int) { return PeerCredentials{::getppid(), ::geteuid()}; };
        service = std::make_shared<FontRequestService>(
            [this](const std::vector<std::string>& names, const std::optional<std::string>& app) {
                if (auto held = manager.lock())
                    held->handleRequest(names, app);
            },
            options);
        factory = std::make_shared<ActivatorFactory>(
            service,
            [](const std::vector<ManagedFont>& fonts) {
                std::vector<std::string> paths;
                for (const auto& font : fonts)
                    paths.push_back("/fonts/" + font.name + ".otf");
                return paths;
            },
            ScriptInstaller(scripts), std::make_shared<ScriptRunner>(), nullptr);
        owner = std::make_shared<AutoActivationManager>(
            factory, [this](const StorePredicate& predicate) { return matchingFonts(library, predicate); },
            [this](const std::vector<ManagedFont>& fonts) {
                for (const auto& font : fonts)
                    activated.push_back(font.name);
            },
            AutoActivationStorage(Preferences::shared()),
            std::make_shared<SilentAppActivationSource>());
        manager = owner;
        ASSERT_TRUE(service->open());
    }
    std::string ask(const std::string& line) { return askFontRequests(service->server().socketPath(), line); }

    std::vector<ManagedFont> library = {storedFont("Fixture-Bold", "Fixture Bold", "Fixture"),
                                        storedFont("Other-Bold", "Fixture-Bold Alt", "Other"),
                                        storedFont("Fixture-Regular", "Fixture Regular", "Fixture")};
    // The fonts the manager activated, by PostScript name.
    std::vector<std::string> activated;
    std::shared_ptr<FontRequestService> service;
    std::shared_ptr<ActivatorFactory> factory;
    fs::path scripts = makeTempDir("scripts");
    std::shared_ptr<AutoActivationManager> owner;
    std::weak_ptr<AutoActivationManager> manager;
};

} // namespace

TEST_F(SystemAutoActivatorTest, NamesAndFamiliesAreAnsweredOnlyWhileSystemIsServed)
{
    LogCapture log;
    const std::string byName = "{\"op\":\"request\",\"name\":\" fixture-bold\\n\",\"family\":\"Other\"}\n";
    EXPECT_EQ(ask(byName), "{\"paths\":[]}\n");

    owner->enable({ClientApp::System}, true, {});
    ASSERT_TRUE(service->isAnswering());
    // The trimmed name in any letter case; the family is not consulted.
    EXPECT_EQ(ask(byName), "{\"paths\":[\"/fonts/Fixture-Bold.otf\"]}\n");
    EXPECT_EQ(ask("{\"op\":\"request\",\"family\":\"FIXTURE\"}\n"),
              "{\"paths\":[\"/fonts/Fixture-Bold.otf\",\"/fonts/Fixture-Regular.otf\"]}\n");
    EXPECT_EQ(ask("{\"op\":\"request\",\"family\":\" Fixture\"}\n"), "{\"paths\":[]}\n");
    EXPECT_EQ(log.linesStartingWith("Auto activated").size(), 4u); // info and debug line per answer

    owner->stop();
    EXPECT_FALSE(service->isAnswering());
    EXPECT_EQ(ask(byName), "{\"paths\":[]}\n");
    EXPECT_EQ(ask("{\"op\":\"ping\"}\n"), "{\"result\":\"pong\"}\n");

    // Started again in the same run: the same socket answers again.
    owner->enable({ClientApp::System}, std::nullopt, {});
    EXPECT_EQ(log.linesStartingWith("System auto activator already running").size(), 1u);
    EXPECT_EQ(ask(byName), "{\"paths\":[\"/fonts/Fixture-Bold.otf\"]}\n");
    // Once the activator is dropped nothing answers, even while marked running.
    owner.reset();
    EXPECT_EQ(ask(byName), "{\"paths\":[]}\n");
}

TEST_F(SystemAutoActivatorTest, ActivationRequestsReachTheManagerOnTheMainQueue)
{
    LogCapture log;
    EXPECT_EQ(ask("{\"op\":\"activate\",\"postScriptNames\":[\"Fixture-Bold\"],\"requestingApp\":\"InDesign\"}\n"),
              "{}\n");
    drainMainQueue();
    EXPECT_EQ(log.linesStartingWith("Disabled activation request").size(), 1u);
    EXPECT_EQ(ask("{\"op\":\"activate\",\"postScriptNames\":[\"Fixture-Bold\"]}\n"), "{}\n");
    drainMainQueue();
    EXPECT_EQ(log.linesStartingWith("Denied activation request, unknown").size(), 1u);

    // With the manager's check in place, as the program runs, a refused
    // program hears why and nothing reaches the main queue.
    service->setActivationCheck([this](const std::optional<std::string>& app) { return owner->refusal(app); });
    EXPECT_EQ(ask("{\"op\":\"activate\",\"postScriptNames\":[\"Fixture-Bold\"],\"requestingApp\":\"System\"}\n"),
              "{\"error\":\"refused: automatic activation is off for System or it is not running\"}\n");
    EXPECT_EQ(ask("{\"op\":\"activate\",\"postScriptNames\":[\"Fixture-Bold\"],\"requestingApp\":\"gimp\"}\n"),
              "{\"error\":\"refused: requestingApp is not a program that may ask for fonts\"}\n");
    drainMainQueue();
    EXPECT_EQ(log.linesStartingWith("Disabled activation request").size(), 1u);
    owner->enable({ClientApp::System}, std::nullopt, {});
    EXPECT_EQ(ask("{\"op\":\"activate\",\"postScriptNames\":[\"Fixture-Bold\"],\"requestingApp\":\"System\"}\n"),
              "{}\n");
}

// With the manager's checks in place, as the program runs, the asking
// program hears which of its names the library has no font of, each once and
// as it sent it; the names that were found are activated all the same, and a
// request whose names were all found keeps the plain answer.
TEST_F(SystemAutoActivatorTest, AnActivationAnswerNamesTheNamesWithoutAFont)
{
    service->setActivationCheck([this](const std::optional<std::string>& app) { return owner->refusal(app); });
    service->setUnknownNames([this](const std::vector<std::string>& names) { return owner->unknownNames(names); });
    const auto activation = [](const std::string& names) {
        return "{\"op\":\"activate\",\"postScriptNames\":" + names + ",\"requestingApp\":\"System\"}\n";
    };
    // Refused: the reason alone, whatever the names.
    EXPECT_EQ(ask(activation("[\"Nowhere-Bold\"]")),
              "{\"error\":\"refused: automatic activation is off for System or it is not running\"}\n");

    owner->enable({ClientApp::System}, std::nullopt, {});
    struct Case {
        const char* names;
        const char* answer;
        std::vector<std::string> activated;
    };
    const std::vector<Case> cases{
        {"[\"Fixture-Bold\"]", "{}\n", {"Fixture-Bold"}},
        {"[\" fixture-regular\\n\",\"Nowhere-Bold\",\"Fixture-Bold\",\"Nowhere-Bold\"]",
         "{\"notFound\":[\"Nowhere-Bold\"]}\n", {"Fixture-Regular", "Fixture-Bold"}},
        {"[\"Nowhere-Bold\",\"Fixture\"]", "{\"notFound\":[\"Nowhere-Bold\",\"Fixture\"]}\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        activated.clear();
        EXPECT_EQ(ask(activation(c.names)), c.answer);
        drainMainQueue();
        EXPECT_EQ(activated, c.activated);
    }
}

TEST_F(SystemAutoActivatorTest, TheFactoryServesSystemAndLooksForHelpersOfScriptBackedPrograms)
{
    LogCapture log;
    const FontFinder finder = [](const StorePredicate&) { return std::vector<ManagedFont>{}; };
    auto first = factory->makeActivator(ClientApp::System, finder);
    auto second = factory->makeActivator(ClientApp::System, finder);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->id(), ClientApp::System);

    EXPECT_EQ(factory->makeActivator(ClientApp::TextEdit, finder), nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(factory->makeActivator(ClientApp::Illustrator, finder), nullptr);
    EXPECT_EQ(log.linesStartingWith("Could not find install script, Illustrator").size(), 1u);

    // A helper placed in the scripts folder serves its program: polled or run once.
    for (const char* name : {"illustrator-activator", "incopy-activator", "quarkxpress-activator"}) {
        std::ofstream(scripts / name) << "#!/bin/sh\necho '[]'\n";
        fs::permissions(scripts / name, fs::perms::owner_all);
    }
    EXPECT_NE(std::dynamic_pointer_cast<PollingAutoActivator>(factory->makeActivator(ClientApp::Illustrator, finder)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PollingAutoActivator>(factory->makeActivator(ClientApp::QuarkXPress, finder)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ScriptActivator>(factory->makeActivator(ClientApp::InCopy, finder)), nullptr);
    // Not executable: not found.
    std::ofstream(scripts / "indesign-activator") << "#!/bin/sh\n";
    EXPECT_EQ(factory->makeActivator(ClientApp::InDesign, finder), nullptr);
}

// The finder and the sorting of the files read one opening of the library,
// not one each: a second opening would check and set up the file again.
TEST(SystemAutoActivatorLibrary, ARequestReadsTheLibraryThroughOneOpening)
{
    const DatabaseConfiguration configuration = scratchConfiguration("library.sqlite", "library");
    {
        auto db = Database::open(configuration);
        auto font = storedFont("Fixture-Bold", "Fixture Bold", "Fixture");
        db->write([&] { db->add(font); });
    }
    const FontFinder finder = storeFontFinder(configuration);
    std::weak_ptr<Database> foundThrough;
    std::vector<bool> sameOpening;
    const auto makeActivator = [&](SystemAutoActivator::RequestScope scope) {
        return std::make_shared<SystemAutoActivator>(
            nullptr,
            [&](const StorePredicate& predicate) {
                foundThrough = Database::open(configuration);
                return finder(predicate);
            },
            [&](const std::vector<ManagedFont>& fonts) {
                sameOpening.push_back(Database::open(configuration) == foundThrough.lock());
                return std::vector<std::string>(fonts.size(), "/fonts/Fixture-Bold.otf");
            },
            std::move(scope));
    };
    FontRequest request;
    request.name = " FIXTURE-bold\n";
    EXPECT_EQ(makeActivator(storeHold(configuration))->accessiblePaths(request, "tester"),
              std::vector<std::string>{"/fonts/Fixture-Bold.otf"});
    EXPECT_EQ(makeActivator(nullptr)->accessiblePaths(request, "tester"),
              std::vector<std::string>{"/fonts/Fixture-Bold.otf"});
    EXPECT_EQ(sameOpening, (std::vector<bool>{true, false}));
    EXPECT_TRUE(foundThrough.expired()); // nothing stays open after the request

    // A library that cannot be opened holds nothing; the finder says why.
    DatabaseConfiguration missing;
    missing.file = makeTempDir("library") / "not-a-folder" / "library.sqlite";
    std::ofstream(missing.file.parent_path()) << "a file";
    EXPECT_EQ(storeHold(missing)(), nullptr);
}
