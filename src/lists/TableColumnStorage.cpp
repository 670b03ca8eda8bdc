#include "lists/TableColumnStorage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace glyphora {

namespace {

// A JSON integer that fits 64 signed bits; a float counts only when it is a
// whole number in that range (as 200.0 is). true, "1", 1.5 and 1e300 are none.
std::optional<std::int64_t> integerValue(const nlohmann::json& value)
{
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        double number = value.get<double>();
        // 2^63 itself does not fit; every double below it that is whole does.
        if (std::isfinite(number) && number == std::trunc(number) && number >= -9.223372036854775808e18 &&
            number < 9.223372036854775808e18)
            return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<TableColumnStorage::StoredColumn> decodeElement(const nlohmann::json& element)
{
    if (!element.is_array() || element.size() < 2 || !element[0].is_string())
        return std::nullopt;
    auto kind = fontTableColumnFromRawValue(element[0].get_ref<const std::string&>());
    auto size = integerValue(element[1]);
    if (!kind || !size)
        return std::nullopt;
    bool hidden = false;
    if (element.size() > 2) {
        auto flag = integerValue(element[2]);
        if (!flag)
            return std::nullopt;
        hidden = *flag == 1;
    }
    return TableColumnStorage::StoredColumn{*kind, *size, hidden};
}

// Widths are finite in a live table; anything else is kept within range
// rather than converted with undefined behaviour.
std::int64_t truncatedWidth(double width)
{
    if (std::isnan(width))
        return 0;
    constexpr double limit = 9.2e18;
    return static_cast<std::int64_t>(std::trunc(std::clamp(width, -limit, limit)));
}

} // namespace

std::string TableColumnStorage::StoredColumn::description() const
{
    return std::string(rawValue(column)) + " " + std::to_string(size) + " " + (hidden ? "hidden" : "");
}

TableColumnStorage::TableColumnStorage(const Preferences::Key<Preferences::Data>& key, Preferences& prefs,
                                       std::set<FontTableColumn> defaultHidden)
    : key_(key), prefs_(prefs), defaultHidden_(std::move(defaultHidden))
{
}

std::vector<TableColumnStorage::StoredColumn> TableColumnStorage::decode(const Preferences::Data& data)
{
    // The parser works without recursion, so deep nesting costs memory in
    // proportion to the input and never the stack.
    nlohmann::json document = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    std::vector<StoredColumn> columns;
    if (!document.is_array())
        return columns;
    for (const auto& element : document) {
        if (auto column = decodeElement(element))
            columns.push_back(*column);
    }
    return columns;
}

Preferences::Data TableColumnStorage::encode(const std::vector<StoredColumn>& columns)
{
    nlohmann::json document = nlohmann::json::array();
    for (const StoredColumn& column : columns) {
        nlohmann::json element = nlohmann::json::array({std::string(rawValue(column.column)), column.size});
        if (column.hidden)
            element.push_back(1);
        document.push_back(std::move(element));
    }
    const std::string text = document.dump();
    return Preferences::Data(text.begin(), text.end());
}

std::vector<TableColumnStorage::StoredColumn> TableColumnStorage::storedColumns() const
{
    return decode(prefs_.data(key_));
}

void TableColumnStorage::setStoredColumns(const std::vector<StoredColumn>& columns)
{
    prefs_.set(encode(columns), key_);
}

std::vector<FontTableColumnDefaults> TableColumnStorage::tableColumns() const
{
    const std::vector<StoredColumn> stored = storedColumns();
    auto defaultColumn = [this](FontTableColumn kind) {
        FontTableColumnDefaults column = makeTableColumn(kind);
        column.hidden = defaultHidden_.contains(kind);
        return column;
    };

    std::vector<FontTableColumnDefaults> columns;
    if (stored.empty()) {
        for (FontTableColumn kind : allFontTableColumns())
            columns.push_back(defaultColumn(kind));
        return columns;
    }

    for (const StoredColumn& entry : stored) {
        // A hand-edited layout may name a kind twice; a table has one column
        // per kind, so the first entry wins.
        if (std::any_of(columns.begin(), columns.end(),
                        [&entry](const FontTableColumnDefaults& c) { return c.kind == entry.column; }))
            continue;
        FontTableColumnDefaults column = makeTableColumn(entry.column);
        column.hidden = entry.hidden;
        // A hand-edited width outside the kind's bounds would give a column
        // the user cannot find or one wider than any screen.
        column.width = std::clamp(static_cast<double>(entry.size), column.minWidth, column.maxWidth);
        columns.push_back(std::move(column));
    }
    if (columns.size() == allFontTableColumns().size())
        return columns;

    const auto kinds = allFontTableColumns();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const FontTableColumn kind = kinds[i];
        const bool present = std::any_of(stored.begin(), stored.end(),
                                         [kind](const StoredColumn& entry) { return entry.column == kind; });
        if (present)
            continue;
        auto position = columns.begin();
        if (i > 0) {
            const FontTableColumn predecessor = kinds[i - 1];
            auto found = std::find_if(columns.begin(), columns.end(), [predecessor](const FontTableColumnDefaults& c) {
                return c.kind == predecessor;
            });
            if (found != columns.end())
                position = found + 1;
        }
        columns.insert(position, defaultColumn(kind));
    }
    return columns;
}

void TableColumnStorage::save(const std::vector<TableColumnState>& columns)
{
    std::vector<StoredColumn> stored;
    for (const TableColumnState& column : columns) {
        if (auto kind = fontTableColumnFromRawValue(column.identifier))
            stored.push_back(StoredColumn{*kind, truncatedWidth(column.width), column.hidden});
    }
    setStoredColumns(stored);
}

void TableColumnStorage::migrate(const std::vector<std::string>& hiddenRawValues)
{
    std::vector<StoredColumn> stored;
    for (FontTableColumn kind : allFontTableColumns()) {
        const bool hidden =
            std::find(hiddenRawValues.begin(), hiddenRawValues.end(), rawValue(kind)) != hiddenRawValues.end();
        stored.push_back(StoredColumn{kind, truncatedWidth(makeTableColumn(kind).width), hidden});
    }
    setStoredColumns(stored);
}

} // namespace glyphora
