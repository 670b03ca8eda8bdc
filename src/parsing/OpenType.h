#pragma once
// What the glyph substitution and glyph positioning tables have in common:
// the script list with its scripts and language systems, feature and lookup
// records, coverage tables and class definitions. The GSUB and GPOS readers
// read their own headers and feature lists and come here for the rest.
//
// Every reader takes a big-endian Parser over the bytes of one table, with
// positions counted from the table's first byte, and throws the Parser's
// errors unchanged: a table that ends early fails the whole read.

#include "foundation/Error.h"
#include "foundation/Identifier.h"
#include "parsing/Parser.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace glyphora {

struct OpenType {
    // Script and language-system tags: the four bytes as read, unchanged
    // (no case folding, trailing blanks kept: "TRK ").
    using ScriptTag = Identifier<Common::OpenType::Script>;
    using LangSysTag = Identifier<Common::OpenType::Lang>;

    enum class ParseError {
        unsupportedTableVersion, // carries majorVersion and minorVersion
        unknownLookupType,       // carries lookupType
        tableNotFound,
    };

    // The exception thrown for a ParseError, with the values its case
    // carries. Catch `const Error<OpenType::ParseError>&` for the code alone.
    class ParseFailure : public Error<ParseError> {
    public:
        using Error<ParseError>::Error;

        static ParseFailure unsupportedTableVersion(std::int16_t majorVersion, std::int16_t minorVersion);
        static ParseFailure unknownLookupType(std::uint16_t lookupType);
        static ParseFailure tableNotFound(std::string_view tableTag);

        std::int16_t majorVersion = 0;
        std::int16_t minorVersion = 0;
        std::uint16_t lookupType = 0;
    };

    // One entry of a FeatureList.
    struct Feature {
        std::string tag;
        // Indices into the table's LookupList; empty when the reader kept
        // tags only.
        std::vector<std::int64_t> lookupIndices;

        bool operator==(const Feature&) const = default;
    };

    struct Script {
        struct LangSys {
            LangSysTag langSysTag; // "DFLT" for a script's default language system
            std::optional<Feature> required;
            // Copies of the features named by the feature indices, in index
            // order, duplicates kept.
            std::vector<Feature> features;

            bool operator==(const LangSys&) const = default;
        };

        ScriptTag tag;
        std::optional<LangSys> defaultLangSys;
        std::vector<LangSys> others;

        bool operator==(const Script&) const = default;
    };

    // One Lookup table: T is the table's own lookup-type enumeration, S what
    // its subtable readers produce.
    template <typename T, typename S>
    struct Lookup {
        T lookupType;
        std::uint16_t lookupFlag = 0;
        // Present exactly when lookupFlag has useMarkFilteringSet (0x0010).
        std::optional<std::uint16_t> markFilteringSet;
        // One entry per subtable, in subtable order.
        std::vector<std::vector<S>> subGroups;

        bool operator==(const Lookup&) const = default;
    };

    static constexpr std::uint16_t useMarkFilteringSet = 0x0010;

    // Glyph ids; the position of a glyph is its coverage index.
    using Coverage = std::vector<std::uint16_t>;
    // Class value → the glyphs of that class in the order read. Glyphs the
    // table does not list are absent; class 0 appears only when listed.
    using ClassDef = std::map<std::uint16_t, std::vector<std::uint16_t>>;

    // The offsets that open a GSUB or GPOS table (versions 1.0 and 1.1),
    // from the table's start. A zero offset means the table has no such list
    // (several Noto fonts have no lookup list): there is nothing to read
    // there, and the rest of the table still counts.
    struct LayoutHeader {
        std::uint16_t scriptListOffset = 0;
        std::uint16_t featureListOffset = 0;
        std::uint16_t lookupListOffset = 0;
    };
    // The header where `parser` stands: unsupportedTableVersion for a
    // version other than 1.0 or 1.1. The parser is left just after it.
    static LayoutHeader readLayoutHeader(Parser& parser);

    // The ScriptList at `offset`, where `parser` stands. Each language
    // system's feature indices are resolved into copies of `features`;
    // indices outside the list are skipped. The parser ends just after the
    // last ScriptRecord.
    static std::vector<Script> readScriptList(Parser& parser, std::int64_t offset, const std::vector<Feature>& features);

    // The LangSys table where `parser` stands.
    static Script::LangSys readLangSys(Parser& parser, LangSysTag tag, const std::vector<Feature>& features);

    // The Coverage table where `parser` stands. An unsupported format gives
    // an empty coverage.
    static Coverage readCoverage(Parser& parser);

    // The ClassDef table where `parser` stands. An unsupported format gives
    // an empty map.
    static ClassDef readClassDef(Parser& parser);

    // A list of 16-bit offsets to Coverage tables at the cursor (preceded by
    // its count unless `count` is given), each read at base + offset.
    static std::vector<Coverage> readCoverages(Parser& parser, std::int64_t base, std::optional<std::uint16_t> count = std::nullopt);

    // The LookupList at `offset`, where `parser` stands, in lookup order.
    // `lookupTypeOf(std::uint16_t)` turns a stored lookup type into the
    // table's own type, or nothing when the table has none of that number
    // (thrown as unknownLookupType). `subtable(type, Parser&, position)`
    // reads one subtable into a std::vector of its results. Any error of a
    // subtable ends the read.
    template <typename LookupTypeOf, typename SubtableReader>
    static auto readLookupList(Parser& parser, std::int64_t offset, LookupTypeOf&& lookupTypeOf, SubtableReader&& subtable);

private:
    // Lookup tables may share subtables, so a list of a few kilobytes can
    // name billions of them; a list that names more than any font needs is
    // refused before they are read.
    static constexpr std::int64_t maximumSubtablesPerLookupList = 1 << 20;
    static void refuseTooManySubtables();
};

template <typename LookupTypeOf, typename SubtableReader>
auto OpenType::readLookupList(Parser& parser, std::int64_t offset, LookupTypeOf&& lookupTypeOf, SubtableReader&& subtable)
{
    using Type = typename std::invoke_result_t<LookupTypeOf&, std::uint16_t>::value_type;
    using Group = std::invoke_result_t<SubtableReader&, Type, Parser&, std::int64_t>;
    using Result = typename Group::value_type;

    std::int64_t subtablesLeft = maximumSubtablesPerLookupList;
    return parser.readOffsetArray(offset, 2, std::nullopt, [&](Parser& lookup, std::int64_t start) {
        const std::uint16_t storedType = lookup.readUInt16();
        const std::optional<Type> type = lookupTypeOf(storedType);
        if (!type)
            throw ParseFailure::unknownLookupType(storedType);
        Lookup<Type, Result> result {*type, lookup.readUInt16(), std::nullopt, {}};
        Parser counting = lookup;
        subtablesLeft -= counting.readUInt16();
        if (subtablesLeft < 0)
            refuseTooManySubtables();
        result.subGroups = lookup.readOffsetArray(start, 2, std::nullopt, [&](Parser& sub, std::int64_t position) {
            return subtable(*type, sub, position);
        });
        if (result.lookupFlag & useMarkFilteringSet)
            result.markFilteringSet = lookup.readUInt16();
        return result;
    });
}

} // namespace glyphora
