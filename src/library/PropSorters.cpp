#include "library/PropSorters.h"

#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {
int sign(int value) { return (value > 0) - (value < 0); }
} // namespace

int StringSorter::compare(const std::string& a, const std::string& b) const
{
    if (a.empty() || b.empty()) {
        if (a.empty() && b.empty())
            return 0;
        const int emptyFirst = a.empty() ? 1 : -1; // ascending: the empty text after
        return ascending ? emptyFirst : -emptyFirst;
    }
    return sign(ascending ? localizedStandardCompare(a, b) : localizedStandardCompare(b, a));
}

std::string StringPropSorter::prop(const std::vector<ManagedFont>& fonts) const
{
    std::optional<std::string> chosen;
    for (const auto& font : fonts) {
        auto value = propExtractor(font);
        if (!value)
            continue;
        if (!chosen || (ascending ? *value < *chosen : *value > *chosen))
            chosen = std::move(value);
    }
    return chosen.value_or(std::string());
}

WeightPropSorter::Range WeightPropSorter::prop(const std::vector<ManagedFont>& fonts) const
{
    std::optional<double> lo, hi;
    for (const auto& font : fonts) {
        if (std::isnan(font.weight))
            continue;
        lo = lo ? std::min(*lo, font.weight) : font.weight;
        hi = hi ? std::max(*hi, font.weight) : font.weight;
    }
    if (!lo)
        return {-1000, -1000};
    return {static_cast<int>(*lo * 1000), static_cast<int>(*hi * 1000)};
}

int WeightPropSorter::compare(const Range& a, const Range& b) const
{
    auto three = [](int x, int y) { return (x > y) - (x < y); };
    if (ascending)
        return a.min != b.min ? three(a.min, b.min) : three(a.max, b.max);
    return a.max != b.max ? three(b.max, a.max) : three(b.min, a.min);
}

std::optional<Date> LastActivatedPropSorter::prop(const std::vector<ManagedFont>& fonts) const
{
    std::optional<Date> chosen;
    for (const auto& font : fonts)
        if (font.activated && (!chosen || (ascending ? *font.activated < *chosen : *font.activated > *chosen)))
            chosen = font.activated;
    return chosen;
}

int LastActivatedPropSorter::compare(const std::optional<Date>& a, const std::optional<Date>& b) const
{
    // An absent date counts as earlier than every date.
    const int order = a == b ? 0 : (!a || (b && *a < *b)) ? -1 : 1;
    return ascending ? order : -order;
}

} // namespace glyphora
