#include "ui/inspector/qt/EditorRowStyle.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QLabel>

namespace glyphora::EditorRowStyle {

namespace {
QColor labelColour(double strength)
{
    QColor colour = toQColor(Theme::current().Label);
    colour.setAlphaF(colour.alphaF() * strength);
    return colour;
}
} // namespace

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont result;
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    return result;
}

QLabel* makeName(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Names may come from fonts: shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(name);
    label->setFont(font(12, QFont::Medium));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

QColor primary()
{
    return labelColour(1);
}

QColor secondary()
{
    return labelColour(0.55);
}

QColor tertiary()
{
    return labelColour(0.3);
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace glyphora::EditorRowStyle
