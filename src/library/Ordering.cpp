#include "library/Ordering.h"

#include "foundation/Localization.h"
#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "library/Tag.h"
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

constexpr std::array<Key, 18> keys = {
    Key::activation, Key::name,     Key::postScriptName, Key::fontVariant,   Key::weight, Key::family,
    Key::manufacturer, Key::designer, Key::fontType,     Key::version,       Key::location, Key::file,
    Key::path,       Key::imported, Key::lastActivated,  Key::notes,         Key::quickCollection, Key::random,
};

constexpr std::array<std::string_view, 18> rawValues = {
    "activation", "name",     "postScriptName", "fontVariant", "weight", "family",
    "manufacturer", "designer", "fontType",     "version",     "location", "file",
    "path",       "imported", "lastActivated",  "notes",       "quickCollection", "random",
};

static_assert([] {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (static_cast<std::size_t>(keys[i]) != i)
            return false;
    return true;
}(), "the raw values follow the declaration order");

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

void appendSubordering(std::vector<SortDescriptor>& descriptors, Ordering::Subordering subordering)
{
    auto sub = Ordering::suborderingSortDescriptors(subordering);
    descriptors.insert(descriptors.end(), sub.begin(), sub.end());
}

// The text after the last "/", or the whole text without one.
std::string lastComponent(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::span<const Key> Ordering::allKeys() noexcept { return keys; }

std::string_view Ordering::rawValue(Key key) noexcept { return rawValues[static_cast<std::size_t>(key)]; }

std::optional<Key> Ordering::keyFromRawValue(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < rawValues.size(); ++i)
        if (rawValues[i] == text)
            return keys[i];
    return std::nullopt;
}

std::string Ordering::menuTitle(Key key)
{
    switch (key) {
    case Key::activation: return tr("context.activate.title", "Activation");
    case Key::name: return tr("context.info.name", "Name");
    case Key::postScriptName: return tr("font.postscript", "PostScript Name");
    case Key::fontVariant: return tr("font.style", "Style");
    case Key::weight: return tr("font.weight", "Weight");
    case Key::family: return tr("font.family", "Family");
    case Key::manufacturer: return tr("font.manufacturer", "Manufacturer");
    case Key::designer: return tr("font.designer", "Designer");
    case Key::fontType: return tr("font.kind", "Kind");
    case Key::version: return tr("font.version", "Version");
    case Key::location: return tr("font.location", "Location");
    case Key::file: return tr("context.info.file", "File");
    case Key::path: return tr("font.path", "Path");
    case Key::imported: return tr("context.info.imported", "Imported");
    case Key::lastActivated: return tr("font.activated", "Last Activated");
    case Key::notes: return tr("font.notes", "Notes");
    case Key::quickCollection: return Tag::quickCollection().displayName();
    case Key::random: return tr("view.sort.random", "Random", "View menu sort randomly");
    }
    return std::string(rawValue(key));
}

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
    std::vector<SortDescriptor> descriptors;
    switch (key) {
    case Key::activation:
    case Key::fontType:
    case Key::version:
    case Key::lastActivated:
    case Key::notes:
    case Key::quickCollection:
        descriptors = {{"family.sortName", true}};
        appendSubordering(descriptors, subordering);
        break;
    case Key::name:
        descriptors = {{"family.sortName", ascending}};
        appendSubordering(descriptors, subordering);
        break;
    case Key::postScriptName: descriptors = {{"name", ascending}, {"neutral", true}}; break;
    case Key::fontVariant:
        descriptors = {{"weight", true}, {"width", true}, {"slant", true}, {"subFamilyName", true}, {"neutral", true}};
        break;
    case Key::weight:
        descriptors = {{"weight", ascending}, {"width", ascending}, {"slant", true}, {"subFamilyName", true},
                       {"neutral", true}};
        break;
    case Key::family:
        descriptors = {{"familyName", ascending}};
        appendSubordering(descriptors, subordering);
        break;
    case Key::manufacturer:
        descriptors = {{"manufacturer", ascending}, {"family.sortName", true}};
        appendSubordering(descriptors, subordering);
        break;
    case Key::designer:
        descriptors = {{"designer", ascending}, {"family.sortName", true}};
        appendSubordering(descriptors, subordering);
        break;
    case Key::location:
    case Key::file:
    case Key::path: descriptors = {{"bookmark.path", ascending}, {"id", true}}; break;
    case Key::imported: descriptors = {{"imported", ascending}}; break;
    case Key::random: descriptors = {{"imported", true}}; break;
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
    switch (key) {
    case Key::postScriptName: return font.name;
    case Key::family: return font.familyName;
    case Key::designer: return font.designer;
    case Key::manufacturer: return font.manufacturer;
    case Key::file: {
        auto bookmark = database.object(font.bookmark);
        if (!bookmark)
            return std::nullopt;
        return lastComponent(bookmark->path);
    }
    case Key::notes:
        if (font.notes.empty())
            return std::nullopt;
        return font.notes;
    default: return std::nullopt;
    }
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
