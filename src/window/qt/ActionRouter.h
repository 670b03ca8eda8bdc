#pragma once
// Sends menu commands to the first responder that handles them: from the
// focused widget of the active window (the main window when no window of
// ours is active) up through its parents to that window, then to the
// application's responder. Widgets take part by also deriving from
// CommandResponder. Main thread only.

#include "window/ActionRouting.h"

class QWidget;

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
    // Answers whether a responder ran the command.
    bool send(MenuCommand command);

private:
    QWidget& mainWindow_;
    CommandResponder* applicationResponder_ = nullptr;
};

} // namespace glyphora
