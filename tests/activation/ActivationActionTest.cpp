#include "ActivationTestSupport.h"

namespace glyphora::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using Suppression = ActivationAction::Suppression;

// An activation service that answers with a scripted result and remembers
// what it was asked.
class FakeActivator final : public Activating {
public:
    void activate(const std::vector<ManagedFont>& fonts, bool temporarily, ConflictResolutionOption resolution,
                  ActivationCallback callback) override
    {
        requests.push_back({fonts.size(), temporarily, resolution});
        ActivationResult answer = result;
        if (answer.success.empty() && answer.failed.empty())
            answer.success = fonts;
        callback(answer);
    }
    void deactivate(const std::vector<ManagedFont>&, DeactivationCallback callback) override { callback({}); }
    ConflictInfo conflictInfo(const ActivationResult&) override { return info; }
    std::vector<ServedElsewhere> switchOffNamesakes(const std::vector<ManagedFont>&) override { return {}; }

    struct Request {
        std::size_t count;
        bool temporarily;
        ConflictResolutionOption resolution;
    };
    std::vector<Request> requests;
    ActivationResult result;
    ConflictInfo info;
};

class ActivationActionTest : public ActivationTest {
protected:
    // Stored fonts without files, for the command's own decisions.
    std::vector<ManagedFont> records(std::size_t count)
    {
        std::vector<ManagedFont> fonts;
        db->write([&] {
            for (std::size_t i = 0; i < count; ++i) {
                ManagedFont font;
                font.id = "record-" + std::to_string(++counter);
                font.name = "Record" + std::to_string(i);
                db->add(font);
                fonts.push_back(font);
            }
        });
        return fonts;
    }

    std::shared_ptr<FakeActivator> fake = std::make_shared<FakeActivator>();
};

TEST_F(ActivationActionTest, ManyFontsAreConfirmedFirst)
{
    struct Case {
        std::size_t count;
        Suppression suppress;
        bool asks;
        bool informative;
    };
    for (const Case& c : { Case { 40, Suppression::none, false, false }, Case { 41, Suppression::none, true, false },
             Case { 120, Suppression::none, true, false }, Case { 121, Suppression::none, true, true },
             Case { 500, Suppression::informational, false, false }, Case { 500, Suppression::all, false, false } }) {
        SCOPED_TRACE(c.count);
        auto before = alerter->shown().size();
        fake->requests.clear();
        ASSERT_TRUE(runActivation(c.suppress, records(c.count), activationtags::active, fake));
        auto shown = alerter->shown();
        EXPECT_EQ(shown.size() - before, c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(
                shown.back().messageText, "Are you sure you want to activate " + std::to_string(c.count) + " fonts?");
            EXPECT_EQ(shown.back().informativeText.empty(), !c.informative);
            EXPECT_THAT(shown.back().buttons, ElementsAre("Activate", "Cancel"));
        }
        ASSERT_THAT(fake->requests, SizeIs(1));
        EXPECT_EQ(fake->requests[0].count, c.count);
        EXPECT_EQ(fake->requests[0].resolution,
                  c.suppress == Suppression::none ? ConflictResolutionOption::stop : ConflictResolutionOption::skip);
    }
}

TEST_F(ActivationActionTest, CancellingWithTheBoxTickedActivatesNothingAndStopsAsking)
{
    alerter->answer(AlertResponse::secondButton, /*suppressionChecked=*/true);
    auto fonts = records(41);
    ASSERT_TRUE(runActivation(Suppression::none, fonts, activationtags::active, fake));
    EXPECT_THAT(fake->requests, IsEmpty());
    EXPECT_THAT(Preferences::shared().stringArray(Preferences::suppressed()), Contains("activate.many"));

    ASSERT_TRUE(runActivation(Suppression::none, fonts, activationtags::active, fake));
    EXPECT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_THAT(fake->requests, SizeIs(1));
}

TEST_F(ActivationActionTest, OtherTagsActivateNothingButStillEnd)
{
    ASSERT_TRUE(runActivation(Suppression::none, records(1), "glyphora/quick", fake));
    EXPECT_THAT(fake->requests, IsEmpty());
}

TEST_F(ActivationActionTest, SuccessIsRecordedAndATemporaryActivationCarriesBothTags)
{
    auto fonts = records(2);
    fake->result.success = {fonts[0]};
    fake->result.failed = {fonts[1]};
    ASSERT_TRUE(runActivation(Suppression::none, fonts, activationtags::tempActive, fake));
    EXPECT_TRUE(fake->requests[0].temporarily);
    EXPECT_EQ(marks(fonts[0]), "AT");
    EXPECT_EQ(marks(fonts[1]), "");
    auto date = reread(fonts[0]).activated;
    ASSERT_TRUE(date);
    EXPECT_EQ(ActivationRepo::ActivationMeta::determination(*date),
              ActivationRepo::ActivationMeta::Determination::exact);
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(alerter->shown()[0].messageText, "Some fonts were not activated");
    EXPECT_THAT(*alerter->shown()[0].listAccessory, ElementsAre("\u26A0\uFE0F Record1 (failed)"));
}

TEST_F(ActivationActionTest, TheReportTitleFollowsTheFirstRuleThatApplies)
{
    auto action = std::make_shared<ActivationAction>(tagger, fake, alerter, Suppression::none, configuration);
    const std::vector<std::string> one{"X"}, none;
    struct Case {
        const char* name;
        std::vector<std::string> f, s, c, p, t;
        std::string title;
        bool checkbox;
        std::size_t paragraphs;
    };
    const std::string failed = "Some fonts were not activated";
    for (const Case& c : {Case{"F", one, none, none, none, none, failed, false, 0},
                          Case{"S", none, one, none, none, none, failed, true, 1},
                          Case{"S+C", none, one, one, none, none, failed, false, 1},
                          Case{"C", none, none, one, none, none, failed, false, 0},
                          Case{"P+T", none, none, none, one, one, failed, false, 2},
                          Case{"P", none, none, none, one, none, "Cannot replace system fonts", false, 1},
                          Case{"T", none, none, none, none, one,
                               "PostScript Type 1 fonts may not be available in all apps", true, 1}}) {
        SCOPED_TRACE(c.name);
        bool then = false;
        action->showReport(c.f, c.s, c.c, c.p, c.t, [&] { then = true; });
        EXPECT_TRUE(then);
        Alert shown = alerter->shown().back();
        EXPECT_EQ(shown.messageText, c.title);
        EXPECT_EQ(shown.showsSuppressionButton, c.checkbox);
        std::size_t paragraphs = shown.informativeText.empty() ? 0 : 1;
        for (std::size_t at = shown.informativeText.find("\n\n"); at != std::string::npos;
             at = shown.informativeText.find("\n\n", at + 2))
            ++paragraphs;
        EXPECT_EQ(paragraphs, c.paragraphs);
    }
    auto count = alerter->shown().size();
    bool then = false;
    action->showReport(none, none, none, none, none, [&] { then = true; });
    EXPECT_TRUE(then);
    EXPECT_EQ(alerter->shown().size(), count); // nothing to report, nothing shown
}

TEST_F(ActivationActionTest, ActivatingAFontWhoseDuplicateIsActiveAsksAndReplaces)
{
    fs::path activeCopy = copyFont("GlyphoraTest-Regular.ttf");
    fs::path requested = copyFont("GlyphoraTest-Regular.ttf");
    auto activeFonts = store(activeCopy);
    auto fonts = store(requested);
    ASSERT_TRUE(runActivation(Suppression::none, activeFonts, activationtags::active));
    ASSERT_EQ(marks(activeFonts[0]), "A");
    ASSERT_THAT(alerter->shown(), IsEmpty());

    alerter->answer(AlertResponse::firstButton); // "Replace"
    ASSERT_TRUE(runActivation(Suppression::none, fonts, activationtags::active));
    auto shown = alerter->shown();
    ASSERT_THAT(shown, SizeIs(1));
    EXPECT_EQ(shown[0].messageText, "Replace duplicate fonts?");
    EXPECT_THAT(shown[0].buttons, ElementsAre("Replace", "Skip"));
    EXPECT_THAT(*shown[0].listAccessory, ElementsAre("\U0001F504 GlyphoraTestCafe-Regular"));
    EXPECT_TRUE(fcOffers(requested));
    EXPECT_FALSE(fcOffers(activeCopy));
    EXPECT_EQ(marks(fonts[0]), "A");
    EXPECT_EQ(marks(activeFonts[0]), ""); // the replaced copy lost its record in the same write
}

TEST_F(ActivationActionTest, SkippingLeavesTheActiveDuplicateAndReportsNothingMore)
{
    fs::path activeCopy = copyFont("GlyphoraTest-Regular.ttf");
    fs::path requested = copyFont("GlyphoraTest-Regular.ttf");
    auto activeFonts = store(activeCopy);
    auto fonts = store(requested);
    ASSERT_TRUE(runActivation(Suppression::none, activeFonts, activationtags::active));

    alerter->answer(AlertResponse::secondButton); // "Skip"
    ASSERT_TRUE(runActivation(Suppression::none, fonts, activationtags::active));
    EXPECT_THAT(alerter->shown(), SizeIs(1)); // the question only
    EXPECT_FALSE(fcOffers(requested));
    EXPECT_TRUE(fcOffers(activeCopy));
    EXPECT_EQ(marks(fonts[0]), "");
    EXPECT_EQ(marks(activeFonts[0]), "A");

    // Informational runs never ask; the conflicting font is skipped.
    ASSERT_TRUE(runActivation(Suppression::informational, fonts, activationtags::active));
    EXPECT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_FALSE(fcOffers(requested));
}

} // namespace
} // namespace glyphora::testing
