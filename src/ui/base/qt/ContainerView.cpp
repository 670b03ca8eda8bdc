#include "ui/base/qt/ContainerView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace glyphora {

namespace {
bool isOpaque(const std::optional<QColor>& color) { return color && color->alphaF() >= 1; }
} // namespace

// Paints its owner's colour where the owner's rounded fill is that colour
// whole, and says so to Qt.
class ContainerView::Cover final : public QWidget {
public:
    explicit Cover(ContainerView& owner) : QWidget(&owner), owner_(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Part of its owner's background: nothing anyone reads.
        setAccessibleName(QString());
        lower();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!owner_.color_)
            return;
        QPainter painter(this);
        painter.fillRect(event->rect(), *owner_.color_);
    }

private:
    ContainerView& owner_;
};

ContainerView::ContainerView(QWidget* parent) : QWidget(parent) {}

void ContainerView::setImage(const QPixmap& image)
{
    image_ = image;
    placeCovers();
}

void ContainerView::setCoversBehind(bool covers)
{
    if (covers == !covers_.empty())
        return;
    if (covers) {
        covers_ = {new Cover(*this), new Cover(*this)};
    } else {
        for (QWidget* cover : covers_)
            delete cover;
        covers_.clear();
    }
    placeCovers();
}

void ContainerView::placeCovers()
{
    if (covers_.empty())
        return;
    // A translucent colour or an image over it shows more than the colour;
    // a view without rounded corners is opaque whole by itself.
    const bool covering = isOpaque(color_) && image_.isNull() && cornerRadius_ > 0;
    const int corner = static_cast<int>(std::ceil(cornerRadius_));
    const QRect parts[] = {rect().adjusted(0, corner, 0, -corner), rect().adjusted(corner, 0, -corner, 0)};
    for (std::size_t i = 0; i < covers_.size(); ++i) {
        covers_[i]->setGeometry(parts[i]);
        covers_[i]->setVisible(covering && !parts[i].isEmpty());
    }
}

void ContainerView::setColor(const std::optional<QColor>& color)
{
    if (color_ == color)
        return;
    color_ = color;
    setAttribute(Qt::WA_OpaquePaintEvent, isOpaqueFill());
    placeCovers();
    update();
}

void ContainerView::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    // The corners show what lies behind.
    setAttribute(Qt::WA_OpaquePaintEvent, isOpaqueFill());
    placeCovers();
}

bool ContainerView::isOpaqueFill() const
{
    return isOpaque(color_) && cornerRadius_ == 0;
}

void ContainerView::paintEvent(QPaintEvent*)
{
    if (!color_ && image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0);
    const QRectF bounds = rect();
    if (cornerRadius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, cornerRadius_, cornerRadius_);
        painter.setClipPath(clip);
    }
    if (color_)
        painter.fillRect(bounds, *color_);
    if (!image_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(bounds, image_, QRectF(image_.rect()));
    }
}

void ContainerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && swallowsClicks())
        event->accept();
    else
        event->ignore();
}

void ContainerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && swallowsClicks())
        event->accept();
    else
        event->ignore();
}

bool ContainerView::event(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        placeCovers();
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        QWidget* nowIn = parentWidget() || isWindow() ? window() : nullptr;
        if (nowIn != lastWindow_) {
            lastWindow_ = nowIn;
            if (onDidMoveToWindow)
                onDidMoveToWindow();
        }
    }
    return QWidget::event(event);
}

} // namespace glyphora
