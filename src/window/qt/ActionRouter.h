#pragma once
// Sends menu commands to the first responder that handles them: from the
// focused widget of the active window (the main window when no window of
// ours is active) up through its parents to that window, then to the
// application's responder. Widgets take part by also deriving from
// CommandResponder. Another window of the program that does not answer the
// window's own commands (Close Window, Minimize, Full Screen) has them
// answered for it: it closes, minimises or fills the screen. Main thread only.
//
// The View and Typography menus' actions (ViewAction) travel the same chain
// of widgets: a widget takes part by deriving from ContentResponder or by
// having responders attached to it.

#include "window/ActionRouting.h"
#include "navigation/ViewAction.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace glyphora {

class ActionRouter {
public:
    // `mainWindow` outlives the router.
    explicit ActionRouter(QWidget& mainWindow);

    // The last responder of every chain (the application's commands); null
    // for none. Not owned: it must outlive the router or be reset first.
    void setApplicationResponder(CommandResponder* responder);

    // The chain as it stands now, first responder first.
    ResponderChain chain() const;
    bool isEnabled(MenuCommand command) const;
    // Whether the command's switch is on now (Full Screen); none for a command without one.
    std::optional<bool> state(MenuCommand command) const;
    // Answers whether a responder ran the command.
    bool send(MenuCommand command);

    // Content actions. The responders attached to a widget answer after the
    // widget itself, in the order attached; each must outlive the widget or
    // be detached first.
    static void attachResponder(QWidget& widget, ContentResponder& responder);
    static void detachResponder(QWidget& widget, ContentResponder& responder);
    ContentResponderChain contentChain() const;
    bool isEnabled(ViewAction action) const;
    // Answers whether a responder ran the action.
    bool send(ViewAction action, ActionSender& sender);

private:
    // The focused widget of the window that answers, up to that window.
    std::vector<QWidget*> widgetChain() const;

    // Answers the window commands for the active window other than the main one.
    class WindowCommands final : public CommandResponder {
    public:
        QPointer<QWidget> window;
        bool handlesCommand(MenuCommand command) const override;
        void performCommand(MenuCommand command) override;
        std::optional<bool> commandState(MenuCommand command) const override;
    };

    QWidget& mainWindow_;
    CommandResponder* applicationResponder_ = nullptr;
    std::unique_ptr<WindowCommands> windowCommands_ = std::make_unique<WindowCommands>();
};

} // namespace glyphora
