#include "ui/theme/qt/LegibleColours.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/Skinnable.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

SRGBColor composited(const QColor& color, const QColor& background)
{
    const SRGBColor base = toSRGB(background);
    SRGBColor top = toSRGB(color);
    const double alpha = top.alpha;
    top.alpha = 1;
    SRGBColor result = SRGBColor{base.red, base.green, base.blue, 1}.linearBlend(top, alpha);
    result.alpha = 1;
    return result;
}

// Keeps a label's hint colour in step with the theme.
class HintColour final : public QObject {
public:
    HintColour(QLabel& label, QPalette::ColorRole background) : QObject(&label), label_(label), background_(background)
    {
        apply();
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &label_ && isThemeChange(event))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        QPalette palette = label_.palette();
        const QColor colour =
            legibleOn(palette.color(QPalette::PlaceholderText), palette.color(background_));
        // The same colour again is no change, so the palette event it causes ends here.
        if (palette.color(QPalette::WindowText) == colour && label_.testAttribute(Qt::WA_SetPalette))
            return;
        palette.setColor(QPalette::WindowText, colour);
        label_.setPalette(palette);
    }

    QLabel& label_;
    QPalette::ColorRole background_;
};

} // namespace

QColor legibleOn(const QColor& color, const QColor& background)
{
    const SRGBColor base = composited(background, Qt::black);
    Theme::Color fitted =
        Theme::Color::colorFit(Theme::Color::sys(composited(color, background)), Theme::Color::sys(base));
    // The high-contrast themes promise text of at least 7:1 (WCAG's enhanced
    // level) as drawn, the grey hints included.
    if (Theme::current().isHighContrast)
        fitted = Theme::Color::atContrast(std::move(fitted), Theme::Color::sys(base), highContrastColourRatio);
    return toQColor(fitted.resolve(Appearance::light));
}

bool isLegibleOn(const QColor& color, const QColor& background)
{
    // The fit leaves a legible colour as it is.
    const QColor flat = toQColor(composited(color, background));
    const QColor fitted = legibleOn(color, background);
    auto near = [](double a, double b) { return std::fabs(a - b) < 1.0 / 255; };
    return near(flat.redF(), fitted.redF()) && near(flat.greenF(), fitted.greenF()) &&
           near(flat.blueF(), fitted.blueF());
}

void useHintColour(QLabel& label, QPalette::ColorRole background) { new HintColour(label, background); }

} // namespace glyphora
