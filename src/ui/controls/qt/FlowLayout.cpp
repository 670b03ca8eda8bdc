#include "ui/controls/qt/FlowLayout.h"

#include "ui/controls/WrapGeometry.h"

#include <cmath>

#include <QWidget>

namespace glyphora {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.push_back(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Hidden items take no place.
    std::vector<QLayoutItem*> shown;
    std::vector<WrapItemSize> sizes;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        shown.push_back(item);
        sizes.push_back({double(hint.width()), double(hint.height())});
    }
    // Lines run from the right for right-to-left widgets, as Qt's own layouts do.
    const bool mirrored = parentWidget() && parentWidget()->isRightToLeft();
    const WrapGeometry geometry = wrapItems(sizes, area.width(), gap_, mirrored);
    if (apply)
        for (std::size_t index = 0; index < shown.size(); ++index) {
            const WrapFrame& frame = geometry.frames[index];
            shown[index]->setGeometry(QRect(area.x() + int(frame.x), area.y() + int(frame.y), int(frame.width),
                                            int(frame.height)));
        }
    const QMargins margins = contentsMargins();
    return int(std::ceil(geometry.height)) + margins.top() + margins.bottom();
}

} // namespace glyphora
