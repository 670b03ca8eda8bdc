#pragma once
// What the two overview controllers (grid and list) share: the view they
// put on the navigation stack with the message panel over it, the delegate
// (the overview coordinator, held weakly: it outlives its controllers), the
// display configuration they draw with and the toolbar's changes to it,
// the zoom target the toolbar's pinch drives, and the one source of the
// font drags out of either with the dragger that makes their data. Main thread only.

#include "lists/FontListDelegate.h"
#include "lists/Overview.h"
#include "lists/OverviewControlling.h"
#include "navigation/ToolsDelegate.h"
#include "window/qt/FontContextMenus.h"

#include <QWidget>

#include <memory>

namespace glyphora {

class FontDragSource;
class FontDragger;
class MessageViewController;

class OverviewContent : public OverviewControlling, public ToolsDelegate {
public:
    OverviewContent(OverviewDelegate& delegate, Preferences& prefs);
    ~OverviewContent() override;

    // The route's view: the content with the message panel over it.
    QWidget& view() const { return *view_; }
    // The title of the overview route.
    std::string title() const { return delegate_.title(); }
    // Saves the display, which swaps or re-lays the overview.
    void toggleOverview(Overview::Display display) { Overview::save(display, prefs_); }
    // What the toolbar's pinch zooms here (the toolbar's size); not owned.
    void setZoomTarget(Magnifyable* target) { zoomTarget_ = target; }

    // --- OverviewControlling (the shared part)
    DisplayConfig displayConfig() const override;
    void showMessage(const OverviewMessage& message) override;

    // --- ToolsDelegate
    void setDisplayConfigProvider(const DisplayConfigProvider* provider) override;
    void setContent(const DisplayContent& content) override;
    void setPointSize(double size) override;
    void setTracking(double tracking) override;
    void setCompareItem(const std::optional<FontItem>& item) override;
    void setTheme(const DisplayTheme& theme) override;
    void setAlignment(DisplayConfig::Alignment alignment) override;
    void setFeatures(const DisplayFeatures& features) override;
    void setOptions(const DisplayOptions& options) override;
    bool isQuickCollectionShown() const override { return delegate_.isQuickCollectionShown(); }
    Magnifyable* magnifier(const MagnificationGesture&) override { return zoomTarget_; }
    // The grid (or column) becomes the list; the list goes back to the grid
    // layout it had.
    void toggleView() override;

    // The source of the fonts dragged out of the grid or the table.
    FontDragSource& dragSource() const { return *dragSource_; }

protected:
    // Puts the content into the view.
    void setContentWidget(QWidget* content);
    void hideMessage();
    // The display configuration changed: the controller redraws with it.
    virtual void displayConfigChanged(const DisplayConfig& config) = 0;
    // The source has no fonts: none may stay on screen under the message.
    virtual void clearFonts() = 0;
    // The interface theme changed: colours kept by the views are set again.
    virtual void themeChanged() {}
    // Marks the fonts a quick-attach popover works on while it shows (none:
    // it has completed); a list that outlines such rows answers it.
    virtual AttachMarker attachMarker() { return nullptr; }

    OverviewDelegate& delegate_;
    Preferences& prefs_;

private:
    void configChanged();

    std::unique_ptr<QWidget> view_;
    std::unique_ptr<MessageViewController> message_;
    std::unique_ptr<FontDragSource> dragSource_;
    // Makes the data of the drags out of the overview (a folder of the
    // fonts' files for a receiver that asks for files).
    std::shared_ptr<FontDragger> dragger_;
    const DisplayConfigProvider* provider_ = nullptr;
    // Until the toolbar provides one: the stored overview configuration.
    DisplayConfig lastDisplayConfig_;
    Magnifyable* zoomTarget_ = nullptr;
};

} // namespace glyphora
