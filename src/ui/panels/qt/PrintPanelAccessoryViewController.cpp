#include "ui/panels/qt/PrintPanelAccessoryViewController.h"

#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace glyphora {

namespace {

// A number in the locale's plain form: the fraction typed is kept (12.25
// stays 12.25) and no trailing zeros show.
class NumberField final : public QDoubleSpinBox {
public:
    QString textFromValue(double value) const override
    {
        QString text = locale().toString(value, 'f', decimals());
        const QChar point = locale().decimalPoint().front();
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(point))
                text.chop(1);
        }
        return text;
    }
};

// The fields take any value in their range; a value typed beyond it becomes
// the nearest end.
QDoubleSpinBox* numberField(double minimum, double maximum, double value)
{
    auto* field = new NumberField;
    field->setRange(minimum, maximum);
    field->setDecimals(3);
    field->setMinimumWidth(160);
    field->setAlignment(Qt::AlignRight);
    field->setKeyboardTracking(false);
    const QSignalBlocker quiet(field);
    field->setValue(value);
    return field;
}

// The field and, beside it, the range it takes ("8 ... 200") in small
// secondary text.
QWidget* withRangeHint(QDoubleSpinBox* field)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    auto* hint = new QLabel(QStringLiteral("%1 ... %2").arg(field->minimum(), 0, 'f', 0).arg(field->maximum(), 0, 'f', 0));
    hint->setObjectName(QStringLiteral("rangeHint"));
    hint->setForegroundRole(QPalette::PlaceholderText);
    QFont small = hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    hint->setFont(small);
    hint->setFixedWidth(100);
    layout->addWidget(hint, 0, Qt::AlignVCenter | Qt::AlignLeading);
    return row;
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
    form->addRow(toQString(PrintPanelModel::fontSizeLabel()), withRangeHint(fontSize_));
    form->addRow(toQString(PrintPanelModel::trackingLabel()), withRangeHint(tracking_));
    // The switches stand under the fields without a caption of their own.
    auto* switches = new QVBoxLayout;
    for (QCheckBox* box : {autoSize_, grid_, metrics_})
        switches->addWidget(box, 0, Qt::AlignLeading);
    form->addRow(switches);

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
