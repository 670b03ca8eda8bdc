#include "window/FontListDelegate.h"

#include "foundation/Preferences.h"

namespace glyphora {

void FontListDelegate::toggleActivation(const std::vector<ManagedFont>& fonts, bool on)
{
    FontActing* actions = fontActions();
    if (!actions || fonts.empty())
        return;
    actions->setActivation(fonts, on, on && Preferences::shared().boolValue(Preferences::preferTemporaryActivation()));
}

void FontListDelegate::activate(const std::vector<ManagedFont>& fonts)
{
    if (FontActing* actions = fontActions(); actions && !fonts.empty())
        actions->setActivation(fonts, true, false);
}

} // namespace glyphora
