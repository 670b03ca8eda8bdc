#include "window/qt/ActionRouter.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <QApplication>
#include <QWidget>

namespace glyphora {

ActionRouter::ActionRouter(QWidget& mainWindow) : mainWindow_(mainWindow) {}

void ActionRouter::setApplicationResponder(CommandResponder* responder)
{
    applicationResponder_ = responder;
}

ResponderChain ActionRouter::chain() const
{
    // A popup (an open menu) is never the window whose widgets answer.
    QWidget* window = QApplication::activeWindow();
    if (!window || window->windowType() == Qt::Popup)
        window = &mainWindow_;
    ResponderChain responders;
    QWidget* start = window->focusWidget();
    if (!start || !window->isAncestorOf(start))
        start = window;
    for (QWidget* widget = start; widget; widget = widget->parentWidget()) {
        if (auto* responder = dynamic_cast<CommandResponder*>(widget))
            responders.push_back(responder);
        if (widget->isWindow())
            break;
    }
    responders.push_back(applicationResponder_);
    return responders;
}

bool ActionRouter::isEnabled(MenuCommand command) const
{
    return isCommandEnabled(chain(), command);
}

bool ActionRouter::send(MenuCommand command)
{
    const bool ran = sendCommand(chain(), command);
    if (!ran)
        Support::logger().debug({"No responder for command", std::string(commandName(command))});
    return ran;
}

} // namespace glyphora
