#pragma once
// Classifies a face by the tags of its tables, without reading any table.
// Extractors are cheap: make one where needed; the process-wide tag sets
// behind them are built once, on first use, and never change.

#include "parsing/FontFormat.h"

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

namespace glyphora {

class FontFace;

class FormatExtractor {
public:
    using Tag = std::uint32_t;
    using TagSet = std::unordered_set<Tag>;

    FormatExtractor();

    const std::vector<Tag> CFFTables;              // 'CFF ', 'CFF2'
    const std::vector<Tag> TTTables;               // 'glyf'
    const std::vector<Tag> colorTables;            // 'sbix', 'SVG ', 'CBDT', 'COLR'
    const std::vector<Tag> variableTables;         // 'fvar'
    const std::vector<Tag> bitmapTables;           // 'EBSC', 'EBDT', 'EBLC', 'bhed', 'bdat', 'bloc'
    const std::vector<Tag> OpenTypeFeatureTables;  // 'GPOS', 'GSUB'
    const std::vector<Tag> AATFeatureTables;       // 'feat'

    // The face's format from its table tags. Never fails.
    FontFormat extract(const FontFace& font) const;
    // The format that a face with these table tags has.
    FontFormat extract(std::span<const Tag> tags) const;

    // The face's table tags in table-directory order; empty for a face
    // without sfnt tables (Type 1).
    static std::vector<Tag> tableTags(const FontFace& font);

    // The OpenType table list (50 tags) and the Apple table list (47); the
    // tags both name (25), which say nothing about the table family; and those
    // only one names, which mark a face as carrying that family (25 and 22).
    static const TagSet& openTypeTags();
    static const TagSet& appleTags();
    static const TagSet& commonTags();
    static const TagSet& openTypeOnlyTags();
    static const TagSet& appleOnlyTags();
};

} // namespace glyphora
