#pragma once
// The two preview colours as the colour panel edits them: the custom text
// (foreground) and background colours, none meaning the theme's own, and
// which of the two the panel edits. Observers hear of every change; the
// model stores nothing (the preferences do, through the theme manager).
// Main thread only.

#include "foundation/SRGBColor.h"
#include "foundation/SimpleNotifier.h"

#include <functional>
#include <optional>

namespace glyphora {

class PreviewColorModel {
public:
    // Called after every assignment of the target, also an unchanged one.
    std::function<void()> onChangeTarget;
    // Called by the chooser's reset control.
    std::function<void()> onReset;

    const std::optional<SRGBColor>& foreground() const { return foreground_; }
    const std::optional<SRGBColor>& background() const { return background_; }
    bool isTargetingForeground() const { return isTargetingForeground_; }

    void setForeground(std::optional<SRGBColor> color);
    void setBackground(std::optional<SRGBColor> color);
    void setTargetingForeground(bool targeting);

    // Told after each change of a colour or the target.
    SimpleNotifier<Void>& changes() { return changes_; }

private:
    std::optional<SRGBColor> foreground_;
    std::optional<SRGBColor> background_;
    bool isTargetingForeground_ = true;
    SimpleNotifier<Void> changes_;
};

} // namespace glyphora
