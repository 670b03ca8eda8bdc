#include "library/Ordering.h"

#include "foundation/Localization.h"
#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "library/ListKeys.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <random>

namespace glyphora {

namespace {

using Key = Ordering::Key;

// 0 until the first draw.
std::atomic<std::uint64_t> seed{0};

// Uniform in 1 ... 2^64 - 1 from the system's random source.
std::uint64_t drawSeed()
{
    std::random_device device;
    while (true) {
        std::uint64_t value = (std::uint64_t(device()) << 32) ^ std::uint64_t(device());
        if (value != std::numeric_limits<std::uint64_t>::max())
            return value + 1;
    }
}

} // namespace

std::span<const Key> Ordering::allKeys() noexcept
{
    static const std::vector<Key> keys = [] {
        std::vector<Key> made;
        for (const ListKey& row : listKeys())
            made.push_back(row.key);
        return made;
    }();
    return keys;
}

std::string_view Ordering::rawValue(Key key) noexcept { return listKey(key).rawValue; }

std::optional<Key> Ordering::keyFromRawValue(std::string_view text) noexcept
{
    for (const ListKey& row : listKeys())
        if (row.rawValue == text)
            return row.key;
    return std::nullopt;
}

std::string Ordering::menuTitle(Key key) { return listKey(key).title(); }

Ordering Ordering::saved()
{
    const Preferences& preferences = Preferences::shared();
    auto key = keyFromRawValue(preferences.string(Preferences::ordering()));
    if (!key)
        return Ordering{Key::name, true};
    return Ordering{*key, preferences.boolValue(Preferences::orderingAscending())};
}

void Ordering::save() const
{
    if (key == Key::random)
        seed.store(drawSeed());
    Preferences& preferences = Preferences::shared();
    auto savedKey = keyFromRawValue(preferences.string(Preferences::ordering()));
    if (savedKey == key && preferences.boolValue(Preferences::orderingAscending()) == ascending)
        return;
    preferences.set(ascending, Preferences::orderingAscending());
    preferences.set(std::string(rawValue(key)), Preferences::ordering());
}

std::uint64_t Ordering::randomSeed()
{
    std::uint64_t current = seed.load();
    if (current != 0)
        return current;
    std::uint64_t drawn = drawSeed();
    // Two first uses at once keep the one that was stored first.
    if (seed.compare_exchange_strong(current, drawn))
        return drawn;
    return current;
}

void Ordering::resetRandomSeedForTesting() { seed.store(0); }

std::vector<SortDescriptor> Ordering::sortDescriptors(Subordering subordering) const
{
    const ListKey& row = listKey(key);
    std::vector<SortDescriptor> descriptors = row.storeSort(ascending);
    if (row.subordered) {
        const auto sub = suborderingSortDescriptors(subordering);
        descriptors.insert(descriptors.end(), sub.begin(), sub.end());
    }
    return descriptors;
}

std::vector<SortDescriptor> Ordering::suborderingSortDescriptors(Subordering subordering)
{
    if (subordering == Subordering::neutral)
        return {{"neutral", true}};
    return {{"width", false}, {"weight", true}, {"slant", true}, {"subFamilyName", true}, {"neutral", true}};
}

bool Ordering::appearanceOrderedBefore(const ManagedFont& a, const ManagedFont& b)
{
    if (a.width != b.width)
        return a.width > b.width;
    if (a.weight != b.weight)
        return a.weight < b.weight;
    if (a.slant != b.slant)
        return a.slant < b.slant;
    if (a.subFamilyName == b.subFamilyName)
        return a.neutral < b.neutral;
    return a.subFamilyName.value_or("") < b.subFamilyName.value_or("");
}

std::optional<ManagedFont> Ordering::neutralStyle(const std::vector<ManagedFont>& fonts)
{
    if (fonts.empty())
        return std::nullopt;
    auto found = std::min_element(fonts.begin(), fonts.end(),
                                  [](const ManagedFont& a, const ManagedFont& b) { return a.neutral < b.neutral; });
    return *found;
}

std::optional<ManagedFont> Ordering::firstFont(const std::vector<ManagedFont>& fonts)
{
    if (fonts.empty())
        return std::nullopt;
    return fonts.front();
}

std::optional<std::string> Ordering::textValue(Key key, const ManagedFont& font, Database& database)
{
    const ListKey& row = listKey(key);
    return row.text ? row.text(font, database) : std::nullopt;
}

std::vector<ManagedFamily> Ordering::firstFamilies(const std::vector<ManagedFamily>& families, std::size_t n)
{
    auto before = [](const ManagedFamily& a, const ManagedFamily& b) {
        return localizedStandardCompare(a.sortName, b.sortName) < 0;
    };
    const std::size_t kept = std::min(n, families.size());
    std::vector<ManagedFamily> first(families.begin(), families.begin() + static_cast<std::ptrdiff_t>(kept));
    std::stable_sort(first.begin(), first.end(), before);
    if (first.empty())
        return first;
    for (std::size_t i = kept; i < families.size(); ++i) {
        const ManagedFamily& family = families[i];
        if (!before(family, first.back()))
            continue;
        // After every kept family that does not come after it, so that
        // earlier families stay first among equal names.
        auto position = std::upper_bound(first.begin(), first.end(), family, before);
        first.insert(position, family);
        first.pop_back();
    }
    return first;
}

} // namespace glyphora
