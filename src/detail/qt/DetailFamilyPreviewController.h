#pragma once
// The family previews tab of the detail pane: every style of the font's
// family as a column of previews on the main window's grid controller, at a
// size of its own that the footer's slider (or a pinch) sets and the
// "previewSizeDetailFamily" preference keeps. It follows the pane's display
// settings except variation axes, which family previews never show.
//
// The pane marks its font with selectFont(), the fonts that actions will
// target with highlight() (`regular` marks the given fonts dimmed; `none` or
// `primaryFlash` gives that look to every marked cell), and hands on the
// family's changes. Main thread only.

#include "detail/DetailControlling.h"
#include "preview/DisplayConfig.h"
#include "storage/ManagedFont.h"
#include "ui/grid/CellConfig.h"
#include "ui/gestures/KeyScrolling.h"
#include "ui/gestures/Magnifier.h"
#include "ui/gestures/MagnificationGesture.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QWidget;

namespace glyphora {

class Container;
class FontListDelegate;
class GridController;
class Preferences;
class Slider;

class DetailFamilyPreviewController : public QObject,
                                      public DetailContentControlling,
                                      public DetailFamilyControlling,
                                      public Magnifyable {
    Q_OBJECT
public:
    static constexpr double minimumSize = 8;
    static constexpr double maximumSize = 600;

    // `delegate` (may be null) and `preferences` (the shared store when null)
    // outlive the tab.
    DetailFamilyPreviewController(std::shared_ptr<Container> container, FontListDelegate* delegate,
                                  Preferences* preferences = nullptr);
    ~DetailFamilyPreviewController() override;

    QWidget* contentView() override;
    QWidget* auxiliaryView() override;
    QWidget* printableView() override { return contentView(); }
    // The family's grid makes only its visible cells and scrolls itself.
    bool scrollsItself() const override { return true; }
    void show(const DisplayConfig& config) override;
    void hide() override;
    void update(const DisplayConfig& config) override;
    void stopAnimations() override;
    void setPreparesContent(bool prepares) override;

    // The toolbar's changes.
    void setContent(const DisplayContent& content) override;
    void setTracking(double tracking) override;
    void setCompareItem(const std::optional<FontItem>& item) override;
    void setTheme(const DisplayTheme& theme) override;
    void setAlignment(DisplayConfig::Alignment alignment) override;
    void setFeatures(const DisplayFeatures& features) override;
    void setOptions(const DisplayOptions& options) override;
    Magnifyable* magnifier(const MagnificationGesture& gesture) override;

    void moveDown(KeyScrollStep step) override;
    void moveUp(KeyScrollStep step) override;
    void magnify(double magnification) override;
    void step(int steps) override;

    void selectFont(const ManagedFont& font) override;
    void highlight(CellConfig::Highlight highlight, const std::vector<ManagedFont>& fonts) override;
    std::vector<ManagedFont> selectedFonts() const override;

    const DisplayConfig& displayConfig() const { return config_; }
    GridController& gridController() const { return *grid_; }
    Magnifier& sizeMagnifier() { return magnifier_; }
    Slider& slider();
    // How many times the grid was reloaded (each reload reconfigures every cell).
    int reloadCount() const { return reloads_; }

private:
    class SliderBinding;
    void applyDisplayConfig();
    void reload(bool keepPosition);
    void refreshVisible();
    void sizeChanged(double size);

    Preferences& preferences_;
    DisplayConfig config_;
    std::unique_ptr<GridController> grid_;
    Magnifier magnifier_;
    QPointer<QWidget> auxiliaryView_;
    Slider* slider_ = nullptr;
    std::unique_ptr<SliderBinding> binding_;
    int reloads_ = 0;
};

} // namespace glyphora
