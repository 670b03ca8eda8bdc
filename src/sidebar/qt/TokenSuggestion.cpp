#include "sidebar/qt/TokenSuggestion.h"

#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"
#include "ui/qt/KitFonts.h"
#include "ui/qt/QtConversions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace glyphora {

namespace {
// The platform's accent blue, the highlight of a token nobody coloured.
const QColor systemBlue(0, 122, 255);
} // namespace

TokenSuggestion::TokenSuggestion(const QString& text, QWidget* parent) : QWidget(parent), highlightColor_(systemBlue)
{
    setFont(kitFont(13));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setText(text);
    updateColors();
}

void TokenSuggestion::setText(const QString& text)
{
    text_ = text;
    cachedSize_.reset();
    setToolTip(text);
    updateGeometry();
    update();
}

void TokenSuggestion::setNormalColor(const QColor& color)
{
    normalColor_ = color;
    updateColors();
}

void TokenSuggestion::setHighlightColor(const QColor& color)
{
    highlightColor_ = color;
    updateColors();
}

void TokenSuggestion::setContrastTextColor(const std::optional<QColor>& color)
{
    contrastTextColor_ = color;
    updateColors();
}

void TokenSuggestion::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    updateColors();
}

void TokenSuggestion::updateColors()
{
    const QColor token = tokenColor();
    if (!isTargeted) {
        fill_.reset();
        textColor_ = token;
    } else {
        fill_ = token;
        if (contrastTextColor_)
            textColor_ = *contrastTextColor_;
        else
            textColor_ = toSRGB(token).isDark() ? QColor(Qt::white) : QColor(Qt::black);
    }
    update();
}

QSize TokenSuggestion::sizeHint() const
{
    // Measured once per text and font: a list asks every row's size when it
    // lays out thousands of them.
    if (!cachedSize_) {
        const QFontMetrics metrics(font());
        cachedSize_ = QSize(metrics.horizontalAdvance(text_) + 8, metrics.height() + 1);
    }
    return *cachedSize_;
}

void TokenSuggestion::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        cachedSize_.reset();
    QWidget::changeEvent(event);
}

void TokenSuggestion::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = frame.height() / 2;
    QPainterPath pill;
    pill.addRoundedRect(frame, radius, radius);
    if (fill_)
        painter.fillPath(pill, *fill_);
    painter.setPen(QPen(tokenColor(), 1));
    painter.drawPath(pill);
    painter.setPen(textColor_);
    const QFontMetrics metrics(font());
    // Long texts lose their middle, as the pill keeps the row's width.
    painter.drawText(rect(), Qt::AlignCenter, metrics.elidedText(text_, Qt::ElideMiddle, std::max(0, width() - 8)));
}

TagSuggestion::TagSuggestion(Tag tag, QWidget* parent)
    : TokenSuggestion(QStringLiteral("#") + toQString(tag.id()), parent), tag_(std::move(tag))
{
    applyTheme();
}

void TagSuggestion::applyTheme()
{
    const Theme& theme = Theme::current();
    setNormalColor(toQColor(theme.Action));
    setContrastTextColor(toQColor(theme.Base));
    setHighlightColor(toQColor(tag_.kind() == Tag::Kind::inverse ? theme.Secondary : theme.Primary));
}

void TagSuggestion::mouseReleaseEvent(QMouseEvent* event)
{
    if (onClick && event->button() == Qt::LeftButton) {
        event->accept();
        onClick(*this);
        return;
    }
    event->ignore();
}

} // namespace glyphora
