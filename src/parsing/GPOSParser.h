#pragma once
// The scripts and language systems of a glyph positioning table, with the
// tags of the features each enables, for the feature browser. Positioning
// itself is the shaper's business: no lookup is read.

#include "parsing/OpenType.h"
#include "parsing/Parser.h"

#include <optional>
#include <vector>

namespace glyphora {

class GPOSParser {
public:
    struct GPOS {
        // In table order; features carry their tags only.
        std::vector<OpenType::Script> scripts;

        bool operator==(const GPOS&) const = default;
    };

    // Reads the bytes of a 'GPOS' table (nothing when the font has none).
    // Throws OpenType::ParseFailure (tableNotFound; unsupportedTableVersion
    // for any version but 1.0 and 1.1) and the Parser's errors; nothing
    // partial is returned.
    GPOS parse(std::optional<Parser::Bytes> table) const;

    OpenType openType;
};

} // namespace glyphora
