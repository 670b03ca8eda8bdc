#include "ActivationTestSupport.h"

#include "activation/ActionQueue.h"
#include "activation/DeactivationAction.h"

namespace glyphora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class DeactivationActionTest : public ActivationTest {
protected:
    bool runDeactivation(const std::vector<ManagedFont>& fonts, bool silent)
    {
        auto action = std::make_shared<DeactivationAction>(tagger, activator, alerter, silent);
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto runs = std::make_shared<std::atomic<int>>(0);
        action->onDone = [done, runs] {
            ++*runs;
            *done = true;
        };
        FontsResolvable handle(ModelResolver(configuration).resolvable(fonts));
        actionQueue().async([action, handle] { action->deactivate(handle); });
        bool ended = pumpUntil(*done);
        drainMainQueue();
        return ended && *runs == 1;
    }
};

TEST_F(DeactivationActionTest, DeactivatedAndAlreadyInactiveFontsLoseBothTags)
{
    fs::path file = copyFont("GlyphoraTestCFF-Regular.otf");
    auto fonts = store(file);
    ASSERT_TRUE(runActivation(ActivationAction::Suppression::none, fonts, activationtags::tempActive));
    ASSERT_EQ(marks(fonts[0]), "AT");
    ASSERT_TRUE(fcOffers(file));
    auto inactive = store(copyFont("GlyphoraTest-Regular.ttf"));
    tagger->recordActivation(inactive, ActivationRepo::ActivationMeta(false), {});

    ASSERT_TRUE(runDeactivation({fonts[0], inactive[0]}, false));
    EXPECT_FALSE(fcOffers(file));
    EXPECT_EQ(marks(fonts[0]), "");
    EXPECT_EQ(marks(inactive[0]), "");
    EXPECT_TRUE(reread(fonts[0]).activated); // the last activation stays known
    EXPECT_THAT(alerter->shown(), IsEmpty());
}

TEST_F(DeactivationActionTest, TheAlertNamesFailedFontsFirstThenProtectedOnes)
{
    auto action = std::make_shared<DeactivationAction>(tagger, activator, alerter, false);
    struct Case {
        std::vector<std::string> protectedNames, failed;
        std::string title;
        bool described;
        std::vector<std::string> lines;
    };
    for (const Case& c :
         {Case{{}, {"F"}, "Some fonts were not deactivated", false, {"\u26A0\uFE0F F (failed)"}},
          Case{{"P"}, {}, "Cannot deactivate system fonts", true, {"\U0001F6AB P (protected)"}},
          Case{{"P"}, {"F"}, "Some fonts were not deactivated", true,
               {"\u26A0\uFE0F F (failed)", "\U0001F6AB P (protected)"}}}) {
        action->showAlert(c.protectedNames, c.failed);
        Alert shown = alerter->shown().back();
        EXPECT_EQ(shown.messageText, c.title);
        EXPECT_EQ(!shown.informativeText.empty(), c.described);
        EXPECT_EQ(*shown.listAccessory, c.lines);
        EXPECT_THAT(shown.buttons, IsEmpty());
    }
    auto count = alerter->shown().size();
    action->showAlert({}, {});
    EXPECT_EQ(alerter->shown().size(), count);
}

// The C059 case: a system's font folder (one the user may change) holds the
// same face as OpenType, as .t1 and as .pfb; the library holds the OpenType
// file. Switching the face off takes its name away from every program, and
// switching it on again brings all three files back, as they were.
TEST_F(DeactivationActionTest, NamesakesBesideAFaceGoOffWithItAndComeBackWithIt)
{
    const fs::path folder = sandboxRoot() / "system-fonts" / "urw";
    const fs::path face = copyFont("GlyphoraTestCFF-Regular.otf", {}, folder);
    const fs::path t1 = copyFont("../fontface/GlyphoraTestCFF-Type1.pfb", "GlyphoraTestCFF-Regular.t1", folder);
    const fs::path pfb = copyFont("../fontface/GlyphoraTestCFF-Type1.pfb", "GlyphoraTestCFF-Regular.pfb", folder);
    writeFile(locations.configFile.parent_path() / "50-test-system.conf",
              "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (sandboxRoot() / "system-fonts").string() +
                  "</dir></fontconfig>\n");
    registry->refresh();
    auto fonts = store(face);
    ASSERT_TRUE(fcListsFile(face) && fcListsFile(t1) && fcListsFile(pfb));

    ASSERT_TRUE(runDeactivation(fonts, false));
    EXPECT_FALSE(fcListsFile(face));
    EXPECT_FALSE(fcListsFile(t1));
    EXPECT_FALSE(fcListsFile(pfb));
    EXPECT_FALSE(fcListsFamily("Glyphora Test CFF"));
    EXPECT_THAT(alerter->shown(), IsEmpty());

    ASSERT_TRUE(runActivation(ActivationAction::Suppression::none, fonts, activationtags::active));
    EXPECT_TRUE(fcListsFile(face));
    EXPECT_TRUE(fcListsFile(t1));
    EXPECT_TRUE(fcListsFile(pfb));
    EXPECT_THAT(registry->disabledFiles(), IsEmpty());
}

// A namesake the user cannot change (a read-only system folder) stays on, and
// the user is told which file still offers the name; silently, nobody is.
TEST_F(DeactivationActionTest, ANamesakeThatCannotBeSwitchedOffIsNamed)
{
    const fs::path face = copyFont("GlyphoraTestCFF-Regular.otf", {}, sandboxRoot() / "system-fonts" / "urw");
    const fs::path locked = sandboxRoot() / "system-fonts" / "type1";
    const fs::path twin = copyFont("../fontface/GlyphoraTestCFF-Type1.pfb", "GlyphoraTestCFF-Regular.pfb", locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    writeFile(locations.configFile.parent_path() / "50-test-system.conf",
              "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (sandboxRoot() / "system-fonts").string() +
                  "</dir></fontconfig>\n");
    registry->refresh();
    auto fonts = store(face);

    ASSERT_TRUE(runDeactivation(fonts, false));
    EXPECT_FALSE(fcListsFile(face));
    EXPECT_TRUE(fcListsFile(twin));
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(alerter->shown()[0].messageText, "Other programs still offer some of these fonts");
    EXPECT_THAT(*alerter->shown()[0].listAccessory,
                ElementsAre("\u2139\uFE0F GlyphoraTestCFF-Regular (still served by " + twin.string() + ")"));

    ASSERT_TRUE(runDeactivation(fonts, /*silent=*/true));
    EXPECT_TRUE(fcListsFile(twin));
    EXPECT_THAT(alerter->shown(), SizeIs(1));
}

class ProtectedDeactivationTest : public DeactivationActionTest {
protected:
    void SetUp() override
    {
        DeactivationActionTest::SetUp();
        systemFont = installProtectedSystemFont("GlyphoraTestCFF-Regular.otf");
    }
    fs::path systemFont;
};

TEST_F(ProtectedDeactivationTest, AProtectedFontIsRefusedKeepsItsTagsAndIsNamedUnlessSilent)
{
    auto fonts = store(systemFont);
    tagger->recordActivation(fonts, ActivationRepo::ActivationMeta::approximateNow(), {});
    EXPECT_EQ(reread(fonts[0]).activated, ActivationRepo::systemActivationDate);

    ASSERT_TRUE(runDeactivation(fonts, /*silent=*/true));
    EXPECT_THAT(alerter->shown(), IsEmpty());
    ASSERT_TRUE(runDeactivation(fonts, false));
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(alerter->shown()[0].messageText, "Cannot deactivate system fonts");
    EXPECT_THAT(*alerter->shown()[0].listAccessory, ElementsAre("\U0001F6AB GlyphoraTestCFF-Regular (protected)"));
    EXPECT_EQ(marks(fonts[0]), "A");
    EXPECT_TRUE(fcListsFile(systemFont));
}

} // namespace
} // namespace glyphora::testing
