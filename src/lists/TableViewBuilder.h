#pragma once
// What the font table's text cells show: dates, the last activation, lists of
// values, weight ranges, names shared by the fonts of a row and shortened
// notes. The builder decides the texts; the table's delegate paints them in
// the label style named here (the same names as the label's variants) and
// shows the supplement in the cell's count label.
//
// The three date formatters follow the locale and time zone given at
// construction (the user's by default) and never change afterwards. One
// builder per table, made and used on the main thread.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

using Date = std::chrono::system_clock::time_point;

struct TableCellText {
    // The label styles a text cell uses; the names of the label's variants.
    enum class Variant { regular, value, techValue };

    std::string text;
    Variant variant = Variant::regular;
    // None clears the cell's tool tip.
    std::optional<std::string> toolTip;
    // Shown in the count label; none hides it.
    std::optional<std::string> supplement;
    // Whether the icon that the caller handed in stays on the cell.
    bool showsIcon = false;

    bool operator==(const TableCellText&) const = default;
};

class TableViewBuilder {
public:
    // "–": a cell with nothing to show.
    static constexpr std::string_view empty = "\u2013";
    // "∗": the mark of a shortened name.
    static constexpr std::string_view star = "\u2217";

    // An empty locale is the user's (ICU's default); an empty zone the
    // system's. Tests pass "en_US" and "UTC".
    explicit TableViewBuilder(const std::string& locale = {}, const std::string& timeZone = {});
    ~TableViewBuilder();
    TableViewBuilder(const TableViewBuilder&) = delete;
    TableViewBuilder& operator=(const TableViewBuilder&) = delete;

    // The medium date in the value style with the prefix, a space and the
    // medium date with the short time as tool tip (the latter alone without a
    // prefix); without a date "–" in the regular style and no tool tip.
    TableCellText dateCell(std::optional<Date> date, const std::optional<std::string>& toolTipPrefix = {}) const;

    // A font's last activation, by how the store learnt it: the system mark
    // (0 s since 1970) shows "∞"; an approximate date (off a whole second
    // since 2001-01-01 by more than 0.01 s) shows "⤶ " and its month and
    // year; any other date the medium date. Each with its own tool tip.
    TableCellText lastActivatedCell(std::optional<Date> date) const;

    // The values joined with " • " ("–" in the regular style for none), their
    // number as supplement from two on. The caller's icon stays unless it
    // would trail a supplement.
    TableCellText listCell(const std::vector<std::string>& values, TableCellText::Variant variant, bool hasIcon,
                           bool iconTrailing) const;

    // The weight range of normalised weights as whole 0...1000 weights in
    // the supplement: "400", or "200–700" smallest first; NaN values are
    // dropped, and none left show "–". The label itself stays empty.
    TableCellText rangeCell(const std::vector<double>& normalizedWeights) const;

    // The names' common beginning (cut back to a separator when separators
    // are given), marked with "∗" when a name is longer, or "∗" alone when
    // they share nothing.
    TableCellText namesCell(const std::vector<std::string>& names,
                            std::optional<std::u32string_view> separators, bool markShortened) const;

    // The first `limit` characters and "…" for a longer text, then every
    // line break replaced by a space, so that the result is one line.
    static std::optional<std::string> shortened(const std::optional<std::string>& text, std::size_t limit);

    // The standard string order (by code point), and its reverse.
    static bool ascending(std::string_view a, std::string_view b);
    static bool descending(std::string_view a, std::string_view b);

    // The formatters' own texts, for callers that show a date the same way.
    std::string mediumDate(Date date) const;
    std::string monthAndYear(Date date) const;
    std::string mediumDateShortTime(Date date) const;

private:
    struct Formatters;
    std::unique_ptr<Formatters> formatters_;
};

} // namespace glyphora
