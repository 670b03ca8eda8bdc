// Where the program's secondary windows open: each one the first time
// centred on the screen that holds the main window (here a 1280 x 800 laptop
// screen under a top panel), and every one fully on it, also a second
// pairing window cascaded from the first and a settings window whose pane
// grows it. A crash report that opens before the main window shows comes in
// front of it once it does.

#include "AppLibraryWorld.h"
#include "ShownAlerts.h"
#include "SidebarChoosing.h"
#include "app/qt/PairingStudioMember.h"
#include "app/qt/ShellMainWindow.h"
#include "app/qt/SidebarPane.h"
#include "families/qt/DuplicatesWindow.h"
#include "families/qt/FamilyEditorView.h"
#include "foundation/Preferences.h"
#include "pairing/PairingModel.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingWindow.h"
#include "qt/SaveShot.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "support/qt/FeedbackWindow.h"
#include "support/qt/IntroWindow.h"
#include "support/qt/SupportServices.h"
#include "support/qt/SupportToolsWindow.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/frames/qt/WindowPlacer.h"
#include "window/qt/MainMenu.h"
#include "window/qt/TitlebarManager.h"
#include "window/qt/ToolsBar.h"
#include "ui/frames/TitlebarLayout.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "window/qt/MainViewController.h"
#include "window/qt/RouteView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

#include <functional>

namespace glyphora {
namespace {

// A 1280 x 800 screen under a 27-px top panel.
const QRect laptop(0, 27, 1280, 773);

template <typename W>
W* visibleWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<W*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The placement of the test area in place of the screen, and no motion, while it lives.
struct LaptopScreen {
    LaptopScreen()
    {
        windowplacer::setAreaForTesting(laptop);
        Preferences::shared().storage()->set(ReducedMotion::preferenceName, DefaultsValue(true));
    }
    ~LaptopScreen()
    {
        windowplacer::setAreaForTesting(std::nullopt);
        Preferences::shared().storage()->remove(ReducedMotion::preferenceName);
    }
};

// Every frame a window could have kept from an earlier test: each opens as for the first time.
void forgetFrames()
{
    auto& storage = *Preferences::shared().storage();
    for (const char* key : {PreferencesWindowController::frameAutosaveName, DuplicatesWindow::frameAutosaveName,
                            FamilyEditorView::frameAutosaveName, PairingWindow::frameAutosaveName})
        storage.remove(key);
}

struct Opening {
    const char* name;
    std::function<QWidget*(AppLibraryWorld&, SupportServices&)> open;
};

PairingWindow* openPairing(AppLibraryWorld& world)
{
    std::vector<std::string> ids;
    for (const ManagedFont& font : world.library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    if (!member || !member->studio || ids.empty())
        return nullptr;
    member->studio->show(ids, ids.front(), DisplayConfig{});
    return member->studio->windows().empty() ? nullptr : member->studio->windows().back();
}

const Opening openings[] = {
    {"settings",
     [](AppLibraryWorld& world, SupportServices&) -> QWidget* {
         world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences)->trigger();
         testing::processEventsUntil([] { return visibleWindow<PreferencesWindowController>() != nullptr; }, 5000);
         return visibleWindow<PreferencesWindowController>();
     }},
    {"duplicates",
     [](AppLibraryWorld& world, SupportServices&) -> QWidget* {
         world.factory->mainWindow()->performCommand(MenuCommand::findDuplicates);
         testing::processEventsUntil([] { return visibleWindow<DuplicatesWindow>() != nullptr; }, 5000);
         return visibleWindow<DuplicatesWindow>();
     }},
    {"family editor",
     [](AppLibraryWorld& world, SupportServices&) -> QWidget* {
         world.factory->mainWindow()->performCommand(MenuCommand::manageFamilies);
         testing::processEventsUntil([] { return visibleWindow<FamilyEditorView>() != nullptr; }, 5000);
         return visibleWindow<FamilyEditorView>();
     }},
    {"welcome",
     [](AppLibraryWorld&, SupportServices& support) -> QWidget* {
         // A server that is never asked: the window shows before its page loads.
         Preferences::shared().set(std::string("http://127.0.0.1:9/"), Preferences::contentServerURL());
         support.showIntroduction(WelcomePage::Trigger::manual);
         return support.introWindow();
     }},
    {"feedback",
     [](AppLibraryWorld&, SupportServices& support) -> QWidget* {
         support.showFeedback();
         return support.feedbackWindow();
     }},
    {"issue report",
     [](AppLibraryWorld&, SupportServices& support) -> QWidget* {
         support.showIssueReport("reference-1");
         return support.issueWindow();
     }},
    {"pairing", [](AppLibraryWorld& world, SupportServices&) -> QWidget* { return openPairing(world); }},
};

TEST(AppWindowPlacement, EachSecondaryWindowOpensCentredOnTheMainWindowsScreen)
{
    LaptopScreen screen;
    forgetFrames();
    AppLibraryWorld world;
    SupportServices support({});
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        QWidget* window = opening.open(world, support);
        ASSERT_TRUE(window);
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(laptop.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height();
        EXPECT_LE(std::abs(frame.center().x() - laptop.center().x()), 1);
        EXPECT_LE(std::abs(frame.center().y() - laptop.center().y()), 1);
        testing::saveShot(*window, QStringLiteral("first-opening-%1").arg(QString::fromLatin1(opening.name)));
        window->close();
    }
    Preferences::shared().set(std::string(), Preferences::contentServerURL());
}

TEST(AppWindowPlacement, TheWelcomeWindowCanNeitherBeResizedNorMinimised)
{
    LaptopScreen screen;
    AppLibraryWorld world;
    SupportServices support({});
    Preferences::shared().set(std::string("http://127.0.0.1:9/"), Preferences::contentServerURL());
    support.showIntroduction(WelcomePage::Trigger::manual);
    IntroWindow* window = support.introWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->size(), QSize(800, 540));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    window->close();
    Preferences::shared().set(std::string(), Preferences::contentServerURL());
}

TEST(AppWindowPlacement, LaterFramesStayOnTheScreen)
{
    LaptopScreen screen;
    forgetFrames();
    AppLibraryWorld world;

    // A second pairing window cascades from a first that sits low on the
    // screen: the cascade stops where its bottom bar still shows.
    PairingWindow* first = openPairing(world);
    ASSERT_TRUE(first);
    first->move(first->x(), laptop.bottom() - first->frameGeometry().height() - 10);
    first->model().duplicateStudio();
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    ASSERT_EQ(member->studio->windows().size(), 2u);
    PairingWindow* second = member->studio->windows().back();
    ASSERT_TRUE(testing::processEventsUntil([&] { return second->pos() != first->pos(); }, 5000));
    EXPECT_TRUE(laptop.contains(second->frameGeometry()));
    EXPECT_GT(second->x(), first->x());
    testing::saveShot(*second, "second-pairing-window");
    second->close();
    first->close();

    // Settings switched to a taller pane near the bottom of the screen
    // grows upwards as far as it must.
    world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences)->trigger();
    ASSERT_TRUE(testing::processEventsUntil([] { return visibleWindow<PreferencesWindowController>() != nullptr; }));
    PreferencesWindowController* settings = visibleWindow<PreferencesWindowController>();
    PreferencesWindowController::setAnimationDuration(0);
    settings->show(PreferenceTabManager::generalId);
    settings->move(settings->x(), laptop.bottom() - settings->frameGeometry().height());
    for (const std::string& pane : PreferenceTabManager::selectableItemIdentifiers()) {
        SCOPED_TRACE(pane);
        settings->show(pane);
        EXPECT_TRUE(laptop.contains(settings->frameGeometry()));
    }
    settings->close();
    PreferencesWindowController::setAnimationDuration(200);

    // A window reopened after its place went off the screen comes back onto it.
    world.factory->mainWindow()->performCommand(MenuCommand::findDuplicates);
    ASSERT_TRUE(testing::processEventsUntil([] { return visibleWindow<DuplicatesWindow>() != nullptr; }));
    visibleWindow<DuplicatesWindow>()->move(laptop.right() - 40, laptop.bottom() - 40);
    visibleWindow<DuplicatesWindow>()->close();
    world.factory->mainWindow()->performCommand(MenuCommand::findDuplicates);
    ASSERT_TRUE(testing::processEventsUntil([] { return visibleWindow<DuplicatesWindow>() != nullptr; }));
    DuplicatesWindow* duplicates = visibleWindow<DuplicatesWindow>();
    EXPECT_TRUE(laptop.contains(duplicates->frameGeometry()));
    duplicates->close();
}

// The sidebar's new button sits at the bottom of the window: its popover
// opens inside the window, above the button, not hanging below the window.
TEST(AppWindowPlacement, TheSidebarsNewPopoverOpensInsideTheMainWindow)
{
    LaptopScreen screen;
    AppLibraryWorld world;
    MainWindow& main = world.window();
    ASSERT_TRUE(testing::processEventsUntil([&] { return main.isVisible(); }));
    QTest::mouseClick(&world.factory->sidebarPane()->newButton(), Qt::LeftButton);
    PopoverController* shown = PopoverController::shown();
    ASSERT_TRUE(shown && shown->popover() && shown->popover()->isVisible());
    const QRect inside(main.mapToGlobal(QPoint(0, 0)), main.size());
    const QRect popover = shown->popover()->frameGeometry();
    EXPECT_TRUE(inside.contains(popover)) << popover.x() << "," << popover.y() << " " << popover.width() << "x"
                                          << popover.height() << " in " << inside.x() << "," << inside.y() << " "
                                          << inside.width() << "x" << inside.height();
    testing::saveShot(main, "sidebar-new-popover");
    shown->close();
}

// A question of the main window is a sheet: it hangs from the bottom edge of
// the content's toolbar, centred over the content, and stays window-modal.
TEST(AppWindowPlacement, AQuestionHangsUnderTheToolbar)
{
    LaptopScreen screen;
    AppLibraryWorld world;
    MainWindow& main = world.window();
    ASSERT_TRUE(testing::processEventsUntil([&] { return main.isVisible(); }));
    testing::chooseInSidebar(world, Tag::manual(), QStringLiteral("onDeleteTags:"));
    QDialog* question = testing::shownAlert();
    ASSERT_TRUE(question);
    const QWidget& routes = world.factory->mainWindow()->mainView().routeView();
    const QPoint toolbarBottom = routes.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(question->geometry().top(), toolbarBottom.y());
    const QWidget& content = *main.centralWidget();
    EXPECT_NEAR(question->geometry().center().x(), content.mapToGlobal(content.rect().center()).x(), 1);
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    EXPECT_EQ(question->parentWidget(), &main);
    QTest::keyClick(question, Qt::Key_Escape);
    EXPECT_TRUE(testing::processEventsUntil([&] { return !testing::shownAlert(0); }));
}

// The title bar's back button moves with every step of the sidebar's change
// of width, not once it has ended: whenever the sidebar pane takes a new
// width (the content beside it moves), the button already stands where that
// width puts it.
TEST(AppWindowPlacement, TheBackButtonFollowsEachStepOfTheSidebar)
{
    AppLibraryWorld world;
    MainWindow& main = world.window();
    ASSERT_TRUE(testing::processEventsUntil([&] { return main.isVisible(); }));
    SplitView* split = &world.factory->mainWindow()->splitViewController().view();
    TitlebarManager& titlebar = world.factory->mainWindow()->titlebar();
    struct Sample {
        double width;
        int backX;
    };
    std::vector<Sample> samples;
    struct Probe final : QObject {
        std::function<void()> onResize;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
                onResize();
            return QObject::eventFilter(watched, event);
        }
    } probe;
    probe.onResize = [&] { samples.push_back({split->paneWidth(), titlebar.backButton().x()}); };
    // The content beside the sidebar takes each new place of the divider.
    QWidget* pane = &world.factory->mainWindow()->mainView();
    pane->installEventFilter(&probe);
    const double open = split->paneWidth();
    ASSERT_GT(open, 0);
    // Hidden and shown again from the toolbar's sidebar button.
    ColorButton* toggle = world.factory->mainWindow()->tools().sidebarButton();
    ASSERT_TRUE(toggle);
    toggle->click();
    ASSERT_TRUE(testing::processEventsUntil([&] { return split->paneWidth() == 0; })) << split->paneWidth();
    toggle->click();
    ASSERT_TRUE(testing::processEventsUntil([&] { return split->paneWidth() == open; }))
        << split->paneWidth() << " of " << open;
    pane->removeEventFilter(&probe);
    ASSERT_FALSE(samples.empty());
    for (const Sample& sample : samples)
        EXPECT_EQ(sample.backX,
                  qRound(TitlebarLayout::K + TitlebarLayout::backItemLeadingPadding(sample.width, false)))
            << "sidebar " << sample.width;
}

TEST(AppWindowPlacement, AnIssueReportOpenedBeforeTheMainWindowStaysInFront)
{
    LaptopScreen screen;
    AppLibraryWorld world;
    SupportServices support({});
    MainWindow& main = world.window();
    main.hide();
    support.showIssueReport("reference-2");
    FeedbackWindow* report = support.issueWindow();
    ASSERT_TRUE(report);
    // The main window shows (and takes the focus) after the report.
    world.factory->mainWindow()->showWindow();
    QApplication::setActiveWindow(&main);
    EXPECT_TRUE(testing::processEventsUntil([&] { return QApplication::activeWindow() == report; }, 5000));
    report->close();
}

// As at the start after a crash: the report opens first, then the main
// window shows and the window system activates it only once it is mapped,
// after the turn in which it was shown. The report still ends in front, with
// the focus.
TEST(AppWindowPlacement, AnIssueReportAtLaunchEndsInFrontOnceTheMainWindowIsMapped)
{
    LaptopScreen screen;
    AppLibraryWorld world;
    SupportServices support({});
    MainWindow& main = world.window();
    main.hide();
    support.showIssueReport("reference-3");
    FeedbackWindow* report = support.issueWindow();
    ASSERT_TRUE(report);
    world.factory->mainWindow()->showWindow();
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return main.windowHandle() && main.windowHandle()->isExposed() && report->windowHandle()->isExposed(); },
        5000));
    // Whatever the window system still had to deliver about either window.
    QElapsedTimer settle;
    settle.start();
    testing::processEventsUntil([&] { return settle.hasExpired(300); });
    EXPECT_EQ(QApplication::activeWindow(), report);
    report->close();
}

} // namespace
} // namespace glyphora
