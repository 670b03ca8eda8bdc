#include "window/ToolsController.h"

#include "ui/frames/SidebarSplit.h"

namespace glyphora {

ToolsController::ToolsController(Preferences& prefs, ToolsControls* controls)
    : prefs_(prefs), controls_(controls), config_(DisplayConfig::overview(prefs))
{
    magnificationGesture_.setTargetProvider([this](const MagnificationGesture& gesture) -> Magnifyable* {
        return delegate_ ? delegate_->magnifier(gesture) : nullptr;
    });
    auto& center = NotificationCenter::defaultCenter();
    expandToken_ = center.addObserver(SplitViewNotifications::sidebarWillExpand, nullptr, [this](const Notification&) {
        if (controls_)
            controls_->setSidebarShown(true);
    });
    collapseToken_ =
        center.addObserver(SplitViewNotifications::sidebarWillCollapse, nullptr, [this](const Notification&) {
            if (controls_)
                controls_->setSidebarShown(false);
        });
}

void ToolsController::refreshForDelegate(ToolsDelegate* delegate)
{
    delegate_ = delegate;
    if (delegate_) {
        delegate_->setDisplayConfigProvider(this);
        delegate_->setFeatureChooser(this);
    }
    if (!controls_)
        return;
    controls_->setSearchEnabled(delegate_ && delegate_->isSearchEnabled());
    controls_->setQuickCollectionShown(delegate_ && delegate_->isQuickCollectionShown());
    const auto image = delegate_ ? delegate_->viewToggleImage() : std::nullopt;
    controls_->setViewToggle(image.value_or(defaultViewToggleImage),
                             delegate_ ? delegate_->alternateViewAction() : std::nullopt);
    controls_->setViewOptionsShown(delegate_ && delegate_->viewOptionsMenu().has_value());
}

void ToolsController::setContent(const DisplayContent& content)
{
    if (content == config_.content)
        return;
    prefs_.set(content.inputText(), Preferences::previewText());
    config_.content = content;
    if (delegate_)
        delegate_->setContent(content);
}

void ToolsController::setPointSize(double size)
{
    config_.pointSize = size;
    if (delegate_)
        delegate_->setPointSize(size);
}

void ToolsController::setTracking(double tracking)
{
    config_.tracking = tracking;
    if (delegate_)
        delegate_->setTracking(tracking);
}

void ToolsController::setAlignment(DisplayConfig::Alignment alignment)
{
    config_.alignment = alignment;
    prefs_.set(std::string(DisplayConfig::rawValue(alignment)), Preferences::previewAlignment());
    if (delegate_)
        delegate_->setAlignment(alignment);
}

void ToolsController::setOptions(const DisplayOptions& options)
{
    config_.options = options;
    if (delegate_)
        delegate_->setOptions(options);
}

void ToolsController::setTheme(const DisplayTheme& theme)
{
    config_.theme = theme;
    if (delegate_)
        delegate_->setTheme(theme);
}

void ToolsController::toggleFeature(const DisplayFeature& feature, bool enable)
{
    if (enable)
        config_.features.enable(feature);
    else
        config_.features.disable(feature);
    tellFeatures();
}

void ToolsController::setFeatures(const DisplayFeatures& features)
{
    config_.features = features;
    tellFeatures();
}

void ToolsController::setTypographicLanguage(const std::optional<DataReaderTypes::LangSysTag>& language)
{
    config_.features.language = language;
    tellFeatures();
}

void ToolsController::tellFeatures()
{
    if (delegate_)
        delegate_->setFeatures(config_.features);
}

void ToolsController::view()
{
    if (delegate_)
        delegate_->toggleView();
}

void ToolsController::viewAlternate(const std::string& action)
{
    if (delegate_)
        delegate_->performAlternateViewAction(action);
}

void ToolsController::showCompareBar(const FontItem& item)
{
    compareItem_ = item;
    if (controls_)
        controls_->setCompareItem(item);
    setCompareVisible(true);
}

void ToolsController::stopComparing()
{
    compareItem_.reset();
    if (controls_)
        controls_->setCompareItem(std::nullopt);
    setCompareVisible(false);
}

void ToolsController::setCompareVisible(bool visible)
{
    config_.compareItem = visible ? compareItem_ : std::nullopt;
    if (delegate_)
        delegate_->setCompareItem(config_.compareItem);
}

} // namespace glyphora
