#include "library/PropSorters.h"

#include "foundation/TextHelpers.h"
#include "parsing/FontTrait.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace glyphora {

namespace {
int sign(int value) { return (value > 0) - (value < 0); }
int threeWay(int a, int b) { return (a > b) - (a < b); }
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
    if (ascending)
        return a.min != b.min ? threeWay(a.min, b.min) : threeWay(a.max, b.max);
    return a.max != b.max ? threeWay(b.max, a.max) : threeWay(b.min, a.min);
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

std::string VersionPropSorter::prop(const std::vector<ManagedFont>& fonts) const
{
    std::set<std::optional<std::string>> seen;
    std::optional<std::string> chosen;
    for (const auto& font : fonts) {
        if (!seen.insert(font.version).second)
            continue;
        auto shown = font.displayVersion();
        if (shown && (!chosen || (ascending ? *shown < *chosen : *shown > *chosen)))
            chosen = std::move(shown);
    }
    return chosen.value_or(std::string());
}

int StyleRangePropSorter::prop(const std::vector<ManagedFont>& fonts) const
{
    std::set<std::string> names;
    std::optional<double> lo, hi;
    for (const auto& font : fonts) {
        names.insert(font.name);
        if (std::isnan(font.weight))
            continue;
        lo = lo ? std::min(*lo, font.weight) : font.weight;
        hi = hi ? std::max(*hi, font.weight) : font.weight;
    }
    const double heaviest = hi.value_or(-1.0), lightest = lo.value_or(-1.0);
    const auto spread = static_cast<int>((FontTrait::cssWeight(heaviest) - FontTrait::cssWeight(lightest)) / 10);
    const auto top = static_cast<int>((heaviest + 1) * 50);
    return static_cast<int>(names.size()) * 1'000'000 + spread * 10'000 + top * 100 +
           static_cast<int>(std::min<std::size_t>(fonts.size(), 99));
}

int StyleRangePropSorter::compare(int a, int b) const { return ascending ? threeWay(a, b) : threeWay(b, a); }

int FontTypePropSorter::classCode(int rank)
{
    if (rank == 999)
        return 6;
    if (rank >= 700)
        return 5;
    if (rank >= 400)
        return 4;
    if (rank < 150)
        return 0;
    const int w = rank <= 224 ? rank - 150 : rank - 225;
    if (w < 18 || (w >= 36 && w <= 53))
        return 1;
    if (w <= 35)
        return 2;
    return 3;
}

int FontTypePropSorter::prop(const std::vector<ManagedFont>& fonts) const
{
    if (fonts.empty())
        return 1000;
    std::set<int> codes;
    for (const auto& font : fonts) {
        // A negative value marks the family's primary font.
        const double neutral = font.neutral < 0 ? font.neutral + 2'000'000'000.0 : font.neutral;
        const auto rank = static_cast<int>(static_cast<std::int64_t>(neutral) % 1000);
        codes.insert(classCode(rank));
    }
    const int count = static_cast<int>(codes.size());
    return ascending ? *codes.begin() * 100 + count : *codes.rbegin() * 100 - count;
}

bool TagPropSorter::prop(const std::vector<ManagedFont>& fonts) const
{
    return std::all_of(fonts.begin(), fonts.end(), [this](const ManagedFont& font) { return carries(font, tag); });
}

int TagPropSorter::compare(bool a, bool b) const
{
    // Ascending puts the rows that carry the tag first.
    const int order = threeWay(b, a);
    return ascending ? order : -order;
}

int FontTypePropSorter::compare(int a, int b) const { return ascending ? threeWay(a, b) : threeWay(b, a); }

int ActivationPropSorter::prop(const std::vector<ManagedFont>& fonts) const
{
    bool anyActive = false, anyInactive = false;
    for (const auto& font : fonts) {
        (carries(font, Tag::active()) ? anyActive : anyInactive) = true;
        if (anyActive && anyInactive)
            break;
    }
    if (!anyActive)
        return 5;
    if (isSystemFont && std::any_of(fonts.begin(), fonts.end(), isSystemFont))
        return 4;
    const bool temporary =
        std::any_of(fonts.begin(), fonts.end(), [this](const ManagedFont& font) { return carries(font, Tag::tempActive()); });
    const bool partly = anyInactive;
    if (temporary)
        return partly ? 0 : 1;
    return partly ? 2 : 3;
}

int ActivationPropSorter::compare(int a, int b) const { return ascending ? threeWay(a, b) : threeWay(b, a); }

LocationPropSorter::Location LocationPropSorter::prop(const std::vector<ManagedFont>& fonts) const
{
    if (fonts.empty())
        return {Tag::fontBook(), place(Tag::fontBook()), 0};
    std::vector<Tag> tags;
    for (const auto& font : fonts) {
        Tag tag = source(font);
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
            tags.push_back(std::move(tag));
    }
    // A location without a place counts as placed after every other.
    auto rank = [](const std::optional<std::size_t>& at) {
        return at.value_or(std::numeric_limits<std::size_t>::max());
    };
    std::optional<Location> chosen;
    for (auto& tag : tags) {
        auto at = place(tag);
        if (!chosen || (ascending ? rank(at) < rank(chosen->place) : rank(at) > rank(chosen->place)))
            chosen = Location{std::move(tag), at, 0};
    }
    chosen->mixedCount = static_cast<int>(tags.size());
    return std::move(*chosen);
}

int LocationPropSorter::compare(const Location& a, const Location& b) const
{
    if (a.tag != b.tag && a.place != b.place) {
        // A location without a place goes after every placed one (ascending).
        const int order = a.place && b.place ? (*a.place < *b.place ? -1 : 1) : (a.place ? -1 : 1);
        return ascending ? order : -order;
    }
    return threeWay(a.mixedCount, b.mixedCount);
}

} // namespace glyphora
