#include "ui/alerts/qt/HelpButton.h"

#include "ui/alerts/AlertLayout.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/KitFonts.h"
#include "ui/controls/qt/Label.h"
#include "ui/base/qt/PlainToolTip.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/theme/qt/Skinnable.h"

#include <QDesktopServices>
#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

namespace glyphora {

bool isOpenableHelpLink(const QUrl& link)
{
    return link.isValid() && alertlayout::isOpenableHelpLink(link.toString(QUrl::FullyEncoded).toStdString());
}

HelpButton::HelpButton(const QString& toolTip, QWidget* parent) : QAbstractButton(parent)
{
    setTip(toolTip);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { showHelp(); });
}

HelpButton::~HelpButton() = default;

void HelpButton::setTip(const QString& tip)
{
    tip_ = tip;
    setToolTip(plainToolTip(tip));
}

PopoverController* HelpButton::popover() const
{
    return popover_ && popover_->popover() ? popover_.get() : nullptr;
}

void HelpButton::showHelp()
{
    if (link_ && isOpenableHelpLink(*link_)) {
        QDesktopServices::openUrl(*link_);
        return;
    }
    if (tip_.isEmpty())
        return;
    // A new popover on every click: the tip in mini text, 10 from the top
    // and the bottom, 14 from the sides, wrapping at 250.
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(14, 10, 14, 10);
    auto* label = new Label(tip_, Label::Variant::mini);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setMaximumWidth(maximumTipWidth);
    layout->addWidget(label);
    popover_ = std::make_unique<PopoverController>(container);
    popover_->show(*this);
    // To the button's right, its top level with the button's.
    if (QFrame* frame = popover_->popover()) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QPoint corner = mapToGlobal(rtl ? QPoint(-frame->width(), 0) : QPoint(width(), 0));
        frame->move(corner);
    }
}

QSize HelpButton::sizeHint() const
{
    return {22, 22};
}

void HelpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = Theme::current();
    const double side = std::min(width(), height()) - 1;
    const QRectF circle(QPointF((width() - side) * 0.5, (height() - side) * 0.5), QSizeF(side, side));
    painter.setPen(QPen(toQColor(isDown() ? theme.ActionPressed : theme.Interface), 1));
    painter.setBrush(toQColor(theme.Base));
    painter.drawEllipse(circle);
    painter.setPen(toQColor(isDown() ? theme.ActionPressed : theme.Action));
    painter.setFont(kitFont(side * 0.6, QFont::DemiBold));
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
}

bool HelpButton::event(QEvent* event)
{
    if (isThemeChange(event))
        update();
    return QAbstractButton::event(event);
}

} // namespace glyphora
