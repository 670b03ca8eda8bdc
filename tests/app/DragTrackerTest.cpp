// The main window's part in font drags: the sidebar opened near the leading
// edge and closed at the end, the drop sink's state over a real store, and
// the sidebar's marks.

#include "app/DragTracker.h"

#include "../library/TagTestLibrary.h"
#include "library/TagStorage.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FontRepo.h"
#include "ui/drag/DragNotifications.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace glyphora;

namespace {

class DtFakeViews final : public DragTrackingViews {
public:
    bool gestureEnabled = true;
    double sidebarWidth = 0;
    double width = 800;
    bool rightToLeft = false;
    bool hasWindow = true;
    std::optional<Tag> target;
    std::vector<TagDraggingAction> sinkStates;
    std::vector<std::vector<ObjectKey>> feedback;
    int feedbackEnds = 0;
    int expansions = 0;
    int restores = 0;

    bool isGestureEnabled() const override { return gestureEnabled; }
    void setGestureEnabled(bool enabled) override { gestureEnabled = enabled; }
    bool isSidebarCollapsed() const override { return sidebarWidth == 0; }
    Restore expandSidebar() override
    {
        ++expansions;
        const double before = sidebarWidth;
        sidebarWidth = 160;
        return [this, before](Completion completion) {
            ++restores;
            sidebarWidth = before;
            if (completion)
                completion();
        };
    }
    // The window sits at x = 100 on the screen.
    std::optional<double> windowX(Point screenPoint) const override
    {
        if (!hasWindow)
            return std::nullopt;
        return screenPoint.x - 100;
    }
    double windowWidth() const override { return width; }
    bool isRightToLeft() const override { return rightToLeft; }
    std::optional<Tag> sinkTargetTag() const override { return target; }
    void setSinkState(TagDraggingAction state) override { sinkStates.push_back(state); }
    void updateDragFeedback(const FontKeys& fonts) override
    {
        feedback.push_back(fonts.keys);
        EXPECT_EQ(fonts.first.has_value(), !fonts.keys.empty());
        if (fonts.first) {
            EXPECT_NE(std::find(fonts.keys.begin(), fonts.keys.end(), *fonts.first), fonts.keys.end());
        }
    }
    void endDragFeedback() override { ++feedbackEnds; }
};

struct DtWorld : glyphora::testing::TagTestLibrary {
    std::shared_ptr<DtFakeViews> views = std::make_shared<DtFakeViews>();
    std::shared_ptr<TagStorage> tagStorage =
        std::make_shared<TagStorage>(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
    std::map<std::int64_t, std::vector<std::string>> sessions;
    std::unique_ptr<DragTracker> tracker;

    DtWorld()
    {
        DragTracker::Services services;
        services.views = views;
        services.draggedFontIDs = [this](std::int64_t session) {
            auto found = sessions.find(session);
            return found == sessions.end() ? std::vector<std::string>{} : found->second;
        };
        services.fontRepo = std::make_shared<FontRepo>(db);
        services.tagStorage = tagStorage;
        services.prefs = &Preferences::shared();
        tracker = std::make_unique<DragTracker>(std::move(services));
    }
    ~DtWorld()
    {
        auto storage = Preferences::shared().storage();
        storage->remove(Preferences::autoExpandSidebar().name);
        storage->remove(Preferences::gestureExpandSidebar().name);
    }

    void start(std::int64_t session, std::vector<std::string> ids = {})
    {
        sessions[session] = std::move(ids);
        tracker->dragStarted({DragNotifications::dragStarted, nullptr, {{DragNotifications::sessionKey, session}}});
    }
    void moveTo(double screenX)
    {
        NotificationCenter center;
        Notification moved;
        auto token = center.addObserver(DragNotifications::dragMoved, nullptr,
                                        [&](const Notification& n) { moved = n; });
        DragNotifications::postMoved(nullptr, Point{screenX, 300}, center);
        tracker->dragMoved(moved);
    }
    void stop() { tracker->dragStopped({DragNotifications::dragStopped, nullptr, {}}); }
};

} // namespace

TEST(DragTracker, CollapsedSidebarOpensNearTheLeadingEdgeAndClosesAtTheEnd)
{
    struct Case {
        const char* name;
        bool rightToLeft;
        double windowX;
        bool opens;
    };
    const Case cases[] = {
        {"59 from the left edge", false, 59, true},
        {"60 from the left edge", false, 60, false},
        {"far from the left edge", false, 400, false},
        {"59 from the right edge, right to left", true, 800 - 59, true},
        {"near the left edge, right to left", true, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DtWorld world;
        world.views->rightToLeft = c.rightToLeft;
        world.start(1);
        EXPECT_EQ(world.views->expansions, 0);
        world.moveTo(100 + c.windowX);
        EXPECT_EQ(world.views->expansions, c.opens ? 1 : 0);
        EXPECT_EQ(world.tracker->hasResetSidebar(), c.opens);
        EXPECT_EQ(world.views->gestureEnabled, !c.opens);
        // Further moves while it is open change nothing.
        world.moveTo(100 + c.windowX);
        EXPECT_EQ(world.views->expansions, c.opens ? 1 : 0);

        world.moveTo(100 + 400);
        world.stop();
        EXPECT_EQ(world.views->restores, c.opens ? 1 : 0);
        EXPECT_EQ(world.views->sidebarWidth, 0);
        EXPECT_FALSE(world.tracker->hasResetSidebar());
        EXPECT_TRUE(world.views->gestureEnabled);
    }
}

TEST(DragTracker, SidebarOpenBeforeTheDragIsLeftAlone)
{
    DtWorld world;
    world.views->sidebarWidth = 200;
    world.start(1);
    world.moveTo(100 + 5);
    world.stop();
    EXPECT_EQ(world.views->expansions, 0);
    EXPECT_EQ(world.views->restores, 0);
    EXPECT_EQ(world.views->sidebarWidth, 200);
}

TEST(DragTracker, PreferencesOpenAtStartAndKeepTheGestureOff)
{
    DtWorld world;
    Preferences::shared().set(true, Preferences::autoExpandSidebar());
    Preferences::shared().set(false, Preferences::gestureExpandSidebar());
    world.start(1);
    EXPECT_EQ(world.views->expansions, 1);
    EXPECT_FALSE(world.views->gestureEnabled);
    world.stop();
    EXPECT_EQ(world.views->restores, 1);
    EXPECT_EQ(world.views->sidebarWidth, 0);
    EXPECT_FALSE(world.views->gestureEnabled);
}

TEST(DragTracker, MovesWithoutWindowOrPointAndStartsWithoutSessionAreIgnored)
{
    DtWorld world;
    world.start(1);
    world.views->hasWindow = false;
    world.moveTo(100 + 5);
    EXPECT_EQ(world.views->expansions, 0);
    world.views->hasWindow = true;
    world.tracker->dragMoved({DragNotifications::dragMoved, nullptr, {{DragNotifications::pointKey, 5.0}}});
    EXPECT_EQ(world.views->expansions, 0);

    const auto before = world.views->sinkStates.size();
    world.tracker->dragStarted({DragNotifications::dragStarted, nullptr, {}});
    world.tracker->dragStarted(
        {DragNotifications::dragStarted, nullptr, {{DragNotifications::sessionKey, std::string("1")}}});
    EXPECT_EQ(world.views->sinkStates.size(), before);
}

TEST(DragTracker, SinkStateAndSidebarMarksFollowTheDraggedFonts)
{
    DtWorld world;
    world.tag("quick-collection", false);
    world.tag("Serif", true);
    world.add({}, "both", std::nullopt, false, {"Serif", "quick-collection"});
    world.add({}, "serif-only", std::nullopt, false, {"Serif"});
    world.add({}, "plain");

    struct Case {
        const char* name;
        std::optional<Tag> target;
        std::vector<std::string> ids;
        TagDraggingAction expected;
    };
    const Case cases[] = {
        {"no target", std::nullopt, {"both"}, TagDraggingAction::regular},
        {"all carry the tag", Tag::custom("Serif"), {"both", "serif-only"}, TagDraggingAction::collected},
        {"one does not", Tag::custom("Serif"), {"both", "plain"}, TagDraggingAction::regular},
        {"unknown ids are skipped", Tag::custom("Serif"), {"gone", "serif-only"}, TagDraggingAction::collected},
        {"no font found", Tag::custom("Serif"), {"gone"}, TagDraggingAction::regular},
        {"quick collection: the first decides", Tag::quickCollection(), {"both", "plain"}, TagDraggingAction::collected},
        {"quick collection: first not in it", Tag::quickCollection(), {"plain", "both"}, TagDraggingAction::regular},
        {"quick collection: the first found decides", Tag::quickCollection(), {"gone", "both", "plain"},
         TagDraggingAction::collected},
        {"a font dragged twice counts once", Tag::custom("Serif"), {"both", "both", "serif-only"},
         TagDraggingAction::collected},
        {"tag without a record: by its predicate", Tag::tagged(), {"both", "serif-only"}, TagDraggingAction::collected},
        {"predicate fails for one", Tag::tagged(), {"both", "plain"}, TagDraggingAction::regular},
    };
    std::int64_t session = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.views->target = c.target;
        world.views->sinkStates.clear();
        world.views->feedback.clear();
        world.start(session++, c.ids);
        ASSERT_EQ(world.views->sinkStates.size(), 1u);
        EXPECT_EQ(world.views->sinkStates.front(), c.expected);
        std::set<ObjectKey> found;
        for (const auto& id : c.ids)
            if (auto font = world.db->objectForPrimaryKey<ManagedFont>(id))
                found.insert(font->key);
        ASSERT_EQ(world.views->feedback.size(), 1u);
        const auto& marked = world.views->feedback.front();
        EXPECT_EQ(marked.size(), found.size()) << "each font once";
        EXPECT_EQ(std::set<ObjectKey>(marked.begin(), marked.end()), found);

        const int ends = world.views->feedbackEnds;
        world.stop();
        EXPECT_EQ(world.views->sinkStates.back(), TagDraggingAction::none);
        EXPECT_EQ(world.views->feedbackEnds, ends + 1);
    }
}
