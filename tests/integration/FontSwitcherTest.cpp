#include "integration/FontSwitcher.h"

#include "LogFileCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using Kind = FontSwitcher::Route::Kind;
using Paste = RichTextSwitcher::PasteType;

namespace {

const SwitchFont boldItalic{"Fixture-BoldItalic", "Fixture Bold Italic", "Fixture", "Bold Italic", true, true};

TEST(FontSwitcherRouteTest, EveryProgramTakesItsRoute)
{
    const SwitchTarget target{77, "org.example.target", "Target", std::nullopt, std::nullopt};
    struct Case {
        std::optional<ClientApp> app;
        Kind kind;
        std::vector<std::string> params;
        bool selectAll = false;
        Paste paste = Paste::standard;
    };
    const std::vector<std::string> byPostScript{"Fixture-BoldItalic", "org.example.target"};
    const std::vector<std::string> byFamily{"Fixture", "Bold Italic", "org.example.target"};
    const std::vector<std::string> byDisplay{"Fixture Bold Italic", "true", "true", "org.example.target"};
    const std::vector<Case> cases = {
        {ClientApp::System, Kind::none, {}},
        {ClientApp::Glyphora, Kind::none, {}},
        {ClientApp::Photoshop, Kind::script, byPostScript},
        {ClientApp::Illustrator, Kind::script, byPostScript},
        {ClientApp::AfterEffects, Kind::script, byPostScript},
        {ClientApp::Excel, Kind::script, byPostScript},
        {ClientApp::OmniGraffle, Kind::script, byPostScript},
        {ClientApp::PixelmatorPro, Kind::script, byPostScript},
        {ClientApp::InDesign, Kind::script, byFamily},
        {ClientApp::InCopy, Kind::script, byFamily},
        {ClientApp::QuarkXPress, Kind::script, byFamily},
        {ClientApp::Word, Kind::script, byDisplay},
        {ClientApp::PowerPoint, Kind::script, byDisplay},
        {ClientApp::AffinityStudio, Kind::richText, {}, true, Paste::standard},
        {ClientApp::AffinityDesigner, Kind::richText, {}, true, Paste::standard},
        {ClientApp::AffinityPhoto, Kind::richText, {}, true, Paste::standard},
        {ClientApp::AffinityPublisher, Kind::richText, {}, true, Paste::standard},
        {ClientApp::Amadine, Kind::richText, {}, true, Paste::standard},
        {ClientApp::ArtText, Kind::richText, {}, true, Paste::standard},
        {ClientApp::Letters, Kind::richText, {}, true, Paste::standard},
        {ClientApp::SwiftPublisher, Kind::richText, {}, true, Paste::standard},
        {ClientApp::ArtstudioPro, Kind::richText, {}, true, Paste::standard},
        {ClientApp::MindNode, Kind::richText, {}, true, Paste::matchStyle},
        {ClientApp::TextEdit, Kind::richText, {}, false, Paste::style},
        {ClientApp::Notes, Kind::richText, {}, false, Paste::style},
        {std::nullopt, Kind::richText, {}, false, Paste::standard},
    };
    for (const Case& c : cases) {
        const std::string name = c.app ? rawValue(*c.app) : "unknown";
        SCOPED_TRACE(name);
        for (const bool justActivated : {false, true}) {
            const FontSwitcher::Route route = FontSwitcher::route(boldItalic, target, c.app, justActivated);
            EXPECT_EQ(route.kind, c.kind);
            EXPECT_FALSE(route.missingFamilyInfo);
            if (c.kind == Kind::script) {
                EXPECT_EQ(route.handler, "switch" + name);
                EXPECT_EQ(route.params, c.params);
            }
            if (c.kind == Kind::richText) {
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
        Kind kind;
    };
    const std::vector<Case> cases = {{"2025.1", Kind::richText},      {"2025.1.2", Kind::richText},
                                     {"2025.10", Kind::sketchPlugin}, {"2025.2", Kind::sketchPlugin},
                                     {"100.0", Kind::sketchPlugin},   {std::nullopt, Kind::sketchPlugin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.value_or("none"));
        const SwitchTarget sketch{5, "sketch", "Sketch", std::filesystem::path("/opt/sketch"), c.version};
        const auto route = FontSwitcher::route(boldItalic, sketch, ClientApp::Sketch, false);
        EXPECT_EQ(route.kind, c.kind);
        if (c.kind == Kind::richText) {
            EXPECT_TRUE(route.options.selectAll);
            EXPECT_EQ(route.options.pasteType, Paste::matchStyle);
        } else {
            EXPECT_EQ(route.handler, "switchSketch");
            EXPECT_EQ(route.params, (std::vector<std::string>{"/opt/sketch", "Fixture-BoldItalic"}));
        }
    }
}

class RecordingNotifier final : public MessageNotifying {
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
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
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
        EXPECT_THAT(calls, ElementsAre("run /scripts/switch switchPhotoshop Fixture-Bold photoshop"));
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
                ElementsAre("Could not switch font | Select some text in Writer and try again. If it continues to "
                            "fail Writer may not support font switching. | com.tallowmere.glyphora.switch.fail"));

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
