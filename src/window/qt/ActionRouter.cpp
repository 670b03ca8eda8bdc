#include "window/qt/ActionRouter.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace glyphora {

ActionRouter::ActionRouter(QWidget& mainWindow) : mainWindow_(mainWindow) {}

void ActionRouter::setApplicationResponder(CommandResponder* responder)
{
    applicationResponder_ = responder;
}

std::vector<QWidget*> ActionRouter::widgetChain() const
{
    // A popup (an open menu) is never the window whose widgets answer.
    QWidget* window = QApplication::activeWindow();
    if (!window || window->windowType() == Qt::Popup)
        window = &mainWindow_;
    std::vector<QWidget*> widgets;
    QWidget* start = window->focusWidget();
    if (!start || !window->isAncestorOf(start))
        start = window;
    for (QWidget* widget = start; widget; widget = widget->parentWidget()) {
        widgets.push_back(widget);
        if (widget->isWindow())
            break;
    }
    return widgets;
}

ResponderChain ActionRouter::chain() const
{
    ResponderChain responders;
    const std::vector<QWidget*> widgets = widgetChain();
    for (QWidget* widget : widgets)
        if (auto* responder = dynamic_cast<CommandResponder*>(widget))
            responders.push_back(responder);
    QWidget* window = widgets.empty() ? nullptr : widgets.back()->window();
    windowCommands_->window = window != &mainWindow_ ? window : nullptr;
    if (windowCommands_->window)
        responders.push_back(windowCommands_.get());
    responders.push_back(applicationResponder_);
    return responders;
}

bool ActionRouter::WindowCommands::handlesCommand(MenuCommand command) const
{
    return window && (command == MenuCommand::closeWindow || command == MenuCommand::minimizeWindow ||
                      command == MenuCommand::toggleFullScreen);
}

void ActionRouter::WindowCommands::performCommand(MenuCommand command)
{
    QPointer<QWidget> target = window;
    if (!target)
        return;
    switch (command) {
    case MenuCommand::closeWindow: target->close(); break;
    case MenuCommand::minimizeWindow: target->showMinimized(); break;
    case MenuCommand::toggleFullScreen:
        if (target->isFullScreen())
            target->showNormal();
        else
            target->showFullScreen();
        break;
    default: break;
    }
}

std::optional<bool> ActionRouter::WindowCommands::commandState(MenuCommand command) const
{
    if (command == MenuCommand::toggleFullScreen && window)
        return window->isFullScreen();
    return std::nullopt;
}

namespace {

const char* const attachedProperty = "glyphoraContentResponders";

std::vector<ContentResponder*> attachedTo(const QWidget& widget)
{
    std::vector<ContentResponder*> responders;
    for (const QVariant& entry : widget.property(attachedProperty).toList())
        responders.push_back(reinterpret_cast<ContentResponder*>(entry.value<quintptr>()));
    return responders;
}

} // namespace

void ActionRouter::attachResponder(QWidget& widget, ContentResponder& responder)
{
    detachResponder(widget, responder);
    QVariantList list = widget.property(attachedProperty).toList();
    list.push_back(QVariant::fromValue(reinterpret_cast<quintptr>(&responder)));
    widget.setProperty(attachedProperty, list);
}

void ActionRouter::detachResponder(QWidget& widget, ContentResponder& responder)
{
    QVariantList list = widget.property(attachedProperty).toList();
    list.removeAll(QVariant::fromValue(reinterpret_cast<quintptr>(&responder)));
    widget.setProperty(attachedProperty, list);
}

ContentResponderChain ActionRouter::contentChain() const
{
    ContentResponderChain responders;
    for (QWidget* widget : widgetChain()) {
        if (auto* responder = dynamic_cast<ContentResponder*>(widget))
            responders.push_back(responder);
        for (ContentResponder* attached : attachedTo(*widget))
            responders.push_back(attached);
    }
    return responders;
}

bool ActionRouter::isEnabled(ViewAction action) const
{
    return isActionEnabled(contentChain(), action);
}

bool ActionRouter::send(ViewAction action, ActionSender& sender)
{
    const bool ran = sendAction(contentChain(), action, sender);
    if (!ran)
        Support::logger().debug({"No responder for action", std::string(viewActionName(action))});
    return ran;
}

bool ActionRouter::isEnabled(MenuCommand command) const
{
    return isCommandEnabled(chain(), command);
}

std::optional<bool> ActionRouter::state(MenuCommand command) const
{
    return commandState(chain(), command);
}

bool ActionRouter::send(MenuCommand command)
{
    const bool ran = sendCommand(chain(), command);
    if (!ran)
        Support::logger().debug({"No responder for command", std::string(commandName(command))});
    return ran;
}

} // namespace glyphora
