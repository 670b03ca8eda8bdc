#include "integration/FontSwitcher.h"

#include "LogFileCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::LogCapture;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using FsKind = FontSwitcher::Route::Kind;
using FsPaste = RichTextSwitcher::PasteType;

namespace {

const SwitchFont fsBoldItalic{"Fixture-BoldItalic", "Fixture Bold Italic", "Fixture", "Bold Italic", true, true};

TEST(FontSwitcherRouteTest, EveryProgramTakesItsRoute)
{
    const SwitchTarget target{77, "org.example.target", "Target", std::nullopt, std::nullopt};
    struct Case {
        std::optional<ClientApp> app;
        FsKind kind;
        std::vector<std::string> params;
        bool selectAll = false;
        FsPaste paste = FsPaste::standard;
    };
    const std::vector<std::string> byPostScript{"Fixture-BoldItalic", "org.example.target"};
    const std::vector<std::string> byFamily{"Fixture", "Bold Italic", "org.example.target"};
    const std::vector<std::string> byDisplay{"Fixture Bold Italic", "true", "true", "org.example.target"};
    const std::vector<Case> cases = {
        {ClientApp::System, FsKind::none, {}},
        {ClientApp::Glyphora, FsKind::none, {}},
        {ClientApp::Photoshop, FsKind::script, byPostScript},
        {ClientApp::Illustrator, FsKind::script, byPostScript},
        {ClientApp::AfterEffects, FsKind::script, byPostScript},
        {ClientApp::Excel, FsKind::script, byPostScript},
        {ClientApp::OmniGraffle, FsKind::script, byPostScript},
        {ClientApp::PixelmatorPro, FsKind::script, byPostScript},
        {ClientApp::InDesign, FsKind::script, byFamily},
        {ClientApp::InCopy, FsKind::script, byFamily},
        {ClientApp::QuarkXPress, FsKind::script, byFamily},
        {ClientApp::Word, FsKind::script, byDisplay},
        {ClientApp::PowerPoint, FsKind::script, byDisplay},
        {ClientApp::AffinityStudio, FsKind::richText, {}, true, FsPaste::standard},
        {ClientApp::AffinityDesigner, FsKind::richText, {}, true, FsPaste::standard},
        {ClientApp::AffinityPhoto, FsKind::richText, {}, true, FsPaste::standard},
        {ClientApp::AffinityPublisher, FsKind::richText, {}, true, FsPaste::standard},
        {ClientApp::Amadine, FsKind::richText, {}, true, FsPaste::standard},
        {ClientApp::ArtText, FsKind::richText, {}, true, FsPaste::standard},
        {ClientApp::Letters, FsKind::richText, {}, true, FsPaste::standard},
        {ClientApp::SwiftPublisher, FsKind::richText, {}, true, FsPaste::standard},
        {ClientApp::ArtstudioPro, FsKind::richText, {}, true, FsPaste::standard},
        {ClientApp::MindNode, FsKind::richText, {}, true, FsPaste::matchStyle},
        {ClientApp::TextEdit, FsKind::richText, {}, false, FsPaste::style},
        {ClientApp::Notes, FsKind::richText, {}, false, FsPaste::style},
        {std::nullopt, FsKind::richText, {}, false, FsPaste::standard},
    };
    for (const Case& c : cases) {
        const std::string name = c.app ? rawValue(*c.app) : "unknown";
        SCOPED_TRACE(name);
        for (const bool justActivated : {false, true}) {
            const FontSwitcher::Route route = FontSwitcher::route(fsBoldItalic, target, c.app, justActivated);
            EXPECT_EQ(route.kind, c.kind);
            EXPECT_FALSE(route.missingFamilyInfo);
            if (c.kind == FsKind::script) {
                EXPECT_EQ(route.handler, "switch" + name);
                EXPECT_EQ(route.params, c.params);
            }
            if (c.kind == FsKind::richText) {
                const bool affinity = name.starts_with("Affinity");
                EXPECT_EQ(route.options, (RichTextSwitcher::Options{"Fixture-BoldItalic", 77, "Target", c.selectAll,
                                                                    c.paste, affinity && justActivated ? 1000ms : 0ms}));
            }
        }
    }
    // A regular face sends "false" twice; a face without family or style cannot be named by family.
    const SwitchFont regular{"Fixture-Regular", "Fixture", "Fixture", "", false, false};
    EXPECT_EQ(FontSwitcher::route(regular, target, ClientApp::Word, false).params,
              (std::vector<std::string>{"Fixture", "false", "false", "org.example.target"}));
    EXPECT_TRUE(FontSwitcher::route(regular, target, ClientApp::InDesign, false).missingFamilyInfo);
}

TEST(FontSwitcherRouteTest, SketchVersionsChooseBetweenRichTextAndThePlugin)
{
    struct Case {
        std::optional<std::string> version;
        FsKind kind;
    };
    const std::vector<Case> cases = {{"2025.1", FsKind::richText},      {"2025.1.2", FsKind::richText},
                                     {"2025.10", FsKind::sketchPlugin}, {"2025.2", FsKind::sketchPlugin},
                                     {"100.0", FsKind::sketchPlugin},   {std::nullopt, FsKind::sketchPlugin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.value_or("none"));
        const SwitchTarget sketch{5, "sketch", "Sketch", std::filesystem::path("/opt/sketch"), c.version};
        const auto route = FontSwitcher::route(fsBoldItalic, sketch, ClientApp::Sketch, false);
        EXPECT_EQ(route.kind, c.kind);
        if (c.kind == FsKind::richText) {
            EXPECT_TRUE(route.options.selectAll);
            EXPECT_EQ(route.options.pasteType, FsPaste::matchStyle);
        } else {
            EXPECT_EQ(route.handler, "switchSketch");
            EXPECT_EQ(route.params, (std::vector<std::string>{"/opt/sketch", "Fixture-BoldItalic"}));
        }
    }
}

// Keys are typed only into a program the switcher knows; a program it knows
// is driven only when its route can run here.
TEST(FontSwitcherRouteTest, OnlyKnownProgramsWhoseRouteCanRunAreDriven)
{
    const SwitchTarget target{77, "org.example.target", "Target", std::nullopt, std::nullopt};
    const SwitchTarget sketchInstalled{78, "sketch", "Sketch", std::filesystem::path("/opt/sketch"), std::nullopt};
    const SwitchTarget ownProgram{79, ownIdentifier(), "Glyphora", std::nullopt, std::nullopt};
    struct Case {
        const char* name;
        const SwitchTarget* target;
        std::optional<ClientApp> app;
        bool helperReady, canType, driven;
    };
    const std::vector<Case> cases = {
        {"an unknown program, however ready", &target, std::nullopt, true, true, false},
        {"the desktop itself", &target, ClientApp::System, true, true, false},
        {"the program itself", &ownProgram, ClientApp::TextEdit, true, true, false},
        {"a rich-text program where keys can be typed", &target, ClientApp::TextEdit, false, true, true},
        {"a rich-text program where they cannot", &target, ClientApp::TextEdit, true, false, false},
        {"a helper's program with its helper", &target, ClientApp::Photoshop, true, false, true},
        {"a helper's program without it", &target, ClientApp::InDesign, false, true, false},
        {"the plugin's program, installed, with the helper", &sketchInstalled, ClientApp::Sketch, true, false, true},
        {"the plugin's program with no installation known", &target, ClientApp::Sketch, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontSwitcher::drives(*c.target, c.app, c.helperReady, c.canType), c.driven) << c.name;
}

class FsRecordingNotifier final : public MessageNotifying {
public:
    std::vector<std::string> posted;
    void notify(const std::string& title, const std::string& message, const std::string& identifier) override
    {
        posted.push_back(title + " | " + message + " | " + identifier);
    }
};

// A switcher over a library of one font, "Fixture-Bold", installed or not.
class FontSwitcherTest : public ::testing::Test {
protected:
    FontSwitcher::Services services()
    {
        FontSwitcher::Services s;
        s.storedFont = [](const std::string& id) -> std::optional<ManagedFont> {
            if (id != "font-1")
                return std::nullopt;
            ManagedFont font;
            font.id = id;
            font.name = "Fixture-Bold";
            return font;
        };
        s.availableFont = [this](const std::string& name) -> std::optional<SwitchFont> {
            if (!installed || name != "Fixture-Bold")
                return std::nullopt;
            return SwitchFont{name, "Fixture Bold", "Fixture", "Bold", true, false};
        };
        s.activateForSession = [this](const ManagedFont& font, std::function<void()> done) {
            calls.push_back("activate " + font.name);
            installed = activationWorks;
            done();
        };
        s.switchScript = [this]() -> std::optional<std::filesystem::path> { return switchScript; };
        s.sketchPlugin = []() -> std::optional<std::filesystem::path> { return std::nullopt; };
        s.launch = [this](const std::filesystem::path& script, const std::optional<std::string>& handler,
                          const std::vector<std::string>& params, ScriptRunning::Completion completion) {
            std::string call = "run " + script.string() + " " + handler.value_or("");
            for (const auto& p : params)
                call += " " + p;
            calls.push_back(call);
            completion(scriptAnswer);
        };
        s.bringToFront = [this](std::int32_t pid) { calls.push_back("front " + std::to_string(pid)); };
        s.richText = [this](const RichTextSwitcher::Options& options, RichTextSwitcher::Completion completion) {
            calls.push_back("rich text " + options.postScriptName + " " + std::to_string(options.delay.count()));
            completion(richTextError);
        };
        s.notifier = notifier;
        s.clientApp = [](const std::string& identifier) -> std::optional<ClientApp> {
            if (identifier == "photoshop")
                return ClientApp::Photoshop;
            if (identifier == "affinity")
                return ClientApp::AffinityPhoto;
            return std::nullopt;
        };
        return s;
    }
    void drop(const std::string& fontID, const SwitchTarget& target)
    {
        std::make_shared<FontSwitcher>(services())->switchFont(fontID, "Fixture Bold", target);
    }

    bool installed = true;
    bool activationWorks = true;
    std::optional<std::filesystem::path> switchScript;
    Result<ScriptAnswer> scriptAnswer = ScriptAnswer{{}, "true"};
    std::optional<RichTextSwitcher::SwitchError> richTextError;
    std::shared_ptr<FsRecordingNotifier> notifier = std::make_shared<FsRecordingNotifier>();
    std::vector<std::string> calls;
    const SwitchTarget photoshop{1, "photoshop", "Photoshop", std::nullopt, std::nullopt};
    const SwitchTarget affinity{2, "affinity", "Affinity Photo", std::nullopt, std::nullopt};
    const SwitchTarget unknown{3, "writer", "Writer", std::nullopt, std::nullopt};
    const std::string selectionFailure = "Could not switch font | Select some text in Photoshop and try again. | "
                                         "com.tallowmere.glyphora.switch.fail";
};

TEST_F(FontSwitcherTest, ScriptRoutesWithoutAHelperEndInScriptNotFound)
{
    LogCapture log;
    drop("font-1", photoshop);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_THAT(log.linesStartingWith("Failed switching font, scriptNotFound, photoshop"), SizeIs(1));
    EXPECT_THAT(notifier->posted, ElementsAre(selectionFailure));
}

TEST_F(FontSwitcherTest, OnlyTheExactAnswerTrueCountsAsSwitched)
{
    switchScript = "/scripts/switch";
    struct Case {
        Result<ScriptAnswer> answer;
        bool switched;
    };
    const std::vector<Case> cases = {
        {ScriptAnswer{{}, "true"}, true},
        {ScriptAnswer{{"true"}, std::nullopt}, true},
        {ScriptAnswer{{}, "TRUE"}, false},
        {ScriptAnswer{{}, "1"}, false},
        {ScriptAnswer{{"true", "true"}, std::nullopt}, false},
        {ScriptAnswer{}, false},
        {Result<ScriptAnswer>(std::make_exception_ptr(std::runtime_error("exit 1"))), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        calls.clear();
        notifier->posted.clear();
        scriptAnswer = cases[i].answer;
        drop("font-1", photoshop);
        // The helper acts on the program in front: Photoshop comes first.
        EXPECT_THAT(calls, ElementsAre("front 1", "run /scripts/switch switchPhotoshop Fixture-Bold photoshop"));
        EXPECT_EQ(notifier->posted.empty(), cases[i].switched);
    }
}

TEST_F(FontSwitcherTest, AFontNotInstalledIsActivatedFirstAndAffinityThenWaits)
{
    installed = false;
    drop("font-1", affinity);
    EXPECT_THAT(calls, ElementsAre("activate Fixture-Bold", "rich text Fixture-Bold 1000"));
    calls.clear();
    drop("font-1", affinity); // now installed
    EXPECT_THAT(calls, ElementsAre("rich text Fixture-Bold 0"));
    EXPECT_THAT(notifier->posted, IsEmpty());
}

TEST_F(FontSwitcherTest, FailuresAreToldOnceEachAndQuietCasesStayQuiet)
{
    LogCapture log;
    drop("missing", unknown);
    EXPECT_THAT(log.linesStartingWith("Could not find font to switch, Fixture Bold, missing"), SizeIs(1));
    drop("font-1", SwitchTarget{4, ownIdentifier(), "Glyphora", std::nullopt, std::nullopt});
    drop("font-1", SwitchTarget{4, "", "", std::nullopt, std::nullopt});
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_THAT(notifier->posted, IsEmpty());

    richTextError = RichTextSwitcher::SwitchError::noAXPermission;
    drop("font-1", unknown);
    EXPECT_THAT(log.linesStartingWith("Need accessibility permission"), SizeIs(1));
    EXPECT_THAT(notifier->posted, IsEmpty());

    richTextError = RichTextSwitcher::SwitchError::copyError;
    drop("font-1", unknown);
    EXPECT_THAT(notifier->posted,
                ElementsAre("Could not switch font | Select some text in Writer and try again. If it keeps "
                            "failing, Writer may not support font switching. | com.tallowmere.glyphora.switch.fail"));

    notifier->posted.clear();
    installed = false;
    activationWorks = false;
    drop("font-1", unknown);
    EXPECT_THAT(log.linesStartingWith("Font not available after activating"), SizeIs(1));
    EXPECT_THAT(notifier->posted,
                ElementsAre("Could not switch font | The font couldn't be activated or some necessary font "
                            "information is missing. | com.tallowmere.glyphora.switch.fail"));
}

} // namespace
