#pragma once
// Where a menu command goes. The views hand over the chain of responders in
// order (the focused widget, its parents up to the window, the window, then
// the application); the command goes to the first responder that handles it.
// A command that no responder handles, or that its handler does not
// validate, shows as a disabled item. Main thread only.

#include "window/MenuCommand.h"

#include <optional>
#include <vector>

namespace glyphora {

class CommandResponder {
public:
    virtual ~CommandResponder() = default;
    // Whether this responder takes the command (the search stops here).
    virtual bool handlesCommand(MenuCommand command) const = 0;
    // Whether the command can run now; asked only of the handler.
    virtual bool validateCommand(MenuCommand) const { return true; }
    virtual void performCommand(MenuCommand command) = 0;
    // Whether a command that switches something on and off (Full Screen) is
    // on now, for its item's check mark; none for a command that does not.
    virtual std::optional<bool> commandState(MenuCommand) const { return std::nullopt; }
};

// Null entries in a chain are skipped.
using ResponderChain = std::vector<CommandResponder*>;

// The responder that takes the command, or null.
CommandResponder* commandTarget(const ResponderChain& chain, MenuCommand command);
// Whether the command's menu item is enabled.
bool isCommandEnabled(const ResponderChain& chain, MenuCommand command);
// Whether the command's switch is on, as its handler tells; none when it has no handler or no switch.
std::optional<bool> commandState(const ResponderChain& chain, MenuCommand command);
// Runs the command on its handler when that validates it; answers whether it ran.
bool sendCommand(const ResponderChain& chain, MenuCommand command);

} // namespace glyphora
