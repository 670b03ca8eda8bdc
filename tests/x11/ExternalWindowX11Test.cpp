// Other programs' windows as the window manager lists them, on a private
// X server with a window manager (X11Session): their classification for a
// drag out of the program, their stacking order and the wait for a
// program's window in front.
#include "X11Session.h"

#include "platform/facilities/scripting/ExternalDragDestination.h"
#include "platform/facilities/scripting/X11WindowList.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <variant>

using namespace glyphora;
using glyphora::x11test::HelperWindow;
using glyphora::x11test::X11Session;

namespace {

using Destination = ExternalDragDestination::Destination;

Point centre(const ExternalWindow& window)
{
    return {window.frame.origin.x + window.frame.size.width / 2, window.frame.origin.y + window.frame.size.height / 2};
}

const ExternalWindow* listed(const std::vector<ExternalWindow>& windows, xcb_window_t number)
{
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [number](const ExternalWindow& w) { return w.windowNumber == number; });
    return found == windows.end() ? nullptr : &*found;
}

class ExternalWindowX11Test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(session.display().empty()) << session.failure(); }
    X11Session session;
};

TEST_F(ExternalWindowX11Test, WindowsAreClassifiedByTheirOwnerClassAndType)
{
    struct Case {
        const char* name;
        HelperWindow window;
        Destination expected; // extern: the helper's pid is filled in
    };
    const std::vector<Case> cases = {
        {"a file manager", {"org.gnome.Nautilus", "org.gnome.Nautilus", HelperWindow::Type::normal, 20, 20, 220, 160},
         ExternalDragDestination::Finder{}},
        {"another file manager, by its instance", {"thunar", "Thunar", HelperWindow::Type::normal, 300, 20, 220, 160},
         ExternalDragDestination::Finder{}},
        {"another program's text window", {"gedit", "Gedit", HelperWindow::Type::normal, 580, 20, 220, 160},
         ExternalDragDestination::Extern{}},
        {"a panel", {"tint2", "Tint2", HelperWindow::Type::dock, 0, 700, 1024, 40},
         ExternalDragDestination::Unsupported{}},
        {"a desktop a file manager draws", {"desktop_window", "Nemo-desktop", HelperWindow::Type::desktop, 0, 0, 1024, 768},
         ExternalDragDestination::Finder{}},
        {"a notification bubble", {"xfce4-notifyd", "Xfce4-notifyd", HelperWindow::Type::notification, 400, 560, 220, 80},
         ExternalDragDestination::Unsupported{}},
    };
    std::vector<std::pair<const Case*, X11Session::Helper>> helpers;
    for (const Case& c : cases) {
        const auto helper = session.spawnWindow(c.window);
        ASSERT_TRUE(helper) << c.name << ": " << session.failure();
        helpers.emplace_back(&c, *helper);
    }
    const xcb_window_t own = session.ownWindow("glyphora", 40, 300, 300, 200);

    auto list = std::shared_ptr<X11WindowList>(X11WindowList::connect(session.display().c_str()));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->ownPid(), ::getpid());
    const std::vector<ExternalWindow> windows = list->windows();
    ExternalDragDestination destinations(list);

    for (const auto& [c, helper] : helpers) {
        const ExternalWindow* window = listed(windows, helper.window);
        ASSERT_TRUE(window) << c->name;
        EXPECT_EQ(window->pid, helper.pid) << c->name;
        EXPECT_EQ(window->owner, c->window.windowClass) << c->name;
        // The frame holds the window the helper asked for, decorations and all.
        EXPECT_GE(window->frame.size.width, c->window.width) << c->name;
        EXPECT_GE(window->frame.size.height, c->window.height) << c->name;
        Destination expected = c->expected;
        if (std::holds_alternative<ExternalDragDestination::Extern>(expected))
            expected = ExternalDragDestination::Extern{helper.pid};
        EXPECT_EQ(destinations.destination(*window), expected) << c->name;
    }
    EXPECT_EQ(listed(windows, helpers[3].second.window)->layer, WindowLayer::dock);
    EXPECT_EQ(listed(windows, helpers[4].second.window)->layer, WindowLayer::desktop);
    EXPECT_EQ(listed(windows, helpers[5].second.window)->layer, WindowLayer::notification);

    // By the point under the pointer: the window in front there decides.
    const ExternalWindow* ownWindow = listed(windows, own);
    ASSERT_TRUE(ownWindow);
    EXPECT_EQ(destinations.destination(centre(*ownWindow)), Destination{ExternalDragDestination::Intern{}});
    const ExternalWindow* text = listed(windows, helpers[2].second.window);
    EXPECT_EQ(destinations.destination(centre(*text)), Destination{ExternalDragDestination::Extern{helpers[2].second.pid}});
    EXPECT_EQ(destinations.describe(ExternalDragDestination::Extern{helpers[2].second.pid}), "extern Gedit");
    const ExternalWindow* panel = listed(windows, helpers[3].second.window);
    EXPECT_EQ(destinations.destination(centre(*panel)), Destination{ExternalDragDestination::Unsupported{}});
    const ExternalWindow* bubble = listed(windows, helpers[5].second.window);
    EXPECT_EQ(destinations.destination(centre(*bubble)), Destination{ExternalDragDestination::Unsupported{}});
    // Where no other window is, the desktop's own window is under the pointer.
    EXPECT_EQ(destinations.destination(Point{900, 500}), Destination{ExternalDragDestination::Finder{}});
    // What was learnt is kept by window.
    EXPECT_EQ(destinations.cachedDestinations().count(helpers[2].second.window), 1u);
}

TEST_F(ExternalWindowX11Test, TheListFollowsTheStackingOrderAndSoDoesThePointUnderThePointer)
{
    const auto back = session.spawnWindow({"gedit", "Gedit", HelperWindow::Type::normal, 100, 100, 300, 200});
    ASSERT_TRUE(back);
    const auto front = session.spawnWindow({"nemo", "Nemo", HelperWindow::Type::normal, 250, 150, 300, 200});
    ASSERT_TRUE(front);
    auto list = std::shared_ptr<X11WindowList>(X11WindowList::connect(session.display().c_str()));
    ASSERT_TRUE(list);

    const auto order = [&] {
        std::vector<std::int64_t> numbers;
        for (const ExternalWindow& window : list->windows())
            if (window.windowNumber == back->window || window.windowNumber == front->window)
                numbers.push_back(window.windowNumber);
        return numbers;
    };
    // Both frames hold this point; the later window is in front.
    const std::vector<ExternalWindow> windows = list->windows();
    const ExternalWindow* backWindow = listed(windows, back->window);
    const ExternalWindow* frontWindow = listed(windows, front->window);
    ASSERT_TRUE(backWindow && frontWindow);
    const Point overlap{frontWindow->frame.origin.x + 20, frontWindow->frame.origin.y + 40};
    ASSERT_TRUE(backWindow->contains(overlap) && frontWindow->contains(overlap));

    EXPECT_EQ(order(), (std::vector<std::int64_t>{front->window, back->window}));
    EXPECT_EQ(list->windowNumberAt(overlap), front->window);
    ExternalDragDestination destinations(list);
    EXPECT_EQ(destinations.destination(overlap), Destination{ExternalDragDestination::Finder{}});

    ASSERT_TRUE(session.raise(back->window));
    EXPECT_EQ(order(), (std::vector<std::int64_t>{back->window, front->window}));
    EXPECT_EQ(list->windowNumberAt(overlap), back->window);
    EXPECT_EQ(destinations.destination(overlap), Destination{ExternalDragDestination::Extern{back->pid}});
    EXPECT_EQ(frontWindowOf(back->pid)(list->windows())->windowNumber, back->window);
    EXPECT_FALSE(frontWindowOf(front->pid)(list->windows()));
}

TEST_F(ExternalWindowX11Test, WaitingForAProgramsWindowInFrontEndsWhenItComesOrAfterTheTicks)
{
    const auto target = session.spawnWindow({"gedit", "Gedit", HelperWindow::Type::normal, 100, 100, 300, 200});
    const auto other = session.spawnWindow({"xterm", "XTerm", HelperWindow::Type::normal, 150, 120, 300, 200});
    ASSERT_TRUE(target && other);
    std::shared_ptr<WindowListSource> list = X11WindowList::connect(session.display().c_str());
    ASSERT_TRUE(list);

    // The ticks run at once here; the wait's outcome and how many looks it took.
    std::vector<std::function<void()>> pending;
    const auto run = [&](std::int32_t pid, std::function<void()> duringWait) {
        std::optional<std::optional<ExternalWindow>> outcome;
        int looks = 0;
        waitForWindow(
            list, [&, pick = frontWindowOf(pid)](const std::vector<ExternalWindow>& windows) {
                ++looks;
                if (looks == 3 && duringWait)
                    duringWait();
                return pick(windows);
            },
            10, 100, [&](int, std::function<void()> work) { pending.push_back(std::move(work)); },
            [&](std::optional<ExternalWindow> window) { outcome = std::move(window); });
        while (!outcome && !pending.empty()) {
            auto next = std::move(pending.front());
            pending.erase(pending.begin());
            next();
        }
        return std::make_pair(outcome, looks);
    };

    // Raised during the wait: found at the next look.
    const auto [raised, raisedLooks] = run(target->pid, [&] { ASSERT_TRUE(session.raise(target->window)); });
    ASSERT_TRUE(raised.has_value());
    ASSERT_TRUE(raised->has_value());
    EXPECT_EQ((*raised)->windowNumber, target->window);
    EXPECT_EQ(raisedLooks, 4);
    // Never in front: none, at the eleventh look.
    const auto [never, neverLooks] = run(other->pid, nullptr);
    ASSERT_TRUE(never.has_value());
    EXPECT_FALSE(never->has_value());
    EXPECT_EQ(neverLooks, 11);
}

} // namespace
