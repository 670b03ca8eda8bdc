#include "ui/tables/qt/GroupCellView.h"

#include "ui/theme/ImageResource.h"
#include "ui/tables/TableGroupCells.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/theme/qt/Skinnable.h"

#include <QEvent>

namespace glyphora {

namespace {

constexpr double hairlineAlpha = 0.4;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

// Whole pixels, keeping the sizes: a hairline stays one pixel high.
QRect toQRect(const Rect& r)
{
    return {qRound(r.origin.x), qRound(r.origin.y), qRound(r.size.width), qRound(r.size.height)};
}

} // namespace

GroupCellView::GroupCellView(QWidget* parent)
    : QWidget(parent), leadingSep_(new ContainerView(this)), trailingSep_(new ContainerView(this))
{
    for (ContainerView* line : {leadingSep_, trailingSep_})
        line->shouldClickThrough = true;
    button();
    applySkin();
}

ColorButton* GroupCellView::button()
{
    if (button_)
        return button_;
    button_ = new ColorButton(this);
    button_->showState = false;
    button_->setBordered(false);
    button_->setImage(ImageResourceCache::shared().resource(ImageResource::hashtagTemplate).base, true);
    button_->setPadding({2, 4, 2, 4});
    // On the press, not the release: the group acts at once.
    connect(button_, &QAbstractButton::pressed, this, [this] {
        if (onClick)
            onClick();
    });
    layoutParts();
    return button_;
}

void GroupCellView::applySkin()
{
    if (!button_)
        return;
    const Theme& theme = Theme::current();
    const QColor line = withAlpha(toQColor(theme.SidebarLabel), hairlineAlpha);
    leadingSep_->setColor(line);
    trailingSep_->setColor(line);
    button_->setNormalColor(withAlpha(toQColor(theme.SidebarLabel), 0.5));
    button_->setActiveColor(toQColor(theme.SidebarActive));
    button_->setPressedColor(toQColor(theme.SidebarActive));
    button_->update();
}

void GroupCellView::layoutParts()
{
    if (!button_)
        return;
    const QSize hint = button_->sizeHint();
    const auto frames = TableGroupCells::groupCell({double(width()), double(height())},
                                                   {double(hint.width()), double(hint.height())},
                                                   layoutDirection() == Qt::RightToLeft);
    leadingSep_->setGeometry(toQRect(frames.leadingLine));
    button_->setGeometry(toQRect(frames.button));
    trailingSep_->setGeometry(toQRect(frames.trailingLine));
}

void GroupCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

bool GroupCellView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new parent or a new theme: colours again (and the place for a new direction).
    if (event->type() == QEvent::ParentChange || isThemeChange(event))
        applySkin();
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutParts();
    return handled;
}

} // namespace glyphora
