#include "window/qt/OverviewTableView.h"

#include "foundation/Preferences.h"
#include "preview/qt/PreviewCell.h"
#include "ui/theme/Theme.h"
#include "ui/grid/qt/ActivationIndicator.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/frames/qt/FloatScroller.h"
#include "lists/OverviewTablePreview.h"

#include <QAbstractScrollArea>
#include <QResizeEvent>

namespace glyphora {

namespace {

constexpr int overviewMargin = int(OverviewTablePreview::margin);

} // namespace

OverviewTableView::OverviewTableView(std::unique_ptr<PreviewImageSource> source, QWidget* parent)
    : QWidget(parent), preview_(new PreviewCell(std::move(source), this))
{
    preview_->setActivationState(CellConfig::Activation::hidden());
    layoutParts();
}

void OverviewTableView::setTable(QAbstractScrollArea* table)
{
    if (table_ == table)
        return;
    table_ = table;
    if (table_) {
        table_->setParent(this);
        // The focus given to the overview lands in the table, and a screen
        // reader announces the table by the name given to this frame.
        setFocusProxy(table_);
        if (!accessibleName().isEmpty()) {
            tableName_ = accessibleName();
            setAccessibleName(QString());
        }
        if (table_->accessibleName().isEmpty())
            table_->setAccessibleName(tableName_);
        // The overview's vertical scroller, whose track the user may hide.
        table_->setVerticalScrollBar(new FloatScroller(false, std::string("overview"), Qt::Vertical));
        table_->show();
        // The preview stays above the table's viewport.
        preview_->raise();
    }
    layoutParts();
}

void OverviewTableView::layoutParts()
{
    const int width = this->width();
    preview_->setGeometry(overviewMargin, overviewMargin, std::max(0, width - 2 * overviewMargin), previewHeight_);
    if (table_) {
        const int top = overviewMargin + previewHeight_ + overviewMargin;
        table_->setGeometry(0, top, width, std::max(0, height() - top));
    }
}

void OverviewTableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
    preview_->renderPreview({}, true, false, nullptr);
}

std::optional<std::string> OverviewTableView::fontName() const
{
    const auto& item = preview_->fontItem();
    if (!item)
        return std::nullopt;
    return item->cached().localizedDisplayName.value_or(item->cached().displayName);
}

void OverviewTableView::render()
{
    if (preview_->fontItem())
        preview_->renderPreview({}, true, false, nullptr);
    else
        preview_->update();
}

void OverviewTableView::reset(const std::optional<std::string>& title)
{
    preview_->reset(title.value_or(std::string()));
    preview_->renderIfNeeded({}, true);
}

void OverviewTableView::update(const FontItem& item, bool isCollected, const CellConfig::Activation& activation,
                               int familyCount, const DisplayConfig& config)
{
    preview_->setValid(true);
    const bool sameFont = preview_->fontItem() && preview_->fontItem()->id() == item.id();
    const std::string title = item.cached().localizedDisplayName.value_or(item.cached().displayName);
    const CellConfig::Activation before = preview_->showFontState(item, title, isCollected, activation);
    if (sameFont)
        if (auto session = OverviewTablePreview::pulse(before, activation)) {
            const Theme& theme = Theme::current();
            preview_->activationIndicator().pulse(toQColor(*session ? theme.Secondary : theme.Primary));
        }
    preview_->setFamilyCount(familyCount);
    preview_->configure(config, title);
    render();
}

void OverviewTableView::updatePreview(const DisplayConfig& config)
{
    preview_->configure(config, fontName());
    previewHeight_ = int(OverviewTablePreview::height(config, preview_->width()));
    layoutParts();
    render();
}

} // namespace glyphora
