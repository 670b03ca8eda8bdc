#include "window/qt/CollectButton.h"

#include "ui/Theme.h"
#include "ui/qt/ColorButton.h"
#include "ui/qt/ColorResolution.h"

namespace glyphora {

ColorButton* makeCollectButton(bool isCollected, QWidget* reusing, const QImage& image,
                               std::function<void()> onCollect, QWidget* parent)
{
    auto* button = dynamic_cast<ColorButton*>(reusing);
    if (button) {
        button->applySkin();
    } else {
        button = new ColorButton(parent);
        button->showState = true;
        button->setBordered(false);
        if (!image.isNull())
            button->setImage(image, true);
        if (onCollect)
            QObject::connect(button, &QAbstractButton::clicked, button, [onCollect = std::move(onCollect)] { onCollect(); });
    }
    const Theme& theme = Theme::current();
    button->setNormalColor(toQColor(theme.Label));
    ButtonStateValues<QColor> fills = button->fillColors();
    fills.active = toQColor(theme.PrimaryDim);
    fills.pressed = toQColor(theme.Interface);
    button->setFillColors(fills);
    button->setStatus(isCollected ? ButtonStatus::active : ButtonStatus::normal);
    return button;
}

} // namespace glyphora
