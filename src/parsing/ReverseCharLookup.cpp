#include "parsing/ReverseCharLookup.h"
#include "foundation/CollectionAlgorithms.h"

#include <algorithm>

namespace glyphora {

namespace {

using Glyphs = GSUB::Glyphs;
using GlyphSets = GSUB::GlyphSets;
using Groups = GSUB::Substitution::Input::Groups;
using Input = GSUB::Substitution::Input;
using Output = GSUB::Substitution::Output;
using CharLookup = ReverseCharLookup::CharLookup;

bool isUnicodeScalar(std::uint32_t code)
{
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// The feature a preview switches on for a tag: a registered tag, a numbered
// one (cv01, ss05) or any other tag of four characters without a blank
// between them. Anything else is not searched.
std::optional<DisplayFeature> displayFeature(const std::string& tag)
{
    std::optional<DisplayFeature> feature = DisplayFeature::fromRawValue(tag);
    if (feature && feature->kind() == DisplayFeature::Kind::aat)
        return std::nullopt; // "1 23" reads as an AAT setting, but it is no OpenType tag
    return feature;
}

// Whether text found for a glyph can stand where it is needed: context on a
// side only where the glyph is the first or last of the whole sequence.
bool isUsable(const CharLookup& found, bool isFirst, bool isLast)
{
    return (isFirst || found.backtrack.empty()) && (isLast || found.lookahead.empty());
}

bool passesContext(const Groups& groups, bool isFirst, bool isLast)
{
    return (isFirst || groups.backtrack.empty()) && (isLast || groups.lookahead.empty());
}

void append(ReverseCharLookup::Characters& to, const ReverseCharLookup::Characters& characters)
{
    to.insert(to.end(), characters.begin(), characters.end());
}

std::size_t positionCount(const ReverseCharLookup::ResolvePartial& partial)
{
    return partial.backtrack.size() + partial.input.size() + partial.lookahead.size();
}

} // namespace

std::optional<CharLookup> ReverseCharLookup::ResolvePartial::resolvedCharacters() const
{
    CharLookup found;
    const auto take = [](const std::vector<Partial>& positions, Characters& characters) {
        for (const Partial& position : positions) {
            const char32_t* character = position.resolvedValue();
            if (!character)
                return false;
            characters.push_back(*character);
        }
        return true;
    };
    if (take(backtrack, found.backtrack) && take(input, found.input) && take(lookahead, found.lookahead))
        return found;
    return std::nullopt;
}

ReverseCharLookup::ReverseCharLookup(std::shared_ptr<const GlyphExtractor::GlyphMap> glyphMap,
    std::shared_ptr<const GSUB> gsub, std::vector<OpenType::Feature> features, std::int64_t budget)
    : glyphMap(glyphMap ? std::move(glyphMap) : std::make_shared<const GlyphExtractor::GlyphMap>()),
      gsub(gsub ? std::move(gsub) : std::make_shared<const GSUB>()),
      features(std::move(features)), budget_(budget)
{
}

ReverseCharLookup::Characters ReverseCharLookup::characters(GlyphID glyph) const
{
    Characters found;
    const auto entry = glyphMap->find(glyph);
    if (entry == glyphMap->end())
        return found;
    for (const GlyphExtractor::CharGlyph& pair : entry->second)
        if (isUnicodeScalar(pair.character))
            found.push_back(static_cast<char32_t>(pair.character));
    return found;
}

bool ReverseCharLookup::hasCharacters(GlyphID glyph) const
{
    return !characters(glyph).empty();
}

CharLookup ReverseCharLookup::resolve(const GSUB::ExpandedSubstitution& substitution)
{
    const GlyphSequence backtrack =
        bestSequence(GlyphSets(substitution.backtrack.rbegin(), substitution.backtrack.rend()));
    const GlyphSequence lookahead = bestSequence(substitution.lookahead);
    GlyphSequence sequence = backtrack;
    sequence.insert(sequence.end(), substitution.input.begin(), substitution.input.end());
    sequence.insert(sequence.end(), lookahead.begin(), lookahead.end());

    CharLookup answer;
    Characters prefix, suffix;
    std::vector<Characters> positions;
    for (std::size_t p = 0; p < sequence.size(); ++p) {
        const bool isFirst = p == 0;
        const bool isLast = p + 1 == sequence.size();
        if (!sequence[p]) {
            positions.push_back({fallbackChar});
            continue;
        }
        if (const Characters direct = characters(*sequence[p]); !direct.empty()) {
            positions.push_back({direct.front()});
            continue;
        }
        std::optional<CharLookup> found = lookup(*sequence[p], isFirst, isLast, 0);
        if (!found) {
            positions.push_back({fallbackChar});
            continue;
        }
        positions.push_back(found->input);
        answer.features.insert(answer.features.end(), found->features.begin(), found->features.end());
        if (isFirst)
            prefix = found->backtrack;
        if (isLast)
            suffix = found->lookahead;
    }

    answer.backtrack = prefix;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        if (p < backtrack.size())
            append(answer.backtrack, positions[p]);
        else if (p < backtrack.size() + substitution.input.size())
            append(answer.input, positions[p]);
        else
            append(answer.lookahead, positions[p]);
    }
    append(answer.lookahead, suffix);
    return answer;
}

ReverseCharLookup::GlyphSequence ReverseCharLookup::bestSequence(const GSUB::GlyphSets& sets) const
{
    std::vector<GlyphSequence> choices;
    choices.reserve(sets.size());
    for (const GSUB::GlyphSet& set : sets)
        choices.push_back(set ? GlyphSequence(set->begin(), set->end()) : GlyphSequence {std::nullopt});

    GlyphSequence best;
    std::size_t bestScore = 0;
    bool found = false;
    for (GlyphSequence& combination : cartesianProduct(choices, combinationLimit)) {
        const auto score = static_cast<std::size_t>(std::count_if(combination.begin(), combination.end(),
            [&](const std::optional<GlyphID>& glyph) { return glyph && !hasCharacters(*glyph); }));
        if (score == 0)
            return combination;
        if (!found || score < bestScore) {
            best = std::move(combination);
            bestScore = score;
            found = true;
        }
    }
    return best;
}

std::optional<CharLookup> ReverseCharLookup::lookup(GlyphID glyph, bool isFirst, bool isLast, std::int64_t depth)
{
    if (depth >= maximumDepth)
        return std::nullopt;
    for (const OpenType::Feature& feature : features) {
        const std::optional<DisplayFeature> display = displayFeature(feature.tag);
        if (!display)
            continue;
        std::vector<ResolvePartial> kept;
        for (const std::int64_t index : feature.lookupIndices) {
            if (index < 0 || static_cast<std::uint64_t>(index) >= gsub->lookupList.size())
                continue; // names no lookup of this table
            for (const auto& substitutions : gsub->lookupList[static_cast<std::size_t>(index)].subGroups) {
                for (const GSUB::Substitution& substitution : substitutions) {
                    if (!budget_.spend())
                        return std::nullopt;
                    const std::optional<Groups> groups = match(glyph, substitution, isFirst, isLast);
                    if (!groups)
                        continue;
                    ResolvePartial partial = makePartial(groups->backtrack, groups->input, groups->lookahead);
                    if (std::optional<CharLookup> resolved = partial.resolvedCharacters()) {
                        resolved->features = {*display};
                        return resolved;
                    }
                    kept.push_back(std::move(partial));
                }
            }
        }
        std::stable_sort(kept.begin(), kept.end(), [](const ResolvePartial& a, const ResolvePartial& b) {
            return positionCount(a) < positionCount(b);
        });
        for (const ResolvePartial& partial : kept) {
            if (std::optional<CharLookup> resolved = resolvePartial(partial, isFirst, isLast, depth)) {
                resolved->features.push_back(*display);
                return resolved;
            }
        }
    }
    return std::nullopt;
}

std::optional<Groups> ReverseCharLookup::match(GlyphID glyph, const GSUB::Substitution& substitution,
    bool isFirst, bool isLast)
{
    const Groups groups = substitution.input.groups();
    const bool isSingle = std::holds_alternative<Input::Single>(substitution.input.value);
    const bool contextFits = passesContext(groups, isFirst, isLast);

    if (const auto* single = std::get_if<Output::Single>(&substitution.output.value)) {
        if (single->glyph != glyph || !(isSingle || contextFits))
            return std::nullopt;
        return groups;
    }
    if (const auto* any = std::get_if<Output::Any>(&substitution.output.value)) {
        // Only the shape of reverse chaining: an alternate substitution's
        // input is a single glyph and never matches here.
        const auto found = std::find(any->glyphs.begin(), any->glyphs.end(), glyph);
        const auto* sequence = std::get_if<Input::GroupSequence>(&substitution.input.value);
        if (found == any->glyphs.end() || !sequence || !contextFits || sequence->input.size() != 1
            || !sequence->input.front() || sequence->input.front()->size() != any->glyphs.size())
            return std::nullopt;
        const auto k = static_cast<std::size_t>(found - any->glyphs.begin());
        return Groups {sequence->backtrack, {Glyphs {(*sequence->input.front())[k]}}, sequence->lookahead};
    }
    if (std::holds_alternative<Output::Sequence>(substitution.output.value))
        return std::nullopt; // a glyph made by one-to-many substitution is not traced back

    const GSUB::Records& records = std::get<Output::Lookups>(substitution.output.value).records;
    if (!canProduce(glyph, records))
        return std::nullopt;
    const Glyphs wanted {glyph};
    if (const auto* single = std::get_if<Input::Single>(&substitution.input.value)) {
        if (gsub->apply(records, Glyphs {single->glyph}, budget_) != wanted)
            return std::nullopt;
        return groups;
    }
    if (!contextFits)
        return std::nullopt;
    if (const auto* sequence = std::get_if<Input::Sequence>(&substitution.input.value)) {
        if (gsub->apply(records, sequence->input, budget_) != wanted)
            return std::nullopt;
        return groups;
    }
    const auto& sequence = std::get<Input::GroupSequence>(substitution.input.value);
    if (sequence.input.size() != 1 || !sequence.input.front())
        return std::nullopt;
    for (const GlyphID candidate : *sequence.input.front()) {
        if (budget_.exhausted())
            return std::nullopt;
        if (gsub->apply(records, Glyphs {candidate}, budget_) == wanted)
            return Groups {sequence.backtrack, {Glyphs {candidate}}, sequence.lookahead};
    }
    return std::nullopt;
}

bool ReverseCharLookup::canProduce(GlyphID glyph, const GSUB::Records& records)
{
    // A lookup scanned once need not be scanned again: the answer for the
    // glyph would be the same. That also ends records that lead in a circle.
    std::vector<bool> visited(gsub->lookupList.size(), false);
    return canProduce(glyph, records, visited, 0);
}

bool ReverseCharLookup::canProduce(GlyphID glyph, const GSUB::Records& records, std::vector<bool>& visited,
    std::size_t depth)
{
    if (depth >= GSUB::maximumNesting)
        return false;
    for (const GSUB::SubstitutionLookupRecord& record : records) {
        const std::size_t index = record.lookupListIndex;
        if (index >= gsub->lookupList.size() || visited[index])
            continue;
        visited[index] = true;
        for (const auto& substitutions : gsub->lookupList[index].subGroups) {
            for (const GSUB::Substitution& substitution : substitutions) {
                if (!budget_.spend())
                    return false;
                const Output& output = substitution.output;
                if (const auto* single = std::get_if<Output::Single>(&output.value)) {
                    if (single->glyph == glyph)
                        return true;
                } else if (const auto* any = std::get_if<Output::Any>(&output.value)) {
                    if (std::find(any->glyphs.begin(), any->glyphs.end(), glyph) != any->glyphs.end())
                        return true;
                } else if (const auto* lookups = std::get_if<Output::Lookups>(&output.value)) {
                    if (canProduce(glyph, lookups->records, visited, depth + 1))
                        return true;
                }
            }
        }
    }
    return false;
}

ReverseCharLookup::ResolvePartial ReverseCharLookup::makePartial(const GSUB::GlyphSets& backtrack,
    const GSUB::GlyphSets& input, const GSUB::GlyphSets& lookahead) const
{
    ResolvePartial partial;
    for (auto set = backtrack.rbegin(); set != backtrack.rend(); ++set)
        partial.backtrack.push_back(firstCharacter(*set));
    for (const GSUB::GlyphSet& set : input)
        partial.input.push_back(firstCharacter(set));
    for (const GSUB::GlyphSet& set : lookahead)
        partial.lookahead.push_back(firstCharacter(set));
    return partial;
}

ReverseCharLookup::Partial ReverseCharLookup::firstCharacter(const GSUB::GlyphSet& set) const
{
    if (!set)
        return Partial::unresolved({});
    for (const GlyphID glyph : *set)
        if (const Characters found = characters(glyph); !found.empty())
            return Partial::resolved(found.front());
    return Partial::unresolved(*set);
}

std::optional<CharLookup> ReverseCharLookup::resolvePartial(const ResolvePartial& partial, bool isFirst, bool isLast,
    std::int64_t depth)
{
    CharLookup answer;
    const std::size_t last = positionCount(partial) - 1;
    std::size_t q = 0;
    const auto resolvePart = [&](const std::vector<Partial>& positions, Characters& characters) {
        for (const Partial& position : positions) {
            const std::size_t at = q++;
            if (const char32_t* character = position.resolvedValue()) {
                characters.push_back(*character);
                continue;
            }
            const std::optional<CharLookup> found =
                resolveGroup(*position.unresolvedValue(), isFirst && at == 0, isLast && at == last, depth);
            if (!found)
                return false;
            append(characters, found->backtrack);
            append(characters, found->input);
            append(characters, found->lookahead);
            answer.features.insert(answer.features.end(), found->features.begin(), found->features.end());
        }
        return true;
    };
    if (resolvePart(partial.backtrack, answer.backtrack) && resolvePart(partial.input, answer.input)
        && resolvePart(partial.lookahead, answer.lookahead))
        return answer;
    return std::nullopt;
}

std::optional<CharLookup> ReverseCharLookup::resolveGroup(const GSUB::Glyphs& glyphs, bool isFirst, bool isLast,
    std::int64_t depth)
{
    for (const GlyphID glyph : glyphs) {
        if (const auto cached = cache_.find(glyph); cached != cache_.end()) {
            if (isUsable(cached->second, isFirst, isLast))
                return cached->second;
            return std::nullopt;
        }
        if (std::optional<CharLookup> found = lookup(glyph, isFirst, isLast, depth + 1)) {
            cache_.emplace(glyph, *found);
            return found;
        }
    }
    return std::nullopt;
}

} // namespace glyphora
