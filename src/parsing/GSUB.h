#pragma once
// A font's glyph substitution table, read for inspection: the features panel
// lists what a feature substitutes, and the reverse character lookup runs
// lookups over short glyph sequences to learn which text makes a glyph.
// Nothing here shapes text.
//
// Every subtable of every lookup type becomes a list of Substitutions of one
// shape: which glyphs may start a match (coverage), what must match (input)
// and what the matched glyphs become (output). The operations below look
// only at that shape, never at the lookup type.
//
// The operations are a simplified engine: no lookup flags, no glyph skipping,
// at most one substitution per application. Fonts are outside input, so
// nested lookups are bounded: a lookup is never entered again while it is
// being applied, nesting stops at maximumNesting levels, and each operation
// spends from a WorkBudget.

#include "parsing/OpenType.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

struct GSUB {
    using GlyphID = std::uint16_t;
    using Glyphs = std::vector<GlyphID>;
    // The glyphs that may stand at one position; absent: any glyph.
    using GlyphSet = std::optional<Glyphs>;
    using GlyphSets = std::vector<GlyphSet>;

    enum class LookupType : std::uint16_t {
        single = 1,
        multiple = 2,
        alternate = 3,
        ligature = 4,
        context = 5,
        chainingContext = 6,
        extensionSubstitution = 7,
        reverseChainingContextSingle = 8,
    };
    // The type stored as `rawValue`, or nothing outside 1 to 8.
    static std::optional<LookupType> lookupType(std::uint16_t rawValue) noexcept;

    // Applies lookup `lookupListIndex` at input position `glyphSequenceIndex`
    // of a matched rule.
    struct SubstitutionLookupRecord {
        std::uint16_t glyphSequenceIndex = 0;
        std::uint16_t lookupListIndex = 0;

        // "(glyphSequenceIndex, lookupListIndex)".
        std::string description() const;
        bool operator==(const SubstitutionLookupRecord&) const = default;
    };
    using Records = std::vector<SubstitutionLookupRecord>;

    struct Substitution {
        // What must match. Context lists keep the font's order: backtrack
        // entry 0 is the glyph just before the first input glyph, lookahead
        // entry 0 the glyph just after the last one.
        struct Input {
            struct Single {
                GlyphID glyph = 0;
                bool operator==(const Single&) const = default;
            };
            struct Sequence {
                Glyphs backtrack, input, lookahead;
                bool operator==(const Sequence&) const = default;
            };
            struct GroupSequence {
                GlyphSets backtrack, input, lookahead;
                bool operator==(const GroupSequence&) const = default;
            };
            struct Groups {
                GlyphSets backtrack, input, lookahead;
                bool operator==(const Groups&) const = default;
            };

            std::variant<Single, Sequence, GroupSequence> value;

            static Input single(GlyphID glyph) { return {Single {glyph}}; }
            static Input sequence(Glyphs backtrack, Glyphs input, Glyphs lookahead)
            {
                return {Sequence {std::move(backtrack), std::move(input), std::move(lookahead)}};
            }
            static Input groupSequence(GlyphSets backtrack, GlyphSets input, GlyphSets lookahead)
            {
                return {GroupSequence {std::move(backtrack), std::move(input), std::move(lookahead)}};
            }

            // The three lists as glyph sets: single(g) gives ([], [[g]], []),
            // a sequence one present one-glyph set per glyph.
            Groups groups() const;
            // "5", "seq [..] [..] [..]" or "grp [..] [..] [..]"; an absent
            // set is written "*".
            std::string description() const;
            bool operator==(const Input&) const = default;
        };

        // What the matched glyphs become.
        struct Output {
            // The matched glyphs become this one glyph.
            struct Single {
                GlyphID glyph = 0;
                bool operator==(const Single&) const = default;
            };
            // A choice of replacements; where one must be picked, the first.
            struct Any {
                Glyphs glyphs;
                bool operator==(const Any&) const = default;
            };
            // The matched glyphs become this sequence; empty deletes them.
            struct Sequence {
                Glyphs glyphs;
                bool operator==(const Sequence&) const = default;
            };
            // Nested lookups are applied to the matched glyphs, in order.
            struct Lookups {
                Records records;
                bool operator==(const Lookups&) const = default;
            };

            std::variant<Single, Any, Sequence, Lookups> value;

            static Output single(GlyphID glyph) { return {Single {glyph}}; }
            static Output any(Glyphs glyphs) { return {Any {std::move(glyphs)}}; }
            static Output sequence(Glyphs glyphs) { return {Sequence {std::move(glyphs)}}; }
            static Output lookups(Records records) { return {Lookups {std::move(records)}}; }

            // "9", "any [..]", "seq [..]" or "{subs [(0, 4), ..]}".
            std::string description() const;
            bool operator==(const Output&) const = default;
        };

        Glyphs coverage;
        Input input;
        Output output;

        // "S(<input> -> <output>)"; the coverage is not shown.
        std::string description() const;
        // The bytes this value holds, roughly: what the limits on what a
        // font may make us build are counted in.
        std::size_t footprint() const;
        bool operator==(const Substitution&) const = default;
    };

    // One concrete input sequence of a substitution, what it becomes, and the
    // context it needs (backtrack nearest first).
    struct ExpandedSubstitution {
        Glyphs input;
        Glyphs output;
        GlyphSets backtrack;
        GlyphSets lookahead;

        std::size_t footprint() const;
        bool operator==(const ExpandedSubstitution&) const = default;
    };

    using Lookup = OpenType::Lookup<LookupType, Substitution>;

    // How much matching one operation may do. Rules call lookups that call
    // further lookups, so a table of a few kilobytes can ask for more work
    // than any text needs; once the budget is spent, no further substitution
    // is tried and a warning is logged once. A budget also logs the first
    // nested application it refuses.
    class WorkBudget {
    public:
        // Far more than the expansion of any real feature needs, and still
        // under a second of matching.
        static constexpr std::int64_t defaultComparisons = std::int64_t(1) << 26;

        explicit WorkBudget(std::int64_t comparisons = defaultComparisons) : left_(comparisons) {}

        // Takes `comparisons` glyph comparisons (at least one); false once
        // the budget is spent.
        bool spend(std::int64_t comparisons = 1);
        bool exhausted() const noexcept { return left_ < 0; }
        // Logs a warning about a substitution that was not made (a nested
        // lookup refused, a list that would grow too long), the first time
        // only: `at` is the lookup index or the position concerned.
        void refuse(const char* reason, std::size_t at);

    private:
        std::int64_t left_;
        bool reportedExhaustion_ = false;
        bool reportedRefusal_ = false;
    };

    // Nested lookups deeper than this are not applied.
    static constexpr std::size_t maximumNesting = 16;
    // An output that would make a glyph list longer than this is not applied.
    static constexpr std::size_t maximumGlyphListLength = 16384;
    // Combinations of input sets expanded per substitution.
    static constexpr std::size_t expansionLimit = 20;
    // Bytes of ExpandedSubstitutions one expansion may return; what lies
    // beyond is cut off with a warning.
    static constexpr std::size_t maximumExpansionBytes = std::size_t(128) << 20;

    // The lookups in lookup-list order: a position here is the lookup index
    // that features and records name.
    std::vector<Lookup> lookupList;
    std::vector<OpenType::Script> scripts;

    // Applies at most one substitution of `lookup` to `glyphs` at `position`:
    // the first, in subtable and list order, whose coverage holds the glyph
    // there and whose input (and context) matches, with input and lookahead
    // ending at or before `end`. Unchanged when none matches.
    void apply(const Lookup& lookup, Glyphs& glyphs, std::size_t position, std::size_t end) const;
    void apply(const Lookup& lookup, Glyphs& glyphs, std::size_t position, std::size_t end, WorkBudget& budget) const;

    // Replaces glyphs[lo, hi) by the output (`any`: by its first glyph; an
    // empty `any` changes nothing), or applies nested lookups at lo + each
    // record's index with `hi` as their end bound. A replacement whose range
    // does not lie within the list changes nothing.
    void applyOutput(const Substitution::Output& output, Glyphs& glyphs, std::size_t lo, std::size_t hi) const;
    void applyOutput(const Substitution::Output& output, Glyphs& glyphs, std::size_t lo, std::size_t hi,
        WorkBudget& budget) const;

    // A copy of `glyphs` after applying each record's lookup in turn at its
    // glyph sequence index, with the list's original length as end bound.
    // Records naming no lookup of the list are skipped.
    Glyphs apply(const Records& records, const Glyphs& glyphs) const;
    Glyphs apply(const Records& records, const Glyphs& glyphs, WorkBudget& budget) const;

    // Every substitution of the given lookups (in the order given, repeats
    // included; indices outside the list skipped), flattened into concrete
    // input sequences with their outputs.
    std::vector<ExpandedSubstitution> expandedSubstitutions(const std::vector<std::int64_t>& lookupIndices) const;
    // The ExpandedSubstitutions of one substitution.
    std::vector<ExpandedSubstitution> expandedSubstitutions(const Substitution::Input& input,
        const Substitution::Output& output) const;
    std::vector<ExpandedSubstitution> expandedSubstitutions(const Substitution::Input& input,
        const Substitution::Output& output, WorkBudget& budget) const;

    bool operator==(const GSUB&) const = default;
};

} // namespace glyphora
