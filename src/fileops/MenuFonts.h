#pragma once
// The fonts a font menu is made for, as much of them as its rows need to
// say what they do and whether they can: each font's key and id in the
// menu's order, their families and files each once, and the font that leads
// a family's menu. A menu of a hundred thousand fonts holds these, never
// their records; an item that needs the records reads them when it runs.
//
// Made from records in hand (nothing read: a list lends its rows one by
// one) or from stored fonts' keys (one read of those columns alone).
// Main thread.

#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "ui/menus/MenuEntry.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class MenuFonts {
public:
    MenuFonts() = default;
    // The fonts in their order, as given.
    explicit MenuFonts(const std::vector<ManagedFont>& fonts);

    void reserve(std::size_t fonts);
    // Adds the font after the others.
    void add(const ManagedFont& font);
    // The same unless a font of its key is already there; false then.
    bool addOnce(const ManagedFont& font);
    // The stored fonts of these keys that `keep` keeps by id (none: every
    // one), in the keys' order (each key given once); keys not stored are
    // left out. Reads the fonts' ids, families, files and style values, and
    // the whole record only of a single font. Throws what the store throws.
    static MenuFonts read(Database& db, const std::vector<ObjectKey>& keys,
                          const std::function<bool(const std::string& id)>& keep = {});
    // The same from this thread's connection to the store.
    static MenuFonts read(const DatabaseConfiguration& store, const std::vector<ObjectKey>& keys,
                          const std::function<bool(const std::string& id)>& keep = {});

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const std::vector<ObjectKey>& keys() const { return keys_; }
    // Their ids in the same order, one list shared by every row that carries them.
    const FontIDList& ids() const;
    // The id of the first font; empty when there is none.
    const std::string& firstID() const;
    // The families the fonts link, each once, in the order of their first font.
    const std::vector<ObjectKey>& families() const;
    // The family of the first font (none: it links none).
    Link<ManagedFamily> firstFamily() const { return firstFamily_; }
    // Whether every font links that one family (a font that links none
    // shares only with another that links none).
    bool allInFamily(const Link<ManagedFamily>& family) const;
    // The files the fonts name, each once, in the order of their first font.
    const std::vector<ObjectKey>& bookmarks() const;
    // The id of the font with the lowest style value (the first of equals):
    // the face that leads a family; empty when there is none.
    const std::string& lowestNeutralID() const { return lowestID_; }
    // The record of the only font; none when there are several or none.
    const std::optional<ManagedFont>& only() const { return only_; }

    // The records, in order, for an item that runs on them: the one in hand,
    // else read in one statement (fonts deleted since are left out).
    std::vector<ManagedFont> records(Database& db) const;

    // What a read holds of one font until it is placed.
    struct Found;

private:
    // The fonts read in key order, put in the order of the keys: `placed`
    // holds the keys with their places, sorted.
    static MenuFonts place(std::vector<Found>& found, const std::vector<std::pair<ObjectKey, std::size_t>>& placed,
                           std::size_t keyCount);
    void add(ObjectKey key, std::string id, const Link<ManagedFamily>& family, const Link<ManagedBookmark>& bookmark,
             double neutral);
    bool holds(ObjectKey key);

    std::vector<ObjectKey> keys_;
    // The ids until ids() is asked, which takes them over (a hundred
    // thousand are not copied); a font added after gives them back.
    mutable std::vector<std::string> idList_;
    mutable std::optional<FontIDList> ids_;
    // Each font's family and file (0: none), made distinct when asked.
    std::vector<ObjectKey> familyOf_;
    std::vector<ObjectKey> bookmarkOf_;
    mutable std::optional<std::vector<ObjectKey>> families_;
    mutable std::optional<std::vector<ObjectKey>> bookmarks_;
    Link<ManagedFamily> firstFamily_;
    // How many fonts link the first font's family (or, like it, none).
    std::size_t inFirstFamily_ = 0;
    std::string lowestID_;
    double lowest_ = 0;
    std::optional<ManagedFont> only_;
    // The keys added once, open-addressed (a hundred thousand keys hashed
    // without a node each); empty until addOnce().
    std::vector<ObjectKey> slots_;
    std::size_t used_ = 0;
};

} // namespace glyphora
