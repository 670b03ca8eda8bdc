#pragma once
// Printing a font's detail: one document of two sections, the detail page
// (DetailPrintView) and a grid of the font's characters (CharacterGridPrint),
// in the light print theme whatever theme the program shows. The print
// dialog's options tab changes the configuration; the sections follow.
// The document starts with grid lines on. One coordinator serves one print
// job and shares nothing with the detail pane afterwards. Main thread only.

#include "detail/qt/CharacterGridPrint.h"
#include "detail/qt/DetailPrintView.h"
#include "preview/PrintLayout.h"
#include "navigation/qt/ContentPrinting.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class DetailPrintCoordinator : public PrintCoordinator {
public:
    // `config`: the detail pane's; `characters`: those the Characters tab
    // shows, or all the font maps when that tab was never opened.
    DetailPrintCoordinator(const DisplayConfig& config, FontItem font,
                           std::vector<CharacterGridPrint::Character> characters,
                           DetailPrintView::FactsReader facts);
    ~DetailPrintCoordinator() override;

    QWidget& printView() override { return *detailView_; }
    DisplayConfig displayConfig() const override { return config_; }
    std::optional<std::string> printTitle() const override { return title(); }
    bool paginates() const override { return true; }
    int printPages(QPrinter& printer, const PrintView::Progress& progress = {}) override;
    void printPanelDidChange(std::int64_t options, double fontSize, double tracking) override;

    // After a change of the configuration: the grid lines and the page follow.
    void refresh();

    std::string title() const;
    DetailPrintView& detailView() const { return *detailView_; }
    CharacterGridPrint& gridView() { return grid_; }
    PrintLayout& layout() { return layout_; }

private:
    DisplayConfig config_;
    FontItem font_;
    std::unique_ptr<DetailPrintView> detailView_;
    CharacterGridPrint grid_;
    PrintLayout layout_;
};

} // namespace glyphora
