#pragma once
// One editing session of a text block (its settings popover): edits change
// the block's current state at once, so its view re-renders live; ending the
// session commits, saves when the model autosaves, and tells the model's
// listeners, once. A save that fails is shown as "Could not save layout" with
// the reason; the edit itself stays. Main thread only.

#include "foundation/Alerting.h"
#include "preview/TextLayoutModel.h"

#include <functional>
#include <memory>

namespace glyphora {

class TextBlockEditing {
public:
    // `alerter` outlives the session.
    TextBlockEditing(std::shared_ptr<TextLayoutModel> model, TextLayoutModel::BlockPtr block, Alerting& alerter);

    const TextBlock& block() const { return block_->block; }
    // Applies an edit to the current state; `onChange` hears of it.
    void edit(const std::function<void(TextBlock&)>& change);
    std::function<void(const TextBlock&)> onChange;
    // Commits and saves once; later calls do nothing.
    void end();
    bool ended() const { return ended_; }

private:
    std::shared_ptr<TextLayoutModel> model_;
    TextLayoutModel::BlockPtr block_;
    Alerting& alerter_;
    bool changed_ = false;
    bool ended_ = false;
};

} // namespace glyphora
