// Applying GSUB lookups to short glyph lists: one lookup at one position, an
// output over a matched range, and a rule's records over a whole list.

#include "parsing/GSUB.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <algorithm>
#include <functional>

namespace glyphora {

namespace {

using Glyphs = GSUB::Glyphs;
using GlyphID = GSUB::GlyphID;
using Input = GSUB::Substitution::Input;
using Output = GSUB::Substitution::Output;

// One nested application: the lookups being applied (outermost first) and the
// budget they spend from. A lookup that is already being applied is not
// entered again: records that lead back to their own lookup would otherwise
// never end.
class Applier {
public:
    Applier(const GSUB& gsub, GSUB::WorkBudget& budget) : gsub_(gsub), budget_(budget) {}

    void applyLookup(const GSUB::Lookup& lookup, std::optional<std::size_t> index, Glyphs& glyphs,
        std::size_t position, std::size_t end)
    {
        if (index)
            active_.push_back(*index);
        for (const auto& substitutions : lookup.subGroups) {
            for (const GSUB::Substitution& substitution : substitutions) {
                if (!budget_.spend())
                    return finish(index);
                if (position >= glyphs.size()) {
                    logPositionOutOfBounds(position, glyphs);
                    continue;
                }
                if (!contains(substitution.coverage, glyphs[position]))
                    continue;
                if (const std::optional<std::size_t> length = matchLength(substitution.input, glyphs, position, end)) {
                    applyOutput(substitution.output, glyphs, position, position + *length);
                    return finish(index);
                }
            }
        }
        finish(index);
    }

    void applyOutput(const Output& output, Glyphs& glyphs, std::size_t lo, std::size_t hi)
    {
        if (const auto* single = std::get_if<Output::Single>(&output.value))
            return replace(glyphs, lo, hi, Glyphs {single->glyph});
        if (const auto* any = std::get_if<Output::Any>(&output.value)) {
            if (!any->glyphs.empty())
                replace(glyphs, lo, hi, Glyphs {any->glyphs.front()});
            return;
        }
        if (const auto* sequence = std::get_if<Output::Sequence>(&output.value))
            return replace(glyphs, lo, hi, sequence->glyphs);
        // Positions count from lo as matched, even after an earlier record
        // changed the list's length; hi stays the end bound throughout.
        for (const GSUB::SubstitutionLookupRecord& record : std::get<Output::Lookups>(output.value).records)
            applyRecord(record, glyphs, lo + record.glyphSequenceIndex, hi);
    }

    void applyRecord(const GSUB::SubstitutionLookupRecord& record, Glyphs& glyphs, std::size_t position,
        std::size_t end)
    {
        const std::size_t index = record.lookupListIndex;
        if (index >= gsub_.lookupList.size())
            return budget_.refuse("the record names no lookup of the list", index);
        if (active_.size() >= GSUB::maximumNesting)
            return budget_.refuse("lookups nest too deeply", index);
        if (std::find(active_.begin(), active_.end(), index) != active_.end())
            return budget_.refuse("the lookup reaches itself", index);
        applyLookup(gsub_.lookupList[index], index, glyphs, position, end);
    }

private:
    void finish(std::optional<std::size_t> index)
    {
        if (index)
            active_.pop_back();
    }

    bool contains(const Glyphs& set, GlyphID glyph)
    {
        const auto found = std::find(set.begin(), set.end(), glyph);
        budget_.spend(static_cast<std::int64_t>(found - set.begin()));
        return found != set.end();
    }

    bool matches(GlyphID glyph, GlyphID wanted) { return glyph == wanted; }
    bool matches(GlyphID glyph, const GSUB::GlyphSet& wanted) { return !wanted || contains(*wanted, glyph); }

    // Whether the input and its context match around `position`: the
    // backtrack before it, input and lookahead from it, neither past `end`
    // nor past the list (which a shortening record can leave shorter than
    // `end`). The matched input's length, or nothing.
    template <typename List>
    std::optional<std::size_t> matchLists(const List& backtrack, const List& input, const List& lookahead,
        const Glyphs& glyphs, std::size_t position, std::size_t end)
    {
        const std::size_t forward = input.size() + lookahead.size();
        if (position < backtrack.size() || end < position || end - position < forward
            || glyphs.size() - position < forward)
            return std::nullopt;
        for (std::size_t i = 0; i < input.size(); ++i)
            if (!matches(glyphs[position + i], input[i]))
                return std::nullopt;
        for (std::size_t k = 0; k < backtrack.size(); ++k)
            if (!matches(glyphs[position - 1 - k], backtrack[k]))
                return std::nullopt;
        for (std::size_t k = 0; k < lookahead.size(); ++k)
            if (!matches(glyphs[position + input.size() + k], lookahead[k]))
                return std::nullopt;
        return input.size();
    }

    std::optional<std::size_t> matchLength(const Input& input, const Glyphs& glyphs, std::size_t position,
        std::size_t end)
    {
        if (std::holds_alternative<Input::Single>(input.value))
            return 1;
        if (const auto* sequence = std::get_if<Input::Sequence>(&input.value))
            return matchLists(sequence->backtrack, sequence->input, sequence->lookahead, glyphs, position, end);
        const auto& groups = std::get<Input::GroupSequence>(input.value);
        return matchLists(groups.backtrack, groups.input, groups.lookahead, glyphs, position, end);
    }

    void replace(Glyphs& glyphs, std::size_t lo, std::size_t hi, const Glyphs& replacement)
    {
        if (lo > hi || hi > glyphs.size())
            return;
        if (glyphs.size() - (hi - lo) + replacement.size() > GSUB::maximumGlyphListLength)
            return budget_.refuse("the glyph list would grow too long", lo);
        budget_.spend(static_cast<std::int64_t>(glyphs.size()));
        glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(lo), glyphs.begin() + static_cast<std::ptrdiff_t>(hi));
        glyphs.insert(glyphs.begin() + static_cast<std::ptrdiff_t>(lo), replacement.begin(), replacement.end());
    }

    static void logPositionOutOfBounds(std::size_t position, const Glyphs& glyphs)
    {
        LogWrapper& logger = Support::logger();
        if (logger.hasChannel(LogWrapper::Severity::debug))
            logger.debug({"Substitution Lookup Record glyphSequenceIndex out of bounds", position, glyphs});
    }

    const GSUB& gsub_;
    GSUB::WorkBudget& budget_;
    std::vector<std::size_t> active_;
};

// The index of `lookup` when it is an element of the list, so that it is not
// entered again through its own rules.
std::optional<std::size_t> indexInList(const GSUB& gsub, const GSUB::Lookup& lookup)
{
    const std::less<const GSUB::Lookup*> before;
    const GSUB::Lookup* first = gsub.lookupList.data();
    if (gsub.lookupList.empty() || before(&lookup, first) || !before(&lookup, first + gsub.lookupList.size()))
        return std::nullopt;
    return static_cast<std::size_t>(&lookup - first);
}

} // namespace

void GSUB::apply(const Lookup& lookup, Glyphs& glyphs, std::size_t position, std::size_t end) const
{
    WorkBudget budget;
    apply(lookup, glyphs, position, end, budget);
}

void GSUB::apply(const Lookup& lookup, Glyphs& glyphs, std::size_t position, std::size_t end,
    WorkBudget& budget) const
{
    Applier(*this, budget).applyLookup(lookup, indexInList(*this, lookup), glyphs, position, end);
}

void GSUB::applyOutput(const Substitution::Output& output, Glyphs& glyphs, std::size_t lo, std::size_t hi) const
{
    WorkBudget budget;
    applyOutput(output, glyphs, lo, hi, budget);
}

void GSUB::applyOutput(const Substitution::Output& output, Glyphs& glyphs, std::size_t lo, std::size_t hi,
    WorkBudget& budget) const
{
    Applier(*this, budget).applyOutput(output, glyphs, lo, hi);
}

GSUB::Glyphs GSUB::apply(const Records& records, const Glyphs& glyphs) const
{
    WorkBudget budget;
    return apply(records, glyphs, budget);
}

GSUB::Glyphs GSUB::apply(const Records& records, const Glyphs& glyphs, WorkBudget& budget) const
{
    Glyphs result = glyphs;
    const std::size_t end = glyphs.size();
    Applier applier(*this, budget);
    for (const SubstitutionLookupRecord& record : records)
        applier.applyRecord(record, result, record.glyphSequenceIndex, end);
    return result;
}

} // namespace glyphora
