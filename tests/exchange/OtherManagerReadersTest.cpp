#include "exchange/OtherManagerReaders.h"

#include "ExtractorTestSupport.h"
#include "foundation/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace glyphora;
using namespace glyphora::exchange;
using glyphora::testing::FixtureDatabase;
using glyphora::testing::LoggedLines;
using glyphora::testing::Names;

namespace {

using Descriptors = std::vector<TagDescriptor>;

// In tag order, each tag's fonts sorted: the readers promise neither order.
Descriptors byId(Descriptors descriptors)
{
    for (auto& descriptor : descriptors)
        std::sort(descriptor.fonts.begin(), descriptor.fonts.end());
    std::sort(descriptors.begin(), descriptors.end(),
              [](const TagDescriptor& a, const TagDescriptor& b) { return a.tag.id() < b.tag.id(); });
    return descriptors;
}

Names groupNames(const std::vector<ExtractedTags>& groups)
{
    Names names;
    for (const auto& group : groups)
        names.push_back(group.name + (group.prefix ? " @" + *group.prefix : ""));
    return names;
}

const ExtractedTags& groupNamed(const std::vector<ExtractedTags>& groups, const std::string& name, std::size_t nth = 0)
{
    for (const auto& entry : groups)
        if (entry.name == name && nth-- == 0)
            return entry;
    throw std::runtime_error("no group " + name);
}

const std::string fontExplorerSchema = R"(
CREATE TABLE sourceItems (serialID INTEGER, parentSerialID INTEGER, title TEXT, type INTEGER);
CREATE TABLE setContainers (serialID INTEGER, containerID INTEGER);
CREATE TABLE fonts (containerID INTEGER, psName TEXT, taggingCategories TEXT, taggingThemes TEXT,
                    taggingUsages TEXT, fontClassificationIds TEXT, rating INTEGER);
CREATE TABLE tagging_categories (categoryID INTEGER, name TEXT);
CREATE TABLE tagging_themes (themeID INTEGER, name TEXT);
CREATE TABLE tagging_usages (usageID INTEGER, name TEXT);
CREATE TABLE fontClassifications (fontClassificationID INTEGER, parentID INTEGER, title TEXT);
INSERT INTO sourceItems VALUES (1, 0, 'Fonts', 8), (2, 1, 'Display', 7), (3, 0, 'Smart', 5), (4, 0, 'Loose', 7),
                               (9, 0, NULL, 7);
INSERT INTO fonts VALUES
    (10, 'Alpha-Bold', '1 2', '5', NULL, '20', 4),
    (11, 'Beta-Regular', NULL, '', '7  8', '21', 0),
    (12, 'Gamma-Light', '2', NULL, NULL, NULL, 4);
INSERT INTO setContainers VALUES (2, 10), (2, 11), (3, 12), (4, 12), (9, 10);
INSERT INTO tagging_categories VALUES (1, 'Script'), (2, 'Sans');
INSERT INTO tagging_themes VALUES (5, 'Retro');
INSERT INTO tagging_usages VALUES (7, 'Print'), (8, 'Web');
INSERT INTO fontClassifications VALUES (20, 0, 'Serif'), (21, 20, 'Slab');
)";

} // namespace

TEST(FontExplorerExtractor, ReadsEverySourceInOrderWithoutServerTables)
{
    const FixtureDatabase db(glyphora::testing::makeTempDir("fex") / "FontDatabase.db", fontExplorerSchema);
    LoggedLines logged;
    const auto groups = FontExplorerExtractor(db.path).extract();

    // No server tables in this library: only that source is missing.
    EXPECT_EQ(groupNames(groups), (Names{"User Sets", "Categories @fex-categories", "Themes @fex-themes",
                                         "Usages @fex-usages", "Classifications @fex-classification",
                                         "Ratings @fex-ratings"}));
    EXPECT_EQ(logged.count({"Could not extract", "Server Sets"}), 1u);

    // Only sets of type 8 or 7 keep their fonts; Display takes its folder's name.
    EXPECT_EQ(byId(groupNamed(groups, "User Sets").descriptors),
              (Descriptors{{Tag::custom("Fonts/Display"), {"Alpha-Bold", "Beta-Regular"}},
                           {Tag::custom("Loose"), {"Gamma-Light"}}}));
    // The smart set of type 5 and set 9, left out of the sets for its missing
    // title, are each warned about once.
    EXPECT_EQ(logged.count({"Could not rewrite", "3, 0, Smart, 5"}), 1u);
    EXPECT_EQ(logged.count({"Could not rewrite", "9"}), 1u);

    // Space-separated lists split into one membership each; NULL and empty give none.
    EXPECT_EQ(byId(groupNamed(groups, "Categories").descriptors),
              (Descriptors{{Tag::custom("Sans"), {"Alpha-Bold", "Gamma-Light"}}, {Tag::custom("Script"), {"Alpha-Bold"}}}));
    EXPECT_EQ(groupNamed(groups, "Themes").descriptors, (Descriptors{{Tag::custom("Retro"), {"Alpha-Bold"}}}));
    // Repeated spaces give no empty ids.
    EXPECT_EQ(byId(groupNamed(groups, "Usages").descriptors),
              (Descriptors{{Tag::custom("Print"), {"Beta-Regular"}}, {Tag::custom("Web"), {"Beta-Regular"}}}));
    EXPECT_EQ(byId(groupNamed(groups, "Classifications").descriptors),
              (Descriptors{{Tag::custom("Serif"), {"Alpha-Bold"}}, {Tag::custom("Serif/Slab"), {"Beta-Regular"}}}));
    // Rated 4 is the tag "4"; rated 0 is in none.
    EXPECT_EQ(byId(groupNamed(groups, "Ratings").descriptors), (Descriptors{{Tag::custom("4"), {"Alpha-Bold", "Gamma-Light"}}}));
    // Filed under the prefix on import.
    EXPECT_EQ(groupNamed(groups, "Ratings").backup().tags.front().tag, Tag::custom("fex-ratings/4"));
}

TEST(FontExplorerExtractor, ServerSetsUseTheirOwnTypes)
{
    const FixtureDatabase db(glyphora::testing::makeTempDir("fex") / "FontDatabase.db", fontExplorerSchema + R"(
CREATE TABLE sourcesTable (sourceId INTEGER, parentSourceId INTEGER, title TEXT, type INTEGER, deleted INTEGER);
CREATE TABLE containerToSetTable (sourceId INTEGER, containerId INTEGER);
CREATE TABLE containersTable (containerId INTEGER);
CREATE TABLE fontInfoTable (containerId INTEGER, psName TEXT);
INSERT INTO sourcesTable VALUES (1, 0, 'Team', 3, 0), (2, 1, 'Brand', 2, 0), (3, 1, 'Gone', 2, 1), (4, 0, 'Other', 7, 0);
INSERT INTO containersTable VALUES (30), (31);
INSERT INTO fontInfoTable VALUES (30, 'Server-Regular'), (31, 'Server-Bold');
INSERT INTO containerToSetTable VALUES (2, 30), (3, 31), (4, 31);
)");
    const auto groups = FontExplorerExtractor(db.path).extract();
    ASSERT_EQ(groups.size(), 7u);
    EXPECT_EQ(groups[1].name, "Server Sets");
    EXPECT_EQ(groups[1].descriptors, (Descriptors{{Tag::custom("Team/Brand"), {"Server-Regular"}}}));
}

TEST(FontExplorerExtractor, AFileOfAnotherKindGivesNothing)
{
    const auto folder = glyphora::testing::makeTempDir("fex");
    std::ofstream(folder / "other.fexdb") << "plain text";
    EXPECT_TRUE(FontExplorerExtractor(folder / "other.fexdb").extract().empty());
    EXPECT_TRUE(FontExplorerExtractor(folder / "missing.fexdb").extract().empty());
    EXPECT_FALSE(fs::exists(folder / "missing.fexdb"));
}

TEST(SuitcaseExtractor, ReadsSixGroups)
{
    const FixtureDatabase db(glyphora::testing::makeTempDir("suitcase") / "SuitcaseFusion.db", R"(
CREATE TABLE FontSet (id INTEGER, parentSet_id INTEGER, name TEXT, workgroup_id INTEGER);
CREATE TABLE FontFaceSet (FontSet_id INTEGER, FontFace_id INTEGER);
CREATE TABLE FontFace (id INTEGER, postscript_name TEXT, assigned_classification_id INTEGER);
CREATE TABLE Favorite (FontFace_id INTEGER);
CREATE TABLE FontClassification (id INTEGER, value TEXT);
CREATE TABLE FontFaceClassification (FontClassification_id INTEGER, FontFace_id INTEGER);
CREATE TABLE FontKeyword (id INTEGER, keyword TEXT);
CREATE TABLE FontFaceKeyword (FontKeyword_id INTEGER, FontFace_id INTEGER);
CREATE TABLE FontStyle (id INTEGER, style TEXT);
CREATE TABLE FontFaceStyle (FontStyle_id INTEGER, FontFace_id INTEGER);
INSERT INTO FontFace VALUES (1, 'One-Regular', 3), (2, 'Two-Bold', NULL), (3, 'Three-Italic', NULL);
INSERT INTO FontSet VALUES (1, NULL, 'Local', 1), (2, 0, 'Print', 4), (3, 2, 'Web', 4), (4, 0, 'Print/Web', 4),
                           (5, 1, 'Under local', 4);
INSERT INTO FontFaceSet VALUES (1, 3), (3, 1), (4, 2), (5, 3);
INSERT INTO FontClassification VALUES (3, 'Serif'), (4, '--');
INSERT INTO FontFaceClassification VALUES (3, 1), (4, 2);
INSERT INTO FontKeyword VALUES (1, 'Serif');
INSERT INTO FontFaceKeyword VALUES (1, 2);
INSERT INTO FontStyle VALUES (1, 'Bold');
INSERT INTO FontFaceStyle VALUES (1, 2);
)");
    LoggedLines logged;
    const auto groups = SuitcaseExtractor(db.path).extract();
    EXPECT_EQ(groupNames(groups),
              (Names{"User Sets", "Favorites", "Keywords @suitcase-keyword", "Styles @suitcase-style",
                     "Classifications @suitcase-classification", "Classifications @suitcase-classification"}));
    EXPECT_EQ(byId(groups[0].descriptors), (Descriptors{{Tag::custom("Print-Web"), {"Two-Bold"}},
                                                        {Tag::custom("Print/Web"), {"One-Regular"}},
                                                        {Tag::custom("Under local"), {"Three-Italic"}}}));
    // Workgroup 1 sets are left out: their memberships warn once.
    EXPECT_EQ(logged.count({"Could not get tag name", "1"}), 1u);
    // No favourites: the group is there, without descriptors.
    EXPECT_TRUE(groups[1].descriptors.empty());
    EXPECT_EQ(groups[2].descriptors, (Descriptors{{Tag::custom("Serif"), {"Two-Bold"}}}));
    EXPECT_EQ(groups[2].backup().tags.front().tag, Tag::custom("suitcase-keyword/Serif"));
    EXPECT_EQ(groups[3].descriptors, (Descriptors{{Tag::custom("Bold"), {"Two-Bold"}}}));
    // The same face through both classification links; "--" is left out.
    EXPECT_EQ(groups[4].descriptors, (Descriptors{{Tag::custom("Serif"), {"One-Regular"}}}));
    EXPECT_EQ(groups[5].descriptors, (Descriptors{{Tag::custom("Serif"), {"One-Regular"}}}));
}

TEST(SuitcaseExtractor, AMissingTableCostsOnlyItsGroup)
{
    const FixtureDatabase db(glyphora::testing::makeTempDir("suitcase") / "SuitcaseFusion.db", R"(
CREATE TABLE FontSet (id INTEGER, parentSet_id INTEGER, name TEXT, workgroup_id INTEGER);
CREATE TABLE FontFaceSet (FontSet_id INTEGER, FontFace_id INTEGER);
CREATE TABLE FontFace (id INTEGER, postscript_name TEXT, assigned_classification_id INTEGER);
INSERT INTO FontFace VALUES (1, 'One-Regular', NULL);
INSERT INTO FontSet VALUES (2, NULL, 'Mine', 4);
INSERT INTO FontFaceSet VALUES (2, 1);
)");
    const auto groups = SuitcaseExtractor(db.path).extract();
    EXPECT_EQ(groupNames(groups), (Names{"User Sets"}));
    EXPECT_TRUE(SuitcaseExtractor(db.path.parent_path() / "none.db").extract().empty());
}

TEST(RightFontExtractor, CollectionsNestAndUnknownIdsWarnOnce)
{
    const auto folder = glyphora::testing::makeTempDir("rightfont");
    const FixtureDatabase db(folder / "core.db", R"(
CREATE TABLE font (id INTEGER, postscriptName TEXT);
CREATE TABLE fontCollection (collection_id INTEGER, font_id INTEGER);
CREATE TABLE collection (id INTEGER, parent INTEGER, name TEXT);
INSERT INTO font VALUES (1, 'A-Regular'), (2, 'B-Regular'), (3, 'C-Regular');
INSERT INTO collection VALUES (1, 0, 'Fonts'), (2, 1, 'Serif'), (3, 0, 'Fonts/Serif'), (4, 99, 'Adrift');
INSERT INTO fontCollection VALUES (2, 1), (3, 2), (4, 3), (50, 1), (50, 2);
)");
    LoggedLines logged;
    const auto groups = RightFontExtractor(db.path).extract();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "Sets");
    EXPECT_FALSE(groups[0].prefix);
    EXPECT_EQ(byId(groups[0].descriptors), (Descriptors{{Tag::custom("Adrift"), {"C-Regular"}},
                                                        {Tag::custom("Fonts-Serif"), {"B-Regular"}},
                                                        {Tag::custom("Fonts/Serif"), {"A-Regular"}}}));
    EXPECT_EQ(logged.count({"Could not get tag name", "50"}), 1u);

    // Unlike the other readers, a broken library throws.
    const FixtureDatabase other(folder / "other.db", "CREATE TABLE font (id INTEGER);");
    EXPECT_THROW(RightFontExtractor(other.path).extract(), Error<QueryExtractor::SqliteError>);
}

TEST(FontBaseExtractor, CollectionsBecomeTags)
{
    const auto file = glyphora::testing::makeTempDir("fontbase") / "FontBase-Collections.json";
    std::ofstream(file) << R"({"version": 3, "collections": {
        "a": {"id": "a", "name": "!Fonts", "type": "custom", "query": {"ids": ["X-Regular", "X-Regular"]}, "extra": 1},
        "b": {"id": "b", "name": "/Headlines/", "type": "user", "query": {"ids": ["H-Bold"]}},
        "c": {"id": "c", "name": "Defaults", "type": "default", "query": {"ids": ["D-Regular"]}},
        "d": {"id": "d", "name": "#", "type": "custom", "query": {"ids": ["N-Regular"]}},
        "e": {"id": "e", "name": "Empty", "type": "custom", "query": {"ids": []}}
    }})";
    const auto groups = FontBaseExtractor(file).extract();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "Sets");
    EXPECT_EQ(byId(groups[0].descriptors), (Descriptors{{Tag::custom("Headlines"), {"H-Bold"}},
                                                        {Tag::custom("_Fonts"), {"X-Regular", "X-Regular"}}}));
}

TEST(FontBaseExtractor, BadFilesAreRefused)
{
    using ReadError = FontBaseExtractor::ReadError;
    const auto folder = glyphora::testing::makeTempDir("fontbase");
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "[";
    struct Case {
        std::string label;
        std::string text;
        ReadError error;
    };
    const std::vector<Case> cases{
        {"not JSON", "{collections", ReadError::invalid},
        {"no collections", R"({"other": {}})", ReadError::invalid},
        {"missing id", R"({"collections": {"a": {"name": "A", "type": "c", "query": {"ids": []}}}})", ReadError::invalid},
        {"number id", R"({"collections": {"a": {"id": 1, "name": "A", "type": "c", "query": {"ids": []}}}})",
         ReadError::invalid},
        {"ids of numbers",
         R"({"collections": {"a": {"id": "a", "name": "A", "type": "c", "query": {"ids": [1]}}}})", ReadError::invalid},
        {"a top-level array", "[]", ReadError::invalid},
        {"too deep", R"({"collections": {"a": )" + deep, ReadError::tooDeep},
    };
    for (const auto& c : cases) {
        const auto file = folder / "collections.json";
        std::ofstream(file, std::ios::trunc) << c.text;
        try {
            FontBaseExtractor(file).tagDescriptors();
            ADD_FAILURE() << c.label << " was read";
        } catch (const Error<ReadError>& error) {
            EXPECT_EQ(error.code, c.error) << c.label << ": " << error.what();
        }
    }
    // An empty collections object reads as one group without sets.
    std::ofstream(folder / "empty.json") << R"({"collections": {}})";
    const auto groups = FontBaseExtractor(folder / "empty.json").extract();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(groups[0].descriptors.empty());

    EXPECT_THROW(FontBaseExtractor(folder / "missing.json").extract(), Error<ReadError>);
    // Larger than the cap: refused before reading.
    const auto large = folder / "large.json";
    { std::ofstream out(large); }
    fs::resize_file(large, FontBaseExtractor::maxFileBytes + 1);
    try {
        FontBaseExtractor(large).extract();
        ADD_FAILURE() << "a file over the cap was read";
    } catch (const Error<ReadError>& error) {
        EXPECT_EQ(error.code, ReadError::tooLarge);
    }
}
