#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"
#include "ui/frames/qt/WindowFrameStore.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace glyphora {
namespace {

TEST(FrameAutosave, SavesOnlyOncePlacedAndGivesTheFrameToTheNextWindow)
{
    UserDefaults defaults(testing::makeTempDir("frame-autosave") / "preferences.json");
    const auto store = [&defaults]() -> UserDefaults& { return defaults; };
    {
        QWidget window;
        auto* frame = new FrameAutosave(window, store, "TestWindow");
        window.resize(300, 200);
        window.show();
        // Not placed yet: nothing is written.
        window.resize(320, 210);
        EXPECT_FALSE(defaults.object("TestWindow"));

        frame->place();
        window.resize(410, 260);
        ASSERT_TRUE(defaults.object("TestWindow"));
        window.close();
    }
    QWidget next;
    next.resize(100, 100);
    FrameAutosave frame(next, store, "TestWindow");
    frame.place();
    EXPECT_EQ(next.size(), QSize(410, 260));
    // A second placing leaves the window where it is.
    next.resize(150, 120);
    frame.place();
    EXPECT_EQ(next.size(), QSize(150, 120));
}

} // namespace
} // namespace glyphora
