#pragma once
// The format and feature facts of one face in one value: the file's
// extension, the table-based format, the default figures and the feature keys
// read from the layout tables. From it come the facts that other parts of the
// program compare and show: variable, colour, OpenType tables, the number of
// typographic features, the format label ("OpenType (CFF)", "WOFF2 (TT)") and
// the format rank that orders equal styles by how capable their format is.

#include "parsing/FontExtension.h"
#include "parsing/FontFeature.h"
#include "parsing/FontFormat.h"
#include "parsing/FormatFacts.h"

#include <optional>
#include <string>
#include <unordered_set>

namespace glyphora {

struct FontInfo {
    // The face's default figures, as measured on its digits.
    struct FigureInfo {
        FontFeature::FigureSpacing spacing = FontFeature::FigureSpacing::proportionalFigures;
        FontFeature::FigureStyle style = FontFeature::FigureStyle::liningFigures;
        friend bool operator==(const FigureInfo&, const FigureInfo&) = default;
    };

    // Absent when the extension is not one of the known ones.
    std::optional<FontExtension> ext;
    FontFormat format;
    // Absent when the digits could not be measured.
    std::optional<FigureInfo> figures;
    // Absent when the face's layout tables were not read (no tables, or no
    // table family).
    std::optional<std::unordered_set<FontFeature>> features;

    bool isVariable() const;
    bool isColor() const;
    bool hasOpenTypeTables() const;

    // The feature keys other than the figure spacing and style that the
    // face's own figures already are; 0 without features.
    int featureCount() const;

    // The facts that label and rank the format, as a stored copy of the face
    // answers them from its stored keys.
    FormatFacts formatFacts() const;

    // "PostScript Type 1", "WOFF (CFF)", "WOFF (TT)", "WOFF2 (CFF)",
    // "WOFF2 (TT)", "OpenType (CFF)", "OpenType (TT)", "TrueType", or the
    // localised "Unknown".
    std::string formatDescription() const;

    // Smaller for preferred formats, 0...999: 999 without tables; otherwise
    // 700 for WOFF, 400 for WOFF2, plus 150 unless variable, 75 unless colour,
    // 36 without OpenType tables, 18 without CFF outlines and 17 less the
    // feature count (at most 17).
    int formatRank() const;
    // The same rank under the name the library's neutral-value rule uses.
    int formatScore() const { return formatRank(); }

    friend bool operator==(const FontInfo&, const FontInfo&) = default;
};

} // namespace glyphora
