#include "sidebar/TagDropSink.h"

#include "fileops/TagMenu.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"

namespace glyphora {

TagDropSink::TagDropSink(Preferences& prefs) : prefs_(prefs) {}

std::optional<Tag> TagDropSink::targetTag() const
{
    const auto stored = prefs_.optionalString(Preferences::dragSinkTargetTag());
    if (!stored)
        return std::nullopt;
    auto tag = Tag::fromName(*stored);
    if (!tag || !tag->isUsableByUser())
        return std::nullopt;
    return tag;
}

void TagDropSink::selectTag(const MenuPayload& payload)
{
    const Tag* tag = std::get_if<Tag>(&payload);
    if (!tag) {
        Logger::warning({"Could not extract tag from menu item"});
        return;
    }
    prefs_.set(std::optional<std::string>("#" + tag->id()), Preferences::dragSinkTargetTag());
}

MenuEntries TagDropSink::targetMenu() const
{
    const std::optional<Tag> target = targetTag();
    auto root = std::make_shared<TagTree>(TagTree::Group{"_root", "", std::nullopt});
    auto fixed = std::make_shared<TagTree>(TagTree::Group{"", "", std::nullopt});
    fixed->setChildren({std::make_shared<TagTree>(Tag::quickCollection()), std::make_shared<TagTree>(Tag::active()),
                        std::make_shared<TagTree>(Tag::tempActive())});
    auto user = std::make_shared<TagTree>(TagTree::Group{"_root", "", std::nullopt});
    if (auto owner = delegate.lock())
        user->setChildren(owner->userTagNodes());
    root->setChildren({fixed, user});

    TagMenu::SelectionOptions options;
    options.selected = target;
    const MenuEntries tags = TagMenu({}).selectionItems(*root, options);

    MenuEntry attach = MenuEntry::item(
        tr("drag.target.attach", "Attach", "Use Multi Attach panel when dropping fonts on toolbar"), "onSelectTag:",
        Tag::all());
    attach.state = target ? MenuState::off : MenuState::on;
    MenuEntries submenu{attach, MenuEntry::separator()};
    submenu.insert(submenu.end(), tags.begin(), tags.end());

    MenuEntry drop = MenuEntry::withSubmenu(
        tr("drag.target.drop", "Drop Target", "Submenu title for choosing the target tag when dropping fonts on toolbar"),
        std::move(submenu));
    drop.image = MenuImage::symbol("dot.circle.and.pointer.arrow");
    return {drop};
}

DragOperation TagDropSink::enteredOperation(DragOperation base) const
{
    return isDragging == DraggingAction::collected ? DragOperations::deleteOperation : base;
}

DragOperation TagDropSink::updatedOperation(DragOperation base) const
{
    if (base != DragOperations::copy)
        return base;
    return isDragging == DraggingAction::collected ? DragOperations::deleteOperation : DragOperations::copy;
}

DragOperation TagDropSink::doneOperation(const Tag& target, DragOperation done)
{
    return target == Tag::quickCollection() ? DragOperations::generic : done;
}

void TagDropSink::handleDrop(const std::vector<std::string>& fontIDs, bool altHeld, const DropResultPromise& promise,
                             const Confirmation& confirm)
{
    const DropResultPromise::Weak result(promise);
    auto owner = delegate.lock();
    const std::optional<Tag> target = targetTag();

    if (!target) {
        const bool shown = owner && owner->showTagAttach(fontIDs, [result](const std::set<Tag>& attached) {
            result.fulfil(attached.empty() ? DragOperations::generic : DragOperations::copy);
        });
        if (!shown)
            result.fulfil(DragOperations::generic);
        return;
    }
    if (altHeld) {
        const bool removed = owner && owner->removeTag(*target, fontIDs);
        result.fulfil(removed ? doneOperation(*target, DragOperations::deleteOperation) : DragOperations::generic);
        return;
    }
    if (isDragging != DraggingAction::collected) {
        if (!owner) {
            result.fulfil(DragOperations::generic);
            return;
        }
        owner->attach(*target, fontIDs);
        result.fulfil(doneOperation(*target, DragOperations::copy));
        return;
    }
    if (!confirm) {
        result.fulfil(DragOperations::generic);
        return;
    }
    const std::string title = formatLocalized(
        tr("drag.message.remove.confirm", "Remove from %@", "Confirm removing fonts from a specific tag"),
        {target->displayName()});
    std::weak_ptr<TagDropSinkDelegate> weakOwner = delegate;
    const Tag removing = *target;
    confirm(title, [result, weakOwner, removing, fontIDs](bool chosen) {
        auto current = weakOwner.lock();
        const bool removed = chosen && current && current->removeTag(removing, fontIDs);
        result.fulfil(removed ? doneOperation(removing, DragOperations::deleteOperation) : DragOperations::generic);
    });
}

} // namespace glyphora
