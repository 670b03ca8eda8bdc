#pragma once
// The main toolbar's logic: it holds the overview's display configuration
// (the preview text, size, tracking, alignment, features, the compared
// font), hands every change to its delegate (the content controller on
// screen), and sets its controls for that delegate: the search field, the
// Quick Collection toggle, the view button, the sidebar button and the
// compare bar. The toolbar's widgets implement ToolsControls; the pinch and
// Ctrl+wheel zoom ask the delegate what to magnify.
//
// Main thread only. The sidebar's will-expand and will-collapse
// notifications are followed from the thread that posts them, the main one.

#include "foundation/Preferences.h"
#include "parsing/DataReaderTypes.h"
#include "parsing/DisplayFeature.h"
#include "base/notify/NotificationCenter.h"
#include "ui/gestures/MagnificationGesture.h"
#include "navigation/ToolsDelegate.h"

#include <optional>
#include <string>

namespace glyphora {

class ToolsControls {
public:
    virtual ~ToolsControls() = default;
    virtual void setSearchEnabled(bool enabled) = 0;
    virtual void setQuickCollectionShown(bool shown) = 0;
    // The view button's image and, when present, its alternate action.
    virtual void setViewToggle(const std::string& image, const std::optional<std::string>& alternateAction) = 0;
    virtual void setSidebarShown(bool shown) = 0;
    // Shows the compare bar for the font, or hides it for none.
    virtual void setCompareItem(const std::optional<FontItem>& item) = 0;
    // Shows the view options button (the content has view options) or hides it.
    virtual void setViewOptionsShown(bool) {}
};

class ToolsController final : public DisplayConfigProvider, public FeatureChooser {
public:
    // The view button's image when the delegate names none.
    static constexpr const char* defaultViewToggleImage = "gridListTemplate";

    // Starts from the stored overview configuration. `prefs` outlives the
    // controller; the controls are held weakly (the toolbar owns both).
    explicit ToolsController(Preferences& prefs, ToolsControls* controls = nullptr);

    const DisplayConfig& displayConfig() const override { return config_; }
    ToolsDelegate* delegate() const { return delegate_; }
    MagnificationGesture& magnificationGesture() { return magnificationGesture_; }
    void setControls(ToolsControls* controls) { controls_ = controls; }

    // Adopts the delegate (held weakly; none for no content) and sets the
    // controls for it.
    void refreshForDelegate(ToolsDelegate* delegate);

    // A content equal to the current one changes nothing; another is stored
    // ("previewText"), shown and told to the delegate.
    void setContent(const DisplayContent& content);
    void setPointSize(double size);
    void setTracking(double tracking);
    // Stored as "previewAlignment".
    void setAlignment(DisplayConfig::Alignment alignment);
    void setOptions(const DisplayOptions& options);
    void setTheme(const DisplayTheme& theme);
    // Switches the feature on or off in the configuration's features.
    void toggleFeature(const DisplayFeature& feature, bool enable) override;
    // Puts the features in place of the configuration's own.
    void setFeatures(const DisplayFeatures& features);
    // The language the features shape for; none for the font's default.
    void setTypographicLanguage(const std::optional<DataReaderTypes::LangSysTag>& language);

    // The view button's action and its alternate one, for the delegate.
    void view();
    void viewAlternate(const std::string& action);

    // Compares the previews with the font and shows the compare bar.
    void showCompareBar(const FontItem& item);
    // Ends comparing: the bar goes, the previews show their own fonts only.
    void stopComparing();
    // Shows or hides the compared font in the previews; the bar stays.
    void setCompareVisible(bool visible);
    const std::optional<FontItem>& compareItem() const { return compareItem_; }

private:
    void tellFeatures();

    Preferences& prefs_;
    ToolsControls* controls_;
    ToolsDelegate* delegate_ = nullptr;
    DisplayConfig config_;
    // The font of the compare bar, shown in the previews or not.
    std::optional<FontItem> compareItem_;
    MagnificationGesture magnificationGesture_;
    NotificationCenter::Token expandToken_;
    NotificationCenter::Token collapseToken_;
};

} // namespace glyphora
