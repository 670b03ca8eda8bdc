#pragma once
// The commands that the main menu and the tray icon send. A command goes to
// the first responder that handles it (see ActionRouting.h); which responder
// that is depends on where the keyboard focus is.

#include <optional>
#include <string_view>

namespace glyphora {

enum class MenuCommand {
    // Application-wide: the application answers them at the end of the chain.
    showPreferences,
    checkForUpdates,
    showIntroduction,
    showFeedbackDialog,
    showWebsite,
    showHelp,
    showAbout,
    findDuplicates,
    manageFamilies,
    showMainWindow,
    quit,
    // The window's own.
    closeWindow,
    minimizeWindow,
    toggleFullScreen,
};

// A stable name, for logs and for finding a command's menu item.
std::string_view commandName(MenuCommand command);
std::optional<MenuCommand> commandNamed(std::string_view name);

// Whether the application enables an application-wide command: the
// duplicate finder and the family editor need the library's coordinator
// (there is none in support-tools mode or while a launch alert is up);
// every other command is always available.
bool validateAppCommand(MenuCommand command, bool hasLibraryCoordinator);

} // namespace glyphora
