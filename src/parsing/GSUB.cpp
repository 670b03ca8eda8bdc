// The GSUB model's values: lookup types, the input-groups view, text forms
// for log lines, footprints and the work budget.

#include "parsing/GSUB.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <algorithm>

namespace glyphora {

namespace {

std::string listText(const GSUB::Glyphs& glyphs)
{
    std::string text = "[";
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        text += (i ? ", " : "") + std::to_string(glyphs[i]);
    return text + "]";
}

std::string listText(const GSUB::GlyphSets& sets)
{
    std::string text = "[";
    for (std::size_t i = 0; i < sets.size(); ++i)
        text += (i ? ", " : "") + (sets[i] ? listText(*sets[i]) : std::string("*"));
    return text + "]";
}

template <typename List>
std::string threeLists(const char* prefix, const List& backtrack, const List& input, const List& lookahead)
{
    return std::string(prefix) + listText(backtrack) + " " + listText(input) + " " + listText(lookahead);
}

GSUB::GlyphSets wrapped(const GSUB::Glyphs& glyphs)
{
    GSUB::GlyphSets sets;
    sets.reserve(glyphs.size());
    for (GSUB::GlyphID glyph : glyphs)
        sets.emplace_back(GSUB::Glyphs {glyph});
    return sets;
}

std::size_t glyphBytes(const GSUB::Glyphs& glyphs)
{
    return glyphs.size() * sizeof(GSUB::GlyphID);
}

std::size_t setBytes(const GSUB::GlyphSets& sets)
{
    std::size_t bytes = sets.size() * sizeof(GSUB::GlyphSet);
    for (const GSUB::GlyphSet& set : sets)
        bytes += set ? glyphBytes(*set) : 0;
    return bytes;
}

} // namespace

std::optional<GSUB::LookupType> GSUB::lookupType(std::uint16_t rawValue) noexcept
{
    if (rawValue < 1 || rawValue > 8)
        return std::nullopt;
    return static_cast<LookupType>(rawValue);
}

std::string GSUB::SubstitutionLookupRecord::description() const
{
    return "(" + std::to_string(glyphSequenceIndex) + ", " + std::to_string(lookupListIndex) + ")";
}

GSUB::Substitution::Input::Groups GSUB::Substitution::Input::groups() const
{
    if (const auto* single = std::get_if<Single>(&value))
        return {{}, {Glyphs {single->glyph}}, {}};
    if (const auto* sequence = std::get_if<Sequence>(&value))
        return {wrapped(sequence->backtrack), wrapped(sequence->input), wrapped(sequence->lookahead)};
    const auto& groups = std::get<GroupSequence>(value);
    return {groups.backtrack, groups.input, groups.lookahead};
}

std::string GSUB::Substitution::Input::description() const
{
    if (const auto* single = std::get_if<Single>(&value))
        return std::to_string(single->glyph);
    if (const auto* sequence = std::get_if<Sequence>(&value))
        return threeLists("seq ", sequence->backtrack, sequence->input, sequence->lookahead);
    const auto& groups = std::get<GroupSequence>(value);
    return threeLists("grp ", groups.backtrack, groups.input, groups.lookahead);
}

std::string GSUB::Substitution::Output::description() const
{
    if (const auto* single = std::get_if<Single>(&value))
        return std::to_string(single->glyph);
    if (const auto* any = std::get_if<Any>(&value))
        return "any " + listText(any->glyphs);
    if (const auto* sequence = std::get_if<Sequence>(&value))
        return "seq " + listText(sequence->glyphs);
    const Records& records = std::get<Lookups>(value).records;
    std::string text = "{subs [";
    for (std::size_t i = 0; i < records.size(); ++i)
        text += (i ? ", " : "") + records[i].description();
    return text + "]}";
}

std::string GSUB::Substitution::description() const
{
    return "S(" + input.description() + " -> " + output.description() + ")";
}

std::size_t GSUB::Substitution::footprint() const
{
    std::size_t bytes = sizeof(Substitution) + glyphBytes(coverage);
    if (const auto* sequence = std::get_if<Input::Sequence>(&input.value))
        bytes += glyphBytes(sequence->backtrack) + glyphBytes(sequence->input) + glyphBytes(sequence->lookahead);
    else if (const auto* groups = std::get_if<Input::GroupSequence>(&input.value))
        bytes += setBytes(groups->backtrack) + setBytes(groups->input) + setBytes(groups->lookahead);
    if (const auto* any = std::get_if<Output::Any>(&output.value))
        bytes += glyphBytes(any->glyphs);
    else if (const auto* sequence = std::get_if<Output::Sequence>(&output.value))
        bytes += glyphBytes(sequence->glyphs);
    else if (const auto* lookups = std::get_if<Output::Lookups>(&output.value))
        bytes += lookups->records.size() * sizeof(SubstitutionLookupRecord);
    return bytes;
}

std::size_t GSUB::ExpandedSubstitution::footprint() const
{
    return sizeof(ExpandedSubstitution) + glyphBytes(input) + glyphBytes(output) + setBytes(backtrack)
        + setBytes(lookahead);
}

bool GSUB::WorkBudget::spend(std::int64_t comparisons)
{
    if (left_ < 0)
        return false;
    left_ -= std::max<std::int64_t>(comparisons, 1);
    if (left_ >= 0)
        return true;
    if (!reportedExhaustion_) {
        reportedExhaustion_ = true;
        Support::logger().warning({"Substitution lookups stopped: the font asks for more matching than any text needs"});
    }
    return false;
}

void GSUB::WorkBudget::refuse(const char* reason, std::size_t at)
{
    if (reportedRefusal_)
        return;
    reportedRefusal_ = true;
    Support::logger().warning({"Substitution not applied", reason, at});
}

} // namespace glyphora
