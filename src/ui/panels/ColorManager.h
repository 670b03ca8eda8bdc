#pragma once
// The preview colours and the colour panel kept in step. The panel edits the
// colour the model targets (text or background); each change goes into the
// model at once and to the theme manager, which stores "displayForeground"
// and "displayBackground" and republishes the theme, at most every 0.1 s
// (the first change of a burst at once, the last one always). A theme change
// from elsewhere comes back into the model and the panel. Reset removes both
// stored colours.
//
// Main thread only: the throttled store and the panel's re-synchronisation
// run on the given queue (the main queue in the program).

#include "ui/panels/PreviewColorModel.h"
#include "ui/timing/SchedulingHelpers.h"
#include "ui/timing/TimedQueue.h"

#include <memory>
#include <string>

namespace glyphora {

class ThemeManager;

// What the colour manager needs of the colour panel.
class ColorPanel {
public:
    virtual ~ColorPanel() = default;
    virtual bool isVisible() const = 0;
    // Whether another tool window of the program has the keyboard focus, so
    // that a change of the panel is not the user's work on our colours.
    virtual bool anotherPanelIsKey() const = 0;
    // A description of the window with the focus and its focused widget, for
    // the log; empty when none.
    virtual std::string keyWindowDescription() const = 0;
    virtual SRGBColor color() const = 0;
    // Shows the colour without reporting it back as a change.
    virtual void setColor(const SRGBColor& color) = 0;
    // Brings the panel to the front; with `makeKeyAndCentre` also gives it
    // the focus and centres it on the screen.
    virtual void show(bool makeKeyAndCentre) = 0;
    virtual void close() = 0;
};

class ColorManager : public std::enable_shared_from_this<ColorManager> {
public:
    static constexpr TimedQueue::Interval storeInterval{0.1};

    // The panel outlives the manager.
    static std::shared_ptr<ColorManager> make(ColorPanel& panel, std::shared_ptr<TimedQueue> queue = TimedQueue::main());
    ColorManager(const ColorManager&) = delete;
    ColorManager& operator=(const ColorManager&) = delete;

    PreviewColorModel& model() { return model_; }

    // Takes the theme manager's colours, follows its changes, wires the
    // model's target and reset, and shows the targeted colour in the panel.
    void configureColorPanel(const std::shared_ptr<ThemeManager>& themeManager);
    // Shows the targeted colour (or the theme's default for it) in the panel.
    void syncColorPanel();
    // The View menu's item passes toggle = true: it closes an open panel
    // unless Alt is held. With Alt the panel also takes the focus, centred.
    void showColorPanel(bool toggle, bool altHeld);
    // The panel's colour changed.
    void didChangeColor();
    // Hands the model's colours to the theme manager, which stores and applies them.
    void storeColors();

private:
    ColorManager(ColorPanel& panel, std::shared_ptr<TimedQueue> queue);

    ColorPanel& panel_;
    std::shared_ptr<TimedQueue> queue_;
    PreviewColorModel model_;
    std::weak_ptr<ThemeManager> themeManager_;
    std::unique_ptr<Throttle> updateTheme_;
};

} // namespace glyphora
