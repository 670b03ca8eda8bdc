#include "parsing/ReverseCharLookup.h"
#include "parsing/GSUBParser.h"

#include "GSUBTestSupport.h"
#include "SfntFixtureTables.h"

#include <gtest/gtest.h>

#include <ostream>

namespace glyphora {

inline void PrintTo(const ReverseCharLookup::CharLookup& found, std::ostream* out)
{
    const auto text = [&](const ReverseCharLookup::Characters& characters) {
        *out << "\"";
        for (char32_t character : characters) {
            if (character < 0x80)
                *out << static_cast<char>(character);
            else
                *out << "<U+" << std::hex << static_cast<std::uint32_t>(character) << std::dec << ">";
        }
        *out << "\"";
    };
    *out << "{bt ";
    text(found.backtrack);
    *out << ", in ";
    text(found.input);
    *out << ", la ";
    text(found.lookahead);
    *out << ", features";
    for (const DisplayFeature& feature : found.features)
        *out << " " << feature.rawValue();
    *out << "}";
}

namespace {

using namespace testing;
namespace g = testing::font;
using T = GSUB::LookupType;
using CharLookup = ReverseCharLookup::CharLookup;
using Characters = ReverseCharLookup::Characters;
using Expanded = GSUB::ExpandedSubstitution;

constexpr char32_t fallback = U'\uFFFD';

DisplayFeature feature(const char* tag)
{
    return *DisplayFeature::fromRawValue(tag);
}

std::shared_ptr<const GlyphExtractor::GlyphMap> glyphMapOf(
    std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> characterGlyphs)
{
    auto map = std::make_shared<GlyphExtractor::GlyphMap>();
    for (const auto& [character, glyph] : characterGlyphs)
        (*map)[glyph].push_back({character, glyph});
    return map;
}

// ---- an in-memory font ------------------------------------------------------------
//
// Mapped glyphs: 1 f, 2 i, 3 a, 4 b, 5 c. Unmapped: 10 f_i (liga), 11 a.alt
// (after b, calt), 12 a.swsh (from a.alt, swsh), 13 a.titl (from a.swsh,
// titl), 14 c.fina (reverse chaining, fina), 15 b.alt (from b through a rule
// whose records lead around a circle first, rclt).
enum : GSUB::GlyphID { f = 1, i, a, b, c, f_i = 10, a_alt, a_swsh, a_titl, c_fina, b_alt, nothing = 99 };

const auto glyphMap = glyphMapOf({{'f', f}, {'i', i}, {'a', a}, {'b', b}, {'c', c}, {0xD800, 20}, {0x110000, 20}});

std::shared_ptr<const GSUB> inMemoryGSUB()
{
    auto gsub = std::make_shared<GSUB>();
    gsub->lookupList = {
        /* 0 */ lookupOf(T::ligature, {{{{f}, In::sequence({}, {f, i}, {}), Out::single(f_i)}}}),
        /* 1 */ singleLookup({{a, a_alt}}),
        /* 2 */ lookupOf(T::chainingContext, {{{{a}, In::sequence({b}, {a}, {}), Out::lookups({{0, 1}})}}}),
        /* 3 */ singleLookup({{a_alt, a_swsh}}),
        /* 4 */ singleLookup({{a_swsh, a_titl}}),
        /* 5 */ lookupOf(T::reverseChainingContextSingle,
            {{{{c}, In::groupSequence({set({a})}, {set({c, b})}, {set({i})}), Out::any({c_fina, b_alt})}}}),
        /* 6 */ lookupOf(T::context, {{{{b}, In::groupSequence({}, {set({b})}, {}), Out::lookups({{0, 7}, {0, 8}})}}}),
        /* 7 */ lookupOf(T::context, {{{{b}, In::groupSequence({}, {set({b})}, {}), Out::lookups({{0, 6}, {0, 99}})}}}),
        /* 8 */ singleLookup({{b, b_alt}}),
    };
    return gsub;
}

ReverseCharLookup lookupWith(std::vector<OpenType::Feature> features)
{
    return ReverseCharLookup(glyphMap, inMemoryGSUB(), std::move(features));
}

const std::vector<OpenType::Feature> allFeatures {
    {"liga", {0}}, {"calt", {99, 2}}, {"swsh", {3}}, {"titl", {4}}, {"fina", {5}}, {"rclt", {6}}};

struct ResolveCase {
    const char* name;
    Expanded substitution;
    CharLookup expected;
    std::vector<OpenType::Feature> features = allFeatures;
};

void PrintTo(const ResolveCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReverseCharLookupResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ReverseCharLookupResolve, FindsTextForGlyphs)
{
    ReverseCharLookup lookup = lookupWith(GetParam().features);
    EXPECT_EQ(lookup.resolve(GetParam().substitution), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ReverseCharLookup, ReverseCharLookupResolve,
    ::testing::Values(
        ResolveCase {"MappedGlyphsNeedNoFeature", {{f, i}, {f_i}, {}, {}}, {{}, {'f', 'i'}, {}, {}}},
        ResolveCase {"ALigatureFromItsComponents", {{f_i}, {}, {}, {}}, {{}, {'f', 'i'}, {}, {feature("liga")}}},
        ResolveCase {"AnAbsentContextSetIsTheFallback", {{a}, {}, {anyGlyph}, {}}, {{fallback}, {'a'}, {}, {}}},
        ResolveCase {"AnEmptyContextSetLeavesNoContext", {{a}, {}, {}, {set({b}), set({})}}, {{}, {'a'}, {}, {}}},
        ResolveCase {"ContextInTextOrder", {{a}, {}, {set({b}), set({c})}, {set({i}), set({f})}},
            {{'c', 'b'}, {'a'}, {'i', 'f'}, {}}},
        ResolveCase {"TheFirstContextGlyphWithCharacters", {{a}, {}, {set({nothing, c, b})}, {}}, {{'c'}, {'a'}, {}, {}}},
        ResolveCase {"AGlyphNeedingContextAtTheStart", {{a_alt}, {}, {}, {}}, {{'b'}, {'a'}, {}, {feature("calt")}}},
        ResolveCase {"AGlyphNeedingContextInTheMiddle", {{f, a_alt, i}, {}, {}, {}}, {{}, {'f', fallback, 'i'}, {}, {}}},
        ResolveCase {"ContextBeforeTheGivenContext", {{i}, {}, {set({a_alt})}, {}},
            {{'b', 'a'}, {'i'}, {}, {feature("calt")}}},
        // The context that the deeper substitution needs joins the part of
        // the position it was traced for.
        ResolveCase {"TwoSubstitutionsDeep", {{a_swsh}, {}, {}, {}},
            {{}, {'b', 'a'}, {}, {feature("calt"), feature("swsh")}}},
        ResolveCase {"ThreeSubstitutionsDeepIsTooDeep", {{a_titl}, {}, {}, {}}, {{}, {fallback}, {}, {}}},
        ResolveCase {"ReverseChainingWithItsContext", {{b_alt}, {}, {}, {}}, {{'a'}, {'b'}, {'i'}, {feature("fina")}}},
        ResolveCase {"ReverseChainingNeedsRoomForContext", {{f, c_fina}, {}, {}, {}}, {{}, {'f', fallback}, {}, {}}},
        ResolveCase {"RecordsAroundACircle", {{b_alt}, {}, {}, {}}, {{}, {'b'}, {}, {feature("rclt")}},
            {{"rclt", {6}}, {"fina", {5}}}},
        ResolveCase {"AnUnknownGlyph", {{nothing}, {}, {}, {}}, {{}, {fallback}, {}, {}}},
        ResolveCase {"OnlyTheGivenFeatures", {{f_i}, {}, {}, {}}, {{}, {fallback}, {}, {}}, {{"swsh", {3}}}},
        ResolveCase {"ATagWithABlankInsideIsNotSearched", {{f_i}, {}, {}, {}}, {{}, {'f', 'i'}, {}, {feature("zzzz")}},
            {{"l ga", {0}}, {"zzzz", {0}}}},
        ResolveCase {"ALookupIndexPastTheListIsSkipped", {{f_i}, {}, {}, {}}, {{}, {'f', 'i'}, {}, {feature("ss03")}},
            {{"ss03", {-1, 1000, 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReverseCharLookup, FeatureKindsFollowTheTag)
{
    for (const auto& [tag, kind] : std::vector<std::pair<const char*, DisplayFeature::Kind>> {
             {"liga", DisplayFeature::Kind::ot}, {"cv07", DisplayFeature::Kind::otr}, {"ss21", DisplayFeature::Kind::otCustom},
             {"zzzz", DisplayFeature::Kind::otCustom}}) {
        ReverseCharLookup lookup = lookupWith({{tag, {0}}});
        const CharLookup found = lookup.resolve({{f_i}, {}, {}, {}});
        ASSERT_EQ(found.features.size(), 1u) << tag;
        EXPECT_EQ(found.features[0].kind(), kind) << tag;
        EXPECT_EQ(found.features[0].rawValue(), tag);
    }
    // "1 23" would read as an AAT type and selector; as an OpenType tag it
    // names nothing a preview can switch on.
    ReverseCharLookup spaced = lookupWith({{"1 23", {0}}});
    EXPECT_EQ(spaced.resolve({{f_i}, {}, {}, {}}), (CharLookup {{}, {fallback}, {}, {}}));
}

TEST(ReverseCharLookup, CharactersAreUnicodeScalarsInCmapOrder)
{
    const ReverseCharLookup lookup(glyphMapOf({{'A', 7}, {0xD800, 7}, {0x110000, 7}, {0x391, 7}}), nullptr, {});
    EXPECT_EQ(lookup.characters(7), (Characters {'A', 0x391}));
    EXPECT_EQ(lookup.characters(8), Characters {});
}

TEST(ReverseCharLookup, BestSequencePrefersGlyphsWithCharacters)
{
    ReverseCharLookup lookup = lookupWith({});
    using Sequence = ReverseCharLookup::GlyphSequence;
    EXPECT_EQ(lookup.bestSequence({set({nothing, a, b})}), (Sequence {a}));
    EXPECT_EQ(lookup.bestSequence({set({a, b}), set({nothing, c})}), (Sequence {a, c}));
    EXPECT_EQ(lookup.bestSequence({anyGlyph, set({f_i, a_alt})}), (Sequence {std::nullopt, f_i}));
    EXPECT_EQ(lookup.bestSequence({set({f_i, nothing}), set({a_alt, b})}), (Sequence {f_i, b}));
    EXPECT_EQ(lookup.bestSequence({set({a}), set({})}), Sequence {});
    EXPECT_EQ(lookup.bestSequence({}), Sequence {});
}

TEST(ReverseCharLookup, MatchesBySubstitutionOutput)
{
    ReverseCharLookup lookup = lookupWith({});
    using Groups = In::Groups;
    const Substitution ligature {{f}, In::sequence({}, {f, i}, {}), Out::single(f_i)};
    EXPECT_EQ(lookup.match(f_i, ligature, false, false), (Groups {{}, {set({f}), set({i})}, {}}));
    EXPECT_EQ(lookup.match(a, ligature, true, true), std::nullopt);

    const Substitution chained {{a}, In::sequence({b}, {a}, {}), Out::single(a_alt)};
    EXPECT_EQ(lookup.match(a_alt, chained, true, false), (Groups {{set({b})}, {set({a})}, {}}));
    EXPECT_EQ(lookup.match(a_alt, chained, false, true), std::nullopt);

    const Substitution alternate {{a}, In::single(a), Out::any({a_alt, a_swsh})};
    EXPECT_EQ(lookup.match(a_alt, alternate, true, true), std::nullopt);
    const Substitution multiple {{a}, In::single(a), Out::sequence({a_alt})};
    EXPECT_EQ(lookup.match(a_alt, multiple, true, true), std::nullopt);

    const Substitution reverse {{c}, In::groupSequence({}, {set({c, b})}, {}), Out::any({c_fina, b_alt})};
    EXPECT_EQ(lookup.match(b_alt, reverse, false, false), (Groups {{}, {set({b})}, {}}));
    const Substitution mismatched {{c}, In::groupSequence({}, {set({c})}, {}), Out::any({c_fina, b_alt})};
    EXPECT_EQ(lookup.match(b_alt, mismatched, true, true), std::nullopt);

    const Substitution rule {{a, b}, In::groupSequence({}, {set({b, a})}, {}), Out::lookups({{0, 1}})};
    EXPECT_EQ(lookup.match(a_alt, rule, false, false), (Groups {{}, {set({a})}, {}}));
}

TEST(ReverseCharLookup, CanProduceFollowsRecordsOnceAroundACircle)
{
    ReverseCharLookup lookup = lookupWith({});
    EXPECT_TRUE(lookup.canProduce(b_alt, {{0, 6}}));
    EXPECT_TRUE(lookup.canProduce(a_alt, {{0, 99}, {0, 1}}));
    EXPECT_FALSE(lookup.canProduce(c_fina, {{0, 6}}));
    EXPECT_FALSE(lookup.canProduce(f_i, {{0, 99}}));
}

TEST(ReverseCharLookup, AnUnusableCachedGlyphEndsTheSearch)
{
    ReverseCharLookup lookup = lookupWith(allFeatures);
    // a.alt needs b before it, so it is traced only where it may have
    // context before it; the result is kept.
    EXPECT_EQ(lookup.resolveGroup({a_alt}, true, true, 0), (CharLookup {{'b'}, {'a'}, {}, {feature("calt")}}));
    // Elsewhere the kept result is not usable, and f_i is not tried.
    EXPECT_EQ(lookup.resolveGroup({a_alt, f_i}, false, true, 0), std::nullopt);
    EXPECT_EQ(lookup.resolveGroup({f_i, a_alt}, false, false, 0), (CharLookup {{}, {'f', 'i'}, {}, {feature("liga")}}));
    // A glyph that nothing makes is not kept, so the next one is tried.
    EXPECT_EQ(lookup.resolveGroup({nothing, f_i}, false, false, 0), (CharLookup {{}, {'f', 'i'}, {}, {feature("liga")}}));
}

TEST(ReverseCharLookup, PartialsResolveInTextOrder)
{
    ReverseCharLookup lookup = lookupWith(allFeatures);
    const ReverseCharLookup::ResolvePartial partial = lookup.makePartial({set({c}), set({nothing, f_i})}, {set({b})}, {anyGlyph});
    EXPECT_EQ(partial.backtrack, (std::vector<ReverseCharLookup::Partial> {ReverseCharLookup::Partial::unresolved({nothing, f_i}),
                                     ReverseCharLookup::Partial::resolved('c')}));
    EXPECT_EQ(partial.input, std::vector<ReverseCharLookup::Partial> {ReverseCharLookup::Partial::resolved('b')});
    EXPECT_EQ(partial.lookahead, std::vector<ReverseCharLookup::Partial> {ReverseCharLookup::Partial::unresolved({})});
    EXPECT_EQ(partial.resolvedCharacters(), std::nullopt);
    // The absent lookahead set cannot be resolved.
    EXPECT_EQ(lookup.resolvePartial(partial, true, true, 0), std::nullopt);

    const ReverseCharLookup::ResolvePartial resolvable = lookup.makePartial({set({f_i})}, {set({a})}, {});
    EXPECT_EQ(lookup.resolvePartial(resolvable, false, false, 0),
        (CharLookup {{'f', 'i'}, {'a'}, {}, {feature("liga")}}));
    EXPECT_EQ(lookup.makePartial({}, {set({a})}, {}).resolvedCharacters(), (CharLookup {{}, {'a'}, {}, {}}));
}

// ---- a font -----------------------------------------------------------------------


struct FontCase {
    const char* name;
    Expanded substitution;
    CharLookup expected;
    const char* file = "GlyphoraTestGSUB-Regular.ttf";
};

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReverseCharLookupFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(ReverseCharLookupFont, TracesGlyphsBackToCharactersAndFeatures)
{
    const char* file = GetParam().file;
    const auto cmap = std::make_shared<const Parser::Bytes>(*sfntFixtureTable(file, "cmap"));
    const auto maxp = *sfntFixtureTable(file, "maxp");
    const std::uint32_t glyphCount = std::uint32_t(maxp[4]) << 8 | maxp[5];
    auto gsub = std::make_shared<const GSUB>(GSUBParser().parse(sfntFixtureTable(file, "GSUB")));
    ReverseCharLookup lookup(std::make_shared<const GlyphExtractor::GlyphMap>(GlyphExtractor::glyphMap(cmap, glyphCount)),
        gsub, gsub->scripts.at(0).defaultLangSys->features);
    EXPECT_EQ(lookup.resolve(GetParam().substitution), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ReverseCharLookup, ReverseCharLookupFont,
    ::testing::Values(
        FontCase {"Ligature", {{g::f_i}, {}, {}, {}}, {{}, {'f', 'i'}, {}, {feature("liga")}}},
        FontCase {"ThroughAnExtension", {{g::c_t}, {}, {}, {}}, {{}, {'c', 't'}, {}, {feature("dlig")}}},
        FontCase {"SmallCapsAfterAContextThatDoesNotFit", {{g::a_sc}, {}, {}, {}}, {{}, {'a'}, {}, {feature("smcp")}}},
        FontCase {"ChainedCoverageRuleAtTheStart", {{g::x_init}, {}, {}, {}},
            {{'c', 'a'}, {'x'}, {'y'}, {feature("rclt")}}},
        FontCase {"ChainedCoverageRuleInTheMiddle", {{g::a, g::x_init, g::a}, {}, {}, {}}, {{}, {'a', fallback, 'a'}, {}, {}}},
        FontCase {"ChainedGlyphRule", {{g::t_swsh}, {}, {}, {}}, {{'s'}, {'t'}, {'x'}, {feature("cv01")}}},
        FontCase {"ReverseChaining", {{g::b_fina}, {}, {}, {}}, {{'s'}, {'b'}, {'t'}, {feature("fina")}}},
        FontCase {"AlternatesAreNotTraced", {{g::d_alt2}, {}, {}, {}}, {{}, {fallback}, {}, {}}},
        FontCase {"AnExpandedRuleWithContext", {{g::x}, {g::x_init}, {set({g::a, g::b}), set({g::c})}, {set({g::y, g::z})}},
            {{'c', 'a'}, {'x'}, {'y'}, {}}},
        FontCase {"ThroughAContextCallingItself", {{g::x_init}, {}, {}, {}}, {{'c', 'a'}, {'x'}, {'y'}, {feature("rclt")}},
            "bad-gsub-context-calls-itself.ttf"},
        FontCase {"WithAFeaturePastTheLookups", {{g::a_sc}, {}, {}, {}}, {{}, {fallback}, {}, {}},
            "bad-gsub-feature-lookup-index.ttf"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyphora
