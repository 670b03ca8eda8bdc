#include "window/ViewMenuStates.h"

namespace glyphora::viewmenustates {

namespace {

template <typename T>
std::optional<bool> equalTo(const ItemValue& value, const T& current)
{
    if (const auto* carried = std::get_if<T>(&value))
        return *carried == current;
    return std::nullopt;
}

} // namespace

bool ordering(const ItemValue& value, const Ordering& current)
{
    return equalTo(value, current.key).value_or(false);
}

std::optional<bool> viewOption(const ItemValue& value, const DisplayOptions& options)
{
    if (const auto* bits = std::get_if<DisplayOptions>(&value))
        return (options.rawValue & bits->rawValue) == bits->rawValue;
    return std::nullopt;
}

bool alignment(const ItemValue& value, DisplayConfig::Alignment current)
{
    return equalTo(value, current).value_or(false);
}

std::optional<bool> layout(const ItemValue& value, Overview::Display current)
{
    return equalTo(value, current);
}

std::optional<bool> detail(const ItemValue& value, DetailTab current)
{
    return equalTo(value, current);
}

bool nightMode(DisplayTheme::Style style)
{
    return style == DisplayTheme::Style::night || style == DisplayTheme::Style::systemDark;
}

} // namespace glyphora::viewmenustates
