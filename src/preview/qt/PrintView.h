#pragma once
// Printing previews onto a paged device (QPrinter, QPdfWriter): the pages
// that PrintLayout computes, each centred in the printable area, and the
// footer with its separator. Text layout sections (LayoutPrint) draw their
// pieces through the text renderer at print resolution. Main thread only.

#include "preview/LayoutPrint.h"
#include "preview/PrintLayout.h"

class QPagedPaintDevice;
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

    // The page geometry of the device in points.
    static PrintLayout::PageInfo pageInfo(const QPagedPaintDevice& device);
    // Prints every page; answers the number of pages printed (0 when the
    // device cannot be painted on).
    int print(QPagedPaintDevice& device);

private:
    void drawPage(QPainter& painter, int page, int pageCount, const Rect& printable);

    PrintLayout& layout_;
};

} // namespace glyphora
