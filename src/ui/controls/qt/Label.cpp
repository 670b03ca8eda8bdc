#include "ui/controls/qt/Label.h"

#include "ui/controls/LabelFit.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/KitFonts.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <array>
#include <cmath>

namespace glyphora {

namespace {

// The desktop's small font size, in the kit's units.
double miniFontSize()
{
    return std::max(9.0, kitFontSize(QApplication::font()) * 11.0 / 13.0);
}

QFont emphasisFont(Label::Variant variant, QFont::Weight weight)
{
    return kitFont(kitFontSize(Label::variantFont(variant)), weight);
}

} // namespace

Label::Label(const QString& text, Variant variant, QWidget* parent) : QLabel(parent), variant_(variant)
{
    // Never rich text: a font named "<b>x</b>" shows as typed.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::NoTextInteraction);
    QLabel::setText(text);
    applyVariant();
}

const QFont& Label::variantFont(Variant variant)
{
    static const std::array<QFont, 7> fonts{
        kitFont(13, QFont::Normal), // regular
        kitFont(13, QFont::Medium), // title
        kitFont(13, QFont::Normal), // value
        kitFont(11, QFont::Medium), // count
        kitFont(13, QFont::Normal), // techValue
        kitFont(miniFontSize(), QFont::Normal), // mini
        kitFont(16, QFont::DemiBold), // header
    };
    return fonts[std::size_t(variant)];
}

QColor Label::variantColor(Variant variant)
{
    const Theme& theme = Theme::current();
    switch (variant) {
    case Variant::regular:
    case Variant::count:
    case Variant::mini:
        return toQColor(theme.Label);
    case Variant::title:
    case Variant::header:
        return toQColor(theme.Title);
    case Variant::value:
    case Variant::techValue:
        return toQColor(theme.Action);
    }
    return toQColor(theme.Label);
}

void Label::setVariant(Variant variant)
{
    variant_ = variant;
    applyVariant();
}

void Label::applyVariant()
{
    QLabel::setFont(variantFont(variant_));
    applyColor();
}

void Label::setTextColor(const std::optional<QColor>& color)
{
    textColor_ = color;
    applyColor();
}

void Label::applyColor()
{
    const QColor color = textColor_.value_or(variantColor(variant_));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    setPalette(palette);
}

void Label::fitFont(double width, double minSize, double maxSize)
{
    const QString current = text();
    const double measured = QFontMetricsF(font()).horizontalAdvance(current);
    const auto size =
        fittedFontSize(width, std::size_t(current.size()), measured, kitFontSize(font()), minSize, maxSize);
    if (size)
        QLabel::setFont(withKitFontSize(font(), *size));
}

void Label::setText(const std::optional<QString>& text, const QString& part, QFont::Weight weight)
{
    const QString value = text.value_or(this->text());
    QLabel::setText(value);
    emphasis_.reset();
    const qsizetype at = part.isEmpty() ? -1 : value.indexOf(part);
    if (at >= 0) {
        emphasis_ = std::pair<int, int>(int(at), int(part.size()));
        emphasisWeight_ = weight;
    }
    updateGeometry();
    update();
}

QSize Label::sizeHint() const
{
    if (!emphasis_)
        return QLabel::sizeHint();
    const QString value = text();
    const int start = emphasis_->first;
    const int length = emphasis_->second;
    const QFontMetricsF plain(font());
    const QFontMetricsF strong(emphasisFont(variant_, emphasisWeight_));
    const double width = plain.horizontalAdvance(value.left(start)) +
                         strong.horizontalAdvance(value.mid(start, length)) +
                         plain.horizontalAdvance(value.mid(start + length));
    const double height = std::max(plain.height(), strong.height());
    const QMargins m = contentsMargins();
    return {int(std::ceil(width)) + m.left() + m.right() + 2 * margin(),
            int(std::ceil(height)) + m.top() + m.bottom() + 2 * margin()};
}

QSize Label::minimumSizeHint() const
{
    return emphasis_ ? sizeHint() : QLabel::minimumSizeHint();
}

void Label::paintEvent(QPaintEvent* event)
{
    if (!emphasis_) {
        QLabel::paintEvent(event);
        return;
    }
    // One line of plain text with a format range: nothing in the text is
    // read as markup.
    QTextLayout layout(text(), font());
    QTextCharFormat strong;
    strong.setFont(emphasisFont(variant_, emphasisWeight_));
    layout.setFormats({QTextLayout::FormatRange{emphasis_->first, emphasis_->second, strong}});
    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    const QRectF area = contentsRect();
    const double width = line.naturalTextWidth();
    double x = area.left();
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        x = area.center().x() - width * 0.5;
    else if (horizontal & Qt::AlignRight)
        x = area.right() - width;
    const double y = area.center().y() - line.height() * 0.5;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    layout.draw(&painter, QPointF(x, y));
}

bool Label::event(QEvent* event)
{
    // A fitted font stays; only the colour follows the theme.
    if (isThemeChange(event))
        applyColor();
    return QLabel::event(event);
}

} // namespace glyphora
