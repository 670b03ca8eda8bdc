#pragma once
// The preview options panel that the main view shows in its modal overlay:
// the preview text field on top and, in one row below it, the alignment,
// display option and OpenType feature switchers and the colour button. It
// is filled from a display configuration (update(), silently) and hands
// every change of the user's at once to the tools of its delegate, so that
// all previews follow:
//
// - alignment: the delegate's setPreviewAlignment();
// - display options: the tools' options become (old & ~panel bits) |
//   selected, so the bits the panel does not show (grid) survive; stored as
//   the "displayOptions" preference;
// - features: each button in order (liga, dlig, salt, smcp) switched on or
//   off in the tools' features, each switch told to the tools' delegate;
// - the colour button: the delegate shows the colour panel, and the panel
//   closes;
// - text: the tools take the content; Return or Escape closes the panel,
//   the text typed so far staying applied.
//
// Without a delegate nothing changes. Main thread only.

#include "preview/DisplayConfig.h"
#include "window/qt/PreviewInputController.h"

#include <QWidget>

namespace glyphora {

class ColorButton;
class ModalController;
class Preferences;
class Switcher;
class ToolsController;

class PreviewOptionsDelegate {
public:
    virtual ~PreviewOptionsDelegate() = default;
    // The main view's tools; none when there is no toolbar.
    virtual ToolsController* previewTools() = 0;
    // The overlay the panel is shown in; none when it is not shown.
    virtual ModalController* previewModal() = 0;
    // Writes the alignment into the tools, tells their delegate and stores it.
    virtual void setPreviewAlignment(DisplayConfig::Alignment alignment) = 0;
    // Opens the colour panel for the preview colours.
    virtual void showPreviewColors() = 0;
};

class PreviewOptionsController final : public QWidget, private PreviewInputDelegate {
public:
    // `delegate` is held weakly: it outlives the panel or clears it with
    // setDelegate(nullptr); `prefs` outlives the panel.
    PreviewOptionsController(PreviewOptionsDelegate* delegate, Preferences& prefs, QWidget* parent = nullptr);
    ~PreviewOptionsController() override;

    void setDelegate(PreviewOptionsDelegate* delegate) { delegate_ = delegate; }

    // Shows the configuration without sending any action. An option that is
    // set and has no button is logged as a warning and left as it is.
    void update(const DisplayConfig& config);

    void changedAlignment();
    void changedDisplayOptions();
    void changedFeature();
    void showPreviewColors();

    PreviewInputController& inputController() const { return *input_; }
    Switcher& alignmentSwitcher() const { return *alignment_; }
    Switcher& displaySwitcher() const { return *display_; }
    Switcher& featureSwitcher() const { return *features_; }
    ColorButton& colorButton() const { return *color_; }

private:
    void previewContentChanged(const DisplayContent& content) override;
    void previewEditingEnded() override;

    PreviewOptionsDelegate* delegate_;
    Preferences& prefs_;
    PreviewInputController* input_;
    Switcher* alignment_;
    Switcher* display_;
    Switcher* features_;
    ColorButton* color_;
};

} // namespace glyphora
