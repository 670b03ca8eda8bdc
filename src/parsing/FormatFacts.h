#pragma once
// The format facts of a face that both a face being read (its FontInfo) and a
// stored copy of it (the format keys stored with it) can answer. One rule
// labels them and one rule scores them, so a stored copy shows the label its
// face had when it was read, and sorts where the face sorted.

#include <optional>
#include <string>

namespace glyphora {

struct FormatFacts {
    bool hasTables = true;             // false for a PostScript Type 1 face (key "Type1")
    bool isWoff = false;               // "Woff"
    bool isWoff2 = false;              // "Woff2"
    bool isVariable = false;
    bool isColor = false;              // "colorDisplay"
    bool isBitmap = false;             // "bitmapDisplay": carries bitmap strikes
    bool hasOpenTypeFeatures = false;  // carries the OpenType table family ("OpenType")
    bool isCFF = false;                // "CompactFontFormat" outlines
    bool isTrueType = false;           // "TrueType" outlines
    int featureCount = 0;              // typographic features beyond the face's own figures

    // "PostScript Type 1", "WOFF (CFF)", "WOFF (TT)", "WOFF2 (CFF)",
    // "WOFF2 (TT)", "OpenType (CFF)", "OpenType (TT)", "TrueType", or the
    // localised "Unknown"; the first that applies, in this order.
    std::string label() const;

    // Strikes of bitmaps are all the face has to draw with: no outlines and
    // no colour glyphs. Such a face draws only at its strikes' sizes, if at
    // all, and is the family's last choice for its previews.
    bool isBitmapOnly() const { return hasTables && isBitmap && !isCFF && !isTrueType && !isColor; }

    // Between two copies of one face: true when this copy's format is
    // preferred, false when the other's is, none when they agree in all of:
    // font tables (not Type 1), not WOFF, not WOFF2, variable, colour,
    // OpenType layout, CFF outlines, more features (in this order, the first
    // difference decides). The same order as a stored copy's FormatInfo.
    std::optional<bool> preferenceOver(const FormatFacts& other) const;
};

} // namespace glyphora
