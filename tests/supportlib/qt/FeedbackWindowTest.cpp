#include "foundation/FileAccessor.h"
#include "foundation/Preferences.h"
#include "locations/ExtendedSandboxProtector.h"
#include "support/qt/FeedbackInfoView.h"
#include "support/qt/FeedbackWindow.h"
#include "support/qt/SupportServices.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/controls/qt/TextView.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace glyphora;

namespace {

// Answers every send with the given error, at once.
class FakeDelegate final : public FeedbackWindowDelegate {
public:
    void send(const UserMessage& message, std::function<void(std::exception_ptr)> callback) override
    {
        sent.push_back(message);
        callback(failure);
    }
    std::vector<ProfileSegment> profileSegments() override
    {
        return {{"Log", "-"}, {"Settings", "{\n  \"debug\": false\n}"}, {"System", "{\n  \"locale\": \"en\"\n}"}};
    }
    std::vector<UserMessage> sent;
    std::exception_ptr failure;
};

void resetContact()
{
    Preferences::shared().set(std::optional<std::string>(), Preferences::userMail());
    Preferences::shared().set(std::optional<std::string>(), Preferences::userName());
}

} // namespace

TEST(FeedbackWindow, OrdinaryFeedbackNeedsAllThreeFields)
{
    resetContact();
    struct Case {
        const char* name;
        QString email, user, text;
        bool sends;
    };
    const QString longest(FeedbackWindow::maxTextLength, QChar('a'));
    const std::vector<Case> cases{
        {"complete", "ada@example.org", "Ada", "Hello", true},
        {"no at sign", "ada.example.org", "Ada", "Hello", false},
        {"no name", "ada@example.org", "  ", "Hello", false},
        {"no text", "ada@example.org", "Ada", " \n ", false},
        {"10,000 characters", "ada@example.org", "Ada", longest, true},
        {"10,001 characters", "ada@example.org", "Ada", longest + "b", false},
    };
    for (const auto& each : cases) {
        glyphora::testing::ScriptedDialogs dialogs;
        if (each.sends)
            dialogs.press(QStringLiteral("OK"));
        FakeDelegate delegate;
        FeedbackWindow window;
        window.setDelegate(&delegate);
        window.show(std::nullopt);
        window.emailField()->setText(each.email);
        window.nameField()->setText(each.user);
        window.contentField()->setPlainText(each.text);
        window.sendButton()->click();
        EXPECT_EQ(delegate.sent.size(), each.sends ? 1u : 0u) << each.name;
        if (each.sends) {
            EXPECT_TRUE(glyphora::testing::waitUntil([&] { return !window.isVisible(); })) << each.name;
            EXPECT_EQ(Preferences::shared().optionalString(Preferences::userMail()), each.email.toStdString());
        } else {
            EXPECT_TRUE(window.isFormEnabled());
            EXPECT_EQ(FeedbackWindow::isMarked(window.emailField()), !each.email.contains('@')) << each.name;
            if (std::string(each.name) == "no at sign")
                glyphora::testing::saveShot(window, QStringLiteral("feedback-invalid-email"));
        }
        resetContact();
    }
}

// The message is the kit's text view: its placeholder takes the theme's
// placeholder colour, as the form's one-line fields do.
TEST(FeedbackWindow, TheMessageIsTheKitsTextView)
{
    FeedbackWindow window;
    window.show(std::nullopt);
    auto* message = dynamic_cast<TextView*>(window.contentField());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->palette().color(QPalette::PlaceholderText),
              glyphora::toQColor(glyphora::Theme::current().TextFieldPlaceholder));
}

TEST(FeedbackWindow, AnIssueReportNeedsAnEmailOrAText)
{
    struct Case {
        const char* name;
        QString email, text;
        std::optional<UserMessage> sent;
    };
    const QString tooLong(FeedbackWindow::maxTextLength + 1, QChar('a'));
    const std::vector<Case> cases{
        {"e-mail only", "ada@example.org", "", UserMessage{"ada@example.org", std::nullopt, std::nullopt, "ev1"}},
        {"e-mail and too long a text", "ada@example.org", tooLong,
         UserMessage{"ada@example.org", std::nullopt, std::nullopt, "ev1"}},
        {"text only", "", "It crashed", UserMessage{std::nullopt, std::nullopt, "It crashed", "ev1"}},
        {"nothing", "", "", std::nullopt},
    };
    for (const auto& each : cases) {
        resetContact();
        Preferences::shared().set(std::optional<std::string>("old@example.org"), Preferences::userMail());
        glyphora::testing::LogCapture log;
        glyphora::testing::ScriptedDialogs dialogs;
        if (each.sent)
            dialogs.press(QStringLiteral("OK"));
        FakeDelegate delegate;
        FeedbackWindow window;
        window.setDelegate(&delegate);
        window.show(std::string("ev1"));
        EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("Glyphora Issue Report"));
        if (std::string(each.name) == "e-mail only")
            glyphora::testing::saveShot(window, QStringLiteral("feedback-issue-report"));
        window.emailField()->setText(each.email);
        window.nameField()->clear();
        window.contentField()->setPlainText(each.text);
        window.sendButton()->click();
        if (!each.sent) {
            EXPECT_TRUE(delegate.sent.empty());
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(log.count("Empty feedback, ev1"), 1u);
            continue;
        }
        ASSERT_EQ(delegate.sent.size(), 1u) << each.name;
        EXPECT_EQ(delegate.sent[0].email, each.sent->email) << each.name;
        EXPECT_EQ(delegate.sent[0].description, each.sent->description) << each.name;
        EXPECT_EQ(delegate.sent[0].reference, "ev1");
        EXPECT_EQ(Preferences::shared().optionalString(Preferences::userMail()), each.sent->email) << each.name;
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return !window.isVisible(); }));
    }
    resetContact();
}

TEST(FeedbackWindow, ReportsSuccessOrFailureAndUnlocksAfterAFailure)
{
    resetContact();
    // A build that knows its service: a failure is the network's.
    Preferences::shared().set(std::string("https://feedback.example.org/"), Preferences::feedbackServiceURL());
    Preferences::shared().set(std::string("token"), Preferences::feedbackToken());
    for (const bool fails : {false, true}) {
        for (const bool issue : {false, true}) {
            glyphora::testing::ScriptedDialogs dialogs;
            dialogs.press(QStringLiteral("OK"));
            FakeDelegate delegate;
            if (fails)
                delegate.failure = std::make_exception_ptr(std::runtime_error("offline"));
            FeedbackWindow window;
            window.setDelegate(&delegate);
            window.show(issue ? std::optional<std::string>("abc123") : std::nullopt);
            window.emailField()->setText("ada@example.org");
            window.nameField()->setText("Ada");
            window.contentField()->setPlainText("Words to keep");
            window.sendButton()->click();
            EXPECT_FALSE(window.isFormEnabled());
            ASSERT_TRUE(glyphora::testing::waitUntil([&] { return dialogs.answersLeft() == 0 && dialogs.seen().size() == 1; }));
            const auto& seen = dialogs.seen()[0];
            if (!fails) {
                EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Your message has been sent!"))) << seen.text.toStdString();
                EXPECT_TRUE(glyphora::testing::waitUntil([&] { return !window.isVisible(); }));
                // Sent: the next message starts empty.
                window.show(issue ? std::optional<std::string>("abc123") : std::nullopt);
                EXPECT_TRUE(window.contentField()->toPlainText().isEmpty());
                window.close();
                continue;
            }
            EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Could not send message :("))) << seen.text.toStdString();
            EXPECT_EQ(seen.text.contains(QStringLiteral("support@glyphora.app Reference: abc123")), issue);
            EXPECT_EQ(seen.text.contains(QStringLiteral("Reference")), issue);
            EXPECT_TRUE(glyphora::testing::waitUntil([&] { return window.isFormEnabled(); }));
            EXPECT_EQ(window.contentField()->toPlainText(), QStringLiteral("Words to keep"));
            EXPECT_TRUE(window.isVisible());
            // Closed and opened again for the same report: the unsent message
            // is still there, with the stored contact.
            window.close();
            window.show(issue ? std::optional<std::string>("abc123") : std::nullopt);
            EXPECT_EQ(window.contentField()->toPlainText(), QStringLiteral("Words to keep"));
            EXPECT_EQ(window.emailField()->text(), QStringLiteral("ada@example.org"));
            EXPECT_EQ(window.nameField()->text(), QStringLiteral("Ada"));
            // Another report starts empty.
            window.show(issue ? std::nullopt : std::optional<std::string>("abc123"));
            EXPECT_TRUE(window.contentField()->toPlainText().isEmpty());
            window.close();
        }
    }
    resetContact();
    Preferences::shared().set(std::string(), Preferences::feedbackServiceURL());
    Preferences::shared().set(std::string(), Preferences::feedbackToken());
}

// A build without the service's address or key says what to set and where,
// not that the computer is offline.
TEST(FeedbackWindow, AFailureWithoutTheServicesSettingsNamesThem)
{
    resetContact();
    struct Case {
        std::string url, token;
        QStringList named, unnamed;
    };
    const Case cases[] = {
        {"", "", {"feedbackServiceURL", "feedbackToken", "preferences.json"}, {"internet"}},
        {"https://feedback.example.org/", "", {"feedbackToken"}, {"feedbackServiceURL", "internet"}},
        {"https://feedback.example.org/", "token", {"internet"}, {"feedbackToken"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + "|" + c.token);
        Preferences::shared().set(c.url, Preferences::feedbackServiceURL());
        Preferences::shared().set(c.token, Preferences::feedbackToken());
        glyphora::testing::ScriptedDialogs dialogs;
        dialogs.press(QStringLiteral("OK"));
        FakeDelegate delegate;
        delegate.failure = std::make_exception_ptr(std::runtime_error("no request"));
        FeedbackWindow window;
        window.setDelegate(&delegate);
        window.show(std::optional<std::string>("ref42"));
        window.emailField()->setText("ada@example.org");
        window.contentField()->setPlainText("Words");
        window.sendButton()->click();
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return dialogs.seen().size() == 1; }));
        const QString said = dialogs.seen()[0].text + dialogs.seen()[0].informativeText;
        for (const QString& word : c.named)
            EXPECT_TRUE(said.contains(word)) << word.toStdString() << ": " << said.toStdString();
        for (const QString& word : c.unnamed)
            EXPECT_FALSE(said.contains(word)) << word.toStdString() << ": " << said.toStdString();
        // The report's reference is kept whatever the cause.
        EXPECT_TRUE(said.contains(QStringLiteral("Reference: ref42"))) << said.toStdString();
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return window.isFormEnabled(); }));
        window.close();
    }
    Preferences::shared().set(std::string(), Preferences::feedbackServiceURL());
    Preferences::shared().set(std::string(), Preferences::feedbackToken());
    resetContact();
}

// The program's Send Feedback with no feedback service configured: the send
// fails, the user closes the window, and Send Feedback again shows what was
// typed.
TEST(FeedbackWindow, TheProgramsFormKeepsAnUnsentMessageOverClosing)
{
    resetContact();
    const std::string service = Preferences::shared().string(Preferences::feedbackServiceURL());
    Preferences::shared().set(std::string(), Preferences::feedbackServiceURL());
    SupportServices services({});
    services.showFeedback();
    FeedbackWindow* window = services.feedbackWindow();
    ASSERT_NE(window, nullptr);
    window->emailField()->setText("ada@example.org");
    window->nameField()->setText("Ada");
    window->contentField()->setPlainText("A long story about my fonts");
    {
        glyphora::testing::ScriptedDialogs dialogs;
        dialogs.press(QStringLiteral("OK"));
        window->sendButton()->click();
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return dialogs.answersLeft() == 0; }));
        ASSERT_FALSE(dialogs.seen().empty());
        EXPECT_TRUE(dialogs.seen()[0].text.startsWith(QStringLiteral("Could not send message")))
            << dialogs.seen()[0].text.toStdString();
    }
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return window->isFormEnabled(); }));
    window->close();
    services.showFeedback();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->contentField()->toPlainText(), QStringLiteral("A long story about my fonts"));
    window->close();
    Preferences::shared().set(service, Preferences::feedbackServiceURL());
    resetContact();
}

TEST(FeedbackWindow, EscapeFromAnyFieldClosesTheFormAndKeepsTheText)
{
    FeedbackWindow window;
    struct Case {
        const char* name;
        std::function<QWidget*()> target;
    };
    const Case cases[] = {
        {"message", [&] { return window.contentField(); }},
        {"name", [&] { return window.nameField(); }},
        {"email", [&] { return window.emailField(); }},
        {"window", [&]() -> QWidget* { return &window; }},
    };
    for (const Case& c : cases) {
        window.show(std::nullopt);
        window.contentField()->setPlainText("Half a message");
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return window.isVisible(); })) << c.name;
        QTest::keyClick(c.target(), Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible()) << c.name;
        EXPECT_EQ(window.contentField()->toPlainText(), QStringLiteral("Half a message")) << c.name;
    }
}

TEST(FeedbackWindow, ShowingTheFormLogsWhatTheProgramHoldsOpen)
{
    const auto folder = glyphora::testing::makeTempDir("held");
    const auto& accessor = FileAccessor::shared();
    accessor->startAccessing(folder);
    const std::string expected = "Sandbox, " + std::to_string(accessor->accessedCount()) + ", extensions, "
                               + std::to_string(ExtendedSandboxProtector::shared()->count());
    glyphora::testing::LogCapture log;
    FeedbackWindow window;
    window.show(std::nullopt);
    accessor->stopAccessing(folder);
    EXPECT_EQ(log.count(expected), 1u) << expected;
    window.close();
}

TEST(FeedbackInfoView, ShowsThreeSegmentsReadOnly)
{
    FakeDelegate delegate;
    FeedbackWindow window;
    window.setDelegate(&delegate);
    window.show(std::nullopt);
    window.helpButton()->click();
    auto* shown = PopoverController::shown();
    ASSERT_NE(shown, nullptr);
    auto* view = shown->popover()->findChild<FeedbackInfoView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->switcher()->count(), 3);
    EXPECT_EQ(view->switcher()->tabText(0), QStringLiteral("Log"));
    EXPECT_EQ(view->switcher()->tabText(1), QStringLiteral("Settings"));
    EXPECT_EQ(view->switcher()->tabText(2), QStringLiteral("System"));
    EXPECT_EQ(view->content()->toPlainText(), QStringLiteral("-"));
    EXPECT_TRUE(view->content()->isReadOnly());
    EXPECT_EQ(view->content()->size(), QSize(400, 500));
    view->switcher()->setCurrentIndex(2);
    EXPECT_EQ(view->content()->toPlainText(), QStringLiteral("{\n  \"locale\": \"en\"\n}"));
    glyphora::testing::saveShot(*shown->popover(), QStringLiteral("feedback-profile-popover"));
    shown->close();

    FeedbackInfoView empty;
    empty.show({});
    EXPECT_EQ(empty.switcher()->count(), 0);
    EXPECT_TRUE(empty.content()->toPlainText().isEmpty());
}
