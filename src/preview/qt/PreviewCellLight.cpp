#include "preview/qt/PreviewCellLight.h"

#include "ui/grid/qt/CellRevealEffect.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>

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
    image_ = std::move(image);
    update();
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
    const auto transform = layerTransform();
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

// What a rounded rectangle of `radius` leaves of `rect`: its four corners.
QPainterPath roundedCorners(const QRectF& rect, double radius)
{
    QPainterPath corners;
    radius = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (radius <= 0)
        return corners;
    const double d = 2 * radius;
    corners.moveTo(rect.topLeft());
    corners.arcTo(QRectF(rect.left(), rect.top(), d, d), 90, 90);
    corners.closeSubpath();
    corners.moveTo(rect.topRight());
    corners.arcTo(QRectF(rect.right() - d, rect.top(), d, d), 90, -90);
    corners.closeSubpath();
    corners.moveTo(rect.bottomRight());
    corners.arcTo(QRectF(rect.right() - d, rect.bottom() - d, d, d), 0, -90);
    corners.closeSubpath();
    corners.moveTo(rect.bottomLeft());
    corners.arcTo(QRectF(rect.left(), rect.bottom() - d, d, d), 270, -90);
    corners.closeSubpath();
    return corners;
}

} // namespace

void PreviewCellLight::paintRoundedPreview(QPainter& painter, double radius, const std::string& decorationKey,
                                           const std::function<void(QPainter&)>& decorate) const
{
    const qreal scale = painter.device()->devicePixelRatioF();
    LayerKey key{image_ ? image_->image.cacheKey() : 0, layerTransform(),
                 toQColor(theme().PreviewBackground).rgba(), size(), scale, radius, decorationKey};
    if (layer_.isNull() || !(key == layerKey_)) {
        layer_ = QImage((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer_.setDevicePixelRatio(scale);
        layer_.fill(Qt::transparent);
        QPainter layerPainter(&layer_);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // Painted whole, then its corners cut away: through a rounded clip
        // every row of the sample is blended span by span, which Qt hands
        // to its drawing threads and waits for, at each cell's paint.
        paintPreview(layerPainter);
        layerPainter.setCompositionMode(QPainter::CompositionMode_Clear);
        layerPainter.fillPath(roundedCorners(QRectF(rect()), radius), Qt::black);
        layerPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (decorate)
            decorate(layerPainter);
        layerKey_ = std::move(key);
    }
    painter.drawImage(QPointF(0, 0), layer_);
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
