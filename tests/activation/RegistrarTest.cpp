#include "FontRegistryTestSupport.h"

#include "activation/Registrar.h"
#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace glyphora::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using RegistryError = FontRegistry::RegistryError;
using SystemScope = Registering::SystemScope;
using SystemError = Registering::SystemError;
using RegisterError = Registering::RegisterError;
using UnregisterError = Registering::UnregisterError;
using RegistrationError = Registering::RegistrationError;

// One call's outcome, with where and when it arrived.
struct Outcome {
    std::vector<fs::path> succeeded;
    std::vector<fs::path> failed;
    std::vector<RegistrationError> errors;
    std::thread::id thread;
};

class Recorder {
public:
    Registering::Callback callback()
    {
        return [this](std::vector<fs::path> succeeded, std::vector<fs::path> failed,
                      std::vector<RegistrationError> errors) {
            ++calls_;
            promise_.set_value({std::move(succeeded), std::move(failed), std::move(errors), std::this_thread::get_id()});
        };
    }
    // Whether the callback already ran when the call returned.
    bool calledAlready() const { return calls_ > 0; }
    Outcome wait()
    {
        auto future = promise_.get_future();
        if (future.wait_for(std::chrono::seconds(120)) != std::future_status::ready)
            throw std::runtime_error("the callback never came");
        return future.get();
    }
    int calls() const { return calls_; }

private:
    std::promise<Outcome> promise_;
    std::atomic<int> calls_{0};
};

std::vector<RegistryError> systemCodes(const std::vector<RegistrationError>& errors)
{
    std::vector<RegistryError> codes;
    for (const auto& error : errors)
        if (const auto* system = std::get_if<SystemError>(&error))
            codes.push_back(system->code);
    return codes;
}

class RegistrarTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        registrar = std::make_unique<Registrar>(
            Registrar::SandboxProtection{[this](const std::vector<fs::path>& urls) { extended.push_back(urls); },
                                         [this](const std::vector<fs::path>& urls) { relinquished.push_back(urls); }},
            registry);
    }

    std::unique_ptr<Registrar> registrar;
    std::vector<std::vector<fs::path>> extended;
    std::vector<std::vector<fs::path>> relinquished;
};

TEST_F(RegistrarTest, RegisteringNothingCallsBackAtOnceWithThreeEmptyLists)
{
    Recorder recorder;
    registrar->registerURLs({}, RegistrationScope::persistent, recorder.callback());
    ASSERT_TRUE(recorder.calledAlready());
    Outcome outcome = recorder.wait();
    EXPECT_THAT(outcome.succeeded, IsEmpty());
    EXPECT_THAT(outcome.failed, IsEmpty());
    EXPECT_THAT(outcome.errors, IsEmpty());
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
}

TEST_F(RegistrarTest, FilesRegisteredInAnyScopeFailAsAlreadyRegisteredWithoutCallingTheRegistry)
{
    fs::path session = copyFont("GlyphoraTest-Regular.ttf");
    fs::path inFontFolder = copyFont("GlyphoraTestCFF-Regular.otf", {}, userFonts() / "mine");
    registry->registerFonts({session}, FontRegistry::Scope::session);
    registry->refresh();

    Recorder recorder;
    registrar->registerURLs({inFontFolder, session}, RegistrationScope::persistent, recorder.callback());
    ASSERT_TRUE(recorder.calledAlready());
    Outcome outcome = recorder.wait();
    EXPECT_THAT(outcome.succeeded, IsEmpty());
    EXPECT_THAT(outcome.failed, ElementsAre(inFontFolder, session));
    EXPECT_THAT(outcome.errors, ElementsAre(RegistrationError(RegisterError::alreadyRegistered()),
                                            RegistrationError(RegisterError::alreadyRegistered())));
    // Nothing was linked for good.
    EXPECT_EQ(registry->scopeOf(session), FontRegistry::Scope::session);
}

TEST_F(RegistrarTest, RegistrationCallsBackOnceFromItsOwnQueue)
{
    fs::path regular = copyFont("GlyphoraTest-Regular.ttf");
    fs::path cff = copyFont("GlyphoraTestCFF-Regular.otf");
    fs::path text = makeTempDir("library") / "notes.otf";
    writeFile(text, "no font");

    struct Case {
        std::string name;
        RegistrationScope scope;
        SystemScope expected;
    };
    for (const Case& c : {Case{"persistent", RegistrationScope::persistent, SystemScope::persistent},
                          Case{"session", RegistrationScope::session, SystemScope::session}}) {
        Recorder recorder;
        // The same path twice, and a file that is no font.
        registrar->registerURLs({regular, cff, regular, text}, c.scope, recorder.callback());
        Outcome outcome = recorder.wait();
        EXPECT_NE(outcome.thread, std::this_thread::get_id()) << c.name;
        EXPECT_EQ(recorder.calls(), 1) << c.name;
        EXPECT_THAT(outcome.succeeded, UnorderedElementsAre(regular, cff)) << c.name;
        EXPECT_THAT(outcome.failed, ElementsAre(text)) << c.name;
        ASSERT_EQ(outcome.errors.size(), 1u) << c.name;
        const auto* error = std::get_if<SystemError>(&outcome.errors[0]);
        ASSERT_NE(error, nullptr) << c.name;
        EXPECT_EQ(error->code, RegistryError::notAFont) << c.name;
        EXPECT_THAT(error->files, ElementsAre(text)) << c.name;
        EXPECT_EQ(registrar->scopeOf(regular), c.expected) << c.name;
        EXPECT_EQ(registrar->scopeOf(cff), c.expected) << c.name;

        Recorder undo;
        registrar->unregisterURLs({regular, cff}, undo.callback());
        EXPECT_THAT(undo.wait().succeeded, UnorderedElementsAre(regular, cff)) << c.name;
    }
}

TEST_F(RegistrarTest, AFileThatEndsInAnotherScopeThanAskedFailsWithThatScope)
{
    // A session folder that is the persistent folder itself: the link is made,
    // but the file then counts as registered for good.
    FontRegistry::Locations sameFolder = locations;
    sameFolder.sessionFolder = locations.persistentFolder;
    Registrar confused({}, std::make_shared<FontRegistry>(sameFolder));
    fs::path font = copyFont("GlyphoraTest-Regular.ttf");

    Recorder recorder;
    confused.registerURLs({font}, RegistrationScope::session, recorder.callback());
    Outcome outcome = recorder.wait();
    EXPECT_THAT(outcome.succeeded, IsEmpty());
    EXPECT_THAT(outcome.failed, ElementsAre(font));
    EXPECT_THAT(outcome.errors, ElementsAre(RegistrationError(RegisterError::unexpectedScope(SystemScope::persistent))));
}

TEST_F(RegistrarTest, UnregisteringFilesThatAreNotRegisteredCallsBackAtOnce)
{
    fs::path first = copyFont("GlyphoraTest-Regular.ttf");
    fs::path second = copyFont("GlyphoraTestCFF-Regular.otf");
    Recorder recorder;
    registrar->unregisterURLs({first, second}, recorder.callback());
    ASSERT_TRUE(recorder.calledAlready());
    Outcome outcome = recorder.wait();
    EXPECT_THAT(outcome.succeeded, IsEmpty());
    EXPECT_THAT(outcome.failed, ElementsAre(first, second));
    EXPECT_THAT(outcome.errors, ElementsAre(RegistrationError(UnregisterError::alreadyUnregistered()),
                                            RegistrationError(UnregisterError::alreadyUnregistered())));
}

TEST_F(RegistrarTest, UnregisteringAcrossScopesCallsBackOnceAfterBoth)
{
    fs::path persistent = copyFont("GlyphoraTest-Regular.ttf");
    fs::path session = copyFont("GlyphoraTestCFF-Regular.otf");
    fs::path inFontFolder = copyFont("GlyphoraTest.ttc", {}, userFonts() / "mine");
    fs::path nowhere = copyFont("GlyphoraTestVariable.ttf");
    registry->registerFonts({persistent}, FontRegistry::Scope::persistent);
    registry->registerFonts({session}, FontRegistry::Scope::session);
    registry->refresh();

    auto groups = registrar->groupByScope({persistent, session, inFontFolder, nowhere});
    EXPECT_THAT(groups[SystemScope::persistent], ElementsAre(persistent, inFontFolder));
    EXPECT_THAT(groups[SystemScope::session], ElementsAre(session));
    EXPECT_THAT(groups[SystemScope::none], ElementsAre(nowhere));

    Recorder recorder;
    registrar->unregisterURLs({persistent, session, inFontFolder, nowhere}, recorder.callback());
    Outcome outcome = recorder.wait();
    EXPECT_EQ(recorder.calls(), 1);
    EXPECT_THAT(outcome.succeeded, UnorderedElementsAre(persistent, session));
    // The file in a font folder is the user's own: it stays, with the registry's reason.
    EXPECT_THAT(outcome.failed, UnorderedElementsAre(nowhere, inFontFolder));
    EXPECT_THAT(systemCodes(outcome.errors), ElementsAre(RegistryError::inFontFolder));
    EXPECT_EQ(registrar->scopeOf(persistent), SystemScope::none);
    EXPECT_EQ(registrar->scopeOf(session), SystemScope::none);
    EXPECT_EQ(registrar->scopeOf(inFontFolder), SystemScope::persistent);
}

TEST_F(RegistrarTest, DisabledFilesKeepOneEntryPerFaceAndListingsReachTheSandbox)
{
    fs::path collection = copyFont("GlyphoraTest.ttc");
    fs::path other = copyFont("GlyphoraTestCFF-Regular.otf");
    registry->registerFonts({collection, other}, FontRegistry::Scope::persistent);

    registrar->disable({collection});
    ASSERT_THAT(relinquished, Contains(std::vector<fs::path>{collection}));
    EXPECT_THAT(registrar->getDisabledURLs(), ElementsAre(collection, collection));
    EXPECT_THAT(registrar->getRegisteredURLs(), Contains(other));
    EXPECT_THAT(extended.back(), Contains(other));
    auto all = registrar->getAvailableURLs(true);
    EXPECT_EQ(std::count(all.begin(), all.end(), collection), 2);
    EXPECT_EQ(extended.back(), all);
    // Disabled, still registered: its scope stays.
    EXPECT_EQ(registrar->scopeOf(collection), SystemScope::persistent);

    registrar->enable({collection});
    EXPECT_THAT(registrar->getDisabledURLs(), IsEmpty());
    EXPECT_THAT(registrar->getActiveNames(), Contains("GlyphoraTestCafe-Bold"));
    EXPECT_THAT(registrar->filesForPostScriptName("GlyphoraTestCafe-Bold"), ElementsAre(collection));
}

// Registering makes a font available: a file that was disabled before it was
// registered (in a font folder once, or by another program) is enabled with
// its registration, in either scope, rather than reported registered while
// nothing can use it.
TEST_F(RegistrarTest, AFileDisabledBeforeItIsRegisteredIsOfferedOnceRegistered)
{
    for (RegistrationScope scope : {RegistrationScope::persistent, RegistrationScope::session}) {
        const bool persistent = scope == RegistrationScope::persistent;
        SCOPED_TRACE(persistent ? "persistent" : "session");
        fs::path font = copyFont("GlyphoraTestCFF-Regular.otf");
        registrar->disable({font});
        ASSERT_EQ(registrar->scopeOf(font), SystemScope::none);

        Recorder recorder;
        registrar->registerURLs({font}, scope, recorder.callback());
        Outcome outcome = recorder.wait();
        EXPECT_THAT(outcome.succeeded, ElementsAre(font));
        EXPECT_THAT(outcome.failed, IsEmpty());
        EXPECT_EQ(registrar->scopeOf(font), persistent ? SystemScope::persistent : SystemScope::session);
        EXPECT_THAT(registrar->getDisabledURLs(), IsEmpty());
        EXPECT_THAT(registrar->getActiveNames(), Contains("GlyphoraTestCFF-Regular"));
        EXPECT_TRUE(fcOffers(font));

        Recorder undo;
        registrar->unregisterURLs({font}, undo.callback());
        EXPECT_THAT(undo.wait().succeeded, ElementsAre(font));
    }
}

TEST_F(RegistrarTest, FilesWithoutFacesAreLeftOutAndNothingIsSwitched)
{
    fs::path text = makeTempDir("library") / "notes.ttf";
    writeFile(text, "no font");
    fs::path font = copyFont("GlyphoraTestCFF-Regular.otf");
    auto descriptors = registrar->descriptors({text, font, makeTempDir("library") / "gone.ttf"});
    EXPECT_THAT(descriptors, ElementsAre(Registering::Descriptor{font, 0, "GlyphoraTestCFF-Regular"}));

    registrar->disable({text});
    registrar->enable({text});
    EXPECT_FALSE(fs::exists(locations.configFile));
}

TEST_F(RegistrarTest, ListingsTheSystemCannotAnswerAreThrownNotEmpty)
{
    writeFile(locations.configFile, "<fontconfig><selectfont>");
    auto expectThrown = [](const std::function<void()>& listing, const std::string& name) {
        try {
            listing();
            ADD_FAILURE() << name << " gave an answer";
        } catch (const Error<Registrar::ListingError>& error) {
            EXPECT_EQ(error.code, Registrar::ListingError::listingFailed) << name;
        }
    };
    expectThrown([&] { registrar->getDisabledURLs(); }, "getDisabledURLs");
    expectThrown([&] { registrar->getAvailableURLs(true); }, "getAvailableURLs(true)");
    // What does not read our configuration still answers.
    EXPECT_THAT(registrar->getAvailableURLs(false), Not(IsEmpty()));
}

TEST_F(RegistrarTest, ErrorsThatNameNoFileAreLoggedOnce)
{
    Support::resetLoggerForTesting();
    fs::path a = "/fonts/a.ttf";
    fs::path b = "/fonts/b.ttf";
    std::vector<SystemError> errors = {
        {RegistryError::linkFailed, "one", {a}},
        {RegistryError::refreshFailed, "fontconfig could not reload", {}},
        {RegistryError::notAFont, "two", {b, a}},
        {RegistryError::refreshFailed, "again", {}},
    };
    EXPECT_THAT(Registrar::extractFailed(errors), ElementsAre(a, b, a));
    EXPECT_THAT(Registrar::extractFailed({errors[0]}), ElementsAre(a));

    LogWrapper& logger = Support::logger();
    logger.flush();
    std::ifstream in(*logger.currentLogFile());
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("Unexpected errors while extracting failed urls from register results") != std::string::npos) {
            ++lines;
            EXPECT_THAT(line, HasSubstr("fontconfig could not reload"));
            EXPECT_THAT(line, HasSubstr("again"));
        }
    EXPECT_EQ(lines, 1);
    Support::resetLoggerForTesting();
}

TEST_F(RegistrarTest, ProtectedAndFontFolderQuestionsAreTheRegistrys)
{
    fs::path mine = copyFont("GlyphoraTest-Regular.ttf", {}, userFonts() / "mine");
    fs::path library = copyFont("GlyphoraTest-Regular.ttf");
    registry->refresh();
    EXPECT_TRUE(registrar->isInFontFolder(mine));
    EXPECT_FALSE(registrar->isInFontFolder(library));
    EXPECT_FALSE(registrar->isProtected(mine));
    EXPECT_FALSE(registrar->isProtected(library));
}

} // namespace
} // namespace glyphora::testing
