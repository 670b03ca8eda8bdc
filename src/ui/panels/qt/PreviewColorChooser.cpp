#include "ui/panels/qt/PreviewColorChooser.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/UiText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QToolTip>

namespace glyphora {

namespace {

QRectF toQRect(const Rect& rect)
{
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

// The reset button's picture: a circle crossed out, drawn in the button's
// text colour.
QIcon makeResetIcon(const QColor& color)
{
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    painter.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
    return QIcon(pixmap);
}

} // namespace

PreviewColorChooser::PreviewColorChooser(QWidget* parent) : QWidget(parent)
{
    resetButton_ = new QToolButton(this);
    resetButton_->setAutoRaise(true);
    resetButton_->setToolTip(uiText("color.preview.reset", "Reset Colors", "Tooltip of the preview colour reset button"));
    resetButton_->setIcon(makeResetIcon(toQColor(Theme::current().Label)));
    resetButton_->setIconSize(QSize(16, 16));
    connect(resetButton_, &QToolButton::clicked, this, [this] {
        if (onReset_)
            onReset_();
    });
    setMinimumSize(150, 100);
}

PreviewColorChooserLayout PreviewColorChooser::currentLayout() const
{
    return PreviewColorChooserLayout::make(Size{static_cast<double>(width()), static_cast<double>(height())});
}

void PreviewColorChooser::setColors(std::optional<QColor> foreground, std::optional<QColor> background)
{
    foreground_ = std::move(foreground);
    background_ = std::move(background);
    update();
}

void PreviewColorChooser::setForegroundSelected(bool selected)
{
    foregroundSelected_ = selected;
    update();
}

QColor PreviewColorChooser::foregroundColor() const
{
    return foreground_.value_or(toQColor(Theme::current().PreviewTypography));
}

QColor PreviewColorChooser::backgroundColor() const
{
    return background_.value_or(toQColor(Theme::current().PreviewBackground));
}

void PreviewColorChooser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resetButton_->setGeometry(toQRect(currentLayout().resetButton).toAlignedRect());
}

void PreviewColorChooser::paintSwatch(QPainter& painter, const Rect& frame, const QColor& color, bool selected) const
{
    const Theme& theme = Theme::current();
    const QRectF full = toQRect(frame);
    const QRectF inner = full.adjusted(2, 2, -2, -2);
    painter.setPen(Qt::NoPen);
    if (selected) {
        painter.setBrush(toQColor(theme.Base));
        painter.drawEllipse(full);
    }
    // A soft shadow 3 points down: rings of falling strength over about 4
    // points of blur. Shadows are black whatever the theme.
    for (int step = 4; step >= 1; --step) {
        painter.setBrush(QColor(0, 0, 0, 84 / (step + 1)));
        const double grow = step * 0.5;
        painter.drawEllipse(inner.translated(0, 3).adjusted(-grow, -grow, grow, grow));
    }
    painter.setBrush(color);
    painter.drawEllipse(inner);
    // A faint white edge keeps dark swatches apart from a dark background.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 77), 1));
    painter.drawEllipse(inner.adjusted(0.5, 0.5, -0.5, -0.5));
    if (selected) {
        painter.setPen(QPen(toQColor(theme.Highlight), 2));
        painter.drawEllipse(full.adjusted(1, 1, -1, -1));
    }
}

void PreviewColorChooser::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PreviewColorChooserLayout layout = currentLayout();

    // The unselected swatch first, so that the selected one lies on top.
    if (foregroundSelected_) {
        paintSwatch(painter, layout.backgroundSwatch, backgroundColor(), false);
        paintSwatch(painter, layout.textSwatch, foregroundColor(), true);
    } else {
        paintSwatch(painter, layout.textSwatch, foregroundColor(), false);
        paintSwatch(painter, layout.backgroundSwatch, backgroundColor(), true);
    }

    const QRectF box = toQRect(layout.sampleBox);
    if (box.isEmpty())
        return;
    QPainterPath shape;
    shape.addRoundedRect(box, layout.cornerRadius, layout.cornerRadius);
    painter.fillPath(shape, backgroundColor());
    QColor border = toQColor(Theme::current().Label);
    border.setAlphaF(0.1f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), layout.cornerRadius, layout.cornerRadius);

    QFont font = this->font();
    font.setPointSizeF(20);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(foregroundColor());
    const QRectF textArea = box.adjusted(20, 20, -20, -20);
    const QString sample = QStringLiteral("AaBbGg");
    // Narrowed to fit, never cut vertically.
    const double natural = QFontMetricsF(font).horizontalAdvance(sample);
    const double squeeze = natural > textArea.width() && natural > 0 ? textArea.width() / natural : 1;
    painter.save();
    painter.translate(textArea.center());
    painter.scale(squeeze, 1);
    painter.drawText(QRectF(-natural / 2, -box.height() / 2, natural, box.height()), Qt::AlignCenter, sample);
    painter.restore();
}

void PreviewColorChooser::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const std::optional<bool> swatch = currentLayout().swatchAt(Point{at.x(), at.y()}, foregroundSelected_);
    if (!swatch) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (onSelect_)
        onSelect_(*swatch);
    event->accept();
}

bool PreviewColorChooser::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<bool> swatch =
            currentLayout().swatchAt(Point{double(help->pos().x()), double(help->pos().y())}, foregroundSelected_);
        if (!swatch) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(),
                           *swatch ? uiText("color.preview.text", "Preview Text Color", "Tooltip of the text colour swatch")
                                   : uiText("color.preview.background", "Preview Background Color",
                                            "Tooltip of the background colour swatch"),
                           this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace glyphora
