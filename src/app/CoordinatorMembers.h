#pragma once
// The controllers that the coordinator builds on first use: its records of
// the windows, menus and panels, each keeping what the coordinator wires into
// it (an alerter on the member's own window, a font delegate that reports
// through it). The factory makes the views that go with them, so that the
// wiring and the order of building are the same with views and without.
// Main thread only, unless a member says otherwise.

#include "activation/Activator.h"
#include "window/MainWindowPresenting.h"
#include "fileops/FontDelegate.h"
#include "foundation/Alerting.h"
#include "foundation/Preferences.h"
#include "integration/AutoActivationManager.h"
#include "library/MainStorage.h"
#include "library/Tag.h"
#include "window/OverviewCoordinator.h"
#include "navigation/Router.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class AppCoordinator;
struct SplitViewMember;

// The coordinator's records of the main window, its content area and the
// split view. They are named apart from the view classes that do the work
// (window/qt MainWindowController and MainViewController, ui/qt
// SplitViewController): two different classes of one name in one program
// would share their inline members and destructors at link time.

// The controller of the main window.
struct MainWindowMember {
    // The window; none where the views are not present.
    std::shared_ptr<MainWindowPresenting> window;
    // The content view controller, once start() has set it.
    std::shared_ptr<SplitViewMember> content;
};

// The main content area with its toolbar.
struct MainViewMember {
    std::shared_ptr<Router> router;
    // Where the routes show their titles: the main window's title bar.
    std::weak_ptr<MainWindowMember> display;
    std::weak_ptr<AppCoordinator> delegate;
};

// The coordinator's record of the sidebar and its sources. Where the
// program runs with views, the sidebar's own coordinator (sidebar/
// SidebarCoordinator) keeps the selection: select() hands the tags to it
// through `selectInSidebar`, and the sidebar reports every selection back
// through show(). Without views show() is all there is.
struct SidebarMember {
    std::shared_ptr<MainStorage> storage;
    std::shared_ptr<FontDelegate> fontDelegate;
    std::weak_ptr<AppCoordinator> delegate;
    // The selected sources.
    std::vector<Tag> selection;
    // Told after every selection shown.
    std::function<void()> onSelectionChanged;
    // Set by the views: the sidebar selects the tags and calls show().
    std::function<void(const std::vector<Tag>&)> selectInSidebar;
    // Set by the views: whether the sidebar still fills its first tree in
    // steps (the start is not over until it has), and the end of that fill
    // when the program ends.
    std::function<bool()> isFilling;
    std::function<void()> stopFilling;

    void select(std::vector<Tag> tags)
    {
        if (selectInSidebar)
            selectInSidebar(tags);
        else
            show(std::move(tags));
    }
    void show(std::vector<Tag> tags)
    {
        // The next start selects the first of them again.
        Preferences& prefs = Preferences::shared();
        if (!tags.empty() && prefs.boolValue(Preferences::rememberLastSelectedTag()))
            prefs.set(tags.front().name(), Preferences::lastSelectedTag());
        selection = std::move(tags);
        if (onSelectionChanged)
            onSelectionChanged();
    }
};

// The sidebar beside the main content.
struct SplitViewMember {
    std::shared_ptr<SidebarMember> sidebar;
    std::shared_ptr<MainViewMember> content;
};

// The font overview of the selected source: the coordinator's record of the
// overview (window/OverviewCoordinator) and the route that shows it.
struct OverviewMember {
    std::shared_ptr<Router> router;
    std::shared_ptr<MainStorage> storage;
    std::shared_ptr<FontDelegate> fontDelegate;
    // The root screen of the router, pushed at start-up; none where the
    // program runs without views.
    std::shared_ptr<Routable> controller;
    // The overview shown by that screen; none where the program runs
    // without views.
    std::shared_ptr<OverviewCoordinator> overview;
};

// A member with a window or menu of its own: the duplicate finder, the family
// editor, the pairing studio, the main menu's font entries.
struct FontWindowMember {
    std::shared_ptr<Alerting> alerter;
    std::shared_ptr<FontDelegate> fontDelegate;
};

// The import and export menus and the drop handler of the main window.
struct AlertingMember {
    std::shared_ptr<Alerting> alerter;
};

} // namespace glyphora
