#pragma once
// One font face of the library.

#include "foundation/FontDescriptor.h"
#include "storage/StoredObject.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;
struct ManagedFamily;
struct ManagedBookmark;
struct ManagedTag;
struct ManagedFeature;
struct ManagedLanguage;
struct ManagedVarAxis;
struct StorableFontProps;

struct ManagedFont {
    static constexpr ClassInfo info{"ManagedFont", "font", "id"};

    ObjectKey key = 0;
    std::string id;
    // PostScript name.
    std::string name;
    Date imported = std::chrono::system_clock::now();
    std::optional<Date> activated;
    std::string notes;
    Link<ManagedFamily> family;
    Link<ManagedBookmark> bookmark;
    std::string displayName;
    std::optional<std::string> localizedDisplayName;
    std::string familyName;
    std::optional<std::string> subFamilyName;
    std::optional<std::string> localizedSubFamilyName;
    double ascender = 0;
    double capHeight = 0;
    double xHeight = 0;
    double xRatio = 0;
    double descender = 0;
    double weight = 0;
    double width = 0;
    double slant = 0;
    // Style-ordering value; below zero on the family's primary face.
    double neutral = 0;
    std::optional<std::string> manufacturer;
    std::optional<std::string> designer;
    std::optional<std::string> version;
    std::int64_t digest = 0;
    std::optional<std::int64_t> digest2;

    template <typename Self, typename Visit>
    static void fields(Self& self, Visit&& visit)
    {
        visit("id", self.id);
        visit("name", self.name, indexed | folded | foldedIndexed);
        visit("imported", self.imported);
        visit("activated", self.activated);
        visit("notes", self.notes, folded | foldedIndexed);
        visit("family", self.family);
        visit("bookmark", self.bookmark);
        visit("displayName", self.displayName, folded | foldedIndexed);
        visit("localizedDisplayName", self.localizedDisplayName, folded | foldedIndexed);
        visit("familyName", self.familyName);
        visit("subFamilyName", self.subFamilyName);
        visit("localizedSubFamilyName", self.localizedSubFamilyName);
        visit("ascender", self.ascender);
        visit("capHeight", self.capHeight);
        visit("xHeight", self.xHeight);
        visit("xRatio", self.xRatio);
        visit("descender", self.descender);
        visit("weight", self.weight);
        visit("width", self.width);
        visit("slant", self.slant);
        visit("neutral", self.neutral);
        visit("manufacturer", self.manufacturer, folded);
        visit("designer", self.designer, folded);
        visit("version", self.version);
        visit("digest", self.digest);
        visit("digest2", self.digest2);
    }

    static constexpr ListOf<ManagedFont, ManagedTag> tags{"tags", "font_tag"};
    static constexpr ListOf<ManagedFont, ManagedFeature> features{"features", "font_feature"};
    static constexpr ListOf<ManagedFont, ManagedLanguage> languages{"languages", "font_language"};
    static constexpr ListOf<ManagedFont, ManagedVarAxis> variationAxes{"variationAxes", "font_varaxis"};

    // Copies the values read from a face onto the record: every property the
    // props name (an absent optional clears it; digest2 is present afterwards).
    // Links, lists, dates and notes are left alone.
    void update(const StorableFontProps& props);

    // The digest a descriptor of this face carries: digest2 when present, else digest.
    std::int64_t descriptorDigest() const { return digest2.value_or(digest); }
    // The version text before the first ";", without a leading "Version" (exact
    // case), trimmed of spaces and tabs; none without a version.
    std::optional<std::string> displayVersion() const;

    // The bookmark's path, ending in "/" when it is a folder; none without a bookmark.
    std::optional<std::filesystem::path> fileURL(Database& database) const;
    // Every face read from the same file, this one included; none without a bookmark.
    std::optional<std::vector<ManagedFont>> fontsInFile(Database& database) const;
    // The same faces in the order of a family's sorted fonts; none without a bookmark.
    std::optional<std::vector<ManagedFont>> siblingsInFile(Database& database) const;
    // True when both faces' families have the same name, or neither has a family.
    bool isSameFamily(const ManagedFont& other, Database& database) const;

    // The face's identity across libraries: its PostScript name with digest2
    // when present, else with digest.
    FontDescriptor descriptor() const { return FontDescriptor(name, descriptorDigest()); }
};

} // namespace glyphora
