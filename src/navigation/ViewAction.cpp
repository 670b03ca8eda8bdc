#include "navigation/ViewAction.h"

#include <array>
#include <utility>

namespace glyphora {

namespace {
constexpr std::array<std::pair<ViewAction, std::string_view>, 38> actionNames{{
    {ViewAction::toggleGridPreference, "toggleGridPreference"},
    {ViewAction::togglePreference, "togglePreference"},
    {ViewAction::toggleSelectionMode, "toggleSelectionMode"},
    {ViewAction::toggleOverview, "toggleOverview"},
    {ViewAction::changeOrdering, "changeOrdering"},
    {ViewAction::changeAlignment, "changeAlignment"},
    {ViewAction::toggleViewOption, "toggleViewOption"},
    {ViewAction::changeTheme, "changeTheme"},
    {ViewAction::resetTypographicFeatures, "resetTypographicFeatures"},
    {ViewAction::toggleTypographicFeature, "toggleTypographicFeature"},
    {ViewAction::toggleTypographicLanguage, "toggleTypographicLanguage"},
    {ViewAction::showPreviewOptions, "showPreviewOptions"},
    {ViewAction::showPreviewColors, "showPreviewColors"},
    {ViewAction::resetPreviewColors, "resetPreviewColors"},
    {ViewAction::showDetails, "showDetails"},
    {ViewAction::increaseSize, "increaseSize"},
    {ViewAction::decreaseSize, "decreaseSize"},
    {ViewAction::increaseTracking, "increaseTracking"},
    {ViewAction::decreaseTracking, "decreaseTracking"},
    {ViewAction::goBack, "goBack"},
    {ViewAction::cancelOperation, "cancelOperation"},
    {ViewAction::focusSearch, "focusSearch"},
    {ViewAction::newTag, "newTag"},
    {ViewAction::toggleQuickCollection, "toggleQuickCollection"},
    {ViewAction::clearQuickCollection, "clearQuickCollection"},
    {ViewAction::editFamilies, "editFamilies"},
    {ViewAction::pairFonts, "pairFonts"},
    {ViewAction::print, "print"},
    {ViewAction::setPreferredDetail, "setPreferredDetail"},
    {ViewAction::togglePreferTargetFamily, "togglePreferTargetFamily"},
    {ViewAction::selectAll, "selectAll"},
    {ViewAction::deselectAll, "deselectAll"},
    {ViewAction::quickAttach, "quickAttach"},
    {ViewAction::toggleSidebar, "toggleSidebar"},
    {ViewAction::cut, "cut"},
    {ViewAction::copy, "copy"},
    {ViewAction::paste, "paste"},
    {ViewAction::deleteSelection, "delete"},
}};
} // namespace

std::string_view viewActionName(ViewAction action)
{
    for (const auto& [value, name] : actionNames)
        if (value == action)
            return name;
    return "unknown";
}

std::optional<ViewAction> viewActionNamed(std::string_view name)
{
    for (const auto& [value, known] : actionNames)
        if (known == name)
            return value;
    return std::nullopt;
}

ContentResponder* actionTarget(const ContentResponderChain& chain, ViewAction action)
{
    for (ContentResponder* responder : chain)
        if (responder && responder->handlesAction(action))
            return responder;
    return nullptr;
}

bool isActionEnabled(const ContentResponderChain& chain, ViewAction action)
{
    ContentResponder* target = actionTarget(chain, action);
    return target && target->validateAction(action);
}

bool sendAction(const ContentResponderChain& chain, ViewAction action, ActionSender& sender)
{
    ContentResponder* target = actionTarget(chain, action);
    if (!target || !target->validateAction(action))
        return false;
    target->performAction(action, sender);
    return true;
}

} // namespace glyphora
