#include "fileops/MenuFonts.h"

#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace glyphora {

namespace {

constexpr ObjectKey emptySlot = std::numeric_limits<ObjectKey>::min();

std::size_t slotOf(ObjectKey key, std::size_t mask)
{
    // Stored keys count up from 1: a multiplicative hash spreads runs of them.
    return std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

// The keys other than 0 (none), each once, in the order of their first place.
// Stored keys count up from 1, so those of a menu's fonts mostly lie close
// together: a mark for each key between the lowest and the highest finds the
// first places in one walk. Keys far apart are sorted by key and place once,
// rather than a hundred thousand hashed.
std::vector<ObjectKey> distinctInOrder(const std::vector<ObjectKey>& keys)
{
    ObjectKey lowest = std::numeric_limits<ObjectKey>::max();
    ObjectKey highest = std::numeric_limits<ObjectKey>::min();
    for (const ObjectKey key : keys)
        if (key != 0) {
            lowest = std::min(lowest, key);
            highest = std::max(highest, key);
        }
    if (lowest > highest)
        return {};
    const std::uint64_t span = std::uint64_t(highest) - std::uint64_t(lowest);
    if (span < 4 * std::uint64_t(keys.size()) + 4096) {
        std::vector<bool> seen(std::size_t(span) + 1);
        std::vector<ObjectKey> distinct;
        for (const ObjectKey key : keys)
            if (key != 0 && !seen[std::size_t(std::uint64_t(key) - std::uint64_t(lowest))]) {
                seen[std::size_t(std::uint64_t(key) - std::uint64_t(lowest))] = true;
                distinct.push_back(key);
            }
        return distinct;
    }
    std::vector<std::pair<ObjectKey, std::size_t>> placed;
    placed.reserve(keys.size());
    ObjectKey previous = 0;
    for (std::size_t place = 0; place < keys.size(); ++place)
        // A run of one key (the faces of a family side by side) counts once.
        if (keys[place] != 0 && keys[place] != previous) {
            placed.emplace_back(keys[place], place);
            previous = keys[place];
        }
    std::sort(placed.begin(), placed.end());
    placed.erase(std::unique(placed.begin(), placed.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 placed.end());
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<ObjectKey> distinct;
    distinct.reserve(placed.size());
    for (const auto& [key, place] : placed)
        distinct.push_back(key);
    return distinct;
}

} // namespace

MenuFonts::MenuFonts(const std::vector<ManagedFont>& fonts)
{
    reserve(fonts.size());
    for (const ManagedFont& font : fonts)
        add(font);
}

void MenuFonts::reserve(std::size_t fonts)
{
    keys_.reserve(fonts);
    idList_.reserve(fonts);
    familyOf_.reserve(fonts);
    bookmarkOf_.reserve(fonts);
}

void MenuFonts::add(const ManagedFont& font)
{
    const bool first = keys_.empty();
    add(font.key, font.id, font.family, font.bookmark, font.neutral);
    if (first)
        only_ = font;
    else
        only_.reset();
}

bool MenuFonts::addOnce(const ManagedFont& font)
{
    if (holds(font.key))
        return false;
    add(font);
    return true;
}

bool MenuFonts::holds(ObjectKey key)
{
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<ObjectKey> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), emptySlot);
        used_ = 0;
        for (const ObjectKey kept : old)
            if (kept != emptySlot)
                holds(kept);
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = slotOf(key, mask);; slot = (slot + 1) & mask) {
        if (slots_[slot] == key)
            return true;
        if (slots_[slot] == emptySlot) {
            slots_[slot] = key;
            ++used_;
            return false;
        }
    }
}

void MenuFonts::add(ObjectKey key, std::string id, const Link<ManagedFamily>& family,
                    const Link<ManagedBookmark>& bookmark, double neutral)
{
    if (keys_.empty()) {
        firstFamily_ = family;
        lowest_ = neutral;
        lowestID_ = id;
    } else if (neutral < lowest_) {
        lowest_ = neutral;
        lowestID_ = id;
    }
    if (family == firstFamily_)
        ++inFirstFamily_;
    keys_.push_back(key);
    if (ids_ && idList_.empty())
        idList_ = ids_->values();
    idList_.push_back(std::move(id));
    familyOf_.push_back(family ? *family : 0);
    bookmarkOf_.push_back(bookmark ? *bookmark : 0);
    ids_.reset();
    families_.reset();
    bookmarks_.reset();
}

// What the menu needs of one stored font.
struct MenuFonts::Found {
    ObjectKey key;
    std::string id;
    Link<ManagedFamily> family;
    Link<ManagedBookmark> bookmark;
    double neutral = 0;
};

namespace {

using Found = MenuFonts::Found;

// The fonts of these keys (ascending, each once) that `keep` keeps, in the
// same order.
void readFound(Database& db, const std::vector<ObjectKey>& sorted, const std::function<bool(const std::string& id)>& keep,
               std::vector<Found>& found)
{
    found.reserve(found.size() + sorted.size());
    db.values<ManagedFont>(sorted, {"id", "family", "bookmark", "neutral"}, [&](ObjectKey key, StoredRow& row) {
        Found font{key, {}, {}, {}, 0};
        stored::fromStored(row[0], font.id);
        if (keep && !keep(font.id))
            return;
        stored::fromStored(row[1], font.family);
        stored::fromStored(row[2], font.bookmark);
        stored::fromStored(row[3], font.neutral);
        found.push_back(std::move(font));
    });
}

// The keys with their places, sorted by key and then place: the fonts read
// in key order are put back in the keys' order by one walk of both, not by
// a search for each of a hundred thousand keys.
std::vector<std::pair<ObjectKey, std::size_t>> keysWithPlaces(const std::vector<ObjectKey>& keys)
{
    std::vector<std::pair<ObjectKey, std::size_t>> placed;
    placed.reserve(keys.size());
    for (std::size_t place = 0; place < keys.size(); ++place)
        placed.emplace_back(keys[place], place);
    std::sort(placed.begin(), placed.end());
    return placed;
}

std::vector<ObjectKey> distinctKeys(const std::vector<std::pair<ObjectKey, std::size_t>>& placed)
{
    std::vector<ObjectKey> sorted;
    sorted.reserve(placed.size());
    for (const auto& [key, place] : placed)
        if (sorted.empty() || sorted.back() != key)
            sorted.push_back(key);
    return sorted;
}

} // namespace

MenuFonts MenuFonts::place(std::vector<Found>& found, const std::vector<std::pair<ObjectKey, std::size_t>>& placed,
                           std::size_t keyCount)
{
    // Each font read goes to the first place of its key; a key given again
    // is left out there.
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> foundAt(keyCount, none);
    auto next = found.begin();
    for (const auto& [key, place] : placed) {
        while (next != found.end() && next->key < key)
            ++next;
        if (next == found.end())
            break;
        if (next->key == key) {
            foundAt[place] = std::size_t(next - found.begin());
            ++next;
        }
    }
    MenuFonts fonts;
    fonts.reserve(found.size());
    for (const std::size_t at : foundAt)
        if (at != none) {
            Found& font = found[at];
            fonts.add(font.key, std::move(font.id), font.family, font.bookmark, font.neutral);
        }
    return fonts;
}

MenuFonts MenuFonts::read(Database& db, const std::vector<ObjectKey>& keys,
                          const std::function<bool(const std::string& id)>& keep)
{
    const auto placed = keysWithPlaces(keys);
    std::vector<Found> found;
    readFound(db, distinctKeys(placed), keep, found);
    MenuFonts fonts = place(found, placed, keys.size());
    if (fonts.size() == 1)
        fonts.only_ = db.object<ManagedFont>(fonts.keys_.front());
    return fonts;
}

MenuFonts MenuFonts::read(const DatabaseConfiguration& store, const std::vector<ObjectKey>& keys,
                          const std::function<bool(const std::string& id)>& keep)
{
    return read(*Database::open(store), keys, keep);
}

const FontIDList& MenuFonts::ids() const
{
    if (!ids_)
        ids_ = FontIDList(std::exchange(idList_, {}));
    return *ids_;
}

const std::string& MenuFonts::firstID() const
{
    static const std::string none;
    const std::vector<std::string>& ids = ids_ ? ids_->values() : idList_;
    return ids.empty() ? none : ids.front();
}

const std::vector<ObjectKey>& MenuFonts::families() const
{
    if (!families_)
        families_ = distinctInOrder(familyOf_);
    return *families_;
}

const std::vector<ObjectKey>& MenuFonts::bookmarks() const
{
    if (!bookmarks_)
        bookmarks_ = distinctInOrder(bookmarkOf_);
    return *bookmarks_;
}

bool MenuFonts::allInFamily(const Link<ManagedFamily>& family) const
{
    return empty() || (family == firstFamily_ && inFirstFamily_ == keys_.size());
}

std::vector<ManagedFont> MenuFonts::records(Database& db) const
{
    if (only_)
        return {*only_};
    return db.objects<ManagedFont>(keys_);
}

} // namespace glyphora
