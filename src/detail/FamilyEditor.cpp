#include "detail/FamilyEditor.h"

namespace glyphora {

void FamilyEditor::show(const std::vector<std::string>& fontIDs)
{
    if (!window_ && makeWindow_)
        window_ = makeWindow_(*this);
    if (!window_)
        return;
    // Held here too: the window may report its closing from inside these calls.
    auto window = window_;
    window->show();
    window->edit(fontIDs);
}

void FamilyEditor::applyTheme()
{
    if (window_)
        window_->applyTheme();
}

} // namespace glyphora
