#pragma once
// Reads a font's 'GSUB' table (versions 1.0 and 1.1) into the GSUB model:
// the lookup list with every subtable, the feature list and the script list.
//
// Structural faults end the whole read, and nothing partial is returned: no
// table (tableNotFound), another version (unsupportedTableVersion), a lookup
// type outside 1 to 8 (unknownLookupType), a read past the end or a table
// that would expand beyond what any font holds (Parser outOfBounds), a
// feature tag that is not UTF-8 (couldNotReadString). Unsupported subtable,
// coverage and class-definition formats are logged as warnings, and only the
// subtable concerned yields nothing.
//
// A zero offset is an absent structure, as OpenType has it: a header list at
// offset 0 is a list the table does not have, a class definition at offset 0
// one that assigns no glyph to any class, a rule set at offset 0 one without
// rules.
//
// Fonts are outside input. Format 1 subtables with more sets than covered
// glyphs have the extra sets ignored; an extension that wraps another
// extension is refused (it could point back at itself); and everything the
// table makes is counted against maximumModelBytes, since many records may
// share one table.

#include "parsing/GSUB.h"
#include "parsing/OpenType.h"
#include "parsing/Parser.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace glyphora {

class GSUBParser {
public:
    // Bytes of model one table may make, counting the coverages and class
    // definitions read on the way: far more than real tables make.
    static constexpr std::int64_t maximumModelBytes = std::int64_t(128) << 20;

    // Reads the bytes of a 'GSUB' table (nothing when the font has none).
    // Throws OpenType::ParseFailure and Error<Parser::ParserError>.
    GSUB parse(std::optional<Parser::Bytes> table) const;

    OpenType openType;

private:
    using Substitutions = std::vector<GSUB::Substitution>;

    // What one table may still make.
    class Allowance {
    public:
        // Throws outOfBounds once more than maximumModelBytes were taken.
        void take(std::int64_t bytes);
        void take(const GSUB::Substitution& substitution) { take(static_cast<std::int64_t>(substitution.footprint())); }

    private:
        std::int64_t bytesLeft_ = maximumModelBytes;
    };

    // Each reader gets a parser at the subtable and the subtable's position
    // in the table, from which the subtable's own offsets count.
    static Substitutions readSubtable(GSUB::LookupType type, Parser& parser, std::int64_t start, Allowance& allowance);
    static Substitutions readSingle(Parser& parser, std::int64_t start, Allowance& allowance);
    static Substitutions readMultipleOrAlternate(Parser& parser, std::int64_t start, bool alternate,
        Allowance& allowance);
    static Substitutions readLigature(Parser& parser, std::int64_t start, Allowance& allowance);
    static Substitutions readExtension(Parser& parser, std::int64_t start, Allowance& allowance);
    static Substitutions readContextual(Parser& parser, std::int64_t start, Allowance& allowance);
    static Substitutions readChainedContextual(Parser& parser, std::int64_t start, Allowance& allowance);
    static Substitutions readReverseChaining(Parser& parser, std::int64_t start, Allowance& allowance);

    // Tables that subtables point at, read at an absolute position and
    // counted against the allowance.
    static OpenType::Coverage coverageAt(const Parser& parser, std::int64_t position, Allowance& allowance);
    // The class definition at `offset` from the subtable's `start`; an empty
    // one for offset 0.
    static OpenType::ClassDef classDefAt(const Parser& parser, std::int64_t start, std::uint16_t offset,
        Allowance& allowance);
    // A list of coverage offsets at the cursor, preceded by its count unless
    // `count` is given.
    static std::vector<OpenType::Coverage> coverageList(Parser& parser, std::int64_t start,
        std::optional<std::uint16_t> count, Allowance& allowance);
    // `count` SubstLookupRecords at the cursor.
    static GSUB::Records readRecords(Parser& parser, std::uint16_t count);
};

} // namespace glyphora
