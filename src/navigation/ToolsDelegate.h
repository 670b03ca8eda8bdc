#pragma once
// What the main toolbar asks of the content controller on screen (the
// overview's grid or list, a detail tab): the toolbar hands it every change
// of the preview settings and asks it which controls make sense for it.
// Every requirement has a default, so that a content controller answers
// only what it uses. Main thread only.

#include "library/FontItem.h"
#include "parsing/DisplayFeatures.h"
#include "preview/DisplayConfig.h"
#include "preview/DisplayContent.h"
#include "preview/DisplayOptions.h"
#include "preview/DisplayTheme.h"
#include "ui/gestures/MagnificationGesture.h"
#include "foundation/MenuDescriptor.h"
#include "navigation/ViewMenu.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// The object that holds the current display configuration.
class DisplayConfigProvider {
public:
    virtual ~DisplayConfigProvider() = default;
    virtual const DisplayConfig& displayConfig() const = 0;
};

// Where a content controller's own switch of a feature goes (a row of the
// detail's Features tab): into the one feature state that the Typography
// menu shows and Reset to Defaults clears. The chooser then hands the new
// features to its delegate, as it does for the menu's items.
class FeatureChooser {
public:
    virtual ~FeatureChooser() = default;
    virtual void toggleFeature(const DisplayFeature& feature, bool enable) = 0;
};

class ToolsDelegate {
public:
    virtual ~ToolsDelegate() = default;

    // Where the controller reads the toolbar's configuration; the provider
    // outlives the delegate's use of it.
    virtual void setDisplayConfigProvider(const DisplayConfigProvider*) {}
    // Where the controller's own feature switches go; held as the provider is.
    virtual void setFeatureChooser(FeatureChooser*) {}
    virtual void setContent(const DisplayContent&) {}
    virtual void setPointSize(double) {}
    virtual void setTracking(double) {}
    virtual void setCompareItem(const std::optional<FontItem>&) {}
    virtual void setTheme(const DisplayTheme&) {}
    virtual void setAlignment(DisplayConfig::Alignment) {}
    virtual void setFeatures(const DisplayFeatures&) {}
    virtual void setOptions(const DisplayOptions&) {}
    // The toolbar's search field is enabled with it.
    virtual bool isSearchEnabled() const { return true; }
    // The state of the Quick Collection toggle.
    virtual bool isQuickCollectionShown() const { return false; }
    // What a pinch or Ctrl+wheel zooms; none zooms nothing.
    virtual Magnifyable* magnifier(const MagnificationGesture&) { return nullptr; }
    // When present, the view button acts on release and offers this action
    // as its alternate one; otherwise it acts on press.
    virtual std::optional<std::string> alternateViewAction() const { return std::nullopt; }
    // The menu of the view options button, made anew with its current
    // states; none hides the button.
    virtual std::optional<ViewMenuItems> viewOptionsMenu() const { return std::nullopt; }
    // The view button's image; none: "gridListTemplate".
    virtual std::optional<std::string> viewToggleImage() const { return std::nullopt; }
    // The view button was used: the content switches to its other view (the
    // overview between its grid and its list). The content may be replaced
    // before this returns.
    virtual void toggleView() {}
    // The view button's alternate action, by the name alternateViewAction() gave.
    virtual void performAlternateViewAction(const std::string&) {}
};

} // namespace glyphora
