#include "window/FontTableColumn.h"

#include "library/Ordering.h"

#include <array>

namespace glyphora {

namespace {

constexpr std::array<FontTableColumn, 17> kinds = {
    FontTableColumn::activation,   FontTableColumn::name,         FontTableColumn::postScriptName,
    FontTableColumn::fontVariant,  FontTableColumn::weight,       FontTableColumn::family,
    FontTableColumn::manufacturer, FontTableColumn::designer,     FontTableColumn::fontType,
    FontTableColumn::version,      FontTableColumn::location,     FontTableColumn::file,
    FontTableColumn::path,         FontTableColumn::imported,     FontTableColumn::lastActivated,
    FontTableColumn::notes,        FontTableColumn::quickCollection,
};

static_assert(static_cast<Ordering::Key>(FontTableColumn::quickCollection) == Ordering::Key::quickCollection &&
                  static_cast<Ordering::Key>(FontTableColumn::activation) == Ordering::Key::activation,
              "the column kinds are the first sort keys");

struct Geometry {
    double width;
    double minWidth;
    double maxWidth;
    ColumnResizing resizing;
    const char* headerImage;
};

// The two icon columns hold one small image each and keep their width;
// the text columns follow the table's width and the user's drags, within
// bounds that keep a few characters readable and a column from swallowing
// the table. The kind column has an image in its header but a text in its
// cells: its minimum holds the longest kind, "PostScript Type 1", whole in
// the interface font, as a cut kind ("T…", "O…") tells nothing apart.
Geometry geometry(FontTableColumn kind)
{
    constexpr ColumnResizing text = ColumnResizing::both;
    switch (kind) {
    case FontTableColumn::activation: return {30, 30, 30, ColumnResizing::none, "bulletMiniOpenTemplate"};
    case FontTableColumn::name: return {200, 100, 2000, text, ""};
    case FontTableColumn::postScriptName: return {200, 80, 2000, text, ""};
    case FontTableColumn::fontVariant: return {100, 60, 600, text, ""};
    case FontTableColumn::weight: return {80, 50, 200, text, ""};
    case FontTableColumn::family: return {160, 60, 1000, text, ""};
    case FontTableColumn::manufacturer: return {140, 60, 1000, text, ""};
    case FontTableColumn::designer: return {140, 60, 1000, text, ""};
    case FontTableColumn::fontType: return {130, 124, 300, text, "kindMixedTemplate"};
    case FontTableColumn::version: return {80, 50, 400, text, ""};
    case FontTableColumn::location: return {140, 60, 1000, text, ""};
    case FontTableColumn::file: return {160, 60, 1000, text, ""};
    case FontTableColumn::path: return {240, 80, 2000, text, ""};
    case FontTableColumn::imported: return {110, 80, 250, text, ""};
    case FontTableColumn::lastActivated: return {110, 80, 250, text, ""};
    case FontTableColumn::notes: return {200, 60, 2000, text, ""};
    case FontTableColumn::quickCollection: return {30, 30, 30, ColumnResizing::none, "collectionMiniTemplate"};
    }
    return {100, 50, 1000, text, ""};
}

} // namespace

std::span<const FontTableColumn> allFontTableColumns() noexcept
{
    return kinds;
}

std::string_view rawValue(FontTableColumn kind) noexcept
{
    // The first 17 sort keys are the column kinds, in the same order and
    // with the same names.
    return Ordering::rawValue(static_cast<Ordering::Key>(kind));
}

std::optional<FontTableColumn> fontTableColumnFromRawValue(std::string_view text) noexcept
{
    for (FontTableColumn kind : kinds) {
        if (rawValue(kind) == text)
            return kind;
    }
    return std::nullopt;
}

std::string columnTitle(FontTableColumn kind)
{
    return Ordering::menuTitle(static_cast<Ordering::Key>(kind));
}

FontTableColumnDefaults makeTableColumn(FontTableColumn kind)
{
    const Geometry g = geometry(kind);
    FontTableColumnDefaults column;
    column.kind = kind;
    column.identifier = std::string(rawValue(kind));
    column.title = columnTitle(kind);
    column.headerToolTip = column.title;
    column.headerImage = g.headerImage;
    column.width = g.width;
    column.minWidth = g.minWidth;
    column.maxWidth = g.maxWidth;
    column.resizing = g.resizing;
    return column;
}

} // namespace glyphora
