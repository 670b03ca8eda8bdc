#include "integration/RichTextFontRewriter.h"
#include "integration/RichTextSwitcher.h"

#include "LogFileCapture.h"

#include "ScriptedAlerts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// --- the rewriter --------------------------------------------------------

TEST(RichTextFontRewriterTest, RtfRunsGetTheNewFontAndKeepTheirSizes)
{
    // TextEdit-like RTF: two fonts, a 12-point and a 24-point run, a bold run.
    const std::string copied = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}"
                               "{\\f1\\froman\\fcharset0 Times-Bold;}}{\\colortbl;\\red0\\green0\\blue0;}"
                               "\\f0\\fs24 small {\\f1\\b\\fs48 large} \\f2 unlisted}";
    const auto rewritten = rewriteRtfFont(copied, "Fixture-Regular");
    ASSERT_TRUE(rewritten);
    EXPECT_THAT(*rewritten, Not(HasSubstr("Helvetica")));
    EXPECT_THAT(*rewritten, Not(HasSubstr("Times-Bold")));
    for (const char* entry : {"{\\f0\\fnil\\fcharset0 Fixture-Regular;}", "{\\f1\\fnil\\fcharset0 Fixture-Regular;}",
                              "{\\f2\\fnil\\fcharset0 Fixture-Regular;}"})
        EXPECT_THAT(*rewritten, HasSubstr(entry));
    // Sizes, styles, colours and text stay as they were.
    EXPECT_THAT(*rewritten, HasSubstr("\\f0\\fs24 small {\\f1\\b\\fs48 large} \\f2 unlisted}"));
    EXPECT_THAT(*rewritten, HasSubstr("{\\colortbl;\\red0\\green0\\blue0;}"));
    // Rewriting again only renames: the result is well formed.
    EXPECT_EQ(rewriteRtfFont(*rewritten, "Fixture-Regular"), rewritten);
}

TEST(RichTextFontRewriterTest, RtfWithoutAFontTableGetsOne)
{
    const auto rewritten = rewriteRtfFont("{\\rtf1 plain {\\fs48 big}}", "Fixture");
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(*rewritten, "{\\rtf1 \\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Fixture;}}\\f0 plain {\\fs48 big}}");
}

TEST(RichTextFontRewriterTest, MalformedOrOversizedRtfIsRefused)
{
    const std::string deep = "{\\rtf1 " + std::string(100, '{') + std::string(100, '}') + "}";
    for (const std::string& input :
         {std::string(), std::string("plain text"), std::string("{\\rtf1 unbalanced"),
          std::string("{\\rtf1 {\\bin999 x}}"), deep, "{\\rtf1 " + std::string(1 << 20, 'x') + "}"})
        EXPECT_EQ(rewriteRtfFont(input, "Fixture"), std::nullopt) << input.substr(0, 40);
    // A closing brace inside binary data does not end the group.
    EXPECT_TRUE(rewriteRtfFont("{\\rtf1 {\\*\\pict\\bin2 }}}}", "Fixture"));
}

TEST(RichTextFontRewriterTest, FontNamesAreEscapedForEachFormat)
{
    struct Case {
        std::string name, rtf, html;
    };
    const std::vector<Case> cases = {
        {"Plain-Bold", "Plain-Bold", "&quot;Plain-Bold&quot;"},
        {"Evil}{\\rtf1;x", "Evil\\}\\{\\\\rtf1\\'3bx", "&quot;Evil}{\\\\rtf1;x&quot;"},
        {"A\"B'<C>&D", "A\"B'<C>&D", "&quot;A\\&quot;B&#39;&lt;C&gt;&amp;D&quot;"},
        {"Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\\u233? \\u-10179?\\u-8704?", "&quot;Caf\xC3\xA9 \xF0\x9F\x98\x80&quot;"},
        {"Line\nBreak", "LineBreak", "&quot;LineBreak&quot;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rtfFontNameEscaped(c.name), c.rtf);
        EXPECT_EQ(htmlFontFamilyValue(c.name), c.html);
        // The escaped name never breaks the document it is written into.
        const auto rtf = rewriteRtfFont("{\\rtf1{\\fonttbl{\\f0 Old;}}\\f0 text}", c.name);
        ASSERT_TRUE(rtf);
        EXPECT_TRUE(rewriteRtfFont(*rtf, "Again"));
        EXPECT_THAT(*rtf, HasSubstr("\\f0 text}"));
        const auto html = rewriteHtmlFont("<p style=\"font-family:Old\">text</p>", c.name);
        ASSERT_TRUE(html);
        EXPECT_EQ(*html, "<p style=\"font-family:" + c.html + "\">text</p>");
    }
}

TEST(RichTextFontRewriterTest, HtmlFontDeclarationsNameTheNewFont)
{
    const std::string value = htmlFontFamilyValue("Fixture");
    struct Case {
        const char* what;
        std::string html, expected;
    };
    const std::vector<Case> cases = {
        {"a toolkit's rich text",
         "<html><body style=\" font-family:'Sans Serif'; font-size:9pt;\"><p><span style=\" font-size:24pt;\">big"
         "</span> small</p></body></html>",
         "<html><body style=\" font-family:" + value + "; font-size:9pt;\"><p><span style=\" font-size:24pt;\">big"
         "</span> small</p></body></html>"},
        {"a browser's quoted names",
         "<span style=\"font-family: &quot;Times New Roman&quot;, serif; font-size: 12px;\">x</span>",
         "<span style=\"font-family:" + value + "; font-size: 12px;\">x</span>"},
        {"font elements", "<font face=\"Arial\" size=3>a</font><FONT FACE=Courier>b</FONT>",
         "<font face=\"Fixture\" size=3>a</font><FONT FACE=\"Fixture\">b</FONT>"},
        {"no font in a body", "<html><body><b>bold</b></body></html>",
         "<html><body><span style=\"font-family:" + value + "\"><b>bold</b></span></body></html>"},
        {"a bare fragment", "<i>x</i>", "<span style=\"font-family:" + value + "\"><i>x</i></span>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewriteHtmlFont(c.html, "Fixture"), c.expected) << c.what;
    EXPECT_EQ(rewriteHtmlFont(std::string((1 << 20) + 1, 'x'), "Fixture"), std::nullopt);
}

// --- the switcher ----------------------------------------------------------

// Scheduled work waits for advance().
struct RtManualClock {
    struct Work {
        std::chrono::milliseconds due;
        int sequence;
        std::function<void()> work;
    };
    std::chrono::milliseconds now{0};
    int sequence = 0;
    std::vector<Work> waiting;

    RichTextSwitcher::Schedule schedule()
    {
        return [this](std::chrono::milliseconds pause, std::function<void()> work) {
            waiting.push_back({now + pause, sequence++, std::move(work)});
        };
    }
    void advance(std::chrono::milliseconds by)
    {
        const auto end = now + by;
        for (;;) {
            auto next = std::min_element(waiting.begin(), waiting.end(), [](const Work& a, const Work& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == waiting.end() || next->due > end)
                break;
            now = next->due;
            auto work = std::move(next->work);
            waiting.erase(next);
            work();
        }
        now = end;
    }
};

class RtFakeClipboard final : public SwitchClipboard {
public:
    ClipboardContents held;
    std::uint64_t changes = 0;
    std::function<void()> onRead;
    std::vector<ClipboardContents> restored;

    std::uint64_t changeCount() const override { return changes; }
    ClipboardContents contents() const override { return held; }
    void offer(const ClipboardContents& contents, std::function<void()> read) override
    {
        held = contents;
        ++changes;
        onRead = std::move(read);
    }
    void restore(const ClipboardContents& contents) override
    {
        held = contents;
        ++changes;
        restored.push_back(contents);
        onRead = nullptr;
    }
};

// A target program: copies what it was given on Ctrl+C, reads the clipboard on Ctrl+V.
class RtFakeTarget final : public Keystrokes {
public:
    RtFakeTarget(RtFakeClipboard& clipboard, RtManualClock& clock) : clipboard_(clipboard), clock_(clock) {}
    bool xtest = true;
    std::optional<ClipboardContents> copies;
    bool readsPaste = true;
    bool comesToFront = true;
    std::int32_t front = 1; // Glyphora, where the drag started
    std::vector<std::string> typed;
    std::vector<std::string> pasted;

    bool available() const override { return xtest; }
    bool raise(std::int32_t pid) override
    {
        if (comesToFront)
            front = pid;
        typed.push_back(std::to_string(clock_.now.count()) + " raise " + std::to_string(pid));
        return true;
    }
    bool typeControl(char letter, std::int32_t pid) override
    {
        if (front != pid)
            return false;
        typed.push_back(std::to_string(clock_.now.count()) + " ctrl+" + letter);
        if (letter == 'c' && copies) {
            clipboard_.held = *copies;
            ++clipboard_.changes;
        }
        if (letter == 'v' && readsPaste && clipboard_.onRead) {
            pasted.push_back(clipboard_.held.at("text/rtf"));
            clipboard_.onRead();
            clipboard_.onRead(); // asked again: completes once all the same
        }
        return true;
    }

private:
    RtFakeClipboard& clipboard_;
    RtManualClock& clock_;
};

class RichTextSwitcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clipboard->held = backup;
        target->copies = ClipboardContents{
            {"text/rtf", "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 a{\\fs48 b}}"}, {"text/plain", "ab"}};
    }

    std::shared_ptr<RichTextSwitcher> switcher()
    {
        return std::make_shared<RichTextSwitcher>(clipboard, target, clock.schedule(), alerter);
    }

    // Starts a switch; the outcomes it completes with are collected.
    void start(const RichTextSwitcher::Options& options)
    {
        switcher()->switchFont(options, [this](std::optional<RichTextSwitcher::SwitchError> error) {
            outcomes.push_back(error ? RichTextSwitcher::describe(*error) : "success");
            completedAt.push_back(clock.now);
        });
    }

    const ClipboardContents backup{{"text/plain", "what the user had"}, {"image/png", "\x89PNG"}};
    RtManualClock clock;
    std::shared_ptr<RtFakeClipboard> clipboard = std::make_shared<RtFakeClipboard>();
    std::shared_ptr<RtFakeTarget> target = std::make_shared<RtFakeTarget>(*clipboard, clock);
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerter = std::make_shared<glyphora::testing::ScriptedAlerts>();
    RichTextSwitcher::Options options{"Fixture-Bold", 4242, "Writer", true, RichTextSwitcher::PasteType::standard, 0ms};
    std::vector<std::string> outcomes;
    std::vector<std::chrono::milliseconds> completedAt;
};

TEST_F(RichTextSwitcherTest, CopiesRewritesPastesAndRestoresTheClipboard)
{
    start(options);
    clock.advance(10s);
    EXPECT_THAT(outcomes, ElementsAre("success"));
    EXPECT_THAT(target->typed,
                ElementsAre("0 raise 4242", "100 ctrl+a", "200 ctrl+c", "200 raise 4242", "300 ctrl+v"));
    ASSERT_EQ(target->pasted.size(), 1u);
    EXPECT_THAT(target->pasted[0], HasSubstr("{\\f0\\fnil\\fcharset0 Fixture-Bold;}"));
    EXPECT_THAT(target->pasted[0], HasSubstr("\\fs24 a{\\fs48 b}"));
    // 0.1 s after the target read the paste, the clipboard is the user's again.
    EXPECT_THAT(completedAt, ElementsAre(400ms));
    EXPECT_EQ(clipboard->held, backup);
    EXPECT_FALSE(RichTextSwitcher::isSwitching());
}

TEST_F(RichTextSwitcherTest, WithoutSelectAllOnlyCopiesAndTheDelayComesBeforeThePaste)
{
    options.selectAll = false;
    options.delay = 1s;
    start(options);
    clock.advance(10s);
    EXPECT_THAT(outcomes, ElementsAre("success"));
    EXPECT_THAT(target->typed, ElementsAre("0 raise 4242", "100 ctrl+c", "1100 raise 4242", "1200 ctrl+v"));
}

TEST_F(RichTextSwitcherTest, FailuresCompleteOnceAndRestoreTheClipboard)
{
    struct Case {
        const char* what;
        std::function<void(RtFakeTarget&)> prepare;
        const char* outcome;
        std::chrono::milliseconds at;
    };
    const std::vector<Case> cases = {
        {"nothing copied", [](RtFakeTarget& t) { t.copies.reset(); }, "copyError(timeout)", 1100ms},
        {"plain text only", [](RtFakeTarget& t) { t.copies = ClipboardContents{{"text/plain", "ab"}}; }, "noRTFFound",
         200ms},
        {"unreadable rich text", [](RtFakeTarget& t) { t.copies = ClipboardContents{{"text/rtf", "{\\rtf1 {"}}; },
         "noRTFFound", 200ms},
        {"the paste is never read", [](RtFakeTarget& t) { t.readsPaste = false; }, "pasteNotRead", 5200ms},
        {"the target never comes to the front", [](RtFakeTarget& t) {
             t.comesToFront = false;
             t.front = 1;
         },
         "copyError(timeout)", 1100ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        outcomes.clear();
        completedAt.clear();
        clock.waiting.clear();
        clock.now = 0ms;
        c.prepare(*target);
        start(options);
        clock.advance(20s);
        EXPECT_THAT(outcomes, ElementsAre(c.outcome));
        EXPECT_THAT(completedAt, ElementsAre(c.at));
        EXPECT_EQ(clipboard->held, backup);
        EXPECT_FALSE(RichTextSwitcher::isSwitching());
    }
}

TEST_F(RichTextSwitcherTest, OneSwitchAtATime)
{
    start(options);
    start(options); // while the first one waits for the copy
    EXPECT_THAT(outcomes, ElementsAre("switchInProgress"));
    clock.advance(10s);
    EXPECT_THAT(outcomes, ElementsAre("switchInProgress", "success"));
    EXPECT_EQ(target->pasted.size(), 1u);
    start(options);
    clock.advance(10s);
    EXPECT_THAT(outcomes, ElementsAre("switchInProgress", "success", "success"));
}

TEST_F(RichTextSwitcherTest, WithoutKeystrokesTheUserIsToldAndNothingIsTouched)
{
    target->xtest = false;
    start(options);
    clock.advance(10s);
    EXPECT_THAT(outcomes, ElementsAre("noAXPermission"));
    EXPECT_TRUE(target->typed.empty());
    EXPECT_TRUE(clipboard->restored.empty());
    EXPECT_EQ(clipboard->held, backup);
    ASSERT_EQ(alerter->shown().size(), 1u);
    EXPECT_EQ(alerter->shown()[0].messageText, "Glyphora cannot switch fonts in Writer.");
    EXPECT_THAT(alerter->shown()[0].informativeText, HasSubstr("XTEST"));
    EXPECT_THAT(alerter->shown()[0].informativeText, Not(HasSubstr("Mac")));
    EXPECT_EQ(RichTextSwitcher::accessibilityAlert("").messageText, "Glyphora cannot switch fonts in other programs.");
}

} // namespace

namespace {

// The window manager's list as the switcher reads it: the target's window
// comes to the front at the look given (never: 0).
class RtWindowList final : public WindowListSource {
public:
    int frontAtLook = 0;
    int looks = 0;
    std::int32_t ownPid() const override { return 1; }
    bool listsOtherPrograms() const override { return true; }
    std::vector<ExternalWindow> windows() override
    {
        ++looks;
        const ExternalWindow own{1, 10, {{0, 0}, {100, 100}}, WindowLayer::normal, std::string("glyphora")};
        const ExternalWindow target{4242, 20, {{0, 0}, {100, 100}}, WindowLayer::normal, std::string("Writer")};
        const ExternalWindow panel{7, 30, {{0, 0}, {100, 20}}, WindowLayer::dock, std::string("Panel")};
        if (frontAtLook != 0 && looks >= frontAtLook)
            return {panel, target, own};
        return {panel, own, target};
    }
    std::int64_t windowNumberAt(Point) override { return 0; }
};

} // namespace

TEST_F(RichTextSwitcherTest, TheCopyKeysWaitForTheTargetsWindowInFrontOfTheWindowList)
{
    struct Case {
        const char* what;
        int frontAtLook;
        const char* firstKeys; // when the copy keys start, after the raise at 0
        int looks;
    };
    // Looks every 0.1 s from the raise; the keys come 0.1 s after the window
    // is in front, or after the eleventh look without it.
    const Case cases[] = {
        {"already in front", 1, "100 ctrl+a", 1},
        {"in front at the fourth look", 4, "400 ctrl+a", 4},
        // The typing checks the active window itself: the list only delays it.
        {"never listed in front", 0, "1100 ctrl+a", 11},
    };
    for (const Case& c : cases) {
        clock = RtManualClock{};
        target->typed.clear();
        outcomes.clear();
        completedAt.clear();
        auto windows = std::make_shared<RtWindowList>();
        windows->frontAtLook = c.frontAtLook;
        auto made = switcher();
        made->setWindowList(windows);
        made->switchFont(options, [this](std::optional<RichTextSwitcher::SwitchError> error) {
            outcomes.push_back(error ? RichTextSwitcher::describe(*error) : "success");
        });
        clock.advance(10s);
        ASSERT_GE(target->typed.size(), 2u) << c.what;
        EXPECT_EQ(target->typed[0], "0 raise 4242") << c.what;
        EXPECT_EQ(target->typed[1], c.firstKeys) << c.what;
        EXPECT_THAT(outcomes, ElementsAre("success")) << c.what;
        EXPECT_EQ(windows->looks, c.looks) << c.what;
    }
}
