#pragma once
// The main content's answers to the View and Typography menus and to its own
// keys and items: each action reads what its sender carries, changes one
// setting or asks one collaborator, and logs when the sender carries nothing
// usable. The overview's layout and grouping actions are answered by
// OverviewViewActions instead, while the overview is on screen.
//
// The view layer supplies what only it can do (the preview options overlay,
// the search field, the size and tracking sliders, printing) as hooks; an
// unset hook does nothing. Main thread only.

#include "navigation/ViewAction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class ColorManager;
class Router;
class ThemeManager;
class ToolsController;

// The application coordinator's part of the main content's actions.
class MainContentDelegate {
public:
    virtual ~MainContentDelegate() = default;
    // Opens the sidebar and starts naming a new tag there.
    virtual void newTag() = 0;
    virtual void toggleQuickCollection() = 0;
    virtual void clearQuickCollection() = 0;
    // The fonts to edit the families of; none for the fonts on screen.
    virtual void editFamilies(const std::optional<std::vector<std::string>>& fontIDs) = 0;
    // The fonts to pair; none pairs the fonts the screen targets.
    virtual void pairFonts(const std::optional<FontPairingRequest>& request) = 0;
};

class MainContentActions : public ContentResponder, public SidebarStateProviding {
public:
    // Each collaborator outlives the actions or is null (then its actions
    // do nothing).
    struct Services {
        Router* router = nullptr;
        ToolsController* tools = nullptr;
        std::shared_ptr<ThemeManager> themes;
        std::shared_ptr<ColorManager> colors;
    };

    explicit MainContentActions(Services services);

    // Held weakly: its owner outlives the actions or resets it.
    void setDelegate(MainContentDelegate* delegate) { delegate_ = delegate; }

    // The view layer's parts.
    std::function<void()> showPreviewOptions;
    std::function<bool()> searchAcceptsFocus;
    std::function<void()> focusSearch;
    // The size and tracking steps of the toolbar's sliders.
    std::function<void(ViewAction)> stepSlider;
    // Whether the top screen offers printing, and printing it.
    std::function<bool()> canPrint;
    std::function<void()> print;
    // Opening or closing the window's sidebar, and whether it shows now;
    // without the first, the sidebar's item is off.
    std::function<void()> toggleSidebar;
    std::function<bool()> sidebarShown;

    bool handlesAction(ViewAction action) const override;
    bool validateAction(ViewAction action) const override;
    void performAction(ViewAction action, ActionSender& sender) override;
    bool isSidebarShown() const override { return sidebarShown && sidebarShown(); }

    // The ordering that choosing `chosen` makes of `current`: the same key
    // reversed, or the chosen key in its first direction (descending for
    // the dates of import and activation).
    static Ordering nextOrdering(const Ordering& current, Ordering::Key chosen);
    // The theme that night mode switches to: day and night swap, and so do
    // the system's light and dark.
    static DisplayTheme::Style counterpart(DisplayTheme::Style style);

private:
    void togglePreference(ActionSender& sender);
    void toggleSelectionMode(ActionSender& sender);
    void changeOrdering(const ActionSender& sender);
    void changeAlignment(const ActionSender& sender);
    void toggleFeature(const ActionSender& sender);
    void toggleLanguage(const ActionSender& sender);
    void resetFeatures();
    void toggleViewOption(const ActionSender& sender);
    void changeTheme();
    void showColors(const ActionSender& sender);
    void resetColors();
    void goBack();

    Services services_;
    MainContentDelegate* delegate_ = nullptr;
};

// The overview's own answers: switching its layout and grouping by family.
// They are answered only while `isOnScreen` says the overview is the top
// screen.
class OverviewViewActions : public ContentResponder {
public:
    explicit OverviewViewActions(std::function<bool()> isOnScreen);

    bool handlesAction(ViewAction action) const override;
    void performAction(ViewAction action, ActionSender& sender) override;

private:
    std::function<bool()> isOnScreen_;
};

// The screen pushed over the overview (the detail pane) answers the View
// menu's items even while the focus is elsewhere in the window (the sidebar,
// the toolbar): its tabs, Select All, Quick Attach and Print are the window's
// commands then. The screen itself answers first while it has the focus.
class TopScreenActions : public ContentResponder {
public:
    // `screen` names the responder of the screen on top; null while none
    // is pushed over the overview.
    explicit TopScreenActions(std::function<ContentResponder*()> screen);

    bool handlesAction(ViewAction action) const override;
    bool validateAction(ViewAction action) const override;
    void performAction(ViewAction action, ActionSender& sender) override;

private:
    std::function<ContentResponder*()> screen_;
};

} // namespace glyphora
