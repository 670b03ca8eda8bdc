#include "lists/FontListDelegate.h"

#include "foundation/Preferences.h"

#include <unordered_map>

namespace glyphora {

std::optional<DetailTab> detailTabNamed(const std::optional<std::string>& name)
{
    static const std::unordered_map<std::string, DetailTab> tabs{
        {"familyList", DetailTab::familyList}, {"features", DetailTab::features},
        {"variations", DetailTab::variations}, {"info", DetailTab::info},
    };
    if (!name)
        return std::nullopt;
    const auto found = tabs.find(*name);
    return found == tabs.end() ? std::nullopt : std::optional<DetailTab>(found->second);
}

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
