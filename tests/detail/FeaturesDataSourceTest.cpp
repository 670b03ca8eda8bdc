#include "detail/FeaturesDataSource.h"

#include "parsing/DisplayFeatures.h"
#include "platform/facilities/fonts/FontFace.h"
#include "LogFileCapture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;

namespace {

using Query = FeaturesDataSource::ScriptQuery;

std::shared_ptr<const FontFace> fixtureFace(const std::string& name)
{
    return std::make_shared<const FontFace>(glyphora::testing::fixture("fonts/" + name));
}

std::vector<std::string> rawValuesOf(const std::vector<DisplayFeature>& features)
{
    std::vector<std::string> values;
    for (const DisplayFeature& feature : features)
        values.push_back(feature.rawValue());
    return values;
}

// Each group as its name and its subgroups' raw values.
using GroupText = std::pair<std::string, std::vector<std::vector<std::string>>>;
std::vector<GroupText> describe(const std::vector<FeatureGroup>& groups)
{
    std::vector<GroupText> result;
    for (const FeatureGroup& group : groups) {
        GroupText text{group.displayName, {}};
        for (const auto& subGroup : group.subGroups)
            text.second.push_back(rawValuesOf(subGroup));
        result.push_back(std::move(text));
    }
    return result;
}

std::vector<OpenType::Feature> featureList(std::initializer_list<const char*> tags)
{
    std::vector<OpenType::Feature> features;
    for (const char* tag : tags)
        features.push_back({tag, {}});
    return features;
}

OpenType::Script script(const char* tag, bool withDefault, std::vector<std::string> others,
                        std::initializer_list<const char*> features = {})
{
    OpenType::Script result{tag, std::nullopt, {}};
    if (withDefault)
        result.defaultLangSys = OpenType::Script::LangSys{"DFLT", std::nullopt, featureList(features)};
    for (const std::string& other : others)
        result.others.push_back({other, std::nullopt, featureList(features)});
    return result;
}

TEST(FeaturesDataSourceGrouping, LigaturesThenPositionalWithoutRequiredOrUngroupedFeatures)
{
    const auto groups = FeaturesDataSource::openTypeGroups(featureList({"dlig", "aalt", "liga"}),
                                                           featureList({"kern", "mark"}));
    EXPECT_EQ(describe(groups), (std::vector<GroupText>{{"Ligatures", {{"liga", "dlig"}}}, {"Positional", {{"kern"}}}}));
}

TEST(FeaturesDataSourceGrouping, CustomTagsFillMiscSecondSubgroupAndSharedTagsListOnce)
{
    const auto groups = FeaturesDataSource::openTypeGroups(featureList({"ss03", "zzzz", "ccmp", "abcd", "zzzz"}),
                                                           featureList({"ss03", "kern", "vert", "xyzw"}));
    EXPECT_EQ(describe(groups), (std::vector<GroupText>{{"Stylistic Sets", {{"ss03"}}},
                                                        {"Misc", {{"ccmp"}, {"zzzz", "abcd"}}},
                                                        {"Positional", {{"kern"}}}}));

    // Misc shows with only custom tags, its first subgroup empty.
    const auto customOnly = FeaturesDataSource::openTypeGroups(featureList({"qqqq"}), {});
    EXPECT_EQ(describe(customOnly), (std::vector<GroupText>{{"Misc", {{}, {"qqqq"}}}}));

    EXPECT_TRUE(FeaturesDataSource::openTypeGroups({}, {}).empty());
    EXPECT_EQ(describe(FeaturesDataSource::openTypeGroups({}, featureList({"cv02", "mkmk"}))),
              (std::vector<GroupText>{{"Positional", {{"cv02"}}}}));
}

TEST(FeaturesDataSourceGrouping, TextEngineGroupsLeaveOutUnselectableSettings)
{
    std::vector<RawFontFeature> features{
        {"11", "Fractions", {{0, "No Fractions", true}, {1, "Vertical", false}, {2, "Diagonal", false}}, true, false},
        {"4242", "Private", {{0, "Zero", false}, {7, "Seven", true}}, true, false},
        {"x", "Not a number", {{1, "On", true}}, false, false},
        {"smcp", "Small Capitals", {{1, "On", false}}, false, true},
        {"cv5", "'cv5'", {{1, "On", false}}, false, true},
        {"abc", "Broken", {{1, "On", false}}, false, true},
        {"12", "No settings", {}, false, false},
    };
    EXPECT_EQ(describe(FeaturesDataSource::textEngineGroups(features)),
              (std::vector<GroupText>{{"Fractions", {{"11 1", "11 2"}}},
                                      {"Private", {{"4242 0", "4242 7"}}},
                                      {OTFeature(OTFeature::smcp).localizedName(), {{"smcp"}}},
                                      {OTFeature::Ranged::cv(5).localizedName(), {{"cv05"}}}}));
}

TEST(FeaturesDataSourceNames, LaterNamesWinQuotedTagsAddNothingAndAATAlternatesNameNumberedFeatures)
{
    const std::vector<RawFontFeature> features{
        {"ss01", "First", {}, false, true},
        {"ss01", "Second", {}, false, true},
        {"liga", "'liga'", {}, false, true},
        {"35", "Alternatives", {{0, "None", true}, {6, "Set Three", false}, {7, "Set Three Off", false}}, true, false},
        {"17", "Character Alternatives", {{0, "No Alternates", true}, {4, "Four", false}}, true, false},
    };
    const FeaturesDataSource::NameMap names = FeaturesDataSource::makeNameMap(features);
    auto nameOf = [&](std::string_view raw) -> std::string {
        const auto found = names.find(*DisplayFeature::fromRawValue(raw));
        return found == names.end() ? "<none>" : found->second;
    };
    const std::vector<std::pair<std::string, std::string>> expected{
        {"ss01", "Second"}, {"liga", "<none>"}, {"35 6", "Set Three"}, {"ss03", "Set Three"},
        {"35 7", "Set Three Off"}, {"cv04", "Four"}, {"17 0", "No Alternates"}, {"cv00", "<none>"},
    };
    for (const auto& [raw, name] : expected)
        EXPECT_EQ(nameOf(raw), name) << raw;
}

TEST(FeaturesDataSourceQueries, GSUBThenGPOSEachPairOnceDefaultLanguageFirst)
{
    const std::vector<OpenType::Script> gsub{script("latn", true, {"TRK "}), script("cyrl", false, {"SRB "})};
    const std::vector<OpenType::Script> gpos{script("latn", true, {"TRK ", "ROM "}), script("grek", true, {})};
    EXPECT_EQ(FeaturesDataSource::queriesOf(gsub, gpos),
              (std::vector<Query>{{"latn", "DFLT"}, {"latn", "TRK "}, {"cyrl", "SRB "}, {"latn", "ROM "},
                                  {"grek", "DFLT"}}));

    ASSERT_NE(FeaturesDataSource::langSys(gsub, {"latn", "TRK "}), nullptr);
    EXPECT_EQ(FeaturesDataSource::langSys(gsub, {"latn", "TRK "})->langSysTag, "TRK ");
    EXPECT_EQ(FeaturesDataSource::langSys(gsub, {"latn", "ROM "}), nullptr) << "no fallback to the default";
    EXPECT_EQ(FeaturesDataSource::langSys(gsub, {"cyrl", "DFLT"}), nullptr) << "cyrl has no default";
    EXPECT_EQ(FeaturesDataSource::langSys(gsub, {"DFLT", "DFLT"}), nullptr) << "no fallback to DFLT";
}

TEST(FeaturesDataSourceFonts, QueriesGroupsAndDefaultsOfAFaceWithBothTables)
{
    FeaturesDataSource source(fixtureFace("GlyphoraTest-Regular.ttf"));
    EXPECT_EQ(source.script(), Query::defaultQuery());
    EXPECT_EQ(source.scriptQueries(), (std::vector<Query>{{"DFLT", "DFLT"}, {"latn", "DFLT"}, {"latn", "TRK "}}));

    const auto turkish = describe(source.featureGroups({"latn", "TRK "}));
    EXPECT_EQ(turkish, (std::vector<GroupText>{{"Ligatures", {{"liga"}}},
                                               {"Alternates", {{"salt", "calt"}, {"locl"}}},
                                               {"Stylistic Sets", {{"ss01"}}},
                                               {"Misc", {{"ccmp"}, {}}},
                                               {"Positional", {{"kern"}}}}));
    EXPECT_TRUE(source.featureGroups({"cyrl", "DFLT"}).empty());
    EXPECT_EQ(rawValuesOf(source.defaultFeatures()), (std::vector<std::string>{"calt", "clig", "kern", "liga", "locl"}));

    // The Turkish language system has locl, the default one does not.
    const DisplayFeature locl = *DisplayFeature::fromRawValue("locl");
    EXPECT_FALSE(source.substitutions(locl, {"latn", "TRK "}).empty());
    EXPECT_TRUE(source.substitutions(locl, {"latn", "DFLT"}).empty());
    EXPECT_TRUE(source.substitutions(*DisplayFeature::fromRawValue("kern"), {"latn", "DFLT"}).empty())
        << "GPOS is never consulted for substitutions";
}

TEST(FeaturesDataSourceFonts, GlyphCharactersAndReverseLookupOfLigature)
{
    FeaturesDataSource source(fixtureFace("GlyphoraTest-Regular.ttf"));
    const auto ligatures = source.substitutions(*DisplayFeature::fromRawValue("liga"), Query::defaultQuery());
    ASSERT_FALSE(ligatures.empty());
    const GSUB::ExpandedSubstitution& first = ligatures.front();
    std::string inputText;
    for (GSUB::GlyphID glyph : first.input) {
        const std::vector<std::string> characters = source.characters(glyph);
        ASSERT_FALSE(characters.empty()) << glyph;
        inputText += characters.front();
    }
    const auto lookup = source.charLookup(first.input, first.backtrack, first.lookahead, Query::defaultQuery());
    ASSERT_TRUE(lookup);
    std::string resolved;
    for (char32_t character : lookup->input)
        resolved += static_cast<char>(character);
    EXPECT_EQ(resolved, inputText);
    EXPECT_FALSE(source.charLookup(first.input, first.backtrack, first.lookahead, {"cyrl", "DFLT"}));
    EXPECT_TRUE(source.characters(60000).empty());
}

TEST(FeaturesDataSourceFonts, AATFaceHasNoQueriesButGroupsFromItsDeclaredFeatures)
{
    FeaturesDataSource source(fixtureFace("GlyphoraTestAAT-Regular.ttf"));
    EXPECT_TRUE(source.scriptQueries().empty());
    EXPECT_FALSE(source.gsub());
    EXPECT_FALSE(source.gpos());
    EXPECT_FALSE(source.rawFeatures().empty());
    const auto groups = source.featureGroups(Query::defaultQuery());
    ASSERT_FALSE(groups.empty());
    for (const FeatureGroup& group : groups)
        for (const auto& subGroup : group.subGroups)
            for (const DisplayFeature& feature : subGroup)
                EXPECT_EQ(feature.kind(), DisplayFeature::Kind::aat) << feature.rawValue();
    EXPECT_TRUE(source.substitutions(groups.front().subGroups.front().front(), Query::defaultQuery()).empty());
}

TEST(FeaturesDataSourceFonts, MissingTablesAreLoggedOnceAndAnswerEmpty)
{
    glyphora::testing::LogCapture log;
    FeaturesDataSource::Sources sources;
    sources.table = [](std::uint32_t) { return std::optional<Parser::Bytes>(); };
    sources.glyphCount = [] { return 10u; };
    sources.postScriptName = "Tableless";
    FeaturesDataSource source(std::move(sources));
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(source.characters(3).empty());
        EXPECT_FALSE(source.charLookup({3}, {}, {}, Query::defaultQuery()));
        EXPECT_TRUE(source.scriptQueries().empty());
        EXPECT_TRUE(source.featureGroups(Query::defaultQuery()).empty());
        EXPECT_TRUE(source.defaultFeatures().empty());
        EXPECT_EQ(source.sizeScale(), 1.0);
    }
    const auto lines = log.lines();
    for (const char* warning : {"Could not get glyphmap", "Could not get gsub", "Could not get gpos"})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(warning) != std::string::npos; }),
                  1)
            << warning;
}

// The tab reads the tables first on its loading queue while the main thread
// may ask too: each table is read once, whoever asks first.
TEST(FeaturesDataSourceFonts, ConcurrentFirstReadsReadEachTableOnce)
{
    auto face = fixtureFace("GlyphoraTest-Regular.ttf");
    FeaturesDataSource::Sources sources = FeaturesDataSource::sourcesOf(face);
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto table = sources.table;
    sources.table = [table, reads](std::uint32_t tag) {
        ++*reads;
        return table(tag);
    };
    FeaturesDataSource source(std::move(sources));
    std::vector<std::thread> threads;
    std::vector<std::size_t> counts(4);
    for (std::size_t index = 0; index < counts.size(); ++index)
        threads.emplace_back([&, index] {
            counts[index] = source.scriptQueries().size() + source.featureGroups({"latn", "TRK "}).size()
                + source.characters(3).size();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(*reads, 3) << "cmap, GSUB and GPOS once each";
    EXPECT_TRUE(std::all_of(counts.begin(), counts.end(), [&](std::size_t count) { return count == counts[0]; }));
}

} // namespace
