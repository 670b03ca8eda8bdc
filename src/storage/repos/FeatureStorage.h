#pragma once
// The feature keys a face is stored with, in place of its format and feature
// facts: the keys of its format ("Type1", "Woff", "OpenType",
// "colorDisplay"...) and of its typographic features ("commonLigatures",
// "monospacedFigures"...). The font filters select by these keys, and the
// number of a stored font's typographic features is read back from them
// without opening its file.

#include "parsing/FontInfo.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/ManagedFont.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace glyphora {

class FeatureStorage {
public:
    // Asks the repository which keys a stored font carries; the storage
    // belongs to the repository's thread.
    explicit FeatureStorage(FeatureRepo repo);

    // The keys of the facts that no table-based format value names: a face
    // without tables, a WOFF and a WOFF2 file, a face with layout features.
    static constexpr std::string_view type1Key = "Type1";
    static constexpr std::string_view woffKey = "Woff";
    static constexpr std::string_view woff2Key = "Woff2";
    static constexpr std::string_view layoutFeaturesKey = "layoutFeatures";

    // The repository that answers which keys a stored font carries.
    FeatureRepo& repo() { return repo_; }

    // The 11 format keys, in a fixed order: "TrueType", "CompactFontFormat",
    // "OpenType", "AppleAdvancedTypography", "bitmapDisplay", "colorDisplay",
    // "variableDisplay", "Type1", "Woff", "Woff2", "layoutFeatures".
    static const std::vector<std::string>& formatKeys();

    // The keys to store for a face: "Type1", "Woff", "Woff2" and
    // "layoutFeatures" as they apply, in this order, then its outline, table
    // families, display kinds, and its features joined with its own figures.
    // No key twice. Pure; runs on any thread.
    static std::vector<std::string> featureNames(const FontInfo& info);

    // The number of the stored font's keys that are typographic features,
    // without the format keys and the face's own figures (at most one spacing
    // and one style key).
    int featureCount(const ManagedFont& font);
    // Whether the stored font carries the key.
    bool holds(const ManagedFont& font, const std::string& name);
    // Whether the stored font has a variation axis.
    bool isVariable(const ManagedFont& font);

    // Reads the keys and axes of all these fonts at once, so that the
    // questions above about them read nothing more. What a font carries is
    // then what it carried at this read; from then on each key's record is
    // also looked up only once.
    void prefetch(const std::vector<ManagedFont>& fonts);

private:
    std::optional<ObjectKey> recordKey(const std::string& name);
    const std::vector<ObjectKey>& heldKeys(const ManagedFont& font, std::vector<ObjectKey>& scratch);

    FeatureRepo repo_;
    std::unordered_map<ObjectKey, std::vector<ObjectKey>> held_;
    std::unordered_map<ObjectKey, bool> variable_;
    std::unordered_map<std::string, std::optional<ObjectKey>> records_;
    bool prefetched_ = false;
};

} // namespace glyphora
