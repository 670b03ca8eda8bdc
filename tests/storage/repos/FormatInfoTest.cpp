// The facts of a stored copy of a face and the choice of the copy to keep
// among copies of the same face.

#include "StoredCopyTestSupport.h"
#include "storage/repos/FormatInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace glyphora;
using namespace glyphora::testing;
using Names = std::vector<std::string>;

namespace {

const Names openTypeTT = {"TrueType", "OpenType", "layoutFeatures"};
const Names openTypeCFF = {"CompactFontFormat", "OpenType", "layoutFeatures"};

Names plus(Names keys, const Names& more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

StoredCopy copyOf(Names keys, std::optional<std::string> path, int axes = 0)
{
    StoredCopy copy;
    copy.keys = std::move(keys);
    copy.path = std::move(path);
    copy.axes = axes;
    return copy;
}

} // namespace

TEST(FormatInfo, ReadsItsFactsFromTheStoredKeysAxesAndBookmark)
{
    StoredCopyLibrary library;
    StoredCopy woff2 = copyOf(plus(keysWith(openTypeCFF, 12), {"Woff2", "colorDisplay", "proportionalFigures",
                                                                 "liningFigures"}),
                              "/fonts/A.woff2", 2);
    woff2.isExplicit = true;
    woff2.isContainer = true;
    const FormatInfo info(library.store(woff2), library.storage);
    EXPECT_EQ(info.featureCount(), 12);  // neither format nor figure keys count
    EXPECT_FALSE(info.isPostscript());
    EXPECT_FALSE(info.isWoff());
    EXPECT_TRUE(info.isWoff2());
    EXPECT_TRUE(info.isCFF());
    EXPECT_FALSE(info.isTT());
    EXPECT_TRUE(info.hasOT());
    EXPECT_TRUE(info.isColor());
    EXPECT_TRUE(info.isVariable());
    EXPECT_TRUE(info.isExplicitlyImported());
    EXPECT_TRUE(info.isContainer());
    EXPECT_EQ(info.path(), "/fonts/A.woff2");
    EXPECT_EQ(info.displayName(), "WOFF2 (CFF)");

    // The key of a variable display alone is not a stored axis.
    const FormatInfo keyOnly(library.store(copyOf(plus(openTypeTT, {"variableDisplay"}), "/fonts/B.ttf")),
                             library.storage);
    EXPECT_FALSE(keyOnly.isVariable());
    EXPECT_TRUE(keyOnly.isTT());
    EXPECT_EQ(keyOnly.displayName(), "OpenType (TT)");

    const FormatInfo type1(library.store(copyOf({"Type1", "Woff"}, std::nullopt)), library.storage);
    EXPECT_TRUE(type1.isPostscript());
    EXPECT_EQ(type1.displayName(), "PostScript Type 1");
    // Without a bookmark: not explicit, no container, no path.
    EXPECT_FALSE(type1.isExplicitlyImported());
    EXPECT_FALSE(type1.isContainer());
    EXPECT_EQ(type1.path(), "");
}

TEST(FormatInfo, KeepsEachFactAsItWasWhenFirstReadAndReadsNothingBefore)
{
    StoredCopyLibrary library;
    auto font = library.store(copyOf(openTypeTT, "/fonts/A.ttf"));
    const FormatInfo info(font, library.storage);
    const FormatInfo type1(library.store(copyOf({"Type1"}, "/fonts/B.pfb")), library.storage);
    EXPECT_TRUE(info.isPreferred(type1));  // decided by the first criterion
    EXPECT_FALSE(info.isColor());

    library.db->write([&] {
        auto keys = library.storage.repo().features({"colorDisplay", "Woff", "commonLigatures"});
        for (const auto& record : keys)
            library.db->appendToList(ManagedFont::features, font.key, record.key);
        library.db->modify<ManagedBookmark>(*font.bookmark, [](ManagedBookmark& b) { b.path = "/fonts/moved.ttf"; });
    });
    // Read before the change: as it was.
    EXPECT_FALSE(info.isColor());
    // Not read before, not even by the comparison that the first criterion
    // decided: as the store is now.
    EXPECT_TRUE(info.isWoff());
    EXPECT_EQ(info.featureCount(), 1);
    EXPECT_EQ(info.path(), "/fonts/moved.ttf");
    EXPECT_TRUE(FormatInfo(font, library.storage).isColor());
}

TEST(FormatInfo, NoFormatRecordInTheLibraryMeansNoCopyCarriesIt)
{
    StoredCopyLibrary library;
    std::vector<FormatInfo> copies;
    for (const auto& keys : {openTypeTT, openTypeCFF, Names{}})
        copies.emplace_back(library.store(copyOf(keys, "/fonts/X")), library.storage);
    const auto records = library.db->count<ManagedFeature>();
    for (const auto& copy : copies) {
        EXPECT_FALSE(copy.isPostscript());
        EXPECT_FALSE(copy.isWoff2());
    }
    // Asking created no record.
    EXPECT_EQ(library.db->count<ManagedFeature>(), records);
    EXPECT_FALSE(library.storage.repo().existingFeature("Type1"));
}

TEST(FormatInfo, PrefersTheCopyToKeepByTheFirstCriterionOnWhichTheyDiffer)
{
    struct Case {
        const char* what;
        StoredCopy preferred;
        StoredCopy other;
        // The answer of the format part for the preferred copy.
        std::optional<bool> format;
    };
    StoredCopy linked = copyOf(keysWith(openTypeTT, 20), "/fonts/a/X.ttf");
    StoredCopy imported = copyOf(keysWith(openTypeTT, 20), "/fonts/z/X.ttf");
    imported.isExplicit = true;
    StoredCopy single = copyOf(keysWith(openTypeTT, 20), "/fonts/a/X.ttf");
    StoredCopy container = copyOf(keysWith(openTypeTT, 20), "/fonts/z/X.ttc");
    container.isContainer = true;

    // The other copy's path sorts later, so that only the criterion named can
    // make the preferred copy win.
    const std::vector<Case> cases = {
        {"not Type 1", copyOf({}, "/a/X"), copyOf({"Type1"}, "/z/X"), true},
        {"variable over static, whatever the feature counts",
         copyOf(plus(keysWith(openTypeTT, 5), {"variableDisplay"}), "/a/X.ttf", 1),
         copyOf(keysWith(openTypeTT, 30), "/z/X.ttf"), true},
        {"WOFF2 over WOFF", copyOf(plus(keysWith(openTypeTT, 20), {"Woff2"}), "/a/X.woff2"),
         copyOf(plus(keysWith(openTypeTT, 20), {"Woff"}), "/z/X.woff"), true},
        {"desktop over WOFF2", copyOf(keysWith(openTypeTT, 20), "/a/X.ttf"),
         copyOf(plus(keysWith(openTypeTT, 20), {"Woff2"}), "/z/X.woff2"), true},
        {"colour", copyOf(plus(openTypeTT, {"colorDisplay"}), "/a/X.ttf"), copyOf(keysWith(openTypeTT, 30), "/z/X.ttf"),
         true},
        {"OpenType layout before more features", copyOf(openTypeTT, "/a/X.ttf"),
         copyOf(keysWith({"TrueType", "AppleAdvancedTypography", "layoutFeatures"}, 30), "/z/X.ttf"), true},
        {"CFF with 12 features over TrueType with 30", copyOf(keysWith(openTypeCFF, 12), "/a/X.otf"),
         copyOf(keysWith(openTypeTT, 30), "/z/X.ttf"), true},
        {"more features", copyOf(keysWith(openTypeTT, 13), "/a/X.ttf"), copyOf(keysWith(openTypeTT, 12), "/z/X.ttf"),
         true},
        {"figure keys are no features", copyOf(keysWith(openTypeTT, 2), "/a/X.ttf"),
         copyOf(keysWith(plus(openTypeTT, {"proportionalFigures", "liningFigures"}), 1), "/z/X.ttf"), true},
        {"found in a linked folder over imported on its own", linked, imported, std::nullopt},
        {"single face file over container", single, container, std::nullopt},
        {"later path", copyOf(openTypeTT, "/fonts/b/X.ttf"), copyOf(openTypeTT, "/fonts/a/X.ttf"), std::nullopt},
        {"byte order, case-sensitive", copyOf(openTypeTT, "/fonts/a.ttf"), copyOf(openTypeTT, "/fonts/B.ttf"),
         std::nullopt},
        {"byte order beyond ASCII", copyOf(openTypeTT, "/fonts/\xC3\xA9.ttf"), copyOf(openTypeTT, "/fonts/z.ttf"),
         std::nullopt},
        {"any path over a copy without bookmark", copyOf(openTypeTT, "/a"), copyOf(openTypeTT, std::nullopt),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredCopyLibrary library;
        const FormatInfo preferred(library.store(c.preferred), library.storage);
        const FormatInfo other(library.store(c.other), library.storage);
        EXPECT_EQ(preferred.formatPreference(other), c.format);
        EXPECT_EQ(other.formatPreference(preferred), c.format ? std::optional<bool>(!*c.format) : std::nullopt);
        EXPECT_TRUE(preferred.isPreferred(other));
        // Swapping the two gives the opposite answer.
        EXPECT_FALSE(other.isPreferred(preferred));
    }
}

TEST(FormatInfo, IsAStrictOrderThatAStableSortKeepsTiesIn)
{
    StoredCopyLibrary library;
    const FormatInfo a(library.store(copyOf(keysWith(openTypeTT, 3), "/fonts/X.ttf")), library.storage);
    const FormatInfo b(library.store(copyOf(keysWith(openTypeTT, 3), "/fonts/X.ttf")), library.storage);
    const FormatInfo noBookmark1(library.store(copyOf(openTypeTT, std::nullopt)), library.storage);
    const FormatInfo noBookmark2(library.store(copyOf(openTypeTT, std::nullopt)), library.storage);
    EXPECT_FALSE(a.isPreferred(a));
    EXPECT_FALSE(a.isPreferred(b));
    EXPECT_FALSE(b.isPreferred(a));
    EXPECT_FALSE(noBookmark1.isPreferred(noBookmark2));
    EXPECT_FALSE(noBookmark2.isPreferred(noBookmark1));

    // The duplicate selector keeps the first copy of the sorted group.
    const FormatInfo woff(library.store(copyOf(plus(keysWith(openTypeTT, 3), {"Woff"}), "/fonts/X.woff")),
                          library.storage);
    const FormatInfo cff(library.store(copyOf(keysWith(openTypeCFF, 3), "/fonts/X.otf")), library.storage);
    std::vector<const FormatInfo*> copies = {&noBookmark1, &woff, &a, &noBookmark2, &b, &cff};
    std::stable_sort(copies.begin(), copies.end(),
                     [](const FormatInfo* x, const FormatInfo* y) { return x->isPreferred(*y); });
    EXPECT_EQ(copies, (std::vector<const FormatInfo*>{&cff, &a, &b, &noBookmark1, &noBookmark2, &woff}));
}
