#include "sidebar/NewTagDrop.h"

namespace glyphora {

NewTagDrop::NewTagDrop(std::weak_ptr<TagNamingDelegate> delegate, std::weak_ptr<DragRetaining> retainer,
                       DroppedItems items)
    : delegate_(std::move(delegate)), retainer_(std::move(retainer)), items_(std::move(items))
{
    auto heldRetainer = retainer_.lock();
    if (heldRetainer && !delegate_.expired()) {
        heldRetainer->retainDrag(items_);
        retained_ = true;
    }
}

NewTagDrop::~NewTagDrop()
{
    if (!finished_)
        finish(DragOperations::generic);
}

bool NewTagDrop::nameChosen(const std::optional<std::string>& name)
{
    if (finished_)
        return true;
    auto delegate = delegate_.lock();
    if (!delegate || !name) {
        finish(DragOperations::generic);
        return true;
    }
    if (name->empty() && !items_.files.empty()) {
        delegate->performDrop(items_, std::nullopt, DragOperations::copy);
        finish(DragOperations::generic);
        return true;
    }
    auto tag = delegate->createTag(*name);
    if (!tag)
        return false; // refused: the popover shakes and stays open; the drop waits
    delegate->performDrop(items_, tag, DragOperations::copy);
    finish(DragOperations::copy);
    return true;
}

void NewTagDrop::finish(DragOperation operation)
{
    finished_ = true;
    promise_.fulfil(operation);
    if (retained_) {
        retained_ = false;
        if (auto retainer = retainer_.lock())
            retainer->relinquishDrag(items_.sequence);
    }
}

} // namespace glyphora
