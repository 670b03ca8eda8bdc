#include "window/ActionRouting.h"

namespace glyphora {

CommandResponder* commandTarget(const ResponderChain& chain, MenuCommand command)
{
    for (CommandResponder* responder : chain)
        if (responder && responder->handlesCommand(command))
            return responder;
    return nullptr;
}

bool isCommandEnabled(const ResponderChain& chain, MenuCommand command)
{
    CommandResponder* target = commandTarget(chain, command);
    return target && target->validateCommand(command);
}

std::optional<bool> commandState(const ResponderChain& chain, MenuCommand command)
{
    CommandResponder* target = commandTarget(chain, command);
    return target ? target->commandState(command) : std::nullopt;
}

bool sendCommand(const ResponderChain& chain, MenuCommand command)
{
    CommandResponder* target = commandTarget(chain, command);
    if (!target || !target->validateCommand(command))
        return false;
    target->performCommand(command);
    return true;
}

} // namespace glyphora
