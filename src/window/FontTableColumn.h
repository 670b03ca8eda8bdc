#pragma once
// The 17 column kinds of the font lists and the column each starts with.
// A kind's raw value (its case name) is the identifier of its table column
// and its stored form in the column layout preference; a text that is no
// kind's raw value makes no kind. The views build their header sections from
// makeTableColumn(); every call hands out a fresh set of defaults.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glyphora {

// In declaration order, which is also the canonical order of a layout.
enum class FontTableColumn : std::uint8_t {
    activation,
    name,
    postScriptName,
    fontVariant,
    weight,
    family,
    manufacturer,
    designer,
    fontType,
    version,
    location,
    file,
    path,
    imported,
    lastActivated,
    notes,
    quickCollection,
};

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

// The 17 kinds in declaration order.
std::span<const FontTableColumn> allFontTableColumns() noexcept;

// The case name: "activation", "postScriptName", ...
std::string_view rawValue(FontTableColumn kind) noexcept;
// The kind whose raw value is exactly `text`; none for any other text.
std::optional<FontTableColumn> fontTableColumnFromRawValue(std::string_view text) noexcept;

// The localised title (the title of the kind's sort key in the menus).
std::string columnTitle(FontTableColumn kind);

// A new column of the kind with its defaults, visible.
FontTableColumnDefaults makeTableColumn(FontTableColumn kind);

} // namespace glyphora
