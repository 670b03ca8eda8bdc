#include "detail/qt/DetailFooterView.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"

namespace glyphora {

DetailFooterView::DetailFooterView(QWidget* parent) : QWidget(parent), hairline_(new ContainerView(this))
{
    setObjectName(QStringLiteral("DetailFooterView"));
    updateColors();
    layoutParts();
}

void DetailFooterView::setAuxiliaryView(QWidget* view)
{
    if (auxiliaryView_ == view)
        return;
    if (auxiliaryView_) {
        auxiliaryView_->hide();
        auxiliaryView_->setParent(nullptr);
    }
    auxiliaryView_ = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutParts();
    updateGeometry();
}

QSize DetailFooterView::sizeHint() const { return {400, 1 + accessoryHeight}; }

void DetailFooterView::updateColors() { hairline_->setColor(toQColor(Theme::current().Interface)); }

void DetailFooterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void DetailFooterView::layoutParts()
{
    hairline_->setGeometry(0, 0, width(), 1);
    if (auxiliaryView_)
        auxiliaryView_->setGeometry(0, 1, width(), std::max(0, height() - 1));
}

} // namespace glyphora
