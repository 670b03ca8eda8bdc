#include "ui/tables/qt/TableGroupView.h"

#include "ui/tables/GroupHeaderLayout.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Label.h"
#include "ui/theme/qt/Skinnable.h"

#include <QEvent>
#include <QPainter>

namespace glyphora {

namespace {

QRect tableGroupRect(const Rect& r)
{
    return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height).toAlignedRect();
}

Size labelSize(const Label& label)
{
    const QSize hint = label.sizeHint();
    return {double(hint.width()), double(hint.height())};
}

} // namespace

TableGroupView::TableGroupView(QWidget* parent) : QWidget(parent), title_(new Label({}, Label::Variant::header, this))
{
    title_->setTextFormat(Qt::PlainText);
    applySkin();
}

void TableGroupView::setTitle(const QString& title)
{
    title_->setText(title);
    layoutParts();
}

Label* TableGroupView::supplementView()
{
    if (!supplementView_) {
        supplementView_ = new Label({}, Label::Variant::regular, this);
        supplementView_->setTextFormat(Qt::PlainText);
        supplementView_->hide();
    }
    return supplementView_;
}

void TableGroupView::setSupplement(const std::optional<QString>& supplement)
{
    supplement_ = supplement;
    if (supplement_) {
        supplementView()->setText(*supplement_);
        supplementView_->setTextColor(toQColor(Theme::current().Action));
        supplementView_->show();
    } else if (supplementView_) {
        supplementView_->hide();
    }
    layoutParts();
}

void TableGroupView::applySkin()
{
    title_->applyVariant();
    if (supplement_ && supplementView_)
        supplementView_->setTextColor(toQColor(Theme::current().Action));
    update();
}

void TableGroupView::layoutParts()
{
    GroupHeaderLayout::Input input;
    input.row = {double(width()), double(height())};
    input.title = labelSize(*title_);
    if (supplement_)
        input.supplement = labelSize(*supplementView());
    input.rightToLeft = layoutDirection() == Qt::RightToLeft;
    const auto frames = GroupHeaderLayout::groupHeader(input);
    title_->setGeometry(tableGroupRect(frames.title));
    if (frames.supplement)
        supplementView_->setGeometry(tableGroupRect(*frames.supplement));
}

void TableGroupView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TableGroupView::paintEvent(QPaintEvent*)
{
    const auto line = GroupHeaderLayout::groupHeader({{double(width()), double(height())}, {}, {}, false}).line;
    QPainter painter(this);
    painter.fillRect(tableGroupRect(line), toQColor(Theme::current().Interface));
}

bool TableGroupView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (isThemeChange(event))
        applySkin();
    else if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        layoutParts();
    return handled;
}

} // namespace glyphora
