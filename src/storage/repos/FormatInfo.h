#pragma once
// The facts of one stored copy of a face on which the choice between copies
// of the same face rests: its format (from the feature keys stored with it),
// its number of typographic features, whether it is variable or in colour,
// how its file came into the library and the file's path. Each fact is read
// from the store on first use and kept, so a FormatInfo describes the store
// as it was when each fact was first read, and a sort that compares a copy
// many times reads each of its facts once.
//
// Not safe for use from several threads: the facts are kept without a lock,
// and the stored font and the feature storage belong to the thread of the
// storage's database instance. Nothing is written back to the store.

#include "parsing/FormatFacts.h"
#include "storage/ManagedFont.h"

#include <optional>
#include <string>

namespace glyphora {

class FeatureStorage;

class FormatInfo {
public:
    // Reads nothing yet. The feature storage is the run's, shared by all the
    // run's FormatInfo objects so that a key's record is looked up once; it
    // must outlive this object.
    FormatInfo(ManagedFont font, FeatureStorage& features);

    const ManagedFont& font() const { return font_; }

    // The count of typographic features as the feature storage computes it
    // from the stored keys.
    int featureCount() const;
    bool isPostscript() const;  // carries "Type1"
    bool isWoff() const;        // carries "Woff"
    bool isWoff2() const;       // carries "Woff2"
    bool isCFF() const;         // carries "CompactFontFormat"
    bool isTT() const;          // carries "TrueType"
    bool hasOT() const;         // carries "OpenType"
    bool isColor() const;       // carries "colorDisplay"
    bool isBitmap() const;      // carries "bitmapDisplay"
    // Has at least one stored variation axis.
    bool isVariable() const;
    // The bookmark's flags and path; false, false and "" without a bookmark.
    bool isExplicitlyImported() const;
    bool isContainer() const;
    const std::string& path() const;

    // The format facts as the rules shared with a face being read weigh them.
    FormatFacts formatFacts() const;
    // The format label rebuilt from the stored keys ("OpenType (CFF)"...).
    std::string displayName() const;
    // Lower is better, 0...999, by the same rule as a face being read.
    int formatScore() const;

    // The format part of the comparison: true when this copy's format is
    // preferred, false when the other's is, none when they are equal in all of:
    // not Type 1, not WOFF, not WOFF2, variable, colour, OpenType layout, CFF
    // outlines, more features (in this order, the first difference decides).
    std::optional<bool> formatPreference(const FormatInfo& other) const;
    // True when this copy is kept over the other: the format first, then a
    // copy found in a linked folder over one imported on its own, a single
    // face file over a container, and last the path that sorts later (plain
    // byte order). Strict: false for equal facts and paths, so a stable sort
    // by it keeps such copies in their order. Facts behind the deciding
    // criterion are not read.
    bool isPreferred(const FormatInfo& other) const;

private:
    bool carries(std::string_view key, std::optional<bool>& fact) const;
    void readBookmark() const;

    ManagedFont font_;
    FeatureStorage* features_;  // the run's storage; outlives this object

    mutable std::optional<int> featureCount_;
    mutable std::optional<bool> isPostscript_, isWoff_, isWoff2_, isCFF_, isTT_, hasOT_, isColor_, isBitmap_, isVariable_;
    mutable std::optional<bool> isExplicitlyImported_, isContainer_;
    mutable std::optional<std::string> path_;
};

} // namespace glyphora
