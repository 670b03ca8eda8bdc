#pragma once
// A pairing window's answers to the View and Typography menus and to its own
// font commands while it is the active window: alignment, size and tracking
// of the selected blocks, the layout's display options, features and
// language, the theme and preview colours, selecting every block, pairing
// again, printing, quick tagging and opening or closing its sidebar. What needs a view (printing, the block
// settings, the colour chooser, the quick tag popover, the family editor)
// comes from the window as hooks; an unset hook makes its action do nothing.
// Main thread only.

#include "pairing/PairingModel.h"
#include "navigation/ViewAction.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class ThemeManager;

class PairingActions : public ContentResponder, public SidebarStateProviding {
public:
    struct Hooks {
        // Null: the theme and colour actions do nothing.
        std::shared_ptr<ThemeManager> themes;
        // Whether Shift is held now: the size and tracking steps are large then.
        std::function<bool()> largeStep;
        std::function<void()> print;
        std::function<void()> showPreviewOptions;
        std::function<void(const ActionSender&)> showPreviewColors;
        std::function<void()> quickAttach;
        std::function<void(const std::vector<std::string>&)> editFamilies;
        // Opens a closed sidebar to its last width, closes an open one.
        std::function<void()> toggleSidebar;
        std::function<bool()> sidebarShown;
    };

    // `model` outlives the actions.
    PairingActions(PairingModel& model, Hooks hooks);

    bool handlesAction(ViewAction action) const override;
    bool validateAction(ViewAction action) const override;
    void performAction(ViewAction action, ActionSender& sender) override;
    bool isSidebarShown() const override { return hooks_.sidebarShown && hooks_.sidebarShown(); }

    // The features after toggling `feature`: an enabled one goes off; one
    // that shaping applies on its own is never switched on.
    static DisplayFeatures toggledFeature(DisplayFeatures features, const DisplayFeature& feature);
    // The language removed when it is the one set, otherwise set.
    static DisplayFeatures toggledLanguage(DisplayFeatures features, const DataReaderTypes::LangSysTag& language);

private:
    void editConfig(const std::function<void(DisplayConfig&)>& edit);
    void changeTheme();
    void resetColors();

    PairingModel& model_;
    Hooks hooks_;
};

} // namespace glyphora
