#include "families/qt/WrapLayout.h"

#include "families/WrapGeometry.h"

#include <QWidget>

#include <cmath>

namespace glyphora {

namespace {
// The width the layout wraps to before it is given one.
constexpr int kInitialWrapWidth = 100;
}

WrapLayout::WrapLayout(QWidget* parent, int margin) : QLayout(parent), margin_(margin)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(margin);
}

WrapLayout::~WrapLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item)
{
    items_.push_back(item);
    invalidate();
}

int WrapLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

QSize WrapLayout::sizeHint() const
{
    const int width = geometry().width() > 0 ? geometry().width() : kInitialWrapWidth;
    return {width, heightForWidth(width)};
}

QSize WrapLayout::minimumSize() const
{
    return {0, heightForWidth(geometry().width() > 0 ? geometry().width() : kInitialWrapWidth)};
}

int WrapLayout::heightForWidth(int width) const
{
    return layOut(QRect(0, 0, width, 0), false);
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    layOut(rect, true);
}

int WrapLayout::layOut(const QRect& rect, bool apply) const
{
    std::vector<WrapItemSize> sizes;
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        sizes.push_back({static_cast<double>(hint.width()), static_cast<double>(hint.height())});
        shown.push_back(item);
    }
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    const WrapGeometry geometry = wrapItems(sizes, rect.width(), margin_, rightToLeft);
    if (apply) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const WrapFrame& frame = geometry.frames[i];
            shown[i]->setGeometry(QRect(rect.x() + static_cast<int>(frame.x), rect.y() + static_cast<int>(frame.y),
                                        static_cast<int>(frame.width), static_cast<int>(frame.height)));
        }
    }
    return static_cast<int>(std::ceil(geometry.height));
}

} // namespace glyphora
