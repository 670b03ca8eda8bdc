#include "detail/qt/FeaturePreview.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "preview/PreviewCellSize.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewCellLight.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <functional>

namespace glyphora {

namespace {

// A sample of the grid: the preview cell, placed and pooled by the grid.
class FeatureSampleCell final : public PreviewCellLight, public GridCell {
public:
    FeatureSampleCell() : PreviewCellLight(std::make_unique<EngineImageSource>()) {}
    QWidget& view() override { return *this; }

    // What a screen reader reads of the sample, worked out when it asks.
    std::function<QString()> spokenName;
    QString accessibleName() const override { return spokenName ? spokenName() : QString(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!rect().contains(event->position().toPoint()))
            return;
        if (event->button() == Qt::RightButton)
            notifyRightClick(event->globalPosition().toPoint());
        else if (event->button() == Qt::LeftButton)
            notifyClick(event->modifiers());
    }
};

QString displayName(const FontItem& item)
{
    const FontItem::CachedFontProps& cached = item.cached();
    return toQString(cached.localizedDisplayName.value_or(cached.displayName));
}

void addSequences(QMenu& menu, const FeaturePreviewModel& model,
                  const std::vector<FeaturePreviewModel::SlotSequence>& sequences)
{
    for (std::size_t index = 0; index < sequences.size(); ++index) {
        if (index > 0)
            menu.addSeparator();
        for (const FeaturePreviewModel::Slot& slot : sequences[index])
            menu.addAction(toMenuText(model.glyphLabel(slot)));
    }
}

void addSequenceItem(QMenu& menu, const QString& title, const FeaturePreviewModel& model,
                     const std::vector<FeaturePreviewModel::SlotSequence>& sequences)
{
    QMenu* submenu = menu.addMenu(title);
    addSequences(*submenu, model, sequences);
}

} // namespace

FeaturePreview::FeaturePreview(std::shared_ptr<const FeaturePreviewModel> model, FontItem item,
                               const DisplayConfig& config)
    : model_(std::move(model)), item_(std::move(item)), config_(FeaturePreviewModel::previewConfig(config, feature()))
{
}

FeaturePreview::~FeaturePreview()
{
    // The grid must not outlive its data source; a view its owner already
    // deleted is gone from view_.
    delete view_.data();
}

QWidget* FeaturePreview::view()
{
    if (view_)
        return view_;
    if (!model_->samples().empty()) {
        grid_ = new GridView(this);
        grid_->setDelegate(this);
        grid_->shouldAutoScroll = false;
        grid_->setGridSize(0);
        grid_->setGridLayout(GridView::Layout::fill);
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid_->setFrameShape(QFrame::NoFrame);
        grid_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        grid_->setObjectName(toQString(feature().rawValue()));
        grid_->setAccessibleName(toQString(feature().displayName()));
        QObject::connect(grid_, &GridView::viewportResized, grid_, [this] { fitGridHeight(); });
        applyTheme();
        grid_->reloadData();
        fitGridHeight();
        view_ = grid_;
    } else {
        single_ = new PreviewCellLight(std::make_unique<EngineImageSource>());
        single_->setFixedHeight(singleCellHeight);
        single_->setFontItem(item_);
        single_->configure(config_, toUtf8(displayName(item_)));
        view_ = single_;
    }
    return view_;
}

void FeaturePreview::applyTheme()
{
    const QColor base = toQColor(Theme::current().Base);
    grid_->setGridColor(base);
    grid_->setBackgroundColor(base);
}

void FeaturePreview::fitGridHeight()
{
    // The grid shows all its rows: the tab's list scrolls, not the grid.
    grid_->reloadData();
    const int height = static_cast<int>(grid_->contentSize().height());
    if (grid_->height() != height)
        grid_->setFixedHeight(height);
}

void FeaturePreview::update(const DisplayConfig& config)
{
    config_ = FeaturePreviewModel::previewConfig(config, feature());
    view();
    if (single_) {
        single_->configure(config_, toUtf8(displayName(item_)));
        single_->update();
        single_->renderIfNeeded(QSizeF(), true);
        return;
    }
    applyTheme();
    grid_->relayout(std::nullopt);
}

std::int64_t FeaturePreview::numberOfCells(GridView&)
{
    return static_cast<std::int64_t>(model_->samples().size());
}

QSize FeaturePreview::cellSize(std::int64_t, GridView& grid)
{
    const PreviewCellSize size = PreviewCellSize::forGrid(config_, true, grid.viewport()->width());
    return {size.width, size.height};
}

GridCell* FeaturePreview::newCell(GridView&)
{
    return new FeatureSampleCell();
}

GridCell* FeaturePreview::configure(GridCell& cell, GridView&)
{
    auto* preview = dynamic_cast<PreviewCellLight*>(&cell.view());
    if (!preview || cell.index < 0 || static_cast<std::size_t>(cell.index) >= model_->samples().size())
        return &cell;
    DisplayConfig cellConfig = FeaturePreviewModel::cellConfig(config_, model_->dataSource().sizeScale());
    cellConfig.content = DisplayContent::glyphs(FeaturePreviewModel::cellGlyphs(model_->samples()[cell.index]));
    preview->setFontItem(item_);
    preview->configure(cellConfig, std::nullopt);
    preview->update();
    // The sample is read as the characters it substitutes, as its menu heads them.
    if (auto* sample = dynamic_cast<FeatureSampleCell*>(&cell))
        sample->spokenName = [model = model_, index = static_cast<std::size_t>(cell.index)] {
            const auto menu = model->contextMenu(index);
            return menu && !menu->header.empty()
                       ? toQString(menu->header)
                       : uiText("detail.features.sample", "Sample %1", "Read by screen readers for a feature's sample "
                                                                       "whose characters are unknown; gets its number")
                             .arg(index + 1);
        };
    return &cell;
}

void FeaturePreview::didPlace(GridCell& cell, bool, GridView&)
{
    if (auto* preview = dynamic_cast<PreviewCellLight*>(&cell.view()))
        preview->renderIfNeeded(QSizeF(), true);
}

void FeaturePreview::gridCellClicked(GridCell& cell, Qt::KeyboardModifiers)
{
    if (cell.index < 0 || static_cast<std::size_t>(cell.index) >= model_->samples().size())
        return;
    std::string description;
    for (const GSUB::ExpandedSubstitution& substitution : model_->samples()[cell.index]) {
        description += description.empty() ? "" : ", ";
        description += "[";
        for (GSUB::GlyphID glyph : substitution.input)
            description += std::to_string(glyph) + " ";
        description += "-> ";
        for (GSUB::GlyphID glyph : substitution.output)
            description += std::to_string(glyph) + " ";
        description += "]";
    }
    Support::logger().debug({"clicked", description});
}

void FeaturePreview::gridCellRightClicked(GridCell& cell, QPoint globalPosition)
{
    if (cell.index < 0)
        return;
    std::unique_ptr<QMenu> menu = makeContextMenu(static_cast<std::size_t>(cell.index));
    if (!menu)
        return;
    QMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(globalPosition);
}

std::unique_ptr<QMenu> FeaturePreview::makeContextMenu(std::size_t index)
{
    const std::optional<FeaturePreviewModel::ContextMenu> content = model_->contextMenu(index);
    if (!content)
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    menu->addAction(toMenuText(content->header))->setEnabled(false);
    menu->addSeparator();
    if (!content->contextBefore.empty())
        addSequenceItem(*menu, uiText("detail.features.substitution.before", "Context Before",
                                      "Context glyphs before feature substitution"),
                        *model_, content->contextBefore);
    addSequenceItem(*menu, uiText("detail.features.substitution.input", "Input", "Input context menu for feature substitution"),
                    *model_, content->inputs);
    addSequenceItem(*menu, uiText("detail.features.substitution.output", "Output", "Output context menu for feature substitution"),
                    *model_, {content->output});
    if (!content->contextAfter.empty())
        addSequenceItem(*menu, uiText("detail.features.substitution.after", "Context After",
                                      "Context glyphs after feature substitution"),
                        *model_, content->contextAfter);
    menu->addSeparator();
    if (!content->copy.sample) {
        menu->addAction(uiText("detail.features.substitution.unknown", "Could not determine necessary characters",
                               "Could not determine characters for the glyphs in the substitution"));
        return menu;
    }
    const QString sample = toQString(*content->copy.sample);
    QAction* copy = menu->addAction(
        uiText("detail.features.substitution.copy", "Copy Sample", "Copy sample substitution input") + "  " + sample);
    copy->setData(sample);
    QObject::connect(copy, &QAction::triggered, copy, [copy] {
        if (copy->data().typeId() != QMetaType::QString) {
            Support::logger().error({"Could not extract text to copy feature input characters"});
            return;
        }
        QApplication::clipboard()->setText(copy->data().toString());
    });
    QMenu* required = menu->addMenu(
        uiText("detail.features.substitution.features", "Required Features", "Required features to match a substitution"));
    for (const DisplayFeature& feature : content->copy.requiredFeatures)
        required->addAction(toMenuText(feature.displayName()));
    return menu;
}

} // namespace glyphora
