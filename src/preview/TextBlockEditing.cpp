#include "preview/TextBlockEditing.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"

namespace glyphora {

TextBlockEditing::TextBlockEditing(std::shared_ptr<TextLayoutModel> model, TextLayoutModel::BlockPtr block,
                                   Alerting& alerter)
    : model_(std::move(model)), block_(std::move(block)), alerter_(alerter)
{
}

void TextBlockEditing::edit(const std::function<void(TextBlock&)>& change)
{
    if (ended_)
        return;
    TextBlock edited = block_->block;
    change(edited);
    // Edits come from controls with ranges; the construction keeps any that
    // slipped through inside the block's ranges.
    edited = edited.clamped();
    if (edited == block_->block)
        return;
    block_->block = edited;
    changed_ = true;
    if (onChange)
        onChange(block_->block);
}

void TextBlockEditing::end()
{
    if (ended_)
        return;
    ended_ = true;
    if (!changed_)
        return;
    try {
        model_->finishEdit(TextLayoutModel::Change::properties);
    } catch (const ErrorBase& error) {
        Logger::warning({"Could not save layout", model_->layout().id.name, error.message()});
        Alert alert;
        alert.style = Alert::Style::warning;
        alert.messageText = tr("detail.text.save.fail", "Could not save layout", "Alert title when saving a layout failed");
        alert.informativeText = error.message();
        alerter_.show(alert, std::nullopt, [](AlertResponse) {});
    }
}

} // namespace glyphora
