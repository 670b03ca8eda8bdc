#pragma once
// The rules of the toolbar's tag drop target: fonts dropped on it get the
// target tag the user chose in its menu (stored in "dragSinkTargetTag"), go
// to the quick attach popover when no target is chosen, or lose the target
// tag with Alt held or, after a confirmation, when they all carry it already.
//
// Every drop reports an operation to the drag source: copy when a tag was
// attached, delete when one was removed, generic when nothing was (and for
// the Quick Collection, whose own view shows the change). Main thread.

#include "foundation/Preferences.h"
#include "library/Tag.h"
#include "library/TagTree.h"
#include "ui/menus/MenuEntry.h"
#include "ui/drag/DropResult.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

// What the drop target asks of the main view and, through it, of the
// application coordinator.
class TagDropSinkDelegate {
public:
    virtual ~TagDropSinkDelegate() = default;
    // The user's tags nested as the sidebar shows them, in its order.
    virtual std::vector<std::shared_ptr<TagTree>> userTagNodes() = 0;
    virtual void attach(const Tag& tag, const std::vector<std::string>& fontIDs) = 0;
    // Opens the quick attach popover for the fonts; `completion` gets the
    // tags attached. False (and no completion) without the coordinator.
    virtual bool showTagAttach(const std::vector<std::string>& fontIDs,
                               std::function<void(const std::set<Tag>&)> completion) = 0;
    // Removes the tag from the fonts; false without the coordinator.
    virtual bool removeTag(const Tag& tag, const std::vector<std::string>& fontIDs) = 0;
};

class TagDropSink {
public:
    // The font drag now in progress: none, fonts not all carrying the target
    // (or no target), fonts that all carry it.
    enum class DraggingAction { none, regular, collected };

    // Asks whether to remove the fonts from the target: shows the title at
    // the drop and calls back with whether it was chosen.
    using Confirmation = std::function<void(const std::string& title, std::function<void(bool chosen)> answer)>;

    // `prefs` outlives the sink.
    explicit TagDropSink(Preferences& prefs);

    std::weak_ptr<TagDropSinkDelegate> delegate;
    DraggingAction isDragging = DraggingAction::none;

    // Read anew each time: the stored tag when the user may attach it, else
    // none ("Attach" mode).
    std::optional<Tag> targetTag() const;
    // A target menu's choice: stores "#" and the tag's id; a payload that is
    // no tag is logged and changes nothing.
    void selectTag(const MenuPayload& payload);

    // "Drop Target" with its submenu: "Attach", then the fixed tags and the
    // user's tags, the target checked.
    MenuEntries targetMenu() const;

    // The operation offered while fonts hover, from the base target's answer.
    DragOperation enteredOperation(DragOperation base) const;
    DragOperation updatedOperation(DragOperation base) const;

    // Handles a drop of the fonts and fulfils the promise on every path.
    void handleDrop(const std::vector<std::string>& fontIDs, bool altHeld, const DropResultPromise& promise,
                    const Confirmation& confirm);

private:
    static DragOperation doneOperation(const Tag& target, DragOperation done);

    Preferences& prefs_;
};

} // namespace glyphora
