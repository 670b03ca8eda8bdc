#include "detail/qt/DetailFamilyPreviewController.h"

#include "navigation/ViewMenu.h"
#include "foundation/Preferences.h"
#include "library/Container.h"
#include "library/FontSet.h"
#include "preview/PreviewCellState.h"
#include "preview/qt/PreviewGridCell.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/controls/qt/Slider.h"
#include "ui/base/qt/UiText.h"
#include "ui/timing/qt/ViewAnimations.h"
#include "lists/GridSelection.h"
#include "lists/qt/GridController.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

constexpr double highlightDuration = 0.4;
constexpr double pinchFactor = 0.8;

DisplayConfig initialFamilyConfig()
{
    DisplayConfig config;
    config.content = DisplayContent::text(std::string());
    config.alignment = DisplayConfig::Alignment::center;
    config.pointSize = 30;
    return config;
}

} // namespace

// The footer's slider as the magnifier's: its knob follows the size without
// reporting back; only the user's moves reach the magnifier.
class DetailFamilyPreviewController::SliderBinding final : public Magnifier::Slider {
public:
    SliderBinding(glyphora::Slider& slider, Magnifier& magnifier) : slider_(slider)
    {
        slider_.setChangedHandler([this, &magnifier](glyphora::Slider& changed) {
            if (!moving_)
                magnifier.sliderMoved(changed.value());
        });
        magnifier.setSlider(this);
    }
    void setBounds(double minimum, double maximum) override
    {
        slider_.setMinValue(minimum);
        slider_.setMaxValue(maximum);
    }
    void moveKnob(double position) override
    {
        const bool was = std::exchange(moving_, true);
        slider_.setValue(position);
        moving_ = was;
    }

private:
    glyphora::Slider& slider_;
    bool moving_ = false;
};

DetailFamilyPreviewController::DetailFamilyPreviewController(std::shared_ptr<Container> container,
                                                             FontListDelegate* delegate, Preferences* preferences)
    : preferences_(preferences ? *preferences : Preferences::shared()), config_(initialFamilyConfig()),
      magnifier_(minimumSize, maximumSize, Magnifier::Scaling::logarithmic(pinchFactor), preferences_,
                 Preferences::previewSizeDetailFamily())
{
    auto selection = std::make_shared<GridSelection>(container, std::make_shared<FontSet>(), false);
    config_.pointSize = magnifier_.value();
    grid_ = std::make_unique<GridController>(container, config_, GridLayoutMode::single, selection, 7, &preferences_);
    grid_->gridView().setAccessibleName(toQString(detailTitle(DetailTab::familyPreview)));
    grid_->dataSource().isFamilyContainer = true;
    grid_->setDelegate(delegate);
    grid_->setHasBackground(false);
    grid_->updateBackground();
    // The family's cells follow its fonts as they change.
    grid_->observeContainer();
    magnifier_.setOnChange([this](double size) { sizeChanged(size); });
    slider();
}

DetailFamilyPreviewController::~DetailFamilyPreviewController()
{
    if (binding_)
        magnifier_.setSlider(nullptr);
    delete auxiliaryView_.data();
}

QWidget* DetailFamilyPreviewController::contentView() { return &grid_->gridView(); }

void DetailFamilyPreviewController::stopAnimations() { grid_->gridView().stopCellAnimations(); }

Slider& DetailFamilyPreviewController::slider()
{
    auxiliaryView();
    return *slider_;
}

QWidget* DetailFamilyPreviewController::auxiliaryView()
{
    if (!auxiliaryView_) {
        auxiliaryView_ = new QWidget;
        auto* layout = new QHBoxLayout(auxiliaryView_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        slider_ = new Slider(auxiliaryView_);
        slider_->setAccessibleName(uiText("tools.slider.size", "Font Size", "Accessible name of the size slider"));
        slider_->setFixedWidth(100);
        layout->addWidget(slider_, 0, Qt::AlignVCenter);
        binding_ = std::make_unique<SliderBinding>(*slider_, magnifier_);
    }
    return auxiliaryView_.data();
}

void DetailFamilyPreviewController::applyDisplayConfig()
{
    // Family previews show every style as it is: never an axis setting.
    config_.variations.clear();
    config_.pointSize = magnifier_.value();
    grid_->dataSource().setDisplayConfig(config_);
}

void DetailFamilyPreviewController::reload(bool keepPosition)
{
    ++reloads_;
    GridView& grid = grid_->gridView();
    if (keepPosition)
        grid_->reload(GridReveal::position(grid.scrollPos()));
    else
        grid_->reload(GridReveal::instant());
}

void DetailFamilyPreviewController::refreshVisible()
{
    GridView& grid = grid_->gridView();
    for (GridCell* cell : grid.visibleCells())
        grid_->dataSource().configure(*cell, grid);
}

void DetailFamilyPreviewController::sizeChanged(double size)
{
    if (config_.pointSize == size)
        return;
    applyDisplayConfig();
    reload(true);
}

void DetailFamilyPreviewController::show(const DisplayConfig& config)
{
    GridView& grid = grid_->gridView();
    grid.setVisible(true);
    config_ = config;
    applyDisplayConfig();
    grid_->updateBackground();
    if (slider_)
        slider_->update();
    if (grid.visibleRect().top() != 0) {
        reload(true);
        fadeIn(&grid);
    } else {
        reload(false);
    }
}

void DetailFamilyPreviewController::hide()
{
    grid_->gridView().setVisible(false);
}

void DetailFamilyPreviewController::update(const DisplayConfig& config)
{
    config_ = config;
    applyDisplayConfig();
    grid_->updateBackground();
    if (slider_)
        slider_->update();
    reload(true);
}

void DetailFamilyPreviewController::setPreparesContent(bool prepares)
{
    GridView& grid = grid_->gridView();
    if (prepares)
        grid.releaseAutoPrepare();
    else
        grid.holdAutoPrepare();
}

void DetailFamilyPreviewController::setContent(const DisplayContent& content)
{
    config_.content = content;
    applyDisplayConfig();
    reload(true);
}

void DetailFamilyPreviewController::setTracking(double tracking)
{
    config_.tracking = tracking;
    applyDisplayConfig();
    reload(true);
}

void DetailFamilyPreviewController::setCompareItem(const std::optional<FontItem>& item)
{
    config_.compareItem = item;
    applyDisplayConfig();
    refreshVisible();
}

void DetailFamilyPreviewController::setTheme(const DisplayTheme& theme)
{
    const bool sameStyle = config_.theme.style == theme.style;
    config_.theme = theme;
    applyDisplayConfig();
    grid_->updateBackground();
    if (slider_)
        slider_->update();
    reload(sameStyle);
}

void DetailFamilyPreviewController::setAlignment(DisplayConfig::Alignment alignment)
{
    config_.alignment = alignment;
    applyDisplayConfig();
    refreshVisible();
}

void DetailFamilyPreviewController::setFeatures(const DisplayFeatures& features)
{
    config_.features = features;
    applyDisplayConfig();
    refreshVisible();
}

void DetailFamilyPreviewController::setOptions(const DisplayOptions& options)
{
    const bool autoSizeChanged =
        config_.options.contains(DisplayOptions::autoSize) != options.contains(DisplayOptions::autoSize);
    config_.options = options;
    applyDisplayConfig();
    if (autoSizeChanged)
        reload(true);
    else
        refreshVisible();
}

Magnifyable* DetailFamilyPreviewController::magnifier(const MagnificationGesture& gesture)
{
    return gesture.isAlternative() ? nullptr : this;
}

void DetailFamilyPreviewController::magnify(double magnification) { magnifier_.magnify(magnification); }

void DetailFamilyPreviewController::step(int steps)
{
    SteppedMagnifier(magnifier_, detailZoomSteps()).step(steps);
}

void DetailFamilyPreviewController::moveDown(KeyScrollStep step) { grid_->gridView().moveDown(step); }

void DetailFamilyPreviewController::moveUp(KeyScrollStep step) { grid_->gridView().moveUp(step); }

void DetailFamilyPreviewController::selectFont(const ManagedFont& font)
{
    GridSelection& selection = grid_->selection();
    const std::optional<std::size_t> row = selection.container->index(font.id);
    if (!row || selection.isSelected(*row))
        return;
    selection.click(*row, GridSelection::Click::plain, std::nullopt);
    grid_->dataSource().updateSelectionLooks(grid_->gridView());
    grid_->gridView().scroll(GridScrollPos::reveal(static_cast<std::int64_t>(*row)), false);
}

std::vector<ManagedFont> DetailFamilyPreviewController::selectedFonts() const
{
    const GridSelection& selection = grid_->selection();
    if (!selection.selection || !selection.container)
        return {};
    return selection.selection->fonts(*selection.container);
}

void DetailFamilyPreviewController::highlight(CellConfig::Highlight highlight, const std::vector<ManagedFont>& fonts)
{
    GridView& grid = grid_->gridView();
    const Container& container = *grid_->container();
    if (highlight == CellConfig::Highlight::regular) {
        const double duration = ReducedMotion::shared().duration(0.2);
        for (GridCell* cell : grid.visibleCells()) {
            auto* preview = dynamic_cast<PreviewGridCell*>(&cell->view());
            if (!preview)
                continue;
            const bool marked = std::any_of(fonts.begin(), fonts.end(), [&](const ManagedFont& font) {
                return container.index(font.id) == std::optional<std::size_t>(static_cast<std::size_t>(cell->index));
            });
            if (marked)
                preview->setHighlight(CellConfig::Highlight::regular, duration);
        }
        return;
    }
    const double duration = ReducedMotion::shared().duration(highlightDuration);
    for (GridCell* cell : grid.visibleCells()) {
        auto* preview = dynamic_cast<PreviewGridCell*>(&cell->view());
        if (preview && preview->highlight() != CellConfig::Highlight::none)
            preview->setHighlight(highlight, duration);
    }
}

} // namespace glyphora
