#pragma once
// The arithmetic of the column manager, apart from any table: the four
// auto-size modes and which one is in force, the share of space a shown
// column gets, fitting columns into a width, fitting one column to its
// content, and the width the visible columns need.

#include "foundation/Preferences.h"
#include "lists/FontTableColumn.h"

#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

// How a table sizes its columns.
enum class AutoSize : std::uint8_t {
    none,            // columns keep their widths
    fitParentSoft,   // fit into the table after a column is shown or hidden and after the mode switches
    fitParentForced, // the same, and after every reload
    fitContent,      // every visible column as wide as its content, at the same moments and after every reload
};

// Whether the table's columns follow its width (uniform autoresizing): every
// mode but none.
constexpr bool autoresizesColumns(AutoSize mode) noexcept
{
    return mode != AutoSize::none;
}

// A fixed mode, or one chosen by a Bool preference (`on` while it is true).
// The key must outlive the configuration (preference keys are static).
struct AutoSizeConfig {
    AutoSize on = AutoSize::none;
    AutoSize off = AutoSize::none;
    const Preferences::Key<bool>* key = nullptr;

    static AutoSizeConfig always(AutoSize mode) { return {mode, mode, nullptr}; }
    static AutoSizeConfig configurable(AutoSize on, AutoSize off, const Preferences::Key<bool>& key)
    {
        return {on, off, &key};
    }
    bool isConfigurable() const { return key != nullptr; }
    // The mode in force, read from the preference on every call.
    AutoSize effective(const Preferences& prefs) const { return key && !prefs.boolValue(*key) ? off : on; }
};

// A visible column that follows the table's width, as it stands.
struct SharedColumn {
    std::optional<FontTableColumn> kind; // none for a column that is no kind
    double width = 0;
};

// The width a column of `shown` gets when it is shown among `visible` (the
// visible autoresizing columns, the shown one included): the total of their
// widths in the proportion of its kind's default width to the sum of the
// defaults of those that are kinds. Its own width when there are no defaults.
double sharedWidth(FontTableColumn shown, const std::vector<SharedColumn>& visible, double currentWidth);

// One column of a table to fit into a width.
struct FitColumn {
    double width = 0;
    double minWidth = 0;
    double maxWidth = 0;
    bool visible = true;
    bool autoresizing = true;
};

// The widths after fitting the visible columns into `available` points:
// the difference is spread over the visible autoresizing columns in
// proportion to their widths, within their bounds, until it is used up or
// every such column is at a bound. Other columns keep their widths.
std::vector<double> sizeColumnsToFit(const std::vector<FitColumn>& columns, double available);

// Fitting one column to its content: rows are measured in order (a row
// without a measure is skipped), each as its fitting width rounded up to a
// whole point plus 6, until the width reaches the maximum. The result is the
// widest of the minimum and the rows, at most the maximum; `measured` counts
// the rows that were measured. A column whose bounds are equal is not measured.
struct ContentFit {
    double width = 0;
    int measured = 0;
};
ContentFit fitToContent(double minWidth, double maxWidth, int rowCount,
                        const std::function<std::optional<double>(int row)>& fittingWidth);

// The width the visible columns need: each autoresizing column at its
// minimum, every other at its width, each with the spacing, and the margin
// on both sides.
struct ContentColumn {
    bool visible = true;
    bool autoresizing = true;
    double minWidth = 0;
    double width = 0;
};
double contentWidth(const std::vector<ContentColumn>& columns, double spacing, double margin);

} // namespace glyphora
