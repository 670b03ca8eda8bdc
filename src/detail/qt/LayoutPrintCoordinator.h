#pragma once
// Printing a text layout: the blocks on screen (the detail's Text tab, a
// pairing window) typeset for the page as one section, at the physical size
// they have on the screen, with each page's fonts and sizes in its footer.
// It prints a copy of the layout that never saves, so printing neither
// rescales nor stores the layout on screen. The print dialog offers no font
// options: every block keeps its own size and settings. Main thread only.

#include "navigation/qt/ContentPrinting.h"
#include "preview/LayoutPrint.h"
#include "preview/PrintLayout.h"
#include "preview/TextLayoutModel.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QScreen;

namespace glyphora {

class LayoutPrintCoordinator : public PrintCoordinator {
public:
    struct Job {
        // The job's title; none leaves it untitled.
        std::optional<std::string> title;
        // Shown beside the page numbers of every footer.
        std::string footerPrefix;
        double margin = 20;
    };

    // `shown` is the layout on screen, `screen` the one it shows on (none
    // counts as 72 dpi).
    LayoutPrintCoordinator(const TextLayoutModel& shown, const QScreen* screen, Job job);
    ~LayoutPrintCoordinator() override;

    // The first printed page, drawn at the widget's width.
    QWidget& printView() override;
    DisplayConfig displayConfig() const override { return config_; }
    std::optional<std::string> printTitle() const override { return job_.title; }
    bool offersFontOptions() const override { return false; }
    double pageMargin() const override { return job_.margin; }
    bool paginates() const override { return true; }
    int printPages(QPrinter& printer, const PrintView::Progress& progress = {}) override;
    void printPanelDidChange(std::int64_t, double, double) override {}

    const TextLayoutModel& printedModel() const { return *copy_; }
    LayoutPrint& section() { return section_; }
    PrintLayout& layout() { return layout_; }

private:
    Job job_;
    DisplayConfig config_;
    std::shared_ptr<TextLayoutModel> copy_;
    LayoutPrint section_;
    PrintLayout layout_;
    std::unique_ptr<QWidget> view_;
};

} // namespace glyphora
