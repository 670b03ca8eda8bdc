#include "lists/FontTableColumn.h"

#include "library/ListKeys.h"
#include "library/StyleGroups.h"
#include "ui/theme/FontKindIcon.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace glyphora {

namespace {

using Variant = TableCellText::Variant;
using Source = FontTableCellSource;

std::vector<std::string> present(const std::optional<std::string>& value)
{
    if (!value || value->empty())
        return {};
    return {*value};
}

TableCellText plainCell(const std::optional<std::string>& text, Variant variant = Variant::regular)
{
    TableCellText cell;
    if (!text || text->empty()) {
        cell.text = std::string(TableViewBuilder::empty);
        return cell;
    }
    cell.text = *text;
    cell.variant = variant;
    return cell;
}

struct ColumnRow {
    FontTableColumn kind;
    double width;
    double minWidth;
    double maxWidth;
    ColumnResizing resizing;
    // The asset name of the header's template image; "" shows the title.
    const char* headerImage;
    bool hiddenInOverview;
    bool hiddenInDetailStyles;
    // Null for the badge columns, whose cells the delegate paints.
    TableCellText (*cellText)(const Source&);
};

constexpr ColumnResizing text = ColumnResizing::both;
constexpr ColumnResizing fixed = ColumnResizing::none;
constexpr auto badge = nullptr;

// The two icon columns hold one small image each and keep their width;
// the text columns follow the table's width and the user's drags, within
// bounds that keep a few characters readable and a column from swallowing
// the table. The kind column's cells show the format's icon and the kind's
// name after it: its minimum holds the icon and the longest kind,
// "PostScript Type 1", whole in the interface font, as a cut kind ("T…",
// "O…") tells nothing apart.
// clang-format off
const ColumnRow rows[] = {
    {FontTableColumn::activation, 30, 30, 30, fixed, "bulletMiniOpenTemplate", false, false, badge},
    {FontTableColumn::name, 200, 100, 2000, text, "", false, true,
     [](const Source& s) { return plainCell(s.item.managed.localizedDisplayName.value_or(s.item.managed.displayName)); }},
    {FontTableColumn::postScriptName, 200, 80, 2000, text, "", true, true,
     [](const Source& s) { return s.builder.namesCell({s.item.managed.name}, std::nullopt, true); }},
    {FontTableColumn::fontVariant, 100, 60, 600, text, "", false, false,
     [](const Source& s) {
         const ManagedFont& f = s.item.managed;
         return plainCell(f.localizedSubFamilyName ? f.localizedSubFamilyName : f.subFamilyName);
     }},
    {FontTableColumn::weight, 80, 50, 200, text, "", false, false,
     [](const Source& s) { return s.builder.rangeCell({s.item.managed.weight}); }},
    {FontTableColumn::family, 160, 60, 1000, text, "", true, true,
     [](const Source& s) { return s.builder.listCell(present(s.item.managed.familyName), Variant::value, false, true); }},
    {FontTableColumn::manufacturer, 140, 60, 1000, text, "", false, false,
     [](const Source& s) { return s.builder.listCell(present(s.item.managed.manufacturer), Variant::value, false, false); }},
    {FontTableColumn::designer, 140, 60, 1000, text, "", true, true,
     [](const Source& s) { return s.builder.listCell(present(s.item.managed.designer), Variant::value, false, false); }},
    {FontTableColumn::fontType, 160, 153, 330, text, "kindMixedTemplate", false, false,
     [](const Source& s) { return plainCell(StyleGroups::formatName(StyleGroups::formatRank(s.item.managed))); }},
    {FontTableColumn::version, 80, 50, 400, text, "", false, false,
     [](const Source& s) {
         return s.builder.listCell(present(s.item.managed.displayVersion()), Variant::techValue, false, false);
     }},
    {FontTableColumn::location, 140, 60, 1000, text, "", false, false,
     [](const Source& s) { return plainCell(s.item.sourceTag.displayName()); }},
    {FontTableColumn::file, 160, 60, 1000, text, "", false, false,
     [](const Source& s) {
         const auto path = s.filePath();
         if (!path)
             return plainCell(std::nullopt);
         return s.builder.namesCell({std::filesystem::path(*path).filename().string()}, std::nullopt, true);
     }},
    {FontTableColumn::path, 240, 80, 2000, text, "", true, true,
     [](const Source& s) {
         const auto path = s.filePath();
         if (!path)
             return plainCell(std::nullopt, Variant::techValue);
         return plainCell(s.pathText ? s.pathText(*path) : *path, Variant::techValue);
     }},
    {FontTableColumn::imported, 110, 80, 250, text, "", false, true,
     [](const Source& s) { return s.builder.dateCell(s.item.managed.imported); }},
    {FontTableColumn::lastActivated, 110, 80, 250, text, "", true, true,
     [](const Source& s) { return s.builder.lastActivatedCell(s.item.managed.activated); }},
    {FontTableColumn::notes, 200, 60, 2000, text, "", true, true,
     [](const Source& s) { return plainCell(TableViewBuilder::shortened(s.item.managed.notes, 300)); }},
    {FontTableColumn::quickCollection, 30, 30, 30, fixed, "collectionMiniTemplate", false, false, badge},
};
// clang-format on

const std::array<FontTableColumn, std::size(rows)> kinds = [] {
    std::array<FontTableColumn, std::size(rows)> made{};
    for (std::size_t i = 0; i < std::size(rows); ++i)
        made[i] = rows[i].kind;
    return made;
}();

const ColumnRow* rowOf(FontTableColumn kind)
{
    for (const ColumnRow& row : rows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

} // namespace

std::span<const FontTableColumn> allFontTableColumns() noexcept
{
    return kinds;
}

std::string_view rawValue(FontTableColumn kind) noexcept
{
    return Ordering::rawValue(kind);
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
    return Ordering::menuTitle(kind);
}

bool hiddenByDefault(FontTableColumn kind, FontTableList list)
{
    const ColumnRow* row = rowOf(kind);
    if (!row)
        return true;
    return list == FontTableList::overview ? row->hiddenInOverview : row->hiddenInDetailStyles;
}

std::set<FontTableColumn> hiddenColumns(FontTableList list)
{
    std::set<FontTableColumn> hidden;
    for (FontTableColumn kind : allFontTableColumns())
        if (hiddenByDefault(kind, list))
            hidden.insert(kind);
    return hidden;
}

bool showsBadge(FontTableColumn kind)
{
    const ColumnRow* row = rowOf(kind);
    return row && !row->cellText;
}

TableCellText cellText(FontTableColumn kind, const FontTableCellSource& source)
{
    const ColumnRow* row = rowOf(kind);
    if (!row || !row->cellText)
        return {};
    return row->cellText(source);
}

const ImageResource& rowKindIcon(std::span<const ManagedFont> fonts, bool isDark)
{
    std::vector<BasicFontFormat> formats;
    for (const ManagedFont& font : fonts) {
        BasicFontFormat format = StyleGroups::basicFormat(StyleGroups::formatRank(font));
        if (std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(std::move(format));
        if (formats.size() > 1)
            break;
    }
    if (formats.size() == 1)
        return kindIcon(formats.front(), isDark);
    return mixedKindIcon(isDark);
}

std::optional<ImageResource> cellIcon(FontTableColumn kind, const OutlineRepo::Item& item, bool isDark)
{
    if (kind != FontTableColumn::fontType)
        return std::nullopt;
    return rowKindIcon(std::span(&item.managed, 1), isDark);
}

FontTableColumnDefaults makeTableColumn(FontTableColumn kind)
{
    const ColumnRow* row = rowOf(kind);
    FontTableColumnDefaults column;
    column.kind = kind;
    column.identifier = std::string(rawValue(kind));
    column.title = columnTitle(kind);
    column.headerToolTip = column.title;
    if (!row) {
        column.width = 100;
        column.minWidth = 50;
        column.maxWidth = 1000;
        column.resizing = text;
        return column;
    }
    column.headerImage = row->headerImage;
    column.width = row->width;
    column.minWidth = row->minWidth;
    column.maxWidth = row->maxWidth;
    column.resizing = row->resizing;
    return column;
}

} // namespace glyphora
