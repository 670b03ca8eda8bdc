#pragma once
// The application shell on the desktop: the tray's availability, whether
// every window is hidden, and the end of the event loop.

#include "app/ApplicationShell.h"

#include <functional>

namespace glyphora {

class DesktopShell final : public ApplicationShell {
public:
    // setupStatusItem: shows or hides the tray icon as the backgroundMode
    // preference says; none until the program has its tray icon.
    explicit DesktopShell(std::function<void()> setupStatusItem = nullptr);

    bool isSystemTrayAvailable() const override;
    void setupStatusItem() override;
    bool isHidden() const override;
    void terminate() override;

private:
    std::function<void()> setupStatusItem_;
};

} // namespace glyphora
