#pragma once
// The layout menu of a text preview as a model: built afresh at every
// opening from the provider's state, then shown by the views as a QMenu
// (items, separators, a disabled placeholder, a submenu, an Alt alternate)
// and answered through perform(). Layout items carry their ID, version items
// their (ID, version) pair.
//
//     Logo, Manifesto, Article, Hierarchy      (after the primary list when asked)
//     ---
//     the user's layouts, Finder order         (or "No Custom Layouts", disabled)
//     ---
//     New Layout, Duplicate Layout
//     Revert Layout > versions, ---, Remove Layout | Reset to Original
//                     (Alt: Remove Versions, enabled when there are versions)
//     Manage Layouts...
//
// Main thread only. Removal asks for confirmation through the alerter; reveal
// goes through the owner's callback (never a composed command line).
// "Manage Layouts..." opens the owner's layout manager when it has one, else
// shows the layouts folder.

#include "foundation/Alerting.h"
#include "preview/TextLayoutProvider.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class TextLayoutMenu {
public:
    enum class Command {
        setLayout,
        newLayout,
        duplicateLayout,
        revertLayout,
        removeLayout,
        removeVersions,
        manageCustomLayouts,
    };

    struct Item {
        enum class Kind { action, separator, placeholder, submenu };
        Kind kind = Kind::action;
        std::string title;
        std::optional<Command> command;
        std::optional<TextLayout::ID> id;
        std::optional<TextLayoutVersions::Version> version;
        bool checked = false;
        bool enabled = true;
        // Shown in place of the item before it while Alt is held.
        bool alternate = false;
        // A freedesktop icon name; empty for none.
        std::string icon;
        std::vector<Item> submenu;
    };

    struct Callbacks {
        std::function<void()> onDuplicateLayout;
        std::function<void()> onNewLayout;
        std::function<void(const TextLayout::ID&)> onSetLayout;
        // Shows a file or folder in the file manager.
        std::function<void(const std::filesystem::path&)> reveal;
        // Opens the manager of the user's layouts (rename, delete).
        std::function<void()> manageLayouts;
    };

    // `provider` and `alerter` outlive the menu.
    TextLayoutMenu(TextLayoutProvider& provider, Alerting& alerter, Callbacks callbacks);

    std::vector<TextLayout::ID> customLayoutIDs();
    std::vector<Item> makeMenu(bool includingPrimary, const TextLayout::ID& selected);
    Item makeRevertItem(const TextLayout::ID& selected);
    void perform(const Item& item);

    // Asks whether to remove the layout (Cancel is the default) and removes
    // it on the first answer, then calls onRemoved with its ID (a removed
    // customised built-in layout is the original again). A failure is
    // logged and said in an alert. `provider` and `alerter` outlive the
    // question.
    static void askRemoval(TextLayoutProvider& provider, Alerting& alerter, const TextLayout::ID& id,
                           std::function<void(const TextLayout::ID&)> onRemoved);

private:
    Item layoutItem(const TextLayout::ID& id, const TextLayout::ID& selected) const;
    void removeLayout(const TextLayout::ID& id);

    TextLayoutProvider& provider_;
    Alerting& alerter_;
    Callbacks callbacks_;
};

} // namespace glyphora
