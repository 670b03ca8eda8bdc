#include "families/DuplicateFinder.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

namespace glyphora {

void DuplicateFinder::showWindow()
{
    Support::logger().info({"Find Duplicates"});
    if (!window_)
        window_ = makeWindow_(*this);
    if (!window_)
        return;
    // Held here: closing the window during show() or reload() lets it go.
    const auto window = window_;
    window->show();
    window->reload();
}

void DuplicateFinder::applyTheme()
{
    if (window_)
        window_->applyTheme();
}

} // namespace glyphora
