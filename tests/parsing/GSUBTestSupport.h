#pragma once
// Shared by the glyph substitution tests: readable failures for the GSUB
// model, a builder of hand-made GSUB tables and shorthands for model values.

#include "parsing/GSUB.h"

#include "BigEndianWriter.h"
#include "LogLines.h"
#include "OpenTypePrinting.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

inline void PrintTo(const GSUB::Substitution& substitution, std::ostream* out)
{
    *out << substitution.description() << " coverage [";
    for (std::size_t i = 0; i < substitution.coverage.size(); ++i)
        *out << (i ? ", " : "") << substitution.coverage[i];
    *out << "]";
}

inline void PrintTo(const GSUB::Lookup& lookup, std::ostream* out)
{
    *out << "Lookup type " << static_cast<int>(lookup.lookupType) << " flag " << lookup.lookupFlag << " {";
    for (const auto& substitutions : lookup.subGroups) {
        *out << " [";
        for (const GSUB::Substitution& substitution : substitutions) {
            *out << " ";
            PrintTo(substitution, out);
        }
        *out << " ]";
    }
    *out << " }";
}

inline void PrintTo(const GSUB::ExpandedSubstitution& expanded, std::ostream* out)
{
    const auto sets = [&](const GSUB::GlyphSets& list) {
        return GSUB::Substitution::Input::groupSequence(list, {}, {}).description().substr(4);
    };
    *out << "{in " << GSUB::Substitution::Output::sequence(expanded.input).description().substr(4) << ", out "
         << GSUB::Substitution::Output::sequence(expanded.output).description().substr(4) << ", bt "
         << sets(expanded.backtrack) << ", la " << sets(expanded.lookahead) << "}";
}

namespace testing {

using Substitution = GSUB::Substitution;
using In = GSUB::Substitution::Input;
using Out = GSUB::Substitution::Output;
using Glyphs = GSUB::Glyphs;
using GlyphSets = GSUB::GlyphSets;
using Records = GSUB::Records;

// The glyphs of GlyphoraTestGSUB-Regular.ttf.
namespace font {
enum : GSUB::GlyphID {
    a = 2, b, c, d, e, f, i, s, t, x, y, z,
    a_sc, b_sc, c_alt, e_alt, d_alt1, d_alt2, f_i, f_f_i, s_t, c_t, a_fina, b_fina, t_swsh, x_init, y_fina, x_y,
};
} // namespace font

// A present glyph set.
inline GSUB::GlyphSet set(std::initializer_list<GSUB::GlyphID> glyphs)
{
    return Glyphs(glyphs);
}
inline const GSUB::GlyphSet anyGlyph = std::nullopt;

// A lookup of one type whose subtables hold these substitutions.
inline GSUB::Lookup lookupOf(GSUB::LookupType type, std::vector<std::vector<Substitution>> subtables)
{
    return GSUB::Lookup {type, 0, std::nullopt, std::move(subtables)};
}

// {[g], single(g), single(to)} for each pair, in one subtable.
inline GSUB::Lookup singleLookup(std::initializer_list<std::pair<GSUB::GlyphID, GSUB::GlyphID>> pairs)
{
    std::vector<Substitution> substitutions;
    for (const auto& [from, to] : pairs)
        substitutions.push_back({{from}, In::single(from), Out::single(to)});
    return lookupOf(GSUB::LookupType::single, {substitutions});
}

// A table and the tables its offsets point to, laid out after it in the
// order the offsets were written. Offsets count from the table's start.
class TableLayout {
public:
    TableLayout& u16(std::uint16_t value)
    {
        out_.u16(value);
        return *this;
    }
    TableLayout& u16s(std::initializer_list<std::uint16_t> values)
    {
        out_.u16s(values);
        return *this;
    }
    TableLayout& u16s(const std::vector<std::uint16_t>& values)
    {
        out_.u16s(values);
        return *this;
    }
    TableLayout& u32(std::uint32_t value)
    {
        out_.u32(value);
        return *this;
    }
    TableLayout& tag(const std::string& text)
    {
        out_.tag(text);
        return *this;
    }
    // A 16-bit (or, with `wide`, 32-bit) offset to `child`.
    TableLayout& offset(Parser::Bytes child, bool wide = false)
    {
        children_.push_back({out_.data.size(), std::move(child), wide});
        return wide ? u32(0) : u16(0);
    }
    TableLayout& offsets(std::vector<Parser::Bytes> children)
    {
        for (Parser::Bytes& child : children)
            offset(std::move(child));
        return *this;
    }

    Parser::Bytes bytes() const
    {
        BigEndianWriter out = out_;
        for (const Child& child : children_) {
            const std::size_t at = out.data.size();
            if (child.wide) {
                out.patchU16(child.position, std::uint16_t(at >> 16));
                out.patchU16(child.position + 2, std::uint16_t(at));
            } else {
                EXPECT_LE(at, 0xFFFFu) << "a 16-bit offset cannot reach this child";
                out.patchU16(child.position, std::uint16_t(at));
            }
            out.bytes(child.bytes);
        }
        return out.data;
    }

private:
    struct Child {
        std::size_t position;
        Parser::Bytes bytes;
        bool wide;
    };
    BigEndianWriter out_;
    std::vector<Child> children_;
};

inline Parser::Bytes coverage1(const std::vector<std::uint16_t>& glyphs)
{
    return TableLayout().u16(1).u16(std::uint16_t(glyphs.size())).u16s(glyphs).bytes();
}

// Format 2 from (start, end) ranges.
inline Parser::Bytes coverage2(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& ranges)
{
    TableLayout table;
    table.u16(2).u16(std::uint16_t(ranges.size()));
    std::uint16_t index = 0;
    for (const auto& [first, last] : ranges) {
        table.u16s({first, last, index});
        index = std::uint16_t(index + last - first + 1);
    }
    return table.bytes();
}

// Format 2 from (start, end, class) records.
inline Parser::Bytes classDef2(const std::vector<std::array<std::uint16_t, 3>>& ranges)
{
    TableLayout table;
    table.u16(2).u16(std::uint16_t(ranges.size()));
    for (const auto& range : ranges)
        table.u16s({range[0], range[1], range[2]});
    return table.bytes();
}

inline std::vector<std::uint16_t> recordValues(const Records& records)
{
    std::vector<std::uint16_t> values;
    for (const GSUB::SubstitutionLookupRecord& record : records) {
        values.push_back(record.glyphSequenceIndex);
        values.push_back(record.lookupListIndex);
    }
    return values;
}

struct LookupBytes {
    std::uint16_t type = 1;
    std::vector<Parser::Bytes> subtables;
    std::uint16_t flag = 0;
    std::uint16_t markFilteringSet = 0;
};

struct FeatureBytes {
    std::string tag;
    std::vector<std::uint16_t> lookupIndices;
};

// A whole GSUB table: header, then lookup list, feature list and a script
// list whose DFLT default language system enables every feature. Version 1.1
// carries a feature variations offset.
inline Parser::Bytes gsubTable(const std::vector<LookupBytes>& lookups, const std::vector<FeatureBytes>& features = {},
    std::uint16_t minorVersion = 0)
{
    TableLayout lookupList;
    lookupList.u16(std::uint16_t(lookups.size()));
    for (const LookupBytes& lookup : lookups) {
        TableLayout table;
        table.u16(lookup.type).u16(lookup.flag).u16(std::uint16_t(lookup.subtables.size()));
        table.offsets(lookup.subtables);
        if (lookup.flag & OpenType::useMarkFilteringSet)
            table.u16(lookup.markFilteringSet);
        lookupList.offset(table.bytes());
    }
    TableLayout featureList;
    featureList.u16(std::uint16_t(features.size()));
    for (const FeatureBytes& feature : features) {
        featureList.tag(feature.tag);
        featureList.offset(TableLayout().u16(0).u16(std::uint16_t(feature.lookupIndices.size())).u16s(feature.lookupIndices).bytes());
    }
    std::vector<std::uint16_t> all;
    for (std::size_t i = 0; i < features.size(); ++i)
        all.push_back(std::uint16_t(i));
    const Parser::Bytes scriptList = scriptListBytes({{"DFLT", LangSysBytes {0xFFFF, all}, {}}});

    TableLayout header;
    header.u16(1).u16(minorVersion).offset(scriptList).offset(featureList.bytes()).offset(lookupList.bytes());
    if (minorVersion == 1)
        header.u32(0x00000044);
    return header.bytes();
}

// One lookup of one subtable.
inline Parser::Bytes gsubWithSubtable(std::uint16_t type, Parser::Bytes subtable)
{
    return gsubTable({{type, {std::move(subtable)}}});
}

} // namespace testing
} // namespace glyphora
