// The readers of the lookup types whose rules depend on context: contextual
// (formats 1 to 3), chained contextual (formats 1 to 3) and reverse chaining.
// Rules keep their substitution lookup records as read; they are applied only
// when the model is used.

#include "parsing/GSUBParser.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <algorithm>

namespace glyphora {

namespace {

using Substitution = GSUB::Substitution;
using Input = Substitution::Input;
using Output = Substitution::Output;
using Glyphs = GSUB::Glyphs;
using GlyphSets = GSUB::GlyphSets;
using Records = GSUB::Records;

// The glyphs of a class, or an absent set (any glyph) when the class
// definition assigns none to it.
GSUB::GlyphSet classGroup(const OpenType::ClassDef& classes, std::uint16_t value)
{
    const auto found = classes.find(value);
    if (found == classes.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

GlyphSets classGroups(const OpenType::ClassDef& classes, const std::vector<std::uint16_t>& values)
{
    GlyphSets groups;
    groups.reserve(values.size());
    for (const std::uint16_t value : values)
        groups.push_back(classGroup(classes, value));
    return groups;
}

GlyphSets present(const std::vector<OpenType::Coverage>& coverages)
{
    return GlyphSets(coverages.begin(), coverages.end());
}

// A class definition for a log line, cut short: a font's classes may hold
// thousands of glyphs.
std::string describe(const OpenType::ClassDef& classes)
{
    constexpr std::size_t shownGlyphs = 64;
    std::size_t shown = 0;
    std::string text = "{";
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        text += (it == classes.begin() ? "" : ", ") + std::to_string(it->first) + ": [";
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            if (shown++ == shownGlyphs)
                return text + "...]}";
            text += (i ? ", " : "") + std::to_string(it->second[i]);
        }
        text += "]";
    }
    return text + "}";
}

// Rule set i belongs to covered glyph i; sets beyond the covered glyphs
// belong to none and are not read. A zero offset is an empty set.
template <typename ReadRule>
void forEachGlyphRule(const Parser& parser, std::int64_t start, const OpenType::Coverage& coverage,
    const std::vector<std::uint16_t>& setOffsets, ReadRule&& readRule)
{
    const std::size_t setCount = std::min(setOffsets.size(), coverage.size());
    for (std::size_t i = 0; i < setCount; ++i) {
        if (setOffsets[i] == 0)
            continue;
        const std::int64_t setStart = start + setOffsets[i];
        Parser set = parser.subParser(setStart);
        for (const std::uint16_t offset : set.readUInt16Array(set.readUInt16())) {
            Parser rule = set.subParser(setStart + offset);
            readRule(coverage[i], rule);
        }
    }
}

// Set c belongs to input class c. A zero offset is no set; a set whose class
// has no glyphs could never start a match, and says the class definition and
// the sets disagree. That is logged once per subtable: a table can hold
// thousands of such sets.
template <typename ReadRule>
void forEachClassRule(const Parser& parser, std::int64_t start, const OpenType::ClassDef& classes,
    const std::vector<std::uint16_t>& setOffsets, ReadRule&& readRule)
{
    bool mayWarn = true;
    for (std::size_t c = 0; c < setOffsets.size(); ++c) {
        if (setOffsets[c] == 0)
            continue;
        const auto value = static_cast<std::uint16_t>(c);
        const GSUB::GlyphSet first = classGroup(classes, value);
        if (!first) {
            if (mayWarn) {
                mayWarn = false;
                Support::logger().warning({"Class def mismatch", value, describe(classes)});
            }
            continue;
        }
        const std::int64_t setStart = start + setOffsets[c];
        Parser set = parser.subParser(setStart);
        for (const std::uint16_t offset : set.readUInt16Array(set.readUInt16())) {
            Parser rule = set.subParser(setStart + offset);
            readRule(*first, rule);
        }
    }
}

// glyphCount and the glyphCount - 1 values that follow the first, which the
// set or the coverage supplies.
std::vector<std::uint16_t> readFollowing(Parser& rule, std::uint16_t count)
{
    return count > 1 ? rule.readUInt16Array(count - 1) : std::vector<std::uint16_t> {};
}

Glyphs withFirst(GSUB::GlyphID first, const std::vector<std::uint16_t>& following)
{
    Glyphs glyphs {first};
    glyphs.insert(glyphs.end(), following.begin(), following.end());
    return glyphs;
}

} // namespace

GSUBParser::Substitutions GSUBParser::readContextual(Parser& parser, std::int64_t start, Allowance& allowance)
{
    Substitutions substitutions;
    const auto add = [&](Substitution substitution) {
        allowance.take(substitution);
        substitutions.push_back(std::move(substitution));
    };
    const std::uint16_t format = parser.readUInt16();
    if (format == 1) {
        const OpenType::Coverage coverage = coverageAt(parser, start + parser.readUInt16(), allowance);
        const std::vector<std::uint16_t> setOffsets = parser.readUInt16Array(parser.readUInt16());
        forEachGlyphRule(parser, start, coverage, setOffsets, [&](GSUB::GlyphID first, Parser& rule) {
            const std::uint16_t glyphCount = rule.readUInt16();
            const std::uint16_t substitutionCount = rule.readUInt16();
            const std::vector<std::uint16_t> following = readFollowing(rule, glyphCount);
            add({{first}, Input::sequence({}, withFirst(first, following), {}),
                Output::lookups(readRecords(rule, substitutionCount))});
        });
    } else if (format == 2) {
        parser.skip(2); // coverageOffset: the classes say which glyphs start a rule
        const OpenType::ClassDef classes = classDefAt(parser, start, parser.readUInt16(), allowance);
        const std::vector<std::uint16_t> setOffsets = parser.readUInt16Array(parser.readUInt16());
        forEachClassRule(parser, start, classes, setOffsets, [&](const Glyphs& first, Parser& rule) {
            const std::uint16_t glyphCount = rule.readUInt16();
            const std::uint16_t substitutionCount = rule.readUInt16();
            GlyphSets groups {first};
            for (GSUB::GlyphSet& group : classGroups(classes, readFollowing(rule, glyphCount)))
                groups.push_back(std::move(group));
            add({first, Input::groupSequence({}, std::move(groups), {}),
                Output::lookups(readRecords(rule, substitutionCount))});
        });
    } else if (format == 3) {
        const std::uint16_t glyphCount = parser.readUInt16();
        const std::uint16_t substitutionCount = parser.readUInt16();
        const std::vector<OpenType::Coverage> coverages = coverageList(parser, start, glyphCount, allowance);
        Glyphs first = coverages.empty() ? Glyphs {} : coverages.front();
        add({std::move(first), Input::groupSequence({}, present(coverages), {}),
            Output::lookups(readRecords(parser, substitutionCount))});
    } else {
        Support::logger().warning({"Unsupported substformat contextual", format});
    }
    return substitutions;
}

GSUBParser::Substitutions GSUBParser::readChainedContextual(Parser& parser, std::int64_t start, Allowance& allowance)
{
    Substitutions substitutions;
    const auto add = [&](Substitution substitution) {
        allowance.take(substitution);
        substitutions.push_back(std::move(substitution));
    };
    const std::uint16_t format = parser.readUInt16();
    if (format == 1) {
        const OpenType::Coverage coverage = coverageAt(parser, start + parser.readUInt16(), allowance);
        const std::vector<std::uint16_t> setOffsets = parser.readUInt16Array(parser.readUInt16());
        forEachGlyphRule(parser, start, coverage, setOffsets, [&](GSUB::GlyphID first, Parser& rule) {
            Glyphs backtrack = rule.readUInt16Array(rule.readUInt16());
            Glyphs input = withFirst(first, readFollowing(rule, rule.readUInt16()));
            Glyphs lookahead = rule.readUInt16Array(rule.readUInt16());
            Records records = readRecords(rule, rule.readUInt16());
            add({{first}, Input::sequence(std::move(backtrack), std::move(input), std::move(lookahead)),
                Output::lookups(std::move(records))});
        });
    } else if (format == 2) {
        parser.skip(2); // coverageOffset: the input classes say which glyphs start a rule
        const std::uint16_t backtrackOffset = parser.readUInt16();
        const std::uint16_t inputOffset = parser.readUInt16();
        const std::uint16_t lookaheadOffset = parser.readUInt16();
        // Without a backtrack or lookahead class definition every class there
        // is empty, so every context position matches any glyph; without an
        // input class definition no rule set has a class to start from.
        const OpenType::ClassDef backtrackClasses = classDefAt(parser, start, backtrackOffset, allowance);
        const OpenType::ClassDef inputClasses = classDefAt(parser, start, inputOffset, allowance);
        const OpenType::ClassDef lookaheadClasses = classDefAt(parser, start, lookaheadOffset, allowance);
        const std::vector<std::uint16_t> setOffsets = parser.readUInt16Array(parser.readUInt16());
        forEachClassRule(parser, start, inputClasses, setOffsets, [&](const Glyphs& first, Parser& rule) {
            GlyphSets backtrack = classGroups(backtrackClasses, rule.readUInt16Array(rule.readUInt16()));
            GlyphSets input {first};
            for (GSUB::GlyphSet& group : classGroups(inputClasses, readFollowing(rule, rule.readUInt16())))
                input.push_back(std::move(group));
            GlyphSets lookahead = classGroups(lookaheadClasses, rule.readUInt16Array(rule.readUInt16()));
            Records records = readRecords(rule, rule.readUInt16());
            add({first, Input::groupSequence(std::move(backtrack), std::move(input), std::move(lookahead)),
                Output::lookups(std::move(records))});
        });
    } else if (format == 3) {
        const std::vector<OpenType::Coverage> backtrack = coverageList(parser, start, std::nullopt, allowance);
        const std::vector<OpenType::Coverage> input = coverageList(parser, start, std::nullopt, allowance);
        const std::vector<OpenType::Coverage> lookahead = coverageList(parser, start, std::nullopt, allowance);
        Records records = readRecords(parser, parser.readUInt16());
        Glyphs first = input.empty() ? Glyphs {} : input.front();
        add({std::move(first), Input::groupSequence(present(backtrack), present(input), present(lookahead)),
            Output::lookups(std::move(records))});
    } else {
        Support::logger().warning({"Unsupported substformat chaining contextual", format});
    }
    return substitutions;
}

GSUBParser::Substitutions GSUBParser::readReverseChaining(Parser& parser, std::int64_t start, Allowance& allowance)
{
    const std::uint16_t format = parser.readUInt16();
    if (format != 1) {
        Support::logger().warning({"Unsupported substformat reverse chaining", format});
        return {};
    }
    OpenType::Coverage coverage = coverageAt(parser, start + parser.readUInt16(), allowance);
    const std::vector<OpenType::Coverage> backtrack = coverageList(parser, start, std::nullopt, allowance);
    const std::vector<OpenType::Coverage> lookahead = coverageList(parser, start, std::nullopt, allowance);
    Glyphs substitutes = parser.readUInt16Array(parser.readUInt16());
    // Only the first covered glyph can start a match when the lookup is
    // applied; the expansion pairs every covered glyph with its substitute.
    Glyphs first {coverage.empty() ? GSUB::GlyphID(0) : coverage.front()};
    Substitution substitution {std::move(first),
        Input::groupSequence(present(backtrack), GlyphSets {std::move(coverage)}, present(lookahead)),
        Output::any(std::move(substitutes))};
    allowance.take(substitution);
    return {std::move(substitution)};
}

} // namespace glyphora
