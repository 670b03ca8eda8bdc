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
    EXPECT_FALSE(progress->isFinished());
    EXPECT_THAT(alerter->progressTitles(), ElementsAre("Removing imported locations..."));
    progress->finish();
    EXPECT_TRUE(progress->isFinished());
}

} // namespace
} // namespace glyphora::testing
