#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "ui/MultiCheckboxManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

using StringArray = Preferences::StringArray;

struct MultiCheckboxFixture {
    std::shared_ptr<UserDefaults> defaults =
        glyphora::testing::scratchDefaults("multibox");
    Preferences prefs{defaults};
    const Preferences::Key<StringArray>& key = Preferences::hiddenScrollbars();
    int notified = 0;
    SimpleNotifier<Void>::SubscriptionPtr counter =
        prefs.notifier(key).subscribe([this](const Void&) { ++notified; });
};

TEST(MultiCheckboxManager, TurnsTheElementOnAndOffInTheList)
{
    const struct {
        const char* name;
        StringArray stored;
        bool on;
        StringArray result;
        int notifications;
    } cases[] = {
        {"on appends", {"grid"}, true, {"grid", "list"}, 1},
        {"on again changes nothing and tells nobody", {"list", "grid"}, true, {"list", "grid"}, 0},
        {"off removes every copy, the rest in order", {"list", "grid", "list", "detail"}, false,
         {"grid", "detail"}, 1},
        {"off when absent tells nobody", {"grid"}, false, {"grid"}, 0},
        {"on into an empty list", {}, true, {"list"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MultiCheckboxFixture f;
        f.prefs.set(c.stored, f.key);
        f.notified = 0;
        MultiCheckboxManager manager(f.prefs);
        manager.bind(f.key, "list");
        manager.setOn(c.on);
        EXPECT_EQ(f.prefs.stringArray(f.key), c.result);
        EXPECT_EQ(f.notified, c.notifications);
        EXPECT_EQ(manager.isOn(), c.on);
    }
}

TEST(MultiCheckboxManager, UnboundDoesNothing)
{
    MultiCheckboxFixture f;
    f.prefs.set(StringArray{"grid"}, f.key);
    f.notified = 0;
    MultiCheckboxManager manager(f.prefs);
    manager.setOn(true);
    EXPECT_FALSE(manager.isOn());
    EXPECT_EQ(f.prefs.stringArray(f.key), StringArray{"grid"});
    EXPECT_EQ(f.notified, 0);
}

TEST(MultiCheckboxManager, HearsChangesMadeElsewhereUntilItGoes)
{
    MultiCheckboxFixture f;
    int heard = 0;
    {
        MultiCheckboxManager manager(f.prefs);
        manager.bind(f.key, "list", [&] { ++heard; });
        f.prefs.set(StringArray{"list"}, f.key);
        EXPECT_EQ(heard, 1);
        EXPECT_TRUE(manager.isOn());
        // Binding again replaces the earlier subscription: one call per change.
        manager.bind(f.key, "grid", [&] { ++heard; });
        f.prefs.set(StringArray{"grid"}, f.key);
        EXPECT_EQ(heard, 2);
    }
    f.prefs.set(StringArray{}, f.key);
    EXPECT_EQ(heard, 2);
}

} // namespace
