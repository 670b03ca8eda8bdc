#include "ui/tables/qt/ActionTableHeaderView.h"

#include "ui/tables/GroupHeaderLayout.h"
#include "ui/tables/TableGroupCells.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Label.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace glyphora {

namespace {

QRect actionHeaderRect(const Rect& r)
{
    return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height).toAlignedRect();
}

std::optional<Size> shownSize(const QWidget* widget)
{
    if (!widget || widget->isHidden())
        return std::nullopt;
    const QSize hint = widget->sizeHint();
    return Size{double(hint.width()), double(hint.height())};
}

} // namespace

ActionTableHeaderView::ActionTableHeaderView(QWidget* parent) : TableGroupView(parent) {}

ColorButton* ActionTableHeaderView::actionButton()
{
    if (actionButton_)
        return actionButton_;
    actionButton_ = new ColorButton(this);
    actionButton_->setBordered(true);
    actionButton_->setPadding({-2, 4, -2, 4});
    actionButton_->setImagePosition(ColorButton::ImagePosition::leading);
    actionButton_->setSkin([button = QPointer<ColorButton>(actionButton_)](const Theme& theme) {
        if (!button)
            return;
        const QColor primary = toQColor(theme.Primary);
        const QColor pressed = toQColor(theme.PrimaryPressed);
        const QColor base = toQColor(theme.Base);
        ButtonStateValues<QColor> borders = button->borderColors();
        borders.normal = primary;
        borders.pressedActive = pressed;
        button->setBorderColors(borders);
        ButtonStateValues<QColor> fills = button->fillColors();
        fills.pressedActive = pressed;
        fills.active = primary;
        button->setFillColors(fills);
        button->setNormalColor(primary);
        button->setPressedActiveColor(base);
        button->setActiveColor(base);
        button->update();
    });
    actionButton_->hide();
    return actionButton_;
}

QLabel* ActionTableHeaderView::iconView()
{
    if (!iconView_) {
        iconView_ = new QLabel(this);
        iconView_->hide();
    }
    return iconView_;
}

bool ActionTableHeaderView::isActionShown() const { return actionButton_ && !actionButton_->isHidden(); }
bool ActionTableHeaderView::isIconShown() const { return iconView_ && !iconView_->isHidden(); }

void ActionTableHeaderView::setAction(const std::optional<QString>& action)
{
    if (action == action_)
        return;
    action_ = action;
    if (!action_) {
        if (actionButton_)
            actionButton_->hide();
        return;
    }
    actionButton()->setText(*action_);
    actionButton_->applySkin(Theme::current());
    actionButton_->show();
    layoutParts();
}

void ActionTableHeaderView::setIcon(const std::optional<QImage>& icon)
{
    if (icon == icon_)
        return;
    icon_ = icon;
    if (!icon_) {
        if (iconView_)
            iconView_->hide();
        return;
    }
    iconView()->setPixmap(QPixmap::fromImage(*icon_));
    iconView_->show();
    layoutParts();
}

void ActionTableHeaderView::applySkin()
{
    TableGroupView::applySkin();
    if (action_ && actionButton_)
        actionButton_->applySkin(Theme::current());
}

void ActionTableHeaderView::layoutParts()
{
    TableGroupView::layoutParts();
    const std::optional<Size> icon = shownSize(iconView_);
    const std::optional<Size> action = shownSize(actionButton_);
    if (!icon && !action)
        return;
    GroupHeaderLayout::Input input;
    input.row = {double(width()), double(height())};
    const QSize title = titleLabel()->sizeHint();
    input.title = {double(title.width()), double(title.height())};
    if (supplement()) {
        const QSize hint = supplementView()->sizeHint();
        input.supplement = Size{double(hint.width()), double(hint.height())};
    }
    input.rightToLeft = layoutDirection() == Qt::RightToLeft;
    const auto frames = TableGroupCells::actionHeader(GroupHeaderLayout::groupHeader(input), icon, action,
                                                      input.row.width, input.rightToLeft);
    if (frames.icon)
        iconView_->setGeometry(actionHeaderRect(*frames.icon));
    if (frames.action)
        actionButton_->setGeometry(actionHeaderRect(*frames.action));
}

} // namespace glyphora
