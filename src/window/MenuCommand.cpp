#include "window/MenuCommand.h"

#include <array>
#include <utility>

namespace glyphora {

namespace {
constexpr std::array<std::pair<MenuCommand, std::string_view>, 14> commandNames{{
    {MenuCommand::showPreferences, "showPreferences"},
    {MenuCommand::checkForUpdates, "checkForUpdates"},
    {MenuCommand::showIntroduction, "showIntroduction"},
    {MenuCommand::showFeedbackDialog, "showFeedbackDialog"},
    {MenuCommand::showWebsite, "showWebsite"},
    {MenuCommand::showHelp, "showHelp"},
    {MenuCommand::showAbout, "showAbout"},
    {MenuCommand::findDuplicates, "findDuplicates"},
    {MenuCommand::manageFamilies, "manageFamilies"},
    {MenuCommand::showMainWindow, "showMainWindow"},
    {MenuCommand::quit, "quit"},
    {MenuCommand::closeWindow, "closeWindow"},
    {MenuCommand::minimizeWindow, "minimizeWindow"},
    {MenuCommand::toggleFullScreen, "toggleFullScreen"},
}};
} // namespace

std::string_view commandName(MenuCommand command)
{
    for (const auto& [value, name] : commandNames)
        if (value == command)
            return name;
    return "unknown";
}

std::optional<MenuCommand> commandNamed(std::string_view name)
{
    for (const auto& [value, known] : commandNames)
        if (known == name)
            return value;
    return std::nullopt;
}

bool validateAppCommand(MenuCommand command, bool hasLibraryCoordinator)
{
    if (command == MenuCommand::findDuplicates || command == MenuCommand::manageFamilies)
        return hasLibraryCoordinator;
    return true;
}

} // namespace glyphora
