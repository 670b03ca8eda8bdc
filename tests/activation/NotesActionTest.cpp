#include "ActivationTestSupport.h"

#include "LocationsTestSupport.h"
#include "activation/ActionQueue.h"
#include "activation/NotesAction.h"
#include "activation/TagRemoveAction.h"

namespace glyphora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

class NotesActionTest : public ActivationTest {};

TEST_F(NotesActionTest, TheLastOfTwoQuickStoresWinsAndAnEmptyTextIsStored)
{
    auto fonts = store(copyFont("GlyphoraTestCFF-Regular.otf"));
    NotesAction(actionQueue(), configuration).store("first", fonts[0].id);
    NotesAction(actionQueue(), configuration).store("second", fonts[0].id);
    actionQueue().sync([] {});
    db->refresh();
    EXPECT_EQ(reread(fonts[0]).notes, "second");

    NotesAction(actionQueue(), configuration).store("", fonts[0].id);
    actionQueue().sync([] {});
    EXPECT_EQ(reread(fonts[0]).notes, "");
}

TEST_F(NotesActionTest, NotesForAnUnknownFontAreLoggedAndDropped)
{
    LogCapture log;
    NotesAction(actionQueue(), configuration).store("lost", "no-such-font");
    actionQueue().sync([] {});
    EXPECT_THAT(log.linesStartingWith("Could not store notes"), SizeIs(1));
}

TEST_F(NotesActionTest, RemovalProgressIsAHundredUnitsUnderItsTitle)
{
    TagRemoveAction action(alerter);
    auto progress = action.startRemovalProgress();
    EXPECT_EQ(progress->total(), 100);
    EXPECT_EQ(progress->state(), ProgressState::running);
    EXPECT_THAT(alerter->progressTitles(), ElementsAre("Removing imported locations..."));
    // The sheet can only end on a progression it can watch.
    ASSERT_THAT(alerter->progressions(), SizeIs(1));
    auto observable = std::dynamic_pointer_cast<ProgressObservable>(alerter->progressions()[0]);
    ASSERT_TRUE(observable);
    std::vector<float> heard;
    observable->observe([&](float fraction) { heard.push_back(fraction); });
    progress->finish();
    EXPECT_EQ(observable->state(), ProgressState::finished);
    EXPECT_THAT(heard, ElementsAre(1.0f));
}

} // namespace
} // namespace glyphora::testing
