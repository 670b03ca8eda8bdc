#pragma once
// The print options shown in a tab of the print dialog: font size, tracking
// and the three display switches that matter on paper (automatic size, grid,
// metrics), made from the display settings being printed. Every change is
// announced to the subscribers after the value is stored, so they read the
// new values. Main thread only.
//
// The options are the preview's display option bits (preview/DisplayOptions);
// this floor sits below preview, so it knows only the three bits it edits.

#include "foundation/SimpleNotifier.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphora {

class PrintPanelModel {
public:
    static constexpr std::int64_t metricsBit = 0x4;
    static constexpr std::int64_t autoSizeBit = 0x100;
    static constexpr std::int64_t gridBit = 0x200;

    // From the printed settings: their option bits, point size and tracking.
    PrintPanelModel(std::int64_t options, double pointSize, double tracking);

    float fontSize() const { return fontSize_; }
    float tracking() const { return tracking_; }
    bool autoSize() const { return autoSize_; }
    bool grid() const { return grid_; }
    bool metrics() const { return metrics_; }
    std::int64_t baseOptions() const { return baseOptions_; }

    // Each setter stores the value and announces a change when it differs.
    void setFontSize(float value);
    void setTracking(float value);
    void setAutoSize(bool value);
    void setGrid(bool value);
    void setMetrics(bool value);

    // The base options with the three bits taken from the switches.
    std::int64_t displayOptions() const;

    [[nodiscard]] SimpleNotifier<Void>::SubscriptionPtr subscribe(Subscription<Void>::Handler handler);

    // The labels, localised; the auto-size and metrics labels are the View
    // menu's titles of those options.
    static std::string fontSizeLabel();
    static std::string trackingLabel();
    static std::string displayLabel();
    static std::string gridLabel();
    static std::string autoSizeLabel();
    static std::string metricsLabel();

private:
    template <typename T>
    void change(T& field, T value);

    float fontSize_;
    float tracking_;
    bool autoSize_;
    bool grid_;
    bool metrics_;
    std::int64_t baseOptions_;
    SimpleNotifier<Void> changes_;
};

// One line of the print dialog's summary.
struct PrintSummaryItem {
    std::string name;
    std::string description;
    friend bool operator==(const PrintSummaryItem&, const PrintSummaryItem&) = default;
};

// The font size and the tracking as whole numbers (truncated toward zero),
// then, only when the display options are not 0, the switches that are on
// joined by the list separator ("" when none of the three is on). Names lose
// the colons and spaces at their ends ("Font Size:" → "Font Size").
std::vector<PrintSummaryItem> printSummaryItems(const PrintPanelModel& model);

// A value truncated toward zero, in decimal; "" for a value that is not a
// finite number or lies beyond a 64-bit whole number.
std::string truncatedDecimal(double value);

} // namespace glyphora
