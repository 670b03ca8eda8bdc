#include "preview/qt/TextBlockView.h"

#include "base/dispatch/DispatchQueue.h"
#include "preview/qt/PreviewRenderImage.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "foundation/Logger.h"
#include "library/FontItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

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
    if (cachedHeight_ <= 0 || width <= 0) {
        // A font that cannot be set: the block keeps a small place on screen
        // instead of vanishing, and says why.
        const FontItem* font = renderer_.fontItem.get();
        Logger::warning({"Empty textblock, faulty font?", std::vector<int>{width, cachedHeight_},
                         font ? LogItem(font->cached().postScriptName) : LogItem("?"),
                         renderer_.block.content.size(), renderer_.block.size});
        cachedHeight_ = std::max(cachedHeight_, minimumSide);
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
    // Only a new width measures and renders anew: the height follows it.
    if (event->size().width() != event->oldSize().width())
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
    // Rendered at the measured size, whatever height the layout gave.
    const double width = this->width();
    const double height = heightForWidth(this->width());
    const double scale = devicePixelRatioF();
    requestedScale_ = scale;
    queue_.enqueue([renderer, width, height, scale, ticket, generation, self] {
        if (generation->load() != ticket)
            return; // a newer request is on its way
        auto render = renderer.render(width, height, scale);
        if (!render)
            return;
        auto shared = std::make_shared<PreviewRender>(std::move(*render));
        DispatchQueue::main().async([shared, ticket, self] {
            // A render that ran is shown, in the order the renders were
            // asked for: one that was overtaken while running still shows
            // until the newer one arrives, never after it.
            if (!self || ticket <= self->shownTicket_)
                return;
            self->shownTicket_ = ticket;
            self->image_ = imageOfPreviewRender(*shared);
            ++self->shownRenders_;
            self->update();
        });
    });
}

bool TextBlockView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Sent to every widget of a window whose screen changed, once the
    // window's scale is the new screen's.
    if (event->type() == QEvent::ScreenChangeInternal && requestedScale_ > 0 &&
        requestedScale_ != devicePixelRatioF())
        renderNow();
    return handled;
}

void TextBlockView::renderNow()
{
    if (width() <= 0 || height() <= 0)
        return;
    // A newer ticket than every render asked for so far: those still
    // waiting or on their way, at the old scale, are dropped.
    const std::uint64_t ticket = generation_->fetch_add(1) + 1;
    requestedScale_ = devicePixelRatioF();
    auto render = renderer_.render(width(), heightForWidth(width()), requestedScale_);
    if (!render)
        return; // the old bitmap stays, as after any failed render
    shownTicket_ = ticket;
    image_ = imageOfPreviewRender(*render);
    ++shownRenders_;
    update();
}

void TextBlockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!image_.isNull())
        painter.drawImage(QPointF(imageX(), 0), image_);
}

double TextBlockView::imageX() const
{
    // A bitmap of another width than the view (while the next render is on
    // its way) stays at the top on the side the text is aligned to.
    const double spare = width() - image_.deviceIndependentSize().width();
    using Alignment = TextBlock::Alignment;
    switch (renderer_.block.align) {
    case Alignment::natural:
        return layoutDirection() == Qt::RightToLeft ? spare : 0;
    case Alignment::left: return 0;
    case Alignment::center:
    case Alignment::justified: return spare / 2;
    case Alignment::right: return spare;
    }
    return 0;
}

} // namespace glyphora
