#pragma once
// One operation's reading of the store for the family editor: the store,
// its family queries, a folder finder made afresh, and the fonts and
// bookmarks read so far, so that a family's fonts and a font's file are read
// once per operation. Belongs to the calling thread and lives for one call.

#include "families/FontGroup.h"
#include "library/FontSource.h"
#include "library/ImportedDirectoryFinder.h"
#include "storage/repos/FamilyRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphora {

class Database;

class FamilyReading {
public:
    explicit FamilyReading(std::shared_ptr<Database> database);

    Database& database() { return *database_; }
    Storage::FamilyRepo& store() { return store_; }
    ImportedDirectoryFinder& finder() { return finder_; }

    // Reads every font and bookmark at once, for operations over the whole library.
    void readEverything();
    // The family's fonts in store order.
    const std::vector<ManagedFont>& fontsOf(const ManagedFamily& family);
    std::optional<ManagedBookmark> bookmarkOf(const ManagedFont& font);
    FontSource sourceOf(const ManagedFont& font);
    // Whether the font has a variation axis.
    bool isVariable(const ManagedFont& font);

    // The Font records of fonts for a group of the name: the sources in the
    // order of their names, each source's fonts in the order of appearance;
    // the primary is the first font with the lowest ranking.
    std::vector<FontGroup::Font> makeFonts(const std::vector<ManagedFont>& fonts, const std::string& groupName);
    // The group of a stored family.
    FontGroup group(const ManagedFamily& family);

private:
    std::shared_ptr<Database> database_;
    Storage::FamilyRepo store_;
    ImportedDirectoryFinder finder_;
    bool localizedStyleNames_;
    bool readAll_ = false;
    std::unordered_map<ObjectKey, std::vector<ManagedFont>> fontsByFamily_;
    std::unordered_map<ObjectKey, std::optional<ManagedBookmark>> bookmarks_;
    std::unordered_map<ObjectKey, FontSource> sources_;
    std::unordered_map<ObjectKey, bool> variable_;
    // With everything read: the fonts with a variation axis.
    std::unordered_set<ObjectKey> variableFonts_;
};

} // namespace glyphora
