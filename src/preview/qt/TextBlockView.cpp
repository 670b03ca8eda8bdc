#include "preview/qt/TextBlockView.h"

#include "platform/base/dispatch/DispatchQueue.h"
#include "preview/qt/PreviewRenderImage.h"
#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace glyphora {

TextBlockView::TextBlockView(QWidget* parent) : QWidget(parent), queue_(dispatchLabel("textblock.render"))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TextBlockView::~TextBlockView()
{
    // Results still on their way find a newer generation and are dropped.
    generation_->fetch_add(1);
}

void TextBlockView::setRenderer(const TextRenderer& renderer)
{
    renderer_ = renderer;
    cachedWidth_ = -1;
    updateGeometry();
    requestRender();
}

int TextBlockView::heightForWidth(int width) const
{
    if (width == cachedWidth_)
        return cachedHeight_;
    cachedWidth_ = width;
    cachedHeight_ = 0;
    if (auto framesetter = renderer_.makeFramesetter()) {
        const auto n = static_cast<double>(std::max<std::int64_t>(renderer_.block.columns, 1));
        const double columnWidth = std::max(width - (n - 1) * renderer_.padding, 1.0) / n;
        cachedHeight_ = static_cast<int>(std::ceil(renderer_.measure(*framesetter, 0, columnWidth)));
    }
    return cachedHeight_;
}

QSize TextBlockView::sizeHint() const
{
    const int width = std::max(this->width(), 300);
    return {width, heightForWidth(width)};
}

void TextBlockView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    requestRender();
}

void TextBlockView::requestRender()
{
    if (width() <= 0 || height() <= 0)
        return;
    const std::uint64_t ticket = generation_->fetch_add(1) + 1;
    auto generation = generation_;
    QPointer<TextBlockView> self(this);
    const TextRenderer renderer = renderer_;
    const double width = this->width();
    const double height = this->height();
    const double scale = devicePixelRatioF();
    queue_.enqueue([renderer, width, height, scale, ticket, generation, self] {
        if (generation->load() != ticket)
            return; // a newer request is on its way
        auto render = renderer.render(width, height, scale);
        if (!render)
            return;
        auto shared = std::make_shared<PreviewRender>(std::move(*render));
        DispatchQueue::main().async([shared, ticket, generation, self] {
            if (!self || generation->load() != ticket)
                return;
            self->image_ = imageOfPreviewRender(*shared);
            ++self->shownRenders_;
            self->update();
        });
    });
}

void TextBlockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!image_.isNull())
        painter.drawImage(QPointF(0, 0), image_);
}

} // namespace glyphora
