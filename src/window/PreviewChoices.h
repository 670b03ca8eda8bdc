#pragma once
// The one sample-text chooser of the main window, shared by the View menu's
// Preview submenu and the font menus' Preview submenus: it marks the content
// the toolbar's previews show, and a chosen sample goes to the toolbar
// through `apply`. Each menu's rows are numbered; a chosen row is found again
// by its number in the last menu of its kind. Main thread only.

#include "preview/PreviewChooser.h"
#include "ui/menus/MenuEntry.h"
#include "window/PreviewMenuSource.h"

#include <functional>
#include <vector>

namespace glyphora {

class Preferences;

class PreviewChoices final : public PreviewMenuSource {
public:
    // `prefs` outlives the chooser (the remembered texts live there).
    PreviewChoices(Preferences& prefs, std::function<void(const DisplayContent&)> apply);

    // --- PreviewMenuSource (the View menu)
    void setCurrentContent(const DisplayContent& content) override;
    ViewMenuItems makeMenu(ViewAction optionsAction, const std::string& shortcut) override;
    void perform(int choice) override;

    // The font menu's rows after its own "Adjust Preview...": a separator and
    // the samples, each with the command `command` and its number as payload.
    MenuEntries fontMenuEntries(const std::string& command);
    void performFontMenuChoice(int choice);

    PreviewChooser& chooser() { return chooser_; }

private:
    PreviewChooser chooser_;
    std::vector<PreviewChooser::Item> viewChoices_;
    std::vector<PreviewChooser::Item> fontChoices_;
};

} // namespace glyphora
