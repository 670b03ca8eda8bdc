#include "window/qt/PreviewOptionsController.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/Preferences.h"
#include "ui/theme/ImageResource.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/alerts/qt/ModalController.h"
#include "ui/controls/qt/Switcher.h"
#include "ui/controls/qt/TextField.h"
#include "ui/base/qt/UiText.h"
#include "window/PreviewOptions.h"
#include "window/ToolsController.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace glyphora {

namespace {

QImage panelImage(const char* name) { return ImageResourceCache::shared().resource(ImageResource{name}).base; }

QString panelToolTip(const previewoptions::ButtonSpec& spec)
{
    return uiText(spec.toolTipKey, spec.toolTip, spec.toolTipComment);
}

Switcher* panelSwitcher(SwitcherRules rules)
{
    auto* switcher = new Switcher;
    switcher->setBordered(false);
    switcher->rules = rules;
    return switcher;
}

} // namespace

PreviewOptionsController::PreviewOptionsController(PreviewOptionsDelegate* delegate, Preferences& prefs,
                                                   QWidget* parent)
    : QWidget(parent), delegate_(delegate), prefs_(prefs), input_(new PreviewInputController),
      alignment_(panelSwitcher({false, false, false})), display_(panelSwitcher({true, true, false})),
      features_(panelSwitcher({true, true, false})), color_(new ColorButton)
{
    input_->delegate = this;
    for (const auto& button : previewoptions::alignmentButtons())
        alignment_->addButton({}, panelImage(button.spec.image), panelToolTip(button.spec), int(button.alignment));
    for (const auto& button : previewoptions::displayButtons())
        display_->addButton({}, panelImage(button.spec.image), panelToolTip(button.spec),
                            QVariant::fromValue<qint64>(button.option));
    for (const auto& button : previewoptions::featureButtons())
        features_->addButton({}, panelImage(button.spec.image), panelToolTip(button.spec), QString::fromLatin1(button.tag));
    color_->setImage(panelImage(previewoptions::colorButton().image), false);
    // Pressed, the wheel shows through the theme's Primary at 0.3 of its alpha.
    QColor pressedTint = toQColor(Theme::current().Primary);
    pressedTint.setAlphaF(pressedTint.alphaF() * 0.3f);
    ButtonStateValues<QImage> colorImages;
    colorImages.pressed =
        ImageResourceCache::shared().image(ImageResource{previewoptions::colorButton().image}, pressedTint);
    color_->setImages(colorImages);
    color_->setToolTip(panelToolTip(previewoptions::colorButton()));
    color_->setBordered(false);
    color_->showState = false;

    alignment_->onAction = [this] { changedAlignment(); };
    display_->onAction = [this] { changedDisplayOptions(); };
    features_->onAction = [this] { changedFeature(); };
    connect(color_, &QAbstractButton::clicked, this, [this] { showPreviewColors(); });

    // The field across the top, 16 from the edges and 44 high; the row of
    // controls 8 under it and 8 above the bottom, 16 apart.
    input_->setFixedHeight(44);
    input_->setMinimumWidth(200);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(alignment_);
    row->addWidget(display_);
    row->addWidget(features_);
    row->addWidget(color_);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->setSpacing(8);
    layout->addWidget(input_);
    layout->addLayout(row);
    // The field's wish: 600 wide, as room allows.
    resize(std::max(600 + 32, layout->sizeHint().width()), layout->sizeHint().height());
}

PreviewOptionsController::~PreviewOptionsController() = default;

void PreviewOptionsController::update(const DisplayConfig& config)
{
    input_->setCurrentContent(config.content);

    if (const auto index = previewoptions::alignmentIndex(config.alignment))
        alignment_->select(long(*index), true);

    const previewoptions::DisplaySelection selection = previewoptions::displaySelection(config.options);
    for (std::size_t index : selection.selected)
        display_->select(long(index), true);
    for (std::int64_t value : selection.unshown)
        Support::logger().warning({"Could not select button with value", value});

    const auto& featureButtons = previewoptions::featureButtons();
    for (std::size_t i = 0; i < featureButtons.size(); ++i)
        if (previewoptions::featureSelected(featureButtons[i], config.features))
            features_->select(long(i), true);
}

void PreviewOptionsController::changedAlignment()
{
    if (!delegate_)
        return;
    const auto selected = alignment_->selectedIndices();
    if (selected.empty())
        return;
    delegate_->setPreviewAlignment(previewoptions::alignmentButtons()[selected.front()].alignment);
}

void PreviewOptionsController::changedDisplayOptions()
{
    ToolsController* tools = delegate_ ? delegate_->previewTools() : nullptr;
    if (!tools)
        return;
    std::int64_t selected = 0;
    for (std::size_t index : display_->selectedIndices())
        selected |= previewoptions::displayButtons()[index].option;
    const DisplayOptions options = previewoptions::changedDisplayOptions(tools->displayConfig().options, selected);
    prefs_.set(options.rawValue, Preferences::displayOptions());
    tools->setOptions(options);
}

void PreviewOptionsController::changedFeature()
{
    ToolsController* tools = delegate_ ? delegate_->previewTools() : nullptr;
    if (!tools)
        return;
    const auto& buttons = previewoptions::featureButtons();
    const auto selected = features_->selectedIndices();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool on = std::find(selected.begin(), selected.end(), i) != selected.end();
        tools->toggleFeature(previewoptions::featureOf(buttons[i]), on);
    }
}

void PreviewOptionsController::showPreviewColors()
{
    if (!delegate_)
        return;
    delegate_->showPreviewColors();
    if (ModalController* modal = delegate_->previewModal())
        modal->hide();
}

void PreviewOptionsController::previewContentChanged(const DisplayContent& content)
{
    if (ToolsController* tools = delegate_ ? delegate_->previewTools() : nullptr)
        tools->setContent(content);
}

void PreviewOptionsController::previewEditingEnded()
{
    if (ModalController* modal = delegate_ ? delegate_->previewModal() : nullptr)
        modal->hide();
}

} // namespace glyphora
