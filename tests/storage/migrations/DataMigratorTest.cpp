// The neutral value of a stored face, recomputed from what the library keeps
// about it, and how it compares with the value its face got when it was read.

#include "ImportTestSupport.h"
#include "StoredCopyTestSupport.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/migrations/DataMigrator.h"
#include "storage/repos/FontImportRepo.h"
#include "storage/repos/FormatInfo.h"
#include "storage/repos/PrimaryFontRepo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace glyphora;
using namespace glyphora::testing;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

const Names openTypeTT = {"TrueType", "OpenType", "layoutFeatures"};

StoredCopy copyOf(Names keys, double weight = 0, double slant = 0, double width = 0, int axes = 0)
{
    StoredCopy copy;
    copy.keys = std::move(keys);
    copy.path = "/fonts/X";
    copy.weight = weight;
    copy.slant = slant;
    copy.width = width;
    copy.axes = axes;
    return copy;
}

Names plus(Names keys, const Names& more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

} // namespace

TEST(DataMigrator, NeutralValueOfAStoredFontFromItsTraitsAndStoredFormat)
{
    struct Case {
        const char* what;
        StoredCopy copy;
        int score;
        double neutral;
    };
    const Names tt20 = keysWith(openTypeTT, 20);
    const std::vector<Case> cases = {
        {"static OpenType, TrueType outlines, 20 features", copyOf(tt20), 243, 243},
        {"CFF outlines", copyOf(keysWith({"CompactFontFormat", "OpenType", "layoutFeatures"}, 20)), 225, 225},
        {"variable", copyOf(plus(tt20, {"variableDisplay"}), 0, 0, 0, 2), 93, 93},
        {"WOFF2", copyOf(plus(tt20, {"Woff2"})), 643, 643},
        {"WOFF", copyOf(plus(tt20, {"Woff"})), 943, 943},
        {"colour", copyOf(plus(tt20, {"colorDisplay"})), 168, 168},
        {"PostScript Type 1", copyOf({"Type1", "proportionalFigures", "liningFigures"}), 999, 999},
        {"figure keys are not counted", copyOf(keysWith(plus(openTypeTT, {"monospacedFigures", "liningFigures"}), 16)),
         244, 244},
        {"no keys at all", copyOf({}), 296, 296},
        {"bitmap strikes alone: half a point after the same face with outlines", copyOf({"bitmapDisplay"}), 296,
         296.5},
        {"bitmap strikes beside outlines", copyOf(plus(tt20, {"bitmapDisplay"})), 243, 243},
        {"bitmap strikes beside colour glyphs", copyOf({"bitmapDisplay", "colorDisplay"}), 221, 221},
        {"bold", copyOf(tt20, 0.4), 243, 400'000'243},
        {"weight -0.4 as 0.4", copyOf(tt20, -0.4), 243, 400'000'243},
        {"weight 0.025: 2.5 away from zero", copyOf(tt20, 0.025), 243, 30'000'243},
        {"weight 0.005", copyOf(tt20, 0.005), 243, 10'000'243},
        {"italic condensed", copyOf(tt20, 0, 0.2, -0.3), 243, 2'030'243},
        {"traits beyond 1 count as 1", copyOf({"Type1"}, 1.7, -3, 2), 999, 1'010'100'999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredCopyLibrary library;
        const auto font = library.store(c.copy);
        EXPECT_EQ(FormatInfo(font, library.storage).formatScore(), c.score);
        EXPECT_EQ(DataMigrator::fontNeutralValue(font, library.storage), c.neutral);
    }
}

TEST(DataMigrator, RecomputedValueOfAPrimaryFontKeepsItsMark)
{
    StoredCopyLibrary library;
    auto primary = copyOf(keysWith(openTypeTT, 20), 0.4);
    primary.neutral = 7;
    auto other = copyOf(keysWith(openTypeTT, 20));
    other.neutral = 9;
    const auto bold = library.store(primary);
    const auto regular = library.store(other);
    PrimaryFontRepo repo(library.db);
    repo.setPrimary(bold);

    auto neutral = [&](const ManagedFont& font) { return DataMigrator::fontNeutralValue(font, library.storage); };
    repo.recomputeNeutral(true, neutral);
    EXPECT_EQ(library.db->object<ManagedFont>(bold.key)->neutral, 400'000'243.0 - 2'000'000'000.0);
    EXPECT_EQ(library.db->object<ManagedFont>(regular.key)->neutral, 9);

    repo.recomputeNeutral(false, neutral);
    const auto marked = library.db->object<ManagedFont>(bold.key);
    EXPECT_EQ(marked->neutral, 400'000'243.0 - 2'000'000'000.0);
    EXPECT_EQ(PrimaryFontRepo::neutralValue(*marked), 400'000'243.0);
    EXPECT_EQ(library.db->object<ManagedFont>(regular.key)->neutral, 243);
}

TEST(DataMigrator, StoredValueEqualsTheValueOfTheFaceWhenItWasRead)
{
    const std::vector<std::string> names = {
        "fonts/GlyphoraTest-Regular.ttf",       "fonts/GlyphoraTest-Regular.woff",
        "fonts/GlyphoraTest-Regular.woff2",     "fonts/GlyphoraTest.ttc",
        "fonts/GlyphoraTestCFF-Regular.otf",    "fonts/GlyphoraTestVariable.ttf",
        "fonts/GlyphoraTestVariableHidden.ttf", "fonts/GlyphoraTestColor-Regular.ttf",
        "fonts/GlyphoraTestColorFeatures-Regular.ttf", "fonts/GlyphoraTestAAT-Regular.ttf",
        "fonts/GlyphoraTestBitmap-Regular.ttf", "fonts/GlyphoraTestGSUB-Regular.ttf",
        "fonts/GlyphoraTestFacts-BoldItalic.ttf", "fonts/GlyphoraTestFacts-Condensed.ttf",
        "fonts/GlyphoraTestFacts-LightItalic.ttf", "system/DejaVuSans.ttf",
    };
    const fs::path folder = makeTempDir("imported");
    StoredCopyLibrary library;

    struct Read {
        int score;
        std::string label;
        bool isVariable;
        double neutral;
        // Figure groups (spacing, style) among the features of a face whose
        // own figures were not measured.
        int unmeasuredFigureGroups;
    };
    auto unmeasuredFigureGroups = [](const FontInfo& info) {
        if (info.figures || !info.features)
            return 0;
        using Spacing = FontFeature::FigureSpacing;
        using Style = FontFeature::FigureStyle;
        auto has = [&](const FontFeature& feature) { return info.features->contains(feature); };
        return int(has(FontFeature::figureSpacing(Spacing::proportionalFigures)) ||
                   has(FontFeature::figureSpacing(Spacing::monospacedFigures))) +
            int(has(FontFeature::figureStyle(Style::traditionalFigures)) ||
                has(FontFeature::figureStyle(Style::liningFigures)));
    };
    std::map<std::string, Read> read;
    std::vector<StorableFont> files;
    int n = 0;
    for (const auto& name : names) {
        StorableFont file;
        file.url = folder / fs::path(name).filename();
        fs::copy_file(fixture(name), file.url);
        auto bookmark = std::make_shared<ManagedBookmark>();
        bookmark->id = "file-" + name;
        bookmark->path = file.url.string();
        bookmark->isImported = bookmark->isExplicit = true;
        bookmark->isContainer = FontFace::faceCount(file.url) > 1;
        for (int index = 0; index < FontFace::faceCount(file.url); ++index) {
            FontDataExtractor face(std::make_shared<const FontFace>(file.url, index));
            const std::string id = "face-" + std::to_string(n++);
            read[id] = {face.info().formatScore(), face.info().formatDescription(), face.info().isVariable(),
                        face.neutral(), unmeasuredFigureGroups(face.info())};
            file.instances.push_back(instanceOf(face, id, bookmark));
        }
        files.push_back(std::move(file));
    }
    FontImportRepo(library.db).store(std::move(files), {}, {}, {}, false, 19);

    const auto fonts = library.db->objects<ManagedFont>();
    ASSERT_EQ(fonts.size(), read.size());
    std::set<int> scores;
    std::set<std::string> labels;
    bool measuredAll = true;
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.id + " " + font.name);
        const Read& face = read.at(font.id);
        const FormatInfo info(font, library.storage);
        EXPECT_EQ(info.displayName(), face.label);
        EXPECT_EQ(info.isVariable(), face.isVariable);
        EXPECT_EQ(font.neutral, face.neutral);
        // The stored keys cannot tell a face whose figures were not measured
        // (one without digits): its figure features count as its own figures
        // there, so each such group scores one more.
        const int unmeasured = std::min(face.unmeasuredFigureGroups, 17 - std::min(info.featureCount(), 17));
        EXPECT_EQ(info.formatScore(), face.score + unmeasured);
        EXPECT_EQ(DataMigrator::fontNeutralValue(font, library.storage), face.neutral + unmeasured);
        measuredAll = measuredAll && face.unmeasuredFigureGroups == 0;
        scores.insert(face.score);
        labels.insert(face.label);
    }
    // The fixtures reach the rule's branches, not one score over and over.
    EXPECT_GE(scores.size(), 6u);
    EXPECT_FALSE(measuredAll);  // the AAT face has figure features and no digits
    for (const char* label : {"OpenType (TT)", "OpenType (CFF)", "WOFF (TT)", "WOFF2 (TT)"})
        EXPECT_TRUE(labels.contains(label)) << label;
}
