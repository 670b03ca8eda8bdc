// Flattening a feature's substitutions into concrete input sequences and the
// outputs they become, for the features panel.

#include "parsing/GSUB.h"
#include "foundation/CollectionAlgorithms.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <algorithm>

namespace glyphora {

namespace {

using Glyphs = GSUB::Glyphs;
using GlyphSets = GSUB::GlyphSets;
using Input = GSUB::Substitution::Input;
using Output = GSUB::Substitution::Output;

GlyphSets wrapped(const Glyphs& glyphs)
{
    GlyphSets sets;
    sets.reserve(glyphs.size());
    for (GSUB::GlyphID glyph : glyphs)
        sets.emplace_back(Glyphs {glyph});
    return sets;
}

// One glyph from each input set, at most `limit` combinations; an absent set
// offers no glyph, so it leaves no combination.
std::vector<Glyphs> combinations(const GlyphSets& input, std::size_t limit)
{
    std::vector<Glyphs> choices;
    choices.reserve(input.size());
    for (const GSUB::GlyphSet& set : input)
        choices.push_back(set ? *set : Glyphs {});
    return cartesianProduct(choices, limit);
}

} // namespace

std::vector<GSUB::ExpandedSubstitution> GSUB::expandedSubstitutions(const std::vector<std::int64_t>& lookupIndices) const
{
    WorkBudget budget;
    std::vector<ExpandedSubstitution> result;
    std::size_t bytes = 0;
    for (const std::int64_t index : lookupIndices) {
        if (index < 0 || static_cast<std::uint64_t>(index) >= lookupList.size())
            continue; // names no lookup of this table
        for (const auto& substitutions : lookupList[static_cast<std::size_t>(index)].subGroups) {
            for (const Substitution& substitution : substitutions) {
                for (ExpandedSubstitution& expanded : expandedSubstitutions(substitution.input, substitution.output, budget)) {
                    // A feature may name one large lookup thousands of times.
                    bytes += expanded.footprint();
                    if (bytes > maximumExpansionBytes) {
                        Support::logger().warning({"Expanded substitutions cut short", result.size()});
                        return result;
                    }
                    result.push_back(std::move(expanded));
                }
            }
        }
    }
    return result;
}

std::vector<GSUB::ExpandedSubstitution> GSUB::expandedSubstitutions(const Substitution::Input& input,
    const Substitution::Output& output) const
{
    WorkBudget budget;
    return expandedSubstitutions(input, output, budget);
}

std::vector<GSUB::ExpandedSubstitution> GSUB::expandedSubstitutions(const Substitution::Input& input,
    const Substitution::Output& output, WorkBudget& budget) const
{
    if (const auto* lookups = std::get_if<Output::Lookups>(&output.value); lookups && lookups->records.empty())
        return {};

    // What one concrete input becomes.
    const auto outputsOf = [&](const Glyphs& glyphs) -> std::vector<Glyphs> {
        if (const auto* single = std::get_if<Output::Single>(&output.value))
            return {Glyphs {single->glyph}};
        if (const auto* any = std::get_if<Output::Any>(&output.value)) {
            std::vector<Glyphs> outputs;
            for (GlyphID alternate : any->glyphs)
                outputs.push_back(Glyphs {alternate});
            return outputs;
        }
        if (const auto* sequence = std::get_if<Output::Sequence>(&output.value))
            return {sequence->glyphs};
        return {apply(std::get<Output::Lookups>(output.value).records, glyphs, budget)};
    };

    std::vector<ExpandedSubstitution> result;
    if (const auto* single = std::get_if<Input::Single>(&input.value)) {
        const Glyphs glyphs {single->glyph};
        for (Glyphs& produced : outputsOf(glyphs))
            result.push_back({glyphs, std::move(produced), {}, {}});
        return result;
    }
    if (const auto* sequence = std::get_if<Input::Sequence>(&input.value)) {
        const GlyphSets backtrack = wrapped(sequence->backtrack);
        const GlyphSets lookahead = wrapped(sequence->lookahead);
        for (Glyphs& produced : outputsOf(sequence->input))
            result.push_back({sequence->input, std::move(produced), backtrack, lookahead});
        return result;
    }

    const auto& groups = std::get<Input::GroupSequence>(input.value);
    if (const auto* any = std::get_if<Output::Any>(&output.value)) {
        // The shape of reverse chaining: the i-th covered glyph takes the
        // i-th substitute.
        if (groups.input.empty() || !groups.input.front())
            return result;
        const Glyphs& covered = *groups.input.front();
        const std::size_t count = std::min(covered.size(), any->glyphs.size());
        for (std::size_t i = 0; i < count; ++i)
            result.push_back({Glyphs {covered[i]}, Glyphs {any->glyphs[i]}, groups.backtrack, groups.lookahead});
        return result;
    }
    for (Glyphs& combination : combinations(groups.input, expansionLimit)) {
        Glyphs produced = std::move(outputsOf(combination).front());
        result.push_back({std::move(combination), std::move(produced), groups.backtrack, groups.lookahead});
    }
    return result;
}

} // namespace glyphora
