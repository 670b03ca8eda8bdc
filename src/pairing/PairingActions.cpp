#include "pairing/PairingActions.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "ui/theme/ThemeManager.h"
#include "window/MainContentActions.h"

namespace glyphora {

PairingActions::PairingActions(PairingModel& model, Hooks hooks) : model_(model), hooks_(std::move(hooks)) {}

bool PairingActions::handlesAction(ViewAction action) const
{
    switch (action) {
    case ViewAction::changeAlignment:
    case ViewAction::toggleViewOption:
    case ViewAction::changeTheme:
    case ViewAction::resetTypographicFeatures:
    case ViewAction::toggleTypographicFeature:
    case ViewAction::toggleTypographicLanguage:
    case ViewAction::showPreviewOptions:
    case ViewAction::showPreviewColors:
    case ViewAction::resetPreviewColors:
    case ViewAction::increaseSize:
    case ViewAction::decreaseSize:
    case ViewAction::increaseTracking:
    case ViewAction::decreaseTracking:
    case ViewAction::editFamilies:
    case ViewAction::pairFonts:
    case ViewAction::print:
    case ViewAction::selectAll:
    case ViewAction::quickAttach:
    case ViewAction::toggleSidebar: return true;
    default: return false;
    }
}

bool PairingActions::validateAction(ViewAction action) const
{
    switch (action) {
    case ViewAction::changeTheme:
    case ViewAction::resetPreviewColors: return hooks_.themes != nullptr;
    case ViewAction::print: return bool(hooks_.print);
    case ViewAction::showPreviewOptions: return bool(hooks_.showPreviewOptions);
    case ViewAction::showPreviewColors: return bool(hooks_.showPreviewColors);
    case ViewAction::quickAttach: return bool(hooks_.quickAttach);
    case ViewAction::editFamilies: return bool(hooks_.editFamilies);
    case ViewAction::toggleSidebar: return bool(hooks_.toggleSidebar);
    case ViewAction::pairFonts: return bool(model_.onDuplicateStudio);
    default: return true;
    }
}

void PairingActions::performAction(ViewAction action, ActionSender& sender)
{
    const auto step = [this](bool increase) {
        return PairingModel::Step{increase, hooks_.largeStep && hooks_.largeStep()};
    };
    switch (action) {
    case ViewAction::changeAlignment:
        if (const auto* alignment = sender.valueAs<DisplayConfig::Alignment>())
            model_.setAlignment(*alignment);
        break;
    case ViewAction::toggleViewOption:
        if (const auto* options = sender.valueAs<DisplayOptions>())
            editConfig([options](DisplayConfig& config) {
                config.options = DisplayOptions(config.options.rawValue ^ options->rawValue);
            });
        break;
    case ViewAction::resetTypographicFeatures:
        editConfig([](DisplayConfig& config) { config.features = DisplayFeatures::standard(); });
        break;
    case ViewAction::toggleTypographicFeature:
        if (const auto* feature = sender.valueAs<DisplayFeature>())
            editConfig([feature](DisplayConfig& config) { config.features = toggledFeature(config.features, *feature); });
        else
            Support::logger().error({"Could not extract typographic feature from menu item"});
        break;
    case ViewAction::toggleTypographicLanguage:
        if (const auto* language = sender.valueAs<DataReaderTypes::LangSysTag>())
            editConfig(
                [language](DisplayConfig& config) { config.features = toggledLanguage(config.features, *language); });
        else
            Support::logger().error({"Could not extract typographic language from menu item"});
        break;
    case ViewAction::increaseSize: model_.adjustSize(step(true)); break;
    case ViewAction::decreaseSize: model_.adjustSize(step(false)); break;
    case ViewAction::increaseTracking: model_.adjustTracking(step(true)); break;
    case ViewAction::decreaseTracking: model_.adjustTracking(step(false)); break;
    case ViewAction::selectAll: model_.blockSelection()->selectAll(model_.layout()->blocks.size()); break;
    case ViewAction::pairFonts: model_.duplicateStudio(); break;
    case ViewAction::changeTheme: changeTheme(); break;
    case ViewAction::resetPreviewColors: resetColors(); break;
    case ViewAction::print:
        if (hooks_.print)
            hooks_.print();
        break;
    case ViewAction::showPreviewOptions:
        if (hooks_.showPreviewOptions)
            hooks_.showPreviewOptions();
        break;
    case ViewAction::showPreviewColors:
        if (hooks_.showPreviewColors)
            hooks_.showPreviewColors(sender);
        break;
    case ViewAction::quickAttach:
        if (hooks_.quickAttach)
            hooks_.quickAttach();
        break;
    case ViewAction::toggleSidebar:
        if (hooks_.toggleSidebar)
            hooks_.toggleSidebar();
        break;
    case ViewAction::editFamilies:
        if (hooks_.editFamilies) {
            // Without ids from the item: the families of the selected blocks.
            const auto* ids = sender.valueAs<std::vector<std::string>>();
            hooks_.editFamilies(ids ? *ids : model_.fontIDs(std::nullopt));
        }
        break;
    default: break;
    }
}

DisplayFeatures PairingActions::toggledFeature(DisplayFeatures features, const DisplayFeature& feature)
{
    if (features.enabledFeatures.contains(feature) || DisplayFeatures::requiredFeatures().contains(feature))
        features.disable(feature);
    else
        features.enable(feature);
    return features;
}

DisplayFeatures PairingActions::toggledLanguage(DisplayFeatures features, const DataReaderTypes::LangSysTag& language)
{
    if (features.language == language)
        features.language.reset();
    else
        features.language = language;
    return features;
}

void PairingActions::editConfig(const std::function<void(DisplayConfig&)>& edit)
{
    DisplayConfig config = model_.displayConfig();
    edit(config);
    model_.setDisplayConfig(config);
}

void PairingActions::changeTheme()
{
    if (!hooks_.themes)
        return;
    hooks_.themes->set(
        ThemeManager::ThemeSetting::persistent(MainContentActions::counterpart(hooks_.themes->theme().style)));
}

void PairingActions::resetColors()
{
    if (!hooks_.themes)
        return;
    hooks_.themes->store(std::nullopt, Preferences::displayForeground());
    hooks_.themes->store(std::nullopt, Preferences::displayBackground());
    hooks_.themes->apply();
}

} // namespace glyphora
