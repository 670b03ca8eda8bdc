#include "ui/alerts/qt/DestructiveAnswer.h"

#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QAbstractButton>
#include <QPalette>

namespace glyphora {

namespace {

// The least contrast of text: WCAG's AA level, its enhanced level in the
// high-contrast themes.
double textContrast() { return Theme::current().isHighContrast ? 7.0 : 4.5; }

} // namespace

QColor destructiveColour(const QColor& ground)
{
    SRGBColor base = toSRGB(ground);
    base.alpha = 1;
    const SRGBColor red = Theme::Color::atContrast(Theme::Color::sys(Theme::current().Secondary),
                                                   Theme::Color::sys(base), textContrast())
                              .resolve(Appearance::light);
    return toQColor(red);
}

void markDestructive(QAbstractButton& button)
{
    button.setProperty(destructiveProperty, true);
    if (auto* colored = dynamic_cast<ColorButton*>(&button)) {
        const QColor ground = colored->fillColors().normal.value_or(colored->palette().color(QPalette::Button));
        colored->setNormalColor(destructiveColour(ground));
        colored->setPressedColor(destructiveColour(colored->fillColors().pressed.value_or(ground)));
        return;
    }
    QPalette palette = button.palette();
    const QColor red = destructiveColour(palette.color(QPalette::Button));
    palette.setColor(QPalette::ButtonText, red);
    button.setPalette(palette);
}

bool isMarkedDestructive(const QObject& button) { return button.property(destructiveProperty).toBool(); }

} // namespace glyphora
