#include "preview/qt/PrintView.h"

#include "foundation/Logger.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace glyphora {

namespace {

// Print resolution of the text pieces' bitmaps.
constexpr double kPieceScale = 300.0 / 72.0;

QRectF toQRectF(const Rect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

void drawPieces(QPainter& painter, const LayoutPrint& section, int sectionPage, Size pageSize, QPointF origin)
{
    for (const LayoutPrint::Piece* piece : section.piecesOnPage(sectionPage, pageSize)) {
        const auto bounds = piece->typeset.bounds();
        auto canvas = RasterCanvas::make(std::max(bounds.width, 1.0), std::max(bounds.height, 1.0), kPieceScale);
        if (!canvas)
            continue;
        // A piece is drawn from its own framesetter, made on this thread.
        TextRenderer::Typeset set;
        set.framesetter = piece->renderer.makeFramesetter();
        set.frames = piece->typeset.frames;
        piece->renderer.draw(set, *canvas);
        QImage image(reinterpret_cast<const uchar*>(canvas->pixels()), canvas->pixelWidth(), canvas->pixelHeight(),
                     canvas->bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        const double y = piece->y - (sectionPage - 1) * pageSize.height;
        painter.drawImage(QRectF(origin.x(), origin.y() + y, bounds.width, bounds.height), image);
    }
}

} // namespace

PrintLayout::PageInfo PrintView::pageInfo(const QPagedPaintDevice& device)
{
    const QPageLayout page = device.pageLayout();
    const QRectF full = page.fullRectPoints();
    const QMarginsF margins = page.marginsPoints();
    PrintLayout::PageInfo info;
    info.paper = {full.width(), full.height()};
    info.imageable = Rect{{0, 0}, {full.width(), full.height()}};
    info.leftMargin = margins.left();
    info.rightMargin = margins.right();
    info.topMargin = margins.top();
    info.bottomMargin = margins.bottom();
    return info;
}

QFont PrintView::pointSized(QFont font, double points, const QPaintDevice& device)
{
    const int dpi = device.logicalDpiY();
    font.setPointSizeF(dpi > 0 ? points * 72.0 / dpi : points);
    return font;
}

double PrintView::screenDPI(const QScreen* screen)
{
    if (!screen)
        return LayoutPrint::kPdfDPI;
    return LayoutPrint::plausibleDPI(screen->physicalDotsPerInchX());
}

int PrintView::print(QPagedPaintDevice& device, const Progress& progress)
{
    const PrintLayout::PageInfo info = pageInfo(device);
    const Rect printable = PrintLayout::printableRect(info);
    const int count = layout_.pageCount(printable.size);
    if (count == 0)
        return 0;
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const QRectF paint = device.pageLayout().paintRectPoints();
    // Draw in points of the whole paper.
    const double scale = device.logicalDpiX() / 72.0;
    for (int page = 1; page <= count; ++page) {
        if (progress && !progress(page - 1, count)) {
            painter.end();
            return -1;
        }
        if (page > 1)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.translate(-paint.left(), -paint.top());
        drawPage(painter, page, count, printable);
        painter.restore();
    }
    painter.end();
    if (progress)
        progress(count, count);
    return count;
}

void PrintView::drawPage(QPainter& painter, int page, int pageCount, const Rect& printable)
{
    const Rect rect = layout_.rectForPage(page, printable.size);
    const Point place = PrintLayout::locationOfPrintRect(rect, printable);
    int remaining = page;
    for (Printable* section : layout_.sections) {
        const int sectionPages = section->pageCount(printable.size);
        if (remaining > sectionPages) {
            remaining -= sectionPages;
            continue;
        }
        if (auto* text = dynamic_cast<LayoutPrint*>(section)) {
            drawPieces(painter, *text, remaining, printable.size, QPointF(place.x, place.y));
        } else if (auto* painted = dynamic_cast<PaintedSection*>(section)) {
            painter.save();
            painter.translate(place.x, place.y);
            painted->paintPage(painter, remaining, printable.size);
            painter.restore();
        }
        break;
    }

    const auto titles = layout_.titles(page, printable.size);
    const QString footer = QString::fromStdString(layout_.footer(page, pageCount, titles));
    QFont font = pointSized(painter.font(), 6.5, *painter.device());
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, printable.size.width, 1e6),
                                                 Qt::AlignHCenter | Qt::TextWordWrap, footer);
    const auto geometry = PrintLayout::footerGeometry(printable, measured.height(), !titles.empty());
    const Theme& theme = Theme::print();
    if (geometry.separator)
        painter.fillRect(toQRectF(*geometry.separator), toQColor(theme.Interface));
    painter.setPen(toQColor(theme.Label));
    painter.setClipRect(toQRectF(geometry.text));
    painter.drawText(toQRectF(geometry.text), Qt::AlignHCenter | Qt::TextWordWrap, footer);
    painter.setClipping(false);
}

} // namespace glyphora
