#include "window/MainMenuLayout.h"

namespace glyphora {

namespace {

MenuItemLayout separator()
{
    return MenuItemLayout{};
}

std::vector<MenuLayout> makeLayout()
{
    using C = MenuCommand;
    using T = MenuTags;
    return {
        {T::applicationMenu,
         {"menu.app", "G&lyphora", "Application menu title"},
         {
             {10, {"menu.app.welcome", "&Welcome to Glyphora", "Menu item opening the welcome window"},
              C::showIntroduction, "", false},
             {T::checkForUpdates, {"menu.app.updates", "Check for &Updates…", "Menu item checking for a new version"},
              C::checkForUpdates, "", true},
             separator(),
             {T::settings, {"menu.app.settings", "&Settings…", "Menu item opening the settings window"},
              C::showPreferences, "Ctrl+,", false},
             separator(),
             {20, {"menu.app.quit", "&Quit Glyphora", "Menu item quitting the application"}, C::quit, "Ctrl+Q",
              false},
         }},
        {T::fileMenu,
         {"menu.file", "&File", "File menu title"},
         {
             {T::importSources, {"menu.file.add", "&Add Fonts", "Menu item holding the sources fonts are added from"},
              std::nullopt, "", false},
             {T::exportMenu, {"menu.file.export", "&Export", "Menu item holding the export commands"}, std::nullopt,
              "", false},
             separator(),
             {10, {"menu.file.close", "&Close Window", "Menu item closing the front window"}, C::closeWindow,
              "Ctrl+W", false},
         }},
        {T::editMenu, {"menu.edit", "&Edit", "Edit menu title"}, {}},
        {T::viewMenu,
         {"menu.view", "&View", "View menu title"},
         {
             {T::viewSource, {"menu.view.source", "&Source", "Menu item holding the list of font sources"},
              std::nullopt, "", false},
             separator(),
             {10, {"menu.view.fullscreen", "&Full Screen", "Menu item switching the window to full screen"},
              C::toggleFullScreen, "F11", false},
         }},
        {T::typographyMenu, {"menu.typography", "&Typography", "Typography menu title"}, {}},
        {T::windowMenu,
         {"menu.window", "&Window", "Window menu title"},
         {
             {10, {"menu.window.minimize", "&Minimize", "Menu item minimising the front window"}, C::minimizeWindow,
              "Ctrl+M", false},
             separator(),
             {20, {"menu.window.main", "&Library", "Menu item showing the main window"}, C::showMainWindow, "Ctrl+0",
              false},
             {30, {"menu.window.duplicates", "&Duplicates", "Menu item opening the duplicate finder"},
              C::findDuplicates, "", false},
             {40, {"menu.window.families", "&Family Editor", "Menu item opening the family editor"},
              C::manageFamilies, "", false},
         }},
        {T::helpMenu,
         {"menu.help", "&Help", "Help menu title"},
         {
             {10, {"menu.help.help", "Glyphora &Help", "Menu item opening the help articles"}, C::showHelp, "F1",
              false},
             {20, {"menu.help.website", "Glyphora &Website", "Menu item opening the website"}, C::showWebsite, "",
              false},
             separator(),
             {30, {"menu.help.feedback", "Send &Feedback…", "Menu item opening the feedback window"},
              C::showFeedbackDialog, "", false},
             separator(),
             {40, {"menu.help.about", "&About Glyphora", "Menu item opening the window with the version"},
              C::showAbout, "", false},
         }},
    };
}

} // namespace

const std::vector<MenuLayout>& mainMenuLayout()
{
    static const std::vector<MenuLayout> layout = makeLayout();
    return layout;
}

const MenuLayout* menuWithTag(int tag)
{
    for (const MenuLayout& menu : mainMenuLayout())
        if (menu.tag == tag)
            return &menu;
    return nullptr;
}

} // namespace glyphora
