#include "ui/panels/qt/PreviewColorPanel.h"

#include "ui/theme/qt/ColorResolution.h"
#include "ui/panels/qt/PreviewColorChooser.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowHelpers.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QApplication>
#include <QColorDialog>
#include <QScreen>
#include <QVBoxLayout>

namespace glyphora {

namespace {

std::optional<QColor> toOptionalQColor(const std::optional<SRGBColor>& color)
{
    if (!color)
        return std::nullopt;
    return toQColor(*color);
}

} // namespace

PreviewColorPanel::PreviewColorPanel(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(uiText("color.panel.title", "Colors", "Title of the colour panel"));
    dialog_ = new QColorDialog(this);
    // Inside our window, not a window of its own.
    dialog_->setWindowFlags(Qt::Widget);
    dialog_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    dialog_->setOption(QColorDialog::ShowAlphaChannel, false);
    chooser_ = new PreviewColorChooser(this);
    chooser_->setFixedHeight(100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dialog_);
    layout->addWidget(chooser_);
    // Escape closes the panel, as Alt+F4 does; the embedded dialog would
    // only hide itself and leave the panel empty.
    closeOnEscape(*this);
    closeOnEscapeFrom(*dialog_);

    connect(dialog_, &QColorDialog::currentColorChanged, this, [this] {
        if (settingColor_)
            return;
        if (auto manager = manager_.lock())
            manager->didChangeColor();
    });
}

PreviewColorPanel::~PreviewColorPanel() = default;

void PreviewColorPanel::attach(const std::shared_ptr<ColorManager>& manager)
{
    manager_ = manager;
    modelSubscription_ = manager->model().changes().subscribe([this](const Void&) { showModel(); });
    chooser_->setOnSelect([this](bool foreground) {
        if (auto strong = manager_.lock())
            strong->model().setTargetingForeground(foreground);
    });
    chooser_->setOnReset([this] {
        auto strong = manager_.lock();
        if (strong && strong->model().onReset)
            strong->model().onReset();
    });
    showModel();
}

void PreviewColorPanel::showModel()
{
    auto manager = manager_.lock();
    if (!manager)
        return;
    const PreviewColorModel& model = manager->model();
    chooser_->setColors(toOptionalQColor(model.foreground()), toOptionalQColor(model.background()));
    chooser_->setForegroundSelected(model.isTargetingForeground());
}

bool PreviewColorPanel::isVisible() const
{
    return QWidget::isVisible();
}

bool PreviewColorPanel::anotherPanelIsKey() const
{
    const QWidget* active = QApplication::activeWindow();
    return active && active != window() && active->windowType() == Qt::Tool;
}

std::string PreviewColorPanel::keyWindowDescription() const
{
    const QWidget* active = QApplication::activeWindow();
    if (!active)
        return {};
    std::string description = active->metaObject()->className();
    if (const QWidget* focus = QApplication::focusWidget())
        description += std::string(" ") + focus->metaObject()->className();
    return description;
}

SRGBColor PreviewColorPanel::color() const
{
    return toSRGB(dialog_->currentColor());
}

void PreviewColorPanel::setColor(const SRGBColor& color)
{
    settingColor_ = true;
    dialog_->setCurrentColor(toQColor(color));
    settingColor_ = false;
}

void PreviewColorPanel::show(bool makeKeyAndCentre)
{
    if (!QWidget::isVisible()) {
        // Placed before it maps: the first time over the main window, as a
        // dialog opens, later where it was, on the area. Left to the window
        // system it opened at the screen's corner.
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        windowplacer::fitInside(*this);
        if (windowplacer::wasPlaced(*this))
            windowplacer::place(*this, false);
        else
            windowplacer::centreOverOwner(*this);
    }
    QWidget::show();
    // In front with the keyboard, so that Escape closes it at once.
    raise();
    activateWindow();
    if (!makeKeyAndCentre)
        return;
    // Centred on the main window's screen with its title bar and frame, and
    // no larger than that screen's available area.
    windowplacer::fitInside(*this);
    windowplacer::place(*this, true);
}

void PreviewColorPanel::close()
{
    hide();
}

} // namespace glyphora
