#include "window/MainContentActions.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "ui/panels/ColorManager.h"
#include "ui/theme/ThemeManager.h"
#include "navigation/Router.h"
#include "window/ToolsController.h"

namespace glyphora {

MainContentActions::MainContentActions(Services services) : services_(std::move(services)) {}

bool MainContentActions::handlesAction(ViewAction action) const
{
    switch (action) {
    case ViewAction::toggleGridPreference:
    case ViewAction::toggleOverview:
    case ViewAction::showDetails:
    case ViewAction::setPreferredDetail:
    case ViewAction::togglePreferTargetFamily:
    case ViewAction::selectAll:
    case ViewAction::deselectAll:
    case ViewAction::quickAttach: return false;
    default: return true;
    }
}

bool MainContentActions::validateAction(ViewAction action) const
{
    switch (action) {
    case ViewAction::goBack: return services_.router && services_.router->stack().size() >= 2;
    case ViewAction::focusSearch: return searchAcceptsFocus && searchAcceptsFocus();
    case ViewAction::print: return canPrint && canPrint();
    case ViewAction::toggleSidebar: return bool(toggleSidebar);
    default: return true;
    }
}

void MainContentActions::performAction(ViewAction action, ActionSender& sender)
{
    auto run = [](const std::function<void()>& hook) {
        if (hook)
            hook();
    };
    switch (action) {
    case ViewAction::goBack:
    case ViewAction::cancelOperation: goBack(); break;
    case ViewAction::showPreviewOptions: run(showPreviewOptions); break;
    case ViewAction::focusSearch:
        if (searchAcceptsFocus && searchAcceptsFocus())
            run(focusSearch);
        break;
    case ViewAction::togglePreference: togglePreference(sender); break;
    case ViewAction::toggleSelectionMode: toggleSelectionMode(sender); break;
    case ViewAction::changeOrdering: changeOrdering(sender); break;
    case ViewAction::changeAlignment: changeAlignment(sender); break;
    case ViewAction::toggleTypographicFeature: toggleFeature(sender); break;
    case ViewAction::toggleTypographicLanguage: toggleLanguage(sender); break;
    case ViewAction::resetTypographicFeatures: resetFeatures(); break;
    case ViewAction::toggleViewOption: toggleViewOption(sender); break;
    case ViewAction::changeTheme: changeTheme(); break;
    case ViewAction::showPreviewColors: showColors(sender); break;
    case ViewAction::resetPreviewColors: resetColors(); break;
    case ViewAction::increaseSize:
    case ViewAction::decreaseSize:
    case ViewAction::increaseTracking:
    case ViewAction::decreaseTracking:
        if (stepSlider)
            stepSlider(action);
        break;
    case ViewAction::newTag:
        if (delegate_)
            delegate_->newTag();
        break;
    case ViewAction::toggleQuickCollection:
        if (delegate_)
            delegate_->toggleQuickCollection();
        break;
    case ViewAction::clearQuickCollection:
        if (delegate_)
            delegate_->clearQuickCollection();
        break;
    case ViewAction::editFamilies:
        if (delegate_) {
            const auto* ids = sender.valueAs<std::vector<std::string>>();
            delegate_->editFamilies(ids ? std::optional(*ids) : std::nullopt);
        }
        break;
    case ViewAction::pairFonts:
        if (delegate_) {
            const auto* request = sender.valueAs<FontPairingRequest>();
            delegate_->pairFonts(request ? std::optional(*request) : std::nullopt);
        }
        break;
    case ViewAction::print: run(print); break;
    case ViewAction::toggleSidebar: run(toggleSidebar); break;
    case ViewAction::toggleGridPreference:
    case ViewAction::toggleOverview:
    case ViewAction::showDetails:
    case ViewAction::setPreferredDetail:
    case ViewAction::togglePreferTargetFamily:
    case ViewAction::selectAll:
    case ViewAction::deselectAll:
    case ViewAction::quickAttach: break;
    }
}

Ordering MainContentActions::nextOrdering(const Ordering& current, Ordering::Key chosen)
{
    if (chosen == current.key)
        return Ordering{chosen, !current.ascending};
    const bool descending = chosen == Ordering::Key::imported || chosen == Ordering::Key::lastActivated;
    return Ordering{chosen, !descending};
}

DisplayTheme::Style MainContentActions::counterpart(DisplayTheme::Style style)
{
    switch (style) {
    case DisplayTheme::Style::day: return DisplayTheme::Style::night;
    case DisplayTheme::Style::night: return DisplayTheme::Style::day;
    case DisplayTheme::Style::systemLight: return DisplayTheme::Style::systemDark;
    case DisplayTheme::Style::systemDark: return DisplayTheme::Style::systemLight;
    }
    return style;
}

namespace {

// Flips a menu item's check: on when it was not on, off when it was.
bool flip(ActionSender& sender)
{
    const bool on = sender.state != ItemState::on;
    sender.state = on ? ItemState::on : ItemState::off;
    return on;
}

} // namespace

void MainContentActions::togglePreference(ActionSender& sender)
{
    const auto* ref = sender.valueAs<PreferenceKeyRef>();
    const auto* key = ref ? dynamic_cast<const Preferences::Key<bool>*>(ref->key) : nullptr;
    if (!key)
        return;
    const bool on = flip(sender);
    Support::logger().info({"Toggle", key->name, on ? "true" : "false"});
    Preferences::shared().set(on, *key);
}

void MainContentActions::toggleSelectionMode(ActionSender& sender)
{
    const bool on = flip(sender);
    Preferences::shared().set(std::int64_t{on ? 0 : 1}, Preferences::cellActionPrimary());
}

void MainContentActions::changeOrdering(const ActionSender& sender)
{
    const auto* key = sender.valueAs<Ordering::Key>();
    if (!key)
        return;
    nextOrdering(Ordering::saved(), *key).save();
}

void MainContentActions::changeAlignment(const ActionSender& sender)
{
    const auto* alignment = sender.valueAs<DisplayConfig::Alignment>();
    if (!alignment) {
        Support::logger().warning({"Could not extract alignment"});
        return;
    }
    if (services_.tools)
        services_.tools->setAlignment(*alignment);
}

void MainContentActions::toggleFeature(const ActionSender& sender)
{
    const auto* feature = sender.valueAs<DisplayFeature>();
    if (!feature) {
        Support::logger().error({"Could not extract typographic feature from menu item"});
        return;
    }
    if (services_.tools)
        services_.tools->toggleFeature(*feature, sender.state != ItemState::on);
}

void MainContentActions::toggleLanguage(const ActionSender& sender)
{
    const auto* language = sender.valueAs<DataReaderTypes::LangSysTag>();
    if (!language) {
        Support::logger().error({"Could not extract typographic language from menu item"});
        return;
    }
    if (services_.tools)
        services_.tools->setTypographicLanguage(sender.state == ItemState::on ? std::nullopt
                                                                              : std::optional(*language));
}

void MainContentActions::resetFeatures()
{
    if (services_.tools)
        services_.tools->setFeatures(DisplayFeatures::standard());
}

void MainContentActions::toggleViewOption(const ActionSender& sender)
{
    const auto* bits = sender.valueAs<DisplayOptions>();
    if (!bits || !services_.tools)
        return;
    const DisplayOptions options(services_.tools->displayConfig().options.rawValue ^ bits->rawValue);
    Preferences::shared().set(options.rawValue, Preferences::displayOptions());
    services_.tools->setOptions(options);
}

void MainContentActions::changeTheme()
{
    if (!services_.themes)
        return;
    services_.themes->set(ThemeManager::ThemeSetting::persistent(counterpart(services_.themes->theme().style)));
}

void MainContentActions::showColors(const ActionSender& sender)
{
    if (services_.colors)
        services_.colors->showColorPanel(sender.isMenuItem, sender.altHeld);
}

void MainContentActions::resetColors()
{
    if (!services_.themes)
        return;
    services_.themes->store(std::nullopt, Preferences::displayForeground());
    services_.themes->store(std::nullopt, Preferences::displayBackground());
    services_.themes->apply();
}

void MainContentActions::goBack()
{
    if (services_.router)
        services_.router->pop({}, true);
}

OverviewViewActions::OverviewViewActions(std::function<bool()> isOnScreen) : isOnScreen_(std::move(isOnScreen)) {}

bool OverviewViewActions::handlesAction(ViewAction action) const
{
    return (action == ViewAction::toggleOverview || action == ViewAction::toggleGridPreference) &&
           (!isOnScreen_ || isOnScreen_());
}

void OverviewViewActions::performAction(ViewAction action, ActionSender& sender)
{
    Preferences& prefs = Preferences::shared();
    if (action == ViewAction::toggleOverview) {
        if (const auto* display = sender.valueAs<Overview::Display>())
            Overview::save(*display, prefs);
        return;
    }
    const auto* ref = sender.valueAs<PreferenceKeyRef>();
    const auto* key = ref ? dynamic_cast<const Preferences::Key<bool>*>(ref->key) : nullptr;
    if (!key)
        return;
    const bool on = !prefs.boolValue(*key);
    sender.state = on ? ItemState::on : ItemState::off;
    prefs.set(on, *key);
}

TopScreenActions::TopScreenActions(std::function<ContentResponder*()> screen) : screen_(std::move(screen)) {}

bool TopScreenActions::handlesAction(ViewAction action) const
{
    ContentResponder* screen = screen_ ? screen_() : nullptr;
    return screen && screen->handlesAction(action);
}

bool TopScreenActions::validateAction(ViewAction action) const
{
    ContentResponder* screen = screen_ ? screen_() : nullptr;
    return screen && screen->validateAction(action);
}

void TopScreenActions::performAction(ViewAction action, ActionSender& sender)
{
    if (ContentResponder* screen = screen_ ? screen_() : nullptr)
        screen->performAction(action, sender);
}

} // namespace glyphora
