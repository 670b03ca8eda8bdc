#include "ui/panels/PrintPanelModel.h"

#include "foundation/Localization.h"

#include <cmath>

namespace glyphora {

PrintPanelModel::PrintPanelModel(std::int64_t options, double pointSize, double tracking)
    : fontSize_(static_cast<float>(pointSize)),
      tracking_(static_cast<float>(tracking)),
      autoSize_((options & autoSizeBit) != 0),
      grid_((options & gridBit) != 0),
      metrics_((options & metricsBit) != 0),
      baseOptions_(options)
{
}

template <typename T>
void PrintPanelModel::change(T& field, T value)
{
    // NaN never equals itself: storing it again still counts as no change.
    if (field == value || (field != field && value != value))
        return;
    field = value;
    changes_.notify();
}

void PrintPanelModel::setFontSize(float value) { change(fontSize_, value); }
void PrintPanelModel::setTracking(float value) { change(tracking_, value); }
void PrintPanelModel::setAutoSize(bool value) { change(autoSize_, value); }
void PrintPanelModel::setGrid(bool value) { change(grid_, value); }
void PrintPanelModel::setMetrics(bool value) { change(metrics_, value); }

std::int64_t PrintPanelModel::displayOptions() const
{
    std::int64_t options = baseOptions_ & ~(autoSizeBit | gridBit | metricsBit);
    if (autoSize_)
        options |= autoSizeBit;
    if (grid_)
        options |= gridBit;
    if (metrics_)
        options |= metricsBit;
    return options;
}

SimpleNotifier<Void>::SubscriptionPtr PrintPanelModel::subscribe(Subscription<Void>::Handler handler)
{
    return changes_.subscribe(std::move(handler));
}

std::string PrintPanelModel::fontSizeLabel() { return tr("print.fontSize", "Font Size:", "Print panel: font size"); }
std::string PrintPanelModel::trackingLabel() { return tr("print.tracking", "Tracking:", "Print panel: tracking"); }
std::string PrintPanelModel::displayLabel()
{
    return tr("print.display", "Display Options:", "Print panel: display options");
}
std::string PrintPanelModel::gridLabel() { return tr("print.grid", "Grid", "Print panel: grid"); }
std::string PrintPanelModel::autoSizeLabel()
{
    return tr("view.autosize", "Auto Size", "View menu item: the sample's size is adapted to the cell");
}
std::string PrintPanelModel::metricsLabel()
{
    return tr("view.metrics", "Metrics", "View menu item: metric guide lines are drawn");
}

std::string truncatedDecimal(double value)
{
    const double whole = std::trunc(value);
    // 2^63 itself is already out of range.
    if (!std::isfinite(whole) || whole >= 0x1p63 || whole < -0x1p63)
        return {};
    return std::to_string(static_cast<std::int64_t>(whole));
}

namespace {

std::string trimmedName(const std::string& name)
{
    const auto first = name.find_first_not_of(": ");
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(": ") - first + 1);
}

} // namespace

std::vector<PrintSummaryItem> printSummaryItems(const PrintPanelModel& model)
{
    std::vector<PrintSummaryItem> items{
        {trimmedName(PrintPanelModel::fontSizeLabel()), truncatedDecimal(model.fontSize())},
        {trimmedName(PrintPanelModel::trackingLabel()), truncatedDecimal(model.tracking())},
    };
    const std::int64_t options = model.displayOptions();
    if (options == 0)
        return items;
    std::vector<std::string> labels;
    if (options & PrintPanelModel::autoSizeBit)
        labels.push_back(PrintPanelModel::autoSizeLabel());
    if (options & PrintPanelModel::gridBit)
        labels.push_back(PrintPanelModel::gridLabel());
    if (options & PrintPanelModel::metricsBit)
        labels.push_back(PrintPanelModel::metricsLabel());
    const std::string separator = tr("list.separator", ", ",
                                     "Generic comma used for separating items in a list. For example: red, green, "
                                     "blue. Should include spacing if used, e.g. comma + space.");
    std::string joined;
    for (std::size_t i = 0; i < labels.size(); ++i)
        joined += (i == 0 ? "" : separator) + labels[i];
    items.push_back({trimmedName(PrintPanelModel::displayLabel()), joined});
    return items;
}

} // namespace glyphora
