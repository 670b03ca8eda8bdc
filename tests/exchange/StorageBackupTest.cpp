#include "exchange/StorageBackup.h"

#include "../library/TagTestLibrary.h"
#include "storage/repos/ActivationRepo.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace glyphora;
using namespace glyphora::exchange;
using glyphora::testing::TagTestLibrary;

namespace {

class FixedFamilyExports final : public BackupFamilyExports {
public:
    std::vector<FamilyDescriptor> exportCustomFamilies() override
    {
        if (fails)
            throw std::runtime_error("no families");
        return {{"Mine", {{"A", 1}}}};
    }
    std::vector<FontDescriptor> exportExplicitPrimaryFonts() override
    {
        if (fails)
            throw std::runtime_error("no primaries");
        return {{"A", 1}};
    }
    bool fails = false;
};

ManagedFont storageBackupFont(const std::string& name, std::int64_t digest, std::optional<std::int64_t> digest2,
                              const std::string& notes = {})
{
    ManagedFont font;
    font.name = name;
    font.digest = digest;
    font.digest2 = digest2;
    font.notes = notes;
    return font;
}

TEST(StorageBackupContent, FullBackupOfTheLibrary)
{
    TagTestLibrary library;
    library.tag("Serif", true);
    library.tag("glyphora/active", false);
    library.add(storageBackupFont("A", 1, 11, "likes"), "a", std::nullopt, false, {"Serif", "glyphora/active"});
    library.folder("/home/u/Fonts/", "//home/u/Fonts");
    auto families = std::make_shared<FixedFamilyExports>();

    TagBackup full = StorageBackup({}, families).backup();
    EXPECT_EQ(full.version, 5);
    EXPECT_EQ(full.meta.digests, (std::vector<std::int64_t>{2}));
    EXPECT_NE(std::find(full.tags.begin(), full.tags.end(), TagDescriptor{Tag::custom("Serif"), {"A"}, {{"a", ""}}}),
              full.tags.end());
    EXPECT_NE(std::find(full.tags.begin(), full.tags.end(), TagDescriptor{Tag::active(), {"A"}, {{"a", ""}}}),
              full.tags.end());
    for (const auto& descriptor : full.tags)
        EXPECT_NE(descriptor.tag.kind(), Tag::Kind::directory);
    EXPECT_EQ(full.families, (std::vector<FamilyDescriptor>{{"Mine", {{"A", 1}}}}));
    EXPECT_EQ(full.mainFonts, (std::vector<FontDescriptor>{{"A", 1}}));
    EXPECT_EQ(full.fontData, (std::vector<FontDataDescriptor>{{{"A", 11}, "likes"}}));
    ASSERT_TRUE(full.locations);

    // One font without a second digest brings the first kind in; family
    // data that cannot be read leaves its lists empty.
    library.add(storageBackupFont("B", 2, std::nullopt), "b");
    families->fails = true;
    full = StorageBackup({}, families).backup();
    EXPECT_EQ(full.meta.digests, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(full.families, std::vector<FamilyDescriptor>{});
    EXPECT_EQ(full.mainFonts, std::vector<FontDescriptor>{});
}

// The active tag of a backup lists what the user turned on: a system font
// found on is on whatever the backup says.
TEST(StorageBackupContent, TheActiveTagLeavesOutSystemFontsFoundOn)
{
    TagTestLibrary library;
    library.tag("glyphora/active", false);
    struct Case {
        const char* name;
        std::optional<Date> activated;
        bool listed;
    };
    const std::vector<Case> cases{
        {"System", ActivationRepo::systemActivationDate, false},
        {"Exact", ActivationRepo::wholeSecond(std::chrono::system_clock::now()), true},
        {"FoundOn", ActivationRepo::ActivationMeta::approximateNow().date, true},
        {"Undated", std::nullopt, true},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        ManagedFont font = storageBackupFont(c.name, 1, 2);
        font.activated = c.activated;
        library.add(font, c.name, std::nullopt, false, {"glyphora/active"});
        if (c.listed)
            expected.push_back(c.name);
    }
    const TagBackup full = StorageBackup({}, std::make_shared<FixedFamilyExports>()).backup();
    const auto active = std::find_if(full.tags.begin(), full.tags.end(),
                                     [](const TagDescriptor& descriptor) { return descriptor.tag == Tag::active(); });
    ASSERT_NE(active, full.tags.end());
    std::vector<std::string> listed = active->fonts;
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

TEST(StorageBackupContent, PartialBackupsHoldTheGivenUsableTagsAndEmptyLists)
{
    TagTestLibrary library;
    library.tag("Serif", true);
    library.tag("Sans", true);
    library.add(storageBackupFont("A", 1, std::nullopt, "n"), "a", std::nullopt, false, {"Serif"});
    library.folder("/home/u/Fonts/", "//home/u/Fonts");

    const TagBackup partial = StorageBackup({Tag::custom("Serif")}).backup();
    EXPECT_EQ(partial.tags, (std::vector<TagDescriptor>{{Tag::custom("Serif"), {"A"}, {{"a", ""}}}}));
    EXPECT_TRUE(partial.meta.digests.empty());
    EXPECT_EQ(partial.families, std::vector<FamilyDescriptor>{});
    EXPECT_EQ(partial.mainFonts, std::vector<FontDescriptor>{});
    EXPECT_EQ(partial.locations, std::vector<std::string>{});
    EXPECT_EQ(partial.fontData, std::vector<FontDataDescriptor>{});

    const TagBackup folderOnly = StorageBackup({Tag::directory("home/u/Fonts")}).backup();
    EXPECT_TRUE(folderOnly.tags.empty());
    EXPECT_NO_THROW(TagBackup::decoded(folderOnly.encoded(false)));
}

TEST(StorageBackupContent, AnEmptyLibraryWritesEmptyListsAndTheSecondKind)
{
    TagTestLibrary library;
    const TagBackup full = StorageBackup({}, std::make_shared<StoredFamilyExports>()).backup();
    EXPECT_EQ(full.meta.digests, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(full.families, std::vector<FamilyDescriptor>{});
    EXPECT_EQ(full.mainFonts, std::vector<FontDescriptor>{});
    EXPECT_EQ(full.fontData, std::vector<FontDataDescriptor>{});
    EXPECT_EQ(full.locations, std::vector<std::string>{});
}

} // namespace

namespace {

TEST(StoredFamilyExportsTest, ExportsCustomFamiliesAndMarkedFaces)
{
    TagTestLibrary library;
    ManagedFont inCustom = storageBackupFont("A-Bold", 1, 21);
    inCustom.familyName = "Mine";
    inCustom = library.add(inCustom, "a");
    ManagedFont plain = storageBackupFont("B", 2, std::nullopt);
    plain.familyName = "Plain";
    plain.neutral = -5; // a primary mark
    library.add(plain, "b");
    auto mine = library.family("Mine");
    mine.isCustom = true;
    library.db->write([&] { library.db->update(mine); });

    StoredFamilyExports exports;
    EXPECT_EQ(exports.exportCustomFamilies(), (std::vector<FamilyDescriptor>{{"Mine", {{"A-Bold", 21}}}}));
    EXPECT_EQ(exports.exportExplicitPrimaryFonts(), (std::vector<FontDescriptor>{{"B", 2}}));
}

} // namespace
