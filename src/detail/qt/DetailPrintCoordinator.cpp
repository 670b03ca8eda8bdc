#include "detail/qt/DetailPrintCoordinator.h"

#include "preview/qt/PrintView.h"

#include <QPrinter>

namespace glyphora {

DetailPrintCoordinator::DetailPrintCoordinator(const DisplayConfig& config, FontItem font,
                                               std::vector<CharacterGridPrint::Character> characters,
                                               DetailPrintView::FactsReader facts)
    : config_(config), font_(std::move(font)), grid_(font_, std::move(characters))
{
    config_.options.insert(DisplayOptions::grid);
    // The page starts from the pane's own configuration; refresh() hands it
    // the one with grid lines, as every later change does.
    detailView_ = std::make_unique<DetailPrintView>(config, font_, std::move(facts));
    layout_.sections = {detailView_.get(), &grid_};
    layout_.footerPrefix = title();
    refresh();
}

DetailPrintCoordinator::~DetailPrintCoordinator() = default;

std::string DetailPrintCoordinator::title() const
{
    return font_.cached().localizedDisplayName.value_or(font_.cached().displayName);
}

void DetailPrintCoordinator::refresh()
{
    grid_.setGridSize(config_.options.contains(DisplayOptions::grid) ? 1 : 0);
    grid_.setDisplayConfig(config_);
    detailView_->updateConfig(config_);
}

void DetailPrintCoordinator::printPanelDidChange(std::int64_t options, double fontSize, double tracking)
{
    config_.options = DisplayOptions(options);
    config_.pointSize = fontSize;
    config_.tracking = tracking;
    refresh();
}

int DetailPrintCoordinator::printPages(QPrinter& printer, const PrintView::Progress& progress)
{
    PrintView view(layout_);
    return view.print(printer, progress);
}

} // namespace glyphora
