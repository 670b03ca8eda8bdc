#include "ui/qt/PrintPanelAccessoryViewController.h"

#include "ui/qt/QtConversions.h"
#include "ui/qt/UiText.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPrintDialog>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace glyphora {

namespace {

// The fields take any value in their range; a value typed beyond it becomes
// the nearest end.
QDoubleSpinBox* numberField(double minimum, double maximum, double value)
{
    auto* field = new QDoubleSpinBox;
    field->setRange(minimum, maximum);
    field->setDecimals(1);
    field->setKeyboardTracking(false);
    const QSignalBlocker quiet(field);
    field->setValue(value);
    return field;
}

QCheckBox* switchBox(const std::string& title, bool on)
{
    auto* box = new QCheckBox(toQString(title));
    box->setChecked(on);
    return box;
}

} // namespace

PrintPanelAccessoryViewController::PrintPanelAccessoryViewController(std::int64_t options, double pointSize,
                                                                     double tracking, QWidget* parent)
    : QWidget(parent),
      model_(options, pointSize, tracking),
      fontSize_(numberField(8, 200, model_.fontSize())),
      tracking_(numberField(-100, 300, model_.tracking())),
      autoSize_(switchBox(PrintPanelModel::autoSizeLabel(), model_.autoSize())),
      grid_(switchBox(PrintPanelModel::gridLabel(), model_.grid())),
      metrics_(switchBox(PrintPanelModel::metricsLabel(), model_.metrics()))
{
    setWindowTitle(uiText("print.options", "Font Options", "Print dialog: title of the tab with the font options"));
    auto* form = new QFormLayout(this);
    form->addRow(toQString(PrintPanelModel::fontSizeLabel()), fontSize_);
    form->addRow(toQString(PrintPanelModel::trackingLabel()), tracking_);
    auto* switches = new QVBoxLayout;
    switches->addWidget(autoSize_);
    switches->addWidget(grid_);
    switches->addWidget(metrics_);
    form->addRow(toQString(PrintPanelModel::displayLabel()), switches);

    connect(fontSize_, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { model_.setFontSize(static_cast<float>(value)); });
    connect(tracking_, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { model_.setTracking(static_cast<float>(value)); });
    connect(autoSize_, &QCheckBox::toggled, this, [this](bool on) { model_.setAutoSize(on); });
    connect(grid_, &QCheckBox::toggled, this, [this](bool on) { model_.setGrid(on); });
    connect(metrics_, &QCheckBox::toggled, this, [this](bool on) { model_.setMetrics(on); });

    // The subscription dies with this widget, before the model it observes.
    modelSub_ = model_.subscribe([this](const Void&) { modelChanged(); });
}

void PrintPanelAccessoryViewController::modelChanged()
{
    if (delegate)
        delegate->printPanelDidChange(model_.displayOptions(), model_.fontSize(), model_.tracking());
    emit previewChanged();
}

void PrintPanelAccessoryViewController::addTo(QPrintDialog& dialog)
{
    dialog.setOptionTabs({this});
}

} // namespace glyphora
