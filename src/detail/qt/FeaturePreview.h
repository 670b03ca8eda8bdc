#pragma once
// The preview under a feature's row in the Features tab: a grid with one
// cell per distinct output of the feature (FeaturePreviewModel), or, for a
// feature without substitutions, one 80-point cell of the tab's sample text
// with the feature on. A right click on a grid cell lists the inputs, the
// context and the output of that sample and offers its text to copy.
//
// The model is made and loaded on the tab's loading queue; this view side
// is made and used on the main thread only.

#include "detail/FeaturePreviewModel.h"
#include "library/FontItem.h"
#include "preview/DisplayConfig.h"
#include "ui/theme/Theme.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QMenu;

namespace glyphora {

class PreviewCellLight;

class FeaturePreview final : public GridViewDataSource, public GridCellDelegate {
public:
    // The single cell's height.
    static constexpr int singleCellHeight = 80;

    // `config` is the tab's configuration; the preview derives its own.
    FeaturePreview(std::shared_ptr<const FeaturePreviewModel> model, FontItem item, const DisplayConfig& config);
    ~FeaturePreview() override;

    const DisplayFeature& feature() const { return model_->feature(); }
    const FeaturePreviewModel& model() const { return *model_; }
    const DisplayConfig& config() const { return config_; }

    // Made on first use and kept: the grid with samples, else the cell.
    QWidget* view();
    GridView* grid() const { return grid_; }

    // The tab's configuration or theme changed: every shown cell again.
    void update(const DisplayConfig& config);

    // The menu of sample `index`; none when its text cannot be traced.
    std::unique_ptr<QMenu> makeContextMenu(std::size_t index);

    // GridViewDataSource
    std::int64_t numberOfCells(GridView& grid) override;
    QSize cellSize(std::int64_t index, GridView& grid) override;
    GridCell* newCell(GridView& grid) override;
    GridCell* configure(GridCell& cell, GridView& grid) override;
    void didPlace(GridCell& cell, bool refresh, GridView& grid) override;

    // GridCellDelegate
    void gridCellClicked(GridCell& cell, Qt::KeyboardModifiers modifiers) override;
    void gridCellRightClicked(GridCell& cell, QPoint globalPosition) override;

private:
    void fitGridHeight();
    void applyTheme();

    std::shared_ptr<const FeaturePreviewModel> model_;
    FontItem item_;
    DisplayConfig config_;
    QPointer<QWidget> view_;
    GridView* grid_ = nullptr;
    PreviewCellLight* single_ = nullptr;
};

} // namespace glyphora
