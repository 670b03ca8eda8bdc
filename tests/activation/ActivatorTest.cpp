#include "ActivationTestSupport.h"

#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/live/LiveResults.h"

namespace glyphora::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAreArray;
using Scope = FontRegistry::Scope;

class ActivatorTest : public ActivationTest {};

TEST_F(ActivatorTest, AnEmptyRequestCallsBackAtOnceWithEmptyLists)
{
    bool called = false;
    activator->activate({}, false, ConflictResolutionOption::resolve, [&](ActivationResult result) {
        called = true;
        EXPECT_EQ(result.description(), "success: 0, failed: 0, alreadyActive: 0, duplicates: 0, conflicts: 0");
        EXPECT_FALSE(result.conflictResolution);
    });
    EXPECT_TRUE(called);
    called = false;
    activator->deactivate({}, [&](DeactivationResult result) {
        called = true;
        EXPECT_EQ(result.description(), "success: 0, failed: 0, alreadyInactive: 0, protected: 0");
    });
    EXPECT_TRUE(called);
}

TEST_F(ActivatorTest, TheActivatorOwnsAMonitorThatIsNotListeningYet)
{
    ASSERT_TRUE(activator->monitor());
    EXPECT_FALSE(activator->monitor()->isListening());
}

TEST_F(ActivatorTest, AStoredFontActivatedForGoodIsListedByNewProcessesUntilDeactivated)
{
    fs::path file = copyFont("GlyphoraTest-Regular.ttf");
    auto fonts = store(file);

    ActivationResult result = activate(fonts);
    EXPECT_THAT(namesOf(result.success), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_THAT(result.failed, IsEmpty());
    EXPECT_EQ(registrar->scopeOf(file), Scope::persistent);
    EXPECT_TRUE(fcOffers(file));
    // A new process, a new registry: the link stays.
    EXPECT_TRUE(fcOffers(file));
    EXPECT_THAT(FontRegistry(locations).registeredFiles(), Contains(file));

    // Activating again: already active, nothing registered twice.
    result = activate(fonts);
    EXPECT_THAT(namesOf(result.alreadyActive), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_THAT(result.success, IsEmpty());

    DeactivationResult off = deactivate(fonts);
    EXPECT_THAT(namesOf(off.success), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_FALSE(fcOffers(file));
    EXPECT_EQ(registrar->scopeOf(file), Scope::none);
    off = deactivate(fonts);
    EXPECT_THAT(namesOf(off.alreadyInactive), ElementsAre("GlyphoraTestCafe-Regular"));
}

TEST_F(ActivatorTest, ASessionActivationEndsWhenTheRuntimeFolderIsEmptied)
{
    ASSERT_TRUE(locations.sessionFolder);
    fs::path file = copyFont("GlyphoraTestCFF-Regular.otf");
    auto fonts = store(file);

    ActivationResult result = activate(fonts, /*temporarily=*/true);
    EXPECT_THAT(namesOf(result.success), ElementsAre("GlyphoraTestCFF-Regular"));
    EXPECT_EQ(registrar->scopeOf(file), Scope::session);
    EXPECT_TRUE(fcOffers(file));

    clearFolder(*locations.sessionFolder); // what logging out does
    EXPECT_FALSE(fcOffers(file));
    EXPECT_EQ(registrar->scopeOf(file), Scope::none);
}

TEST_F(ActivatorTest, EveryFaceOfACollectionFileIsActivatedAndReportedTogether)
{
    fs::path file = copyFont("GlyphoraTest.ttc");
    auto fonts = store(file);
    ASSERT_THAT(fonts, SizeIs(::testing::Gt(1u)));

    ActivationResult result = activate({fonts.back()});
    EXPECT_THAT(namesOf(result.success), ElementsAreArray(namesOf(fonts)));
    EXPECT_TRUE(fcOffers(file));

    DeactivationResult off = deactivate({fonts.front()});
    EXPECT_THAT(namesOf(off.success), ElementsAreArray(namesOf(fonts)));
}

TEST_F(ActivatorTest, OfTwoInactiveCopiesInOneRequestOneIsRegisteredAndTheOtherIsADuplicate)
{
    auto first = store(copyFont("GlyphoraTest-Regular.ttf"));
    auto second = store(copyFont("GlyphoraTest-Regular.ttf"));
    std::vector<ManagedFont> both = {first[0], second[0]};

    ActivationResult result = activate(both);
    EXPECT_THAT(result.success, SizeIs(1));
    EXPECT_THAT(result.duplicates, SizeIs(1));
    EXPECT_THAT(result.conflicts, IsEmpty());
}

TEST_F(ActivatorTest, OfTwoConflictingFilesThePreferredFormatIsActivated)
{
    // The WOFF copy comes first in the request; its stored keys say WOFF.
    auto woff = store(copyFont("GlyphoraTest-Regular.woff"));
    auto plain = store(copyFont("GlyphoraTest-Regular.ttf"));
    ASSERT_THAT(woff, SizeIs(1));
    ASSERT_THAT(plain, SizeIs(1));
    FeatureRepo features(db);
    db->write([&] {
        auto keys = features.add({std::string(FeatureStorage::woffKey), "TrueType"});
        db->appendToList(ManagedFont::features, woff[0].key, {keys[0].key, keys[1].key});
        db->appendToList(ManagedFont::features, plain[0].key, {keys[1].key});
    });

    ActivationResult result = activate({woff[0], plain[0]});
    ASSERT_THAT(result.success, SizeIs(1));
    EXPECT_EQ(result.success[0].id, plain[0].id);
    ASSERT_THAT(result.duplicates, SizeIs(1));
    EXPECT_EQ(result.duplicates[0].id, woff[0].id);
}

TEST_F(ActivatorTest, FacesWithoutPostScriptNamesAreNeverDuplicatesOfEachOther)
{
    // Two different fonts whose faces carry no PostScript name: an empty name
    // says nothing about which font a face is.
    auto unnamed = [this](const fs::path& file) {
        auto fonts = store(file);
        db->write([&] {
            for (ManagedFont& font : fonts) {
                font.name.clear();
                db->update(font);
            }
        });
        return fonts;
    };
    auto first = unnamed(copyFont("GlyphoraTest-Regular.ttf"));
    auto second = unnamed(copyFont("GlyphoraTestCFF-Regular.otf"));
    auto third = unnamed(copyFont("GlyphoraTestWide-Regular.ttf"));

    // In one request...
    ActivationResult together = activate({first[0], second[0]});
    EXPECT_THAT(together.success, SizeIs(2));
    EXPECT_THAT(together.duplicates, IsEmpty());
    // ...and against fonts already active.
    ActivationResult later = activate({third[0]});
    EXPECT_THAT(later.success, SizeIs(1));
    EXPECT_THAT(later.duplicates, IsEmpty());
    EXPECT_THAT(later.conflicts, IsEmpty());
}

TEST_F(ActivatorTest, AFontInTheUserFontFolderIsDisabledAndEnabledAgain)
{
    fs::path file = copyFont("GlyphoraTestWide-Regular.ttf", {}, userFonts());
    registry->refresh();
    auto fonts = store(file);
    ASSERT_TRUE(fcListsFile(file));

    ActivationResult result = activate(fonts);
    EXPECT_THAT(namesOf(result.alreadyActive), ElementsAre("GlyphoraTestWide-Regular"));

    DeactivationResult off = deactivate(fonts);
    EXPECT_THAT(namesOf(off.success), ElementsAre("GlyphoraTestWide-Regular"));
    EXPECT_FALSE(fcListsFile(file));
    EXPECT_TRUE(fs::exists(file)); // disabled by a reject rule, never removed
    EXPECT_THAT(registrar->getDisabledURLs(), Contains(file));

    result = activate(fonts);
    EXPECT_THAT(namesOf(result.success), ElementsAre("GlyphoraTestWide-Regular"));
    EXPECT_THAT(result.failed, IsEmpty());
    EXPECT_TRUE(fcListsFile(file));
}

TEST_F(ActivatorTest, AFontDisabledBeforeItIsActivatedIsOfferedOnceActivated)
{
    fs::path file = copyFont("GlyphoraTestCFF-Regular.otf");
    auto fonts = store(file);
    registrar->disable({file});

    ActivationResult result = activate(fonts);
    EXPECT_THAT(namesOf(result.success), ElementsAre("GlyphoraTestCFF-Regular"));
    EXPECT_THAT(result.failed, IsEmpty());
    EXPECT_EQ(registrar->scopeOf(file), Scope::persistent);
    EXPECT_TRUE(fcOffers(file));
}

TEST_F(ActivatorTest, ActiveDuplicatesAreStoppedAtSkippedOrReplaced)
{
    fs::path activeCopy = copyFont("GlyphoraTest-Regular.ttf");
    fs::path requested = copyFont("GlyphoraTest-Regular.ttf");
    auto activeFonts = store(activeCopy);
    auto fonts = store(requested);
    auto other = store(copyFont("GlyphoraTestCFF-Regular.otf"));
    ASSERT_THAT(activate(activeFonts).success, SizeIs(1));

    std::vector<ManagedFont> request = {fonts[0], other[0]};
    ActivationResult stopped = activate(request, false, ConflictResolutionOption::stop);
    EXPECT_THAT(namesOf(stopped.conflicts), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_THAT(namesOf(stopped.failed), ElementsAre("GlyphoraTestCFF-Regular"));
    EXPECT_THAT(stopped.success, IsEmpty());
    EXPECT_FALSE(fcOffers(requested));

    ConflictInfo info = activator->conflictInfo(stopped);
    ASSERT_THAT(info.resolvable, SizeIs(1));
    EXPECT_EQ(info.resolvable[0].conflict, activeCopy);
    EXPECT_THAT(info.protectedFonts, IsEmpty());

    ActivationResult skipped = activate(request, false, ConflictResolutionOption::skip);
    EXPECT_THAT(namesOf(skipped.success), ElementsAre("GlyphoraTestCFF-Regular"));
    EXPECT_THAT(namesOf(skipped.conflicts), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_FALSE(fcOffers(requested));

    ActivationResult replaced = activate(request, false, ConflictResolutionOption::resolve);
    ASSERT_TRUE(replaced.conflictResolution);
    ASSERT_THAT(replaced.conflictResolution->success, SizeIs(1));
    EXPECT_EQ(replaced.conflictResolution->success[0].conflict, activeCopy);
    EXPECT_THAT(namesOf(replaced.success), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_THAT(namesOf(replaced.alreadyActive), ElementsAre("GlyphoraTestCFF-Regular"));
    EXPECT_THAT(replaced.conflicts, IsEmpty());
    EXPECT_TRUE(fcOffers(requested));
    EXPECT_FALSE(fcOffers(activeCopy));
}

// A font folder holds the library's OpenType face and a Type 1 twin of the
// same PostScript name that the library does not hold. Nothing in the program
// could switch the twin on again, so it is never switched off, and a question
// offering to replace it would be a false one: whatever the caller chose, the
// face is activated beside it at once, as often as the user asks.
TEST_F(ActivatorTest, ATwinOutsideTheLibraryStaysOnAndTheFaceIsActivatedBesideItWithoutAQuestion)
{
    fs::path face = copyFont("GlyphoraTestCFF-Regular.otf", {}, userFonts());
    fs::path twin = copyFont("../fontface/GlyphoraTestCFF-Type1.pfb", "GlyphoraTestCFF-Regular.pfb", userFonts());
    registry->refresh();
    auto fonts = store(face);
    ASSERT_TRUE(fcListsFile(twin));

    for (ConflictResolutionOption option :
         {ConflictResolutionOption::stop, ConflictResolutionOption::skip, ConflictResolutionOption::resolve,
          ConflictResolutionOption::stop}) {
        SCOPED_TRACE(static_cast<int>(option));
        DeactivationResult off = deactivate(fonts);
        EXPECT_THAT(namesOf(off.success), ElementsAre("GlyphoraTestCFF-Regular"));
        ASSERT_FALSE(fcListsFile(face));

        ActivationResult result = activate(fonts, false, option);
        EXPECT_THAT(namesOf(result.success), ElementsAre("GlyphoraTestCFF-Regular"));
        EXPECT_THAT(result.conflicts, IsEmpty());
        EXPECT_THAT(result.failed, IsEmpty());
        EXPECT_TRUE(fcListsFile(face));
        EXPECT_TRUE(fcListsFile(twin));
        EXPECT_THAT(registrar->getDisabledURLs(), Not(Contains(twin)));
    }
}

// When the name is also taken by a file the library holds, the question is
// still asked; Replace switches off only that file and activates the face
// beside the twin outside the library.
TEST_F(ActivatorTest, ATwinInTheLibraryKeepsTheQuestionAndOnlyItIsReplaced)
{
    fs::path face = copyFont("GlyphoraTestCFF-Regular.otf");
    fs::path libraryTwin = copyFont("GlyphoraTestCFF-Regular.otf", "Copy.otf");
    fs::path outsideTwin =
        copyFont("../fontface/GlyphoraTestCFF-Type1.pfb", "GlyphoraTestCFF-Regular.pfb", userFonts());
    registry->refresh();
    auto fonts = store(face);
    auto twins = store(libraryTwin);
    ASSERT_THAT(activate(twins).success, SizeIs(1));
    ASSERT_TRUE(fcListsFile(outsideTwin));

    ActivationResult stopped = activate(fonts, false, ConflictResolutionOption::stop);
    EXPECT_THAT(namesOf(stopped.conflicts), ElementsAre("GlyphoraTestCFF-Regular"));
    EXPECT_THAT(stopped.success, IsEmpty());
    EXPECT_FALSE(fcOffers(face));

    ActivationResult replaced = activate(fonts, false, ConflictResolutionOption::resolve);
    ASSERT_TRUE(replaced.conflictResolution);
    ASSERT_THAT(replaced.conflictResolution->success, SizeIs(1));
    EXPECT_EQ(replaced.conflictResolution->success[0].conflict, libraryTwin);
    EXPECT_THAT(namesOf(replaced.success), ElementsAre("GlyphoraTestCFF-Regular"));
    EXPECT_THAT(replaced.conflicts, IsEmpty());
    EXPECT_TRUE(fcOffers(face));
    EXPECT_FALSE(fcOffers(libraryTwin));
    EXPECT_TRUE(fcListsFile(outsideTwin));
}

TEST_F(ActivatorTest, AFileThatCannotBeReachedFailsAndNothingIsRegistered)
{
    fs::path file = copyFont("GlyphoraTest-Regular.ttf");
    auto fonts = store(file);
    fs::remove(file);

    ActivationResult result = activate(fonts);
    EXPECT_THAT(namesOf(result.failed), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_THAT(result.success, IsEmpty());
    EXPECT_THAT(entries(locations.persistentFolder), IsEmpty());
}

TEST_F(ActivatorTest, AMovedFileIsActivatedWhereItIsFoundAndItsStoredPathFollows)
{
    fs::path file = copyFont("GlyphoraTest-Regular.ttf");
    auto fonts = store(file);
    fs::path moved = file.parent_path() / "Renamed.ttf";
    fs::rename(file, moved);

    ActivationResult result = activate(fonts);
    EXPECT_THAT(namesOf(result.success), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_TRUE(fcOffers(moved));
    db->refresh();
    EXPECT_EQ(db->object<ManagedBookmark>(fonts[0].bookmark)->path, moved.string());

    // Deactivation then finds the registration it made.
    DeactivationResult off = deactivate(fonts);
    EXPECT_THAT(namesOf(off.success), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_FALSE(fcOffers(moved));
}

class ProtectedActivationTest : public ActivatorTest {
protected:
    void SetUp() override
    {
        ActivatorTest::SetUp();
        systemFont = installProtectedSystemFont("GlyphoraTest-Regular.ttf");
    }

    fs::path systemFont;
};

TEST_F(ProtectedActivationTest, AProtectedFontIsNeverDeactivatedNorReplaced)
{
    auto systemFonts = store(systemFont);
    DeactivationResult off = deactivate(systemFonts);
    EXPECT_THAT(namesOf(off.protectedFonts), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_THAT(off.success, IsEmpty());
    EXPECT_TRUE(fcListsFile(systemFont));

    auto copy = store(copyFont("GlyphoraTest-Regular.ttf"));
    ActivationResult result = activate(copy, false, ConflictResolutionOption::resolve);
    ASSERT_TRUE(result.conflictResolution);
    EXPECT_THAT(namesOf(result.conflictResolution->failed), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_THAT(namesOf(result.conflicts), ElementsAre("GlyphoraTestCafe-Regular"));
    EXPECT_TRUE(fcListsFile(systemFont));
    ConflictInfo info = activator->conflictInfo(result);
    EXPECT_THAT(info.resolvable, IsEmpty());
    ASSERT_THAT(info.protectedFonts, SizeIs(1));
    EXPECT_EQ(info.protectedFonts[0].conflict, systemFont);
}

} // namespace
} // namespace glyphora::testing
