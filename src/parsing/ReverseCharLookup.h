#pragma once
// Works backwards from glyphs to text: finds characters that make a
// substitution's input glyphs, in their context, so that the feature browser
// can offer the input as text to copy. A glyph that a character maps to in
// the cmap is that character; any other glyph is traced through the GSUB
// substitutions of the given features, which then have to be switched on,
// and may bring context characters that must stand before or after.
//
// The search goes at most two substitutions deep, tries at most 100
// combinations per context and keeps what it traced in a cache for the
// instance's life. Fonts are outside input: nested lookup records are
// followed with a visited set and at most GSUB::maximumNesting levels deep,
// lookup indices outside the table are skipped, and every instance spends
// from one GSUB::WorkBudget; once it is spent, what is left unresolved shows
// the fallback character.
//
// An instance is used by one thread at a time.

#include "parsing/DisplayFeature.h"
#include "parsing/GSUB.h"
#include "parsing/GlyphExtractor.h"
#include "parsing/OpenType.h"
#include "parsing/PartialResult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace glyphora {

class ReverseCharLookup {
public:
    using GlyphID = GSUB::GlyphID;
    using Characters = std::vector<char32_t>;
    // A glyph per position; absent: any glyph.
    using GlyphSequence = std::vector<std::optional<GlyphID>>;
    using Partial = PartialResult<char32_t, GSUB::Glyphs>;

    // Text that makes some glyphs: the input characters, the context that
    // must surround them (in text order) and the features to switch on, in
    // the order found, repeats kept.
    struct CharLookup {
        Characters backtrack;
        Characters input;
        Characters lookahead;
        std::vector<DisplayFeature> features;

        bool operator==(const CharLookup&) const = default;
    };

    // Positions in text order, each with its character or the glyphs it can
    // be made from.
    struct ResolvePartial {
        std::vector<Partial> backtrack;
        std::vector<Partial> input;
        std::vector<Partial> lookahead;

        // The characters of the three parts (and no features) when every
        // position is resolved, else nothing.
        std::optional<CharLookup> resolvedCharacters() const;
        bool operator==(const ResolvePartial&) const = default;
    };

    // A glyph traced at most this deep through substitutions.
    static constexpr std::int64_t maximumDepth = 2;
    // Combinations of context glyphs tried for one context.
    static constexpr std::size_t combinationLimit = 100;
    // The matching one instance may do.
    static constexpr std::int64_t workBudget = std::int64_t(1) << 24;

    // Only `features` are searched, in the order given; the matching does at
    // most `budget` comparisons in all.
    ReverseCharLookup(std::shared_ptr<const GlyphExtractor::GlyphMap> glyphMap, std::shared_ptr<const GSUB> gsub,
        std::vector<OpenType::Feature> features, std::int64_t budget = workBudget);

    // Text for one expanded substitution's input with its context: each
    // position's characters, or fallbackChar where none are found.
    CharLookup resolve(const GSUB::ExpandedSubstitution& substitution);

    // The characters the cmap maps to `glyph`, in cmap order (codes that are
    // not Unicode scalar values left out).
    Characters characters(GlyphID glyph) const;

    // Text that makes `glyph` through the features' substitutions, with the
    // glyph standing first or last in the whole sequence (only then may its
    // text need context on that side). Nothing at depth 2 or more.
    std::optional<CharLookup> lookup(GlyphID glyph, bool isFirst, bool isLast, std::int64_t depth);

    // The combination of one glyph per set (absent: any glyph) with the
    // fewest glyphs that have no characters; the first without any such
    // glyph, or the earliest of the best. Empty when a set is empty.
    GlyphSequence bestSequence(const GSUB::GlyphSets& sets) const;

    std::optional<CharLookup> resolvePartial(const ResolvePartial& partial, bool isFirst, bool isLast,
        std::int64_t depth);
    // The first of `glyphs` that the cache (when usable here) or a deeper
    // lookup resolves; a cached result not usable here ends the search.
    std::optional<CharLookup> resolveGroup(const GSUB::Glyphs& glyphs, bool isFirst, bool isLast, std::int64_t depth);
    // The sets as positions in text order (the backtrack reversed).
    ResolvePartial makePartial(const GSUB::GlyphSets& backtrack, const GSUB::GlyphSets& input,
        const GSUB::GlyphSets& lookahead) const;
    // The first character of the first glyph of the set that has one, or
    // the set's glyphs (none for an absent set).
    Partial firstCharacter(const GSUB::GlyphSet& set) const;

    // Whether the lookups of `records`, or lookups their rules call, can
    // output `glyph`.
    bool canProduce(GlyphID glyph, const GSUB::Records& records);
    // The input groups from which `substitution` makes `glyph`, if it does
    // (backtrack nearest first).
    std::optional<GSUB::Substitution::Input::Groups> match(GlyphID glyph, const GSUB::Substitution& substitution,
        bool isFirst, bool isLast);

    const std::shared_ptr<const GlyphExtractor::GlyphMap> glyphMap;
    const std::shared_ptr<const GSUB> gsub;
    const std::vector<OpenType::Feature> features;
    const char32_t fallbackChar = U'\uFFFD';

private:
    bool canProduce(GlyphID glyph, const GSUB::Records& records, std::vector<bool>& visited, std::size_t depth);
    bool hasCharacters(GlyphID glyph) const;

    // Glyphs traced by deeper lookups, with the text found for them.
    std::unordered_map<GlyphID, CharLookup> cache_;
    GSUB::WorkBudget budget_;
};

} // namespace glyphora
