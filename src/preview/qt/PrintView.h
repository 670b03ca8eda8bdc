#pragma once
// Printing previews onto a paged device (QPrinter, QPdfWriter): the pages
// that PrintLayout computes, each centred in the printable area, and the
// footer with its separator. Text layout sections (LayoutPrint) draw their
// pieces through the text renderer at print resolution. Main thread only.

#include "preview/LayoutPrint.h"
#include "preview/PrintLayout.h"

#include <functional>

#include <QFont>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QScreen;

namespace glyphora {

// A section that draws its own pages (a detail page, a grid of characters).
class PaintedSection {
public:
    virtual ~PaintedSection() = default;
    // Draws the section's page (from 1) with the page's top left corner at
    // the painter's origin, in points.
    virtual void paintPage(QPainter& painter, int page, Size pageSize) = 0;
};

class PrintView {
public:
    // `layout` and its sections outlive the view.
    explicit PrintView(PrintLayout& layout) : layout_(layout) {}

    // The screen's horizontal density in pixels per inch as measured (its
    // pixel width over its physical width), for printing text at the size it
    // has on that screen; 72 without a screen. The desktop's logical dpi is a
    // font-size setting, not the screen's density.
    static double screenDPI(const QScreen* screen);

    // `font` at `points` in a painter whose unit is one point on `device`
    // (the print view scales the painter so): a point size alone would be
    // resolved at the device's resolution and then scaled once more.
    static QFont pointSized(QFont font, double points, const QPaintDevice& device);

    // The page geometry of the device in points.
    static PrintLayout::PageInfo pageInfo(const QPagedPaintDevice& device);
    // Told before each page is drawn (pages done so far, page count) and
    // once more when the last one is done; answers false to stop there.
    using Progress = std::function<bool(int done, int count)>;
    // Prints every page; answers the number of pages printed (0 when the
    // device cannot be painted on), -1 when `progress` stopped the print.
    int print(QPagedPaintDevice& device, const Progress& progress = {});
    // Draws a print page (from 1) with its footer, the paper's top left
    // corner at the painter's origin, in points.
    void drawPage(QPainter& painter, int page, int pageCount, const Rect& printable);

private:

    PrintLayout& layout_;
};

} // namespace glyphora
