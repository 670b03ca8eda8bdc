#include "sidebar/qt/TokenSuggestion.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/KitFonts.h"
#include "ui/base/qt/QtConversions.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace glyphora {

namespace {
// The platform's accent blue, the highlight of a token nobody coloured.
const QColor systemBlue(0, 122, 255);
} // namespace

TokenSuggestion::TokenSuggestion(const QString& text) : highlightColor_(systemBlue)
{
    setText(text);
    updateColors();
}

TokenSuggestion::~TokenSuggestion()
{
    if (TokenSuggestionView* shown = view())
        shown->setToken(nullptr);
}

QFont TokenSuggestion::font() { return kitFont(13); }

TokenSuggestionView* TokenSuggestion::view() const { return static_cast<TokenSuggestionView*>(view_.data()); }

void TokenSuggestion::setText(const QString& text)
{
    text_ = text;
    toolTip_ = text;
    cachedSize_.reset();
    if (TokenSuggestionView* shown = view()) {
        shown->setToolTip(text);
        shown->updateGeometry();
        shown->update();
    }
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
    if (TokenSuggestionView* shown = view())
        shown->update();
}

QSize TokenSuggestion::sizeHint() const
{
    if (!cachedSize_) {
        // The text's exact width, rounded up: with the light hinting of many
        // desktops advances are fractional, and a width rounded down made
        // the row a fraction of a pixel too narrow, so that the text lost
        // its middle when drawn.
        const QFontMetricsF metrics(font());
        cachedSize_ = QSize(int(std::ceil(metrics.horizontalAdvance(text_))) + 8, QFontMetrics(font()).height() + 1);
    }
    return *cachedSize_;
}

TagSuggestion::TagSuggestion(Tag tag) : TokenSuggestion(QStringLiteral("#") + toQString(tag.displayName())), tag_(std::move(tag))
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

bool TagSuggestion::handleClick()
{
    if (!onClick)
        return false;
    onClick(*this);
    return true;
}

TokenSuggestionView::TokenSuggestionView(QWidget* parent) : QWidget(parent)
{
    setFont(TokenSuggestion::font());
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

TokenSuggestionView::~TokenSuggestionView() { setToken(nullptr); }

void TokenSuggestionView::setToken(TokenSuggestion* token)
{
    if (token == token_)
        return;
    if (token_ && token_->view_ == this)
        token_->view_ = nullptr;
    token_ = token;
    if (token_) {
        if (TokenSuggestionView* other = token_->view(); other && other != this)
            other->setToken(nullptr);
        token_->view_ = this;
        setToolTip(token_->toolTip());
    } else {
        setToolTip(QString());
    }
    updateGeometry();
    update();
}

QSize TokenSuggestionView::sizeHint() const { return token_ ? token_->sizeHint() : QSize(); }

void TokenSuggestionView::paintEvent(QPaintEvent*)
{
    if (!token_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = frame.height() / 2;
    QPainterPath pill;
    pill.addRoundedRect(frame, radius, radius);
    if (const auto fill = token_->fillColor())
        painter.fillPath(pill, *fill);
    painter.setPen(QPen(token_->tokenColor(), 1));
    painter.drawPath(pill);
    painter.setPen(token_->textColor());
    const QFontMetrics metrics(font());
    // Long texts lose their middle, as the pill keeps the row's width.
    painter.drawText(rect(), Qt::AlignCenter,
                     metrics.elidedText(token_->text(), Qt::ElideMiddle, std::max(0, width() - 8)));
}

void TokenSuggestionView::mouseReleaseEvent(QMouseEvent* event)
{
    // The token may be gone once it has handled the click: its owner may
    // rebuild the list.
    if (event->button() == Qt::LeftButton && token_ && token_->handleClick()) {
        event->accept();
        return;
    }
    // A click the token does not take is the list's: it acts on this row,
    // whichever row its selection holds.
    if (event->button() == Qt::LeftButton && token_ && onRowClick) {
        event->accept();
        onRowClick(*token_);
        return;
    }
    event->ignore();
}

} // namespace glyphora
