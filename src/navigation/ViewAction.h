#pragma once
// The actions of the View and Typography menus and of the main content's
// own keys and items. Their menu items name no receiver: an action goes to
// the first responder of the chain (the focused widget, its parents, the
// window, the coordinator) that answers it, and the item is enabled only
// when such a responder validates it. The item that sends an action hands
// over what it carries (its value and check state) as an ActionSender.
// Main thread only.

#include "foundation/Preferences.h"
#include "library/Ordering.h"
#include "parsing/DataReaderTypes.h"
#include "parsing/DisplayFeature.h"
#include "preview/DisplayConfig.h"
#include "preview/DisplayOptions.h"
#include "lists/FontListDelegate.h"
#include "lists/Overview.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glyphora {

enum class ViewAction {
    // The actions that View and Typography items send, in their fixed order.
    toggleGridPreference,
    togglePreference,
    toggleSelectionMode,
    toggleOverview,
    changeOrdering,
    changeAlignment,
    toggleViewOption,
    changeTheme,
    resetTypographicFeatures,
    toggleTypographicFeature,
    toggleTypographicLanguage,
    showPreviewOptions,
    showPreviewColors,
    resetPreviewColors,
    showDetails,
    increaseSize,
    decreaseSize,
    increaseTracking,
    decreaseTracking,
    // The main content's other actions.
    goBack,
    cancelOperation,
    focusSearch,
    newTag,
    toggleQuickCollection,
    clearQuickCollection,
    editFamilies,
    pairFonts,
    print,
    // The detail pane's own: answered only while the pane is on screen.
    setPreferredDetail,
    togglePreferTargetFamily,
    selectAll,
    deselectAll,
    quickAttach,
    // The key window's own: opens or closes its sidebar.
    toggleSidebar,
    // The Edit menu's: answered by the view that holds what they act on
    // (the text blocks of a text layout).
    cut,
    copy,
    paste,
    deleteSelection,
};

// A stable name, for logs and for the items' properties.
std::string_view viewActionName(ViewAction action);
std::optional<ViewAction> viewActionNamed(std::string_view name);

// A preference key carried by an item (Group by Family, Selection Mode): the
// program's key constant itself, never a copy.
struct PreferenceKeyRef {
    const Preferences::AnyKey* key = nullptr;
    bool operator==(const PreferenceKeyRef&) const = default;
};

// Fonts to pair in the pairing studio, with a name for the pairing.
struct FontPairingRequest {
    std::vector<std::string> fontIDs;
    std::string name;
    bool operator==(const FontPairingRequest&) const = default;
};

// What an item carries for its action to read back.
using ItemValue = std::variant<std::monostate, Overview::Display, PreferenceKeyRef, Ordering::Key,
                               DisplayConfig::Alignment, DisplayOptions, DisplayFeature, DataReaderTypes::LangSysTag,
                               DetailTab, std::vector<std::string>, FontPairingRequest>;

// The check state of an item; Qt menus draw `mixed` as a dash icon.
enum class ItemState { off, on, mixed };

struct ActionSender {
    ItemValue value;
    ItemState state = ItemState::off;
    // A menu item rather than a key, a button or a gesture.
    bool isMenuItem = false;
    // Alt was held when the item was chosen.
    bool altHeld = false;

    template <typename T>
    const T* valueAs() const
    {
        return std::get_if<T>(&value);
    }
};

class ContentResponder {
public:
    virtual ~ContentResponder() = default;
    // Whether this responder answers the action (the search stops here).
    virtual bool handlesAction(ViewAction action) const = 0;
    // Whether the action's item is enabled; asked only of the answering responder.
    virtual bool validateAction(ViewAction) const { return true; }
    // The sender's state may change (a toggled preference flips it).
    virtual void performAction(ViewAction action, ActionSender& sender) = 0;
};

// A responder that answers toggleSidebar also tells whether its sidebar
// shows, so that the View menu's item offers to hide it or to show it.
class SidebarStateProviding {
public:
    virtual ~SidebarStateProviding() = default;
    virtual bool isSidebarShown() const = 0;
};

// Null entries are skipped.
using ContentResponderChain = std::vector<ContentResponder*>;

ContentResponder* actionTarget(const ContentResponderChain& chain, ViewAction action);
bool isActionEnabled(const ContentResponderChain& chain, ViewAction action);
// Runs the action on its responder when that validates it; answers whether it ran.
bool sendAction(const ContentResponderChain& chain, ViewAction action, ActionSender& sender);

} // namespace glyphora
