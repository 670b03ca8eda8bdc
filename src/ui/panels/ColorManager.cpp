#include "ui/panels/ColorManager.h"

#include "foundation/Logger.h"
#include "base/dispatch/DispatchWorkItem.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"

namespace glyphora {

std::shared_ptr<ColorManager> ColorManager::make(ColorPanel& panel, std::shared_ptr<TimedQueue> queue)
{
    std::shared_ptr<ColorManager> manager(new ColorManager(panel, std::move(queue)));
    const std::weak_ptr<ColorManager> weak = manager;
    manager->updateTheme_ = std::make_unique<Throttle>(
        storeInterval, true,
        [weak] {
            if (auto strong = weak.lock())
                strong->storeColors();
        },
        manager->queue_);
    return manager;
}

ColorManager::ColorManager(ColorPanel& panel, std::shared_ptr<TimedQueue> queue)
    : panel_(panel), queue_(std::move(queue))
{
}

void ColorManager::configureColorPanel(const std::shared_ptr<ThemeManager>& themeManager)
{
    themeManager_ = themeManager;
    const DisplayTheme theme = themeManager->theme();
    model_.setForeground(theme.foreground);
    model_.setBackground(theme.background);

    const std::weak_ptr<ColorManager> weak = weak_from_this();
    themeManager->subscribe([weak](const DisplayTheme& newTheme) {
        auto self = weak.lock();
        if (!self)
            return;
        self->model_.setForeground(newTheme.foreground);
        self->model_.setBackground(newTheme.background);
        self->syncColorPanel();
    });
    model_.onChangeTarget = [weak] {
        if (auto self = weak.lock())
            self->syncColorPanel();
    };
    const std::weak_ptr<ThemeManager> weakThemes = themeManager;
    model_.onReset = [weakThemes] {
        auto themes = weakThemes.lock();
        if (!themes)
            return;
        themes->store(std::nullopt, Preferences::displayForeground());
        themes->store(std::nullopt, Preferences::displayBackground());
        themes->apply();
    };
    syncColorPanel();
}

void ColorManager::syncColorPanel()
{
    const Theme& theme = Theme::current();
    const SRGBColor color = model_.isTargetingForeground() ? model_.foreground().value_or(theme.PreviewTypography)
                                                           : model_.background().value_or(theme.PreviewBackground);
    panel_.setColor(color);
}

void ColorManager::showColorPanel(bool toggle, bool altHeld)
{
    if (toggle && panel_.isVisible() && !altHeld) {
        panel_.close();
        return;
    }
    panel_.show(altHeld);
}

void ColorManager::didChangeColor()
{
    if (!panel_.isVisible() || panel_.anotherPanelIsKey()) {
        const std::string keyWindow = panel_.keyWindowDescription();
        const SRGBColor color = panel_.color();
        Logger::warning({"Prevent color change", std::vector<double>{color.red, color.green, color.blue, color.alpha},
                         keyWindow.empty() ? LogItem::absent() : LogItem(keyWindow)});
        // Not inside the panel's own change: put its colour back afterwards.
        const std::weak_ptr<ColorManager> weak = weak_from_this();
        queue_->async(std::make_shared<DispatchWorkItem>([weak] {
            if (auto self = weak.lock())
                self->syncColorPanel();
        }));
        return;
    }
    if (model_.isTargetingForeground())
        model_.setForeground(panel_.color());
    else
        model_.setBackground(panel_.color());
    (*updateTheme_)();
}

void ColorManager::storeColors()
{
    auto themes = themeManager_.lock();
    if (!themes)
        return;
    themes->store(model_.foreground(), Preferences::displayForeground());
    themes->store(model_.background(), Preferences::displayBackground());
    themes->apply();
}

} // namespace glyphora
