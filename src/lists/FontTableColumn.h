#pragma once
// The column kinds of the font lists, one row each: the column each
// starts with (widths, header image), whether it starts hidden in each list,
// and what its cells show. The kind's title and raw value are its sort key's
// (library/ListKeys).
// A kind's raw value (its case name) is the identifier of its table column
// and its stored form in the column layout preference; a text that is no
// kind's raw value makes no kind. The views build their header sections from
// makeTableColumn(); every call hands out a fresh set of defaults.

#include "library/OutlineRepo.h"
#include "library/Ordering.h"
#include "lists/TableViewBuilder.h"
#include "ui/theme/ImageResource.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace glyphora {

// A column kind is a sort key that has a column here: every column sorts
// the list by its key. The kinds are the keys with a row in the column
// table, in its order (the canonical order of a layout); `random` is no kind.
using FontTableColumn = Ordering::Key;

// How a column's width may change: with the table's width (autoresizing,
// as the fit modes resize the table) and by the user dragging its edge.
enum class ColumnResizing : std::uint8_t {
    none = 0,
    autoresizing = 1,
    userResizing = 2,
    both = autoresizing | userResizing,
};

constexpr bool contains(ColumnResizing mask, ColumnResizing flag) noexcept
{
    return (static_cast<std::uint8_t>(mask) & static_cast<std::uint8_t>(flag)) != 0;
}

// A kind's column as a new table makes it, widths in points.
struct FontTableColumnDefaults {
    FontTableColumn kind = FontTableColumn::name;
    // The column's identifier: the kind's raw value.
    std::string identifier;
    // Shown in the header and in the column menu.
    std::string title;
    std::string headerToolTip;
    // The asset name of the header's template image, empty when the header
    // shows its title alone.
    std::string headerImage;
    double width = 0;
    double minWidth = 0;
    double maxWidth = 0;
    ColumnResizing resizing = ColumnResizing::none;
    bool hidden = false;

    bool operator==(const FontTableColumnDefaults&) const = default;
};

// The kinds in the column table's order.
std::span<const FontTableColumn> allFontTableColumns() noexcept;

// The font lists that show the columns, each with its own default layout.
enum class FontTableList : std::uint8_t { overview, detailStyles };

// Whether a kind starts hidden in a list whose stored layout says nothing of it.
bool hiddenByDefault(FontTableColumn kind, FontTableList list);
// The kinds that start hidden in that list.
std::set<FontTableColumn> hiddenColumns(FontTableList list);

// What a font row's cell shows is made from.
struct FontTableCellSource {
    const OutlineRepo::Item& item;
    const TableViewBuilder& builder;
    // The font's file path; none without a file. Read on the first request.
    std::function<std::optional<std::string>()> filePath;
    // The text shown for a file's path ("home › me › Fonts › Sans.otf"), as
    // the table's path formatter gives it; none: the path itself.
    std::function<std::string(const std::string&)> pathText = nullptr;
};

// Whether the kind's cells show a badge that the delegate paints (activation,
// Quick Collection) rather than a text.
bool showsBadge(FontTableColumn kind);
// The text of a font row's cell in the kind's column; empty for a badge column.
TableCellText cellText(FontTableColumn kind, const FontTableCellSource& source);

// The kind icon of a row: the icon of the one format its fonts share (in the
// theme's darkness), or the mixed icon when they have several or none. Two
// WOFF versions, or OpenType with either outline, are different formats.
const ImageResource& rowKindIcon(std::span<const ManagedFont> fonts, bool isDark);
// The icon a font row's cell shows before its text, untinted; none for a
// kind whose cells show no icon. Only the kind column has one.
std::optional<ImageResource> cellIcon(FontTableColumn kind, const OutlineRepo::Item& item, bool isDark);

// The case name: "activation", "postScriptName", ...
std::string_view rawValue(FontTableColumn kind) noexcept;
// The kind whose raw value is exactly `text`; none for any other text.
std::optional<FontTableColumn> fontTableColumnFromRawValue(std::string_view text) noexcept;

// The localised title (the title of the kind's sort key in the menus).
std::string columnTitle(FontTableColumn kind);

// A new column of the kind with its defaults, visible.
FontTableColumnDefaults makeTableColumn(FontTableColumn kind);

} // namespace glyphora
