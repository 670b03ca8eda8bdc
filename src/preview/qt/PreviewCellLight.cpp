#include "preview/qt/PreviewCellLight.h"

#include "base/dispatch/DispatchQueue.h"
#include "ui/base/qt/ImageInParts.h"
#include "ui/grid/qt/CellRevealEffect.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace glyphora {

PreviewCellLight::PreviewCellLight(std::unique_ptr<PreviewImageSource> source, QWidget* parent)
    : QWidget(parent), source_(std::move(source))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PreviewCellLight::~PreviewCellLight()
{
    // A running render stops, and its result is dropped.
    source_->cancel();
}

void PreviewCellLight::setFontItem(std::optional<FontItem> item)
{
    state_.setFontItem(std::move(item));
}

void PreviewCellLight::configure(const DisplayConfig& config, const std::optional<std::string>& text)
{
    if (state_.configure(config, text))
        updateTheme();
}

bool PreviewCellLight::renderIfNeeded(QSizeF size, bool useBounds, bool grouped)
{
    if (state_.flags.previewLayoutInvalid) {
        state_.flags.previewLayoutInvalid = false;
        update();
    }
    if (useBounds)
        size = QSizeF(this->size());
    const Size wanted{size.width(), size.height()};
    const Size last = image_ ? Size{image_->drawn.boundsWidth, image_->drawn.boundsHeight} : Size{};
    if (!state_.needsRender(wanted, last, false))
        return false;
    renderPreview(size, false, grouped, nullptr);
    return true;
}

void PreviewCellLight::renderPreview(QSizeF size, bool useBounds, bool grouped, std::function<void()> completion)
{
    if (!state_.fontItem())
        return;
    if (useBounds)
        size = QSizeF(this->size());
    if (size.width() <= 0 || size.height() <= 0)
        return;
    PreviewImageSource::Request request{*state_.fontItem(), state_.displayConfig(), size.width(), size.height(),
                                        devicePixelRatioF(), state_.flags.previewInvalid, grouped};
    source_->request(request, [this, completion = std::move(completion)](PreviewImage rendered) {
        renderedScale_ = rendered.image.devicePixelRatio();
        letGoOfPicture();
        image_ = std::move(rendered);
        const auto transform = layerTransform();
        state_.renderFinished(transform && transform->dirty);
        imageInstalled();
        update();
        if (completion)
            completion();
    });
}

void PreviewCellLight::setImage(std::optional<PreviewImage> image)
{
    // A cell without a picture that is told it has none shows nothing new.
    if (!image && !image_)
        return;
    letGoOfPicture();
    image_ = std::move(image);
    update();
}

namespace {

// The pictures the cells let go of in this turn of the main loop, handed to
// a worker together: a worker woken for each picture cost the main thread
// half what freeing them there did. Main thread only.
struct LetGoPictures {
    std::vector<QImage> pictures;
    bool handing = false;
};

LetGoPictures& letGoPictures()
{
    static auto* pictures = new LetGoPictures;
    return *pictures;
}

} // namespace

void PreviewCellLight::letGoOfPicture()
{
    if (!image_ || image_->image.isNull())
        return;
    // Freed on a worker: a grid's new list lets go of a screenful of
    // pictures at each letter typed, and their memory's return was a
    // millisecond of the main thread's.
    LetGoPictures& bin = letGoPictures();
    bin.pictures.push_back(std::move(image_->image));
    if (std::exchange(bin.handing, true))
        return;
    DispatchQueue::main().async([] {
        LetGoPictures& bin = letGoPictures();
        bin.handing = false;
        DispatchQueue::global(QualityOfService::utility).async(
            [pictures = std::exchange(bin.pictures, {})]() mutable { pictures.clear(); });
    });
}

std::optional<PreviewGeometry::LayerTransform> PreviewCellLight::layerTransform() const
{
    if (!image_)
        return std::nullopt;
    const DisplayConfig& config = state_.displayConfig();
    const double width = this->width();
    const double height = this->height();
    const TrackingShare share =
        PreviewGeometry::trackingShare(config.tracking, image_->normSize.typoWidth, image_->characterCount);
    const double fitted = PreviewGeometry::fittedPointSize(config, image_->normSize, share.extra, width, height);
    const double lineWidth = (image_->normSize.typoWidth + share.extra) * fitted;
    return PreviewGeometry::layerTransform(image_->drawn, config.alignment, fitted, lineWidth, width, height,
                                           image_->drawn.boundsWidth, image_->drawn.boundsHeight);
}

void PreviewCellLight::paintPreview(QPainter& painter) const
{
    painter.fillRect(rect(), toQColor(theme().PreviewBackground));
    paintBitmap(painter, layerTransform());
}

void PreviewCellLight::paintBitmap(QPainter& painter,
                                   const std::optional<PreviewGeometry::LayerTransform>& transform) const
{
    if (!transform)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, transform->scale != 1);
    painter.translate(transform->positionX, transform->positionY);
    painter.scale(transform->scale, transform->scale);
    painter.translate(-transform->anchorX * transform->boundsWidth, -transform->anchorY * transform->boundsHeight);
    painter.drawImage(QRectF(0, 0, transform->boundsWidth, transform->boundsHeight), image_->image);
    painter.restore();
}

namespace {

// One corner of a rounded rectangle of `radius`, outside the curve: corner 0
// is the top left, then clockwise.
QPainterPath roundedCorner(const QRectF& rect, double radius, int corner)
{
    const double d = 2 * radius;
    QPainterPath path;
    switch (corner) {
    case 0:
        path.moveTo(rect.topLeft());
        path.arcTo(QRectF(rect.left(), rect.top(), d, d), 90, 90);
        break;
    case 1:
        path.moveTo(rect.topRight());
        path.arcTo(QRectF(rect.right() - d, rect.top(), d, d), 90, -90);
        break;
    case 2:
        path.moveTo(rect.bottomRight());
        path.arcTo(QRectF(rect.right() - d, rect.bottom() - d, d, d), 0, -90);
        break;
    default:
        path.moveTo(rect.bottomLeft());
        path.arcTo(QRectF(rect.left(), rect.bottom() - d, d, d), 270, -90);
        break;
    }
    path.closeSubpath();
    return path;
}

// The square each corner's curve lies in.
QRectF cornerSquare(const QRectF& rect, double radius, int corner)
{
    const double x = corner == 0 || corner == 3 ? rect.left() : rect.right() - radius;
    const double y = corner < 2 ? rect.top() : rect.bottom() - radius;
    return {x, y, radius, radius};
}

double cornerRadius(const QRectF& rect, double radius)
{
    return std::min({radius, rect.width() / 2, rect.height() / 2});
}

// Clears the corners outside a rounded rectangle of `radius`, those of
// `corners` (bits 0 to 3).
void clearCorners(QPainter& painter, const QRectF& rect, double radius, unsigned corners)
{
    radius = cornerRadius(rect, radius);
    if (radius <= 0 || corners == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // A corner at a time: the rasteriser walks every line of a path's
    // bounds, and the four together span the whole cell.
    for (int corner = 0; corner < 4; ++corner)
        if (corners & (1u << corner))
            painter.fillPath(roundedCorner(rect, radius, corner), Qt::black);
    painter.restore();
}

// Strokes a border of `width` along the inside of a rounded rectangle.
void strokeBorder(QPainter& painter, const QRectF& rect, double radius, double width, const QColor& color)
{
    const double inset = width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}

// The background of every cell of one size and look, its corners cut and
// its border drawn (when `borderWidth` is more than 0): made once and copied
// into each cell's layer. Main thread only, as painting is.
const QImage& roundedBackground(QSize size, qreal scale, double radius, QColor background, double borderWidth,
                                QColor borderColor)
{
    struct Entry {
        QSize size;
        qreal scale;
        double radius;
        QRgb background;
        double borderWidth;
        QRgb borderColor;
        QImage image;
    };
    static std::vector<Entry> entries;
    for (const Entry& entry : entries)
        if (entry.size == size && entry.scale == scale && entry.radius == radius &&
            entry.background == background.rgba() && entry.borderWidth == borderWidth &&
            entry.borderColor == borderColor.rgba())
            return entry.image;
    // A few sizes and looks are in use at once; more are old ones.
    if (entries.size() >= 16)
        entries.erase(entries.begin());
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(background);
    {
        QPainter painter(&image);
        const QRectF rect{QPointF(), QSizeF(size)};
        clearCorners(painter, rect, radius, 0xf);
        if (borderWidth > 0)
            strokeBorder(painter, rect, radius, borderWidth, borderColor);
    }
    entries.push_back({size, scale, radius, background.rgba(), borderWidth, borderColor.rgba(), std::move(image)});
    return entries.back().image;
}

// Whether the bitmap, placed in `cell` by `transform`, has no ink where the
// corners are cut and the border of `borderWidth` lies (a pixel more each
// way for the smoothing of both): a few hundred pixels looked at, where
// cutting and stroking them over it costs a rasteriser's pass each.
bool bareAtEdges(const QImage& bitmap, const PreviewGeometry::LayerTransform& transform, const QRectF& cell,
                 double radius, double borderWidth)
{
    if (bitmap.format() != QImage::Format_ARGB32_Premultiplied && bitmap.format() != QImage::Format_ARGB32)
        return false;
    const double drawnWidth = transform.boundsWidth * transform.scale;
    const double drawnHeight = transform.boundsHeight * transform.scale;
    if (drawnWidth <= 0 || drawnHeight <= 0 || bitmap.isNull())
        return false;
    // Cell points to the bitmap's pixels.
    const double originX = transform.positionX - transform.anchorX * drawnWidth;
    const double originY = transform.positionY - transform.anchorY * drawnHeight;
    const double perPointX = bitmap.width() / drawnWidth;
    const double perPointY = bitmap.height() / drawnHeight;
    const double cut = cornerRadius(cell, radius);
    const double band = borderWidth;
    const QRectF areas[] = {
        {cell.left(), cell.top(), cell.width(), band},
        {cell.left(), cell.bottom() - band, cell.width(), band},
        {cell.left(), cell.top(), band, cell.height()},
        {cell.right() - band, cell.top(), band, cell.height()},
        cornerSquare(cell, cut, 0),
        cornerSquare(cell, cut, 1),
        cornerSquare(cell, cut, 2),
        cornerSquare(cell, cut, 3),
    };
    for (const QRectF& area : areas) {
        if (area.isEmpty())
            continue;
        const QRect pixels = QRectF((area.left() - originX) * perPointX, (area.top() - originY) * perPointY,
                                    area.width() * perPointX, area.height() * perPointY)
                                 .toAlignedRect()
                                 .adjusted(-1, -1, 1, 1)
                                 .intersected(bitmap.rect());
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (qAlpha(line[x]) != 0)
                    return false;
        }
    }
    return true;
}

} // namespace

void PreviewCellLight::paintRoundedPreview(QPainter& painter, double radius, const std::string& decorationKey,
                                           const std::function<void(QPainter&)>& decorate,
                                           const RoundedBorder& border, const QRegion& shown) const
{
    const qreal scale = painter.device()->devicePixelRatioF();
    const QColor background = toQColor(theme().PreviewBackground);
    const auto transform = layerTransform();
    LayerKey key{image_ ? image_->image.cacheKey() : 0, transform, background.rgba(), size(), scale, radius,
                 decorationKey};
    if (layer_.isNull() || !(key == layerKey_)) {
        const QRectF cell(rect());
        // The cut corners and the border come with the shared background;
        // a bitmap with ink over them has them cut and drawn again over it.
        const bool edgesBare = !transform || bareAtEdges(image_->image, *transform, cell, radius, border.width);
        const QImage& base =
            roundedBackground(size(), scale, radius, background, edgesBare ? border.width : 0, border.color);
        // Copied into this cell's own image when it has one of the size
        // that no one else holds.
        if (layer_.size() != base.size() || layer_.format() != base.format() || !layer_.isDetached())
            layer_ = QImage(base.size(), base.format());
        std::memcpy(layer_.bits(), base.constBits(), static_cast<std::size_t>(base.sizeInBytes()));
        layer_.setDevicePixelRatio(scale);
        QPainter layerPainter(&layer_);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // The bitmap is painted unclipped: through a rounded clip every row
        // of it is blended span by span, which Qt hands to its drawing
        // threads and waits for.
        paintBitmap(layerPainter, transform);
        if (!edgesBare)
            clearCorners(layerPainter, cell, radius, 0xf);
        if (decorate)
            decorate(layerPainter);
        if (!edgesBare && border.width > 0)
            strokeBorder(layerPainter, cell, radius, border.width, border.color);
        layerKey_ = std::move(key);
    }
    // A cell partly under an opaque panel is asked for the rest of it alone.
    drawImageInParts(painter, QPointF(0, 0), layer_, shown);
}

void PreviewCellLight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The cell paints all of itself (nothing is drawn under it), so a cell
    // fading or sliding in lays its background down at full strength first:
    // otherwise whatever the window held there before shows through.
    if (isRevealing(this))
        painter.fillRect(rect(), toQColor(theme().PreviewBackground));
    if (!applyReveal(this, painter))
        return;
    paintPreview(painter);
}

void PreviewCellLight::resizeEvent(QResizeEvent* event)
{
    if (event->size() != event->oldSize())
        state_.sizeChanged();
    QWidget::resizeEvent(event);
}

bool PreviewCellLight::event(QEvent* event)
{
    // Moved to a screen of another scale after a render: render again at
    // the new scale, for the cell's size.
    if (event->type() == QEvent::ScreenChangeInternal) {
        if (state_.hasRendered && renderedScale_ != devicePixelRatioF())
            renderPreview(QSizeF(), true, false, nullptr);
    }
    return QWidget::event(event);
}

} // namespace glyphora
