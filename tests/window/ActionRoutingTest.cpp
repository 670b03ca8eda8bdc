#include "window/ActionRouting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

// A responder that handles some commands, validates some of those, and
// records what it ran.
class RecordingResponder : public CommandResponder {
public:
    RecordingResponder(std::set<MenuCommand> handled, std::set<MenuCommand> refused = {})
        : handled_(std::move(handled)), refused_(std::move(refused))
    {
    }
    bool handlesCommand(MenuCommand command) const override { return handled_.count(command) > 0; }
    bool validateCommand(MenuCommand command) const override { return refused_.count(command) == 0; }
    void performCommand(MenuCommand command) override { ran.push_back(command); }

    std::vector<MenuCommand> ran;

private:
    std::set<MenuCommand> handled_;
    std::set<MenuCommand> refused_;
};

TEST(ActionRouting, TheFirstResponderThatHandlesACommandRunsIt)
{
    RecordingResponder focused({MenuCommand::toggleFullScreen});
    RecordingResponder window({MenuCommand::closeWindow, MenuCommand::toggleFullScreen});
    RecordingResponder application({MenuCommand::closeWindow, MenuCommand::showPreferences});
    const ResponderChain chain{&focused, nullptr, &window, &application};

    EXPECT_TRUE(sendCommand(chain, MenuCommand::toggleFullScreen));
    EXPECT_TRUE(sendCommand(chain, MenuCommand::closeWindow));
    EXPECT_TRUE(sendCommand(chain, MenuCommand::showPreferences));
    EXPECT_FALSE(sendCommand(chain, MenuCommand::showHelp));

    EXPECT_EQ(focused.ran, std::vector<MenuCommand>{MenuCommand::toggleFullScreen});
    EXPECT_EQ(window.ran, std::vector<MenuCommand>{MenuCommand::closeWindow});
    EXPECT_EQ(application.ran, std::vector<MenuCommand>{MenuCommand::showPreferences});
}

TEST(ActionRouting, AHandlerThatRefusesDisablesTheItemEvenWhenALaterResponderWouldRunIt)
{
    // The search stops at the first handler: a window that cannot close now
    // does not let the application close something else instead.
    RecordingResponder window({MenuCommand::closeWindow}, {MenuCommand::closeWindow});
    RecordingResponder application({MenuCommand::closeWindow});
    const ResponderChain chain{&window, &application};

    EXPECT_EQ(commandTarget(chain, MenuCommand::closeWindow), &window);
    EXPECT_FALSE(isCommandEnabled(chain, MenuCommand::closeWindow));
    EXPECT_FALSE(sendCommand(chain, MenuCommand::closeWindow));
    EXPECT_TRUE(window.ran.empty());
    EXPECT_TRUE(application.ran.empty());
}

TEST(ActionRouting, WithoutAnyHandlerTheItemIsDisabled)
{
    EXPECT_FALSE(isCommandEnabled({}, MenuCommand::showHelp));
    EXPECT_FALSE(isCommandEnabled({nullptr, nullptr}, MenuCommand::showHelp));
    EXPECT_EQ(commandTarget({nullptr}, MenuCommand::showHelp), nullptr);
}

TEST(MenuCommand, TheLibraryCommandsNeedTheLibraryCoordinator)
{
    struct Case {
        MenuCommand command;
        bool withLibrary;
        bool withoutLibrary;
    };
    const Case cases[] = {
        {MenuCommand::findDuplicates, true, false},
        {MenuCommand::manageFamilies, true, false},
        {MenuCommand::showPreferences, true, true},
        {MenuCommand::showMainWindow, true, true},
        {MenuCommand::checkForUpdates, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(commandName(c.command)));
        EXPECT_EQ(validateAppCommand(c.command, true), c.withLibrary);
        EXPECT_EQ(validateAppCommand(c.command, false), c.withoutLibrary);
    }
}

TEST(MenuCommand, NamesReadBackAsTheirCommands)
{
    for (int value = 0; value <= static_cast<int>(MenuCommand::toggleFullScreen); ++value) {
        const auto command = static_cast<MenuCommand>(value);
        EXPECT_EQ(commandNamed(commandName(command)), command) << commandName(command);
    }
    EXPECT_EQ(commandNamed("noSuchCommand"), std::nullopt);
}

} // namespace
