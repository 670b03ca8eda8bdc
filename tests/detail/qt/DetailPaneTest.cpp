// The detail pane over a temporary library: the remembered tab opens, tabs
// are made once and switched by the header and by Ctrl+1 … Ctrl+7, a font
// change rebuilds only the content tabs, a click on the header toggles its
// size lock, and Space or a double click on the header closes the pane.

#include "detail/qt/DetailController.h"

#include "ImmediateRouteStage.h"
#include "detail/qt/DetailBodyView.h"
#include "navigation/ViewMenu.h"
#include "detail/qt/DetailHeaderView.h"
#include "foundation/Preferences.h"
#include "library/FontProvider.h"
#include "library/MainStorage.h"
#include "preview/qt/PreviewCell.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "base/defaults/UserDefaults.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/controls/qt/Switcher.h"
#include "navigation/Router.h"
#include "detail/qt/DetailFooterView.h"

#include "ui/timing/qt/AnimationCurves.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <map>

namespace glyphora {
namespace {

// A tab that records what the pane asks of it.
class RecordingDetailTab : public DetailContentControlling {
public:
    RecordingDetailTab(Detail detail, std::vector<std::string>& log)
        : detail_(detail), log_(log), page_(std::make_unique<QLabel>(QString::fromStdString(name()))),
          bar_(std::make_unique<QLabel>(QString::fromStdString(name() + " bar")))
    {
        page_->setMinimumHeight(1200);
    }
    std::string name() const { return "tab" + std::to_string(detailRawValue(detail_)); }
    QWidget* contentView() override { return page_.get(); }
    QWidget* auxiliaryView() override { return bar_.get(); }
    void show(const DisplayConfig&) override { log_.push_back("show " + name()); }
    void hide() override { log_.push_back("hide " + name()); }
    void update(const DisplayConfig&) override { log_.push_back("update " + name()); }
    void stopAnimations() override { log_.push_back("stop " + name()); }

private:
    Detail detail_;
    std::vector<std::string>& log_;
    std::unique_ptr<QLabel> page_;
    std::unique_ptr<QLabel> bar_;
};

class RecordingFamilyTab final : public RecordingDetailTab, public DetailFamilyControlling {
public:
    using RecordingDetailTab::RecordingDetailTab;
    std::vector<std::string> selected;
    void selectFont(const ManagedFont& font) override { selected.push_back(font.id); }
    void highlight(CellConfig::Highlight, const std::vector<ManagedFont>&) override {}
};

struct PaneWorld {
    testing::TemporaryLibrary library;
    testing::ImmediateRouteStage stage;
    std::shared_ptr<Router> router = std::make_shared<Router>();
    std::shared_ptr<DetailCoordinator> coordinator;
    std::shared_ptr<DetailController> pane;
    std::vector<std::string> log;
    std::map<Detail, int> made;

    struct Root final : Routable {
        std::string routeName() const override { return {}; }
        std::string title() const override { return "root"; }
        void routeDidChange(const RouteEvent&) override {}
    };

    PaneWorld()
    {
        Preferences& prefs = Preferences::shared();
        prefs.set(std::int64_t{-1}, Preferences::preferredDetailContentView());
        prefs.set(std::int64_t{4}, Preferences::lastDetailView());
        prefs.set(std::int64_t{2}, Preferences::lastDetailContentView());
        prefs.set(std::int64_t{0}, Preferences::cellActionPrimary());
        router->setDelegate(&stage);
        router->push(std::make_shared<Root>());
    }
    ~PaneWorld() { router->setDelegate(nullptr); }

    // The fonts of the library's largest family.
    std::vector<ManagedFont> family() const
    {
        std::vector<ManagedFont> best;
        for (const ManagedFont& font : library.fonts()) {
            const auto members = library.storage()->makeFamilyContainer(font.id);
            if (members->count() > best.size())
                best = members->managedFonts().toVector();
        }
        return best;
    }

    DetailTabFactories recordingTabs()
    {
        DetailTabFactories tabs;
        for (const Detail detail : allDetails)
            tabs[detail] = [this, detail](DetailTabHost&) -> std::shared_ptr<DetailContentControlling> {
                ++made[detail];
                if (isFamilyDetail(detail))
                    return std::make_shared<RecordingFamilyTab>(detail, log);
                return std::make_shared<RecordingDetailTab>(detail, log);
            };
        return tabs;
    }

    void open(const ManagedFont& font, std::optional<Detail> detail, DetailTabFactories tabs)
    {
        DetailCoordinator::Services services;
        services.router = router;
        services.storage = library.storage();
        services.prefs = &Preferences::shared();
        auto item = library.storage()->fontProvider()->getFontItem(font);
        ASSERT_TRUE(item);
        coordinator = DetailCoordinator::make(
            services, {*item, nullptr, detail, library.storage()->makeFamilyContainer(font.id)},
            [tabs](const std::shared_ptr<DetailCoordinator>& owner, const DetailCoordinator::Request& request,
                   const std::string& name) {
                return std::make_shared<DetailController>(owner, request, name, tabs, Preferences::shared());
            });
        pane = std::dynamic_pointer_cast<DetailController>(coordinator->controller());
        ASSERT_TRUE(pane);
        pane->resize(760, 560);
        router->push(pane);
        pane->show();
    }
};

TEST(DetailPane, OpensOnTheRememberedTabAndSwitchesByHeaderAndKeys)
{
    PaneWorld w;
    const auto family = w.family();
    ASSERT_GE(family.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(w.open(family.front(), std::nullopt, w.recordingTabs()));

    // preferred −1 and last 4: the Features tab.
    EXPECT_EQ(w.pane->currentDetail(), Detail::features);
    EXPECT_EQ(w.pane->header().selected(), Detail::features);
    ASSERT_TRUE(w.pane->body());
    EXPECT_EQ(w.pane->body()->documentView(), w.pane->shownController()->contentView());
    EXPECT_EQ(w.pane->footer()->auxiliaryView(), w.pane->shownController()->auxiliaryView());
    // The header's sample draws off the main thread.
    testing::waitUntil([&] { return w.pane->header().preview().image().has_value(); }, std::chrono::seconds(5));
    testing::saveShot(*w.pane, "detailPane");
    testing::saveShot(w.pane->header(), "detailHeader");

    // Ctrl+2: the family list; only lastDetailView follows a family tab.
    w.log.clear();
    QTest::keyClick(w.pane.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(w.pane->currentDetail(), Detail::familyList);
    EXPECT_EQ(w.log, (std::vector<std::string>{"stop tab4", "hide tab4", "show tab1"}));
    EXPECT_EQ(Preferences::shared().integer(Preferences::lastDetailView()), 1);
    EXPECT_EQ(Preferences::shared().integer(Preferences::lastDetailContentView()), 4);
    auto* list = dynamic_cast<RecordingFamilyTab*>(w.pane->shownController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->selected, std::vector<std::string>{family.front().id});

    // The header's switcher: Text writes both preferences.
    auto& content = w.pane->header().switcherContent();
    content.buttons()[1]->click();
    EXPECT_EQ(w.pane->currentDetail(), Detail::text);
    EXPECT_TRUE(w.pane->header().switcherFamily().selectedIndices().empty());
    EXPECT_EQ(Preferences::shared().integer(Preferences::lastDetailView()), 3);
    EXPECT_EQ(Preferences::shared().integer(Preferences::lastDetailContentView()), 3);

    // Every tab by its key, and back: each is made once.
    for (int digit = 0; digit < 7; ++digit) {
        QTest::keyClick(w.pane.get(), static_cast<Qt::Key>(Qt::Key_1 + digit), Qt::ControlModifier);
        EXPECT_EQ(w.pane->currentDetail(), detailFromRaw(digit));
    }
    QTest::keyClick(w.pane.get(), Qt::Key_5, Qt::ControlModifier);
    for (const auto& [detail, count] : w.made)
        EXPECT_EQ(count, 1) << detailRawValue(detail);
}

TEST(DetailPane, EveryTabReadsItsTitleToAScreenReaderAndTellsWhichIsChosen)
{
    PaneWorld w;
    const auto family = w.family();
    ASSERT_GE(family.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(w.open(family.front(), std::nullopt, w.recordingTabs()));
    std::vector<std::string> names;
    for (Switcher* switcher : {&w.pane->header().switcherFamily(), &w.pane->header().switcherContent()})
        for (ColorButton* button : switcher->buttons()) {
            QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(tab, nullptr);
            names.push_back(tab->text(QAccessible::Name).toStdString());
            // A page tab, selected while its view shows; not a check box.
            EXPECT_EQ(tab->role(), QAccessible::PageTab) << names.back();
            EXPECT_TRUE(tab->state().selectable) << names.back();
            EXPECT_EQ(tab->state().selected, button->isChecked()) << names.back();
        }
    std::vector<std::string> titles;
    for (const Detail detail : {Detail::familyPreview, Detail::familyList, Detail::characters, Detail::text,
                                Detail::features, Detail::variations, Detail::info})
        titles.push_back(detailTitle(detail));
    EXPECT_EQ(names, titles) << "the family's icon-only tabs too";
}

TEST(DetailPane, RestoresEachTabsScrollAndRebuildsOnlyContentTabsForAnotherFont)
{
    PaneWorld w;
    const auto family = w.family();
    ASSERT_NO_FATAL_FAILURE(w.open(family.front(), Detail::characters, w.recordingTabs()));
    w.pane->body()->scrollToOffset(500);
    w.pane->showTab(Detail::info);
    EXPECT_EQ(w.pane->body()->scrollOffset(), 0);
    w.pane->showTab(Detail::characters);
    EXPECT_EQ(w.pane->body()->scrollOffset(), 500);
    w.pane->showTab(Detail::familyPreview);

    if (family.size() < 2)
        GTEST_SKIP() << "the fixture library has no family of two fonts";
    auto other = w.library.storage()->fontProvider()->getFontItem(family[1]);
    ASSERT_TRUE(other);
    w.pane->setFontItem(*other, Detail::characters);
    EXPECT_EQ(w.pane->mainContainerIndex(), 1u);
    EXPECT_EQ(w.made[Detail::characters], 2);
    EXPECT_EQ(w.made[Detail::familyPreview], 1);
    EXPECT_FALSE(w.pane->storedScroll().contains(Detail::characters));
    EXPECT_TRUE(w.pane->storedScroll().contains(Detail::familyPreview));
}

// The hairline under the switchers fades in over the first 20 px the body
// scrolls, and goes again at the top.
TEST(DetailPane, TheHeaderHairlineFadesInAsTheBodyScrolls)
{
    PaneWorld w;
    const auto family = w.family();
    ASSERT_NO_FATAL_FAILURE(w.open(family.front(), Detail::characters, w.recordingTabs()));
    EXPECT_EQ(w.pane->header().hairlineAlpha(), 0);
    for (const auto& [offset, alpha] : std::vector<std::pair<double, double>>{{10, 0.5}, {30, 1}, {300, 1}, {0, 0}}) {
        w.pane->body()->scrollToOffset(offset);
        ASSERT_EQ(w.pane->body()->scrollOffset(), offset);
        EXPECT_DOUBLE_EQ(w.pane->header().hairlineAlpha(), alpha) << offset;
    }
}

TEST(DetailPane, TabsWithoutAMakerShowAnEmptyPage)
{
    PaneWorld w;
    DetailTabFactories tabs = programDetailTabs();
    tabs[Detail::info] = nullptr;
    ASSERT_NO_FATAL_FAILURE(w.open(w.family().front(), Detail::info, tabs));
    ASSERT_TRUE(w.pane->body()->documentView());
    EXPECT_EQ(w.pane->body()->documentView()->objectName(), QStringLiteral("EmptyDetailTab"));
    EXPECT_EQ(w.pane->footer()->auxiliaryView(), nullptr);
}

// The scripted interface switches the pane's tab as the View menu does.
TEST(DetailPane, TheScriptSwitchesTheTabOnTop)
{
    PaneWorld w;
    ASSERT_NO_FATAL_FAILURE(w.open(w.family().front(), Detail::text, w.recordingTabs()));
    auto* showing = dynamic_cast<DetailTabShowing*>(w.router->top().get());
    ASSERT_TRUE(showing);
    showing->showContent(Detail::info);
    EXPECT_EQ(w.pane->currentDetail(), Detail::info);
    EXPECT_EQ(w.pane->header().selected(), Detail::info);
}

// Every tab the program has shows its own page.
TEST(DetailPane, TheProgramsTabsEachShowTheirPage)
{
    for (Detail detail : {Detail::familyPreview, Detail::familyList, Detail::characters, Detail::text,
                          Detail::features, Detail::variations, Detail::info}) {
        PaneWorld w;
        ASSERT_NO_FATAL_FAILURE(w.open(w.family().front(), detail, programDetailTabs()));
        ASSERT_TRUE(w.pane->body()->documentView()) << detailRawValue(detail);
        EXPECT_NE(w.pane->body()->documentView()->objectName(), QStringLiteral("EmptyDetailTab"))
            << detailRawValue(detail);
        testing::waitUntil([&] { return w.pane->header().preview().image().has_value(); }, std::chrono::seconds(5));
        testing::saveShot(*w.pane, QString("detail-pane-tab-%1").arg(detailRawValue(detail)));
    }
}

TEST(DetailPane, HeaderClickTogglesTheSizeLockAndDoubleClickCloses)
{
    PaneWorld w;
    ASSERT_NO_FATAL_FAILURE(w.open(w.family().front(), Detail::text, w.recordingTabs()));
    PreviewCell& preview = w.pane->header().preview();
    const QPoint middle = preview.rect().center();
    // The press that activates the window only activates it: settle first.
    QTest::mouseClick(&preview, Qt::LeftButton, Qt::NoModifier, middle);
    // Clicks further apart than a double click's interval (the delay also
    // moves the events' time stamps).
    const int apart = QApplication::doubleClickInterval() + 100;
    const bool before = w.pane->headerSizing().isExpandLocked;
    QTest::mouseClick(&preview, Qt::LeftButton, Qt::NoModifier, middle, apart);
    EXPECT_EQ(w.pane->headerSizing().isExpandLocked, !before);
    EXPECT_FALSE(w.pane->headerSizing().base);
    QTest::mouseClick(&preview, Qt::LeftButton, Qt::NoModifier, middle, apart);
    EXPECT_EQ(w.pane->headerSizing().isExpandLocked, before);

    ASSERT_EQ(w.router->stack().size(), 2u);
    QTest::mouseDClick(&preview, Qt::LeftButton, Qt::NoModifier, middle, apart);
    EXPECT_TRUE(testing::waitUntil([&] { return w.router->stack().size() == 1; }));
    EXPECT_TRUE(w.pane->isHiding());
}

TEST(DetailPane, SpaceClosesThePane)
{
    PaneWorld w;
    ASSERT_NO_FATAL_FAILURE(w.open(w.family().front(), Detail::text, w.recordingTabs()));
    QTest::keyClick(w.pane.get(), Qt::Key_Space);
    EXPECT_TRUE(testing::waitUntil([&] { return w.router->stack().size() == 1; }));
    // A closed pane switches no tabs.
    QTest::keyClick(w.pane.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(w.pane->currentDetail(), Detail::text);
}

TEST(DetailPane, BackKeysCloseThePane)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, true},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, true},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, true},
        {"Ctrl+[", Qt::Key_BracketLeft, Qt::ControlModifier, true},
        {"Back", Qt::Key_Back, Qt::NoModifier, true},
        {"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, false},
        {"Left", Qt::Key_Left, Qt::NoModifier, false},
        {"[", Qt::Key_BracketLeft, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        PaneWorld w;
        ASSERT_NO_FATAL_FAILURE(w.open(w.family().front(), Detail::text, w.recordingTabs()));
        QTest::keyClick(w.pane.get(), c.key, c.modifiers);
        if (c.closes) {
            EXPECT_TRUE(testing::waitUntil([&] { return w.router->stack().size() == 1; })) << c.name;
        } else {
            QTest::qWait(50);
            EXPECT_EQ(w.router->stack().size(), 2u) << c.name;
        }
    }
}

TEST(DetailPane, BackspaceInATextFieldStaysInThePane)
{
    PaneWorld w;
    ASSERT_NO_FATAL_FAILURE(w.open(w.family().front(), Detail::text, w.recordingTabs()));
    QApplication::setActiveWindow(w.pane.get());
    auto* field = new QLineEdit(QStringLiteral("typed"), w.pane.get());
    field->show();
    field->setFocus();
    ASSERT_TRUE(testing::waitUntil([&] { return field->hasFocus(); }));
    // The field takes its Backspace; one it lets through stays with it too.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("type"));
    QTest::keyClick(w.pane.get(), Qt::Key_Backspace);
    QTest::qWait(50);
    EXPECT_EQ(w.router->stack().size(), 2u);
    // Its Escape goes on to the pane, which goes back.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(testing::waitUntil([&] { return w.router->stack().size() == 1; }));
}

} // namespace
} // namespace glyphora

namespace glyphora {
namespace {

struct PaneSettingsProvider final : DisplayConfigProvider {
    DisplayConfig config;
    const DisplayConfig& displayConfig() const override { return config; }
};

// A pane opened without a cell to start from takes the toolbar's settings,
// whether they come before the pane is on screen or after: its header grows
// to the toolbar's size and shrinks from there as the body scrolls.
TEST(DetailPane, HeaderFollowsTheToolbarsSettingsGivenBeforeOrAfterItShows)
{
    for (const bool before : {true, false}) {
        PaneWorld w;
        PaneSettingsProvider toolbar;
        toolbar.config.content = DisplayContent::text("Hamburg");
        toolbar.config.pointSize = 72;
        const auto family = w.family();
        ASSERT_FALSE(family.empty());
        auto item = w.library.storage()->fontProvider()->getFontItem(family.front());
        ASSERT_TRUE(item);
        DetailCoordinator::Services services;
        services.router = w.router;
        services.storage = w.library.storage();
        services.prefs = &Preferences::shared();
        w.coordinator = DetailCoordinator::make(
            services, {*item, nullptr, Detail::info, w.library.storage()->makeFamilyContainer(family.front().id)},
            [](const std::shared_ptr<DetailCoordinator>& owner, const DetailCoordinator::Request& request,
               const std::string& name) {
                return std::make_shared<DetailController>(owner, request, name, programDetailTabs(),
                                                          Preferences::shared());
            });
        w.pane = std::dynamic_pointer_cast<DetailController>(w.coordinator->controller());
        ASSERT_TRUE(w.pane);
        w.pane->resize(760, 560);
        if (before)
            w.pane->setDisplayConfigProvider(&toolbar);
        w.router->push(w.pane);
        w.pane->show();
        if (!before)
            w.pane->setDisplayConfigProvider(&toolbar);
        EXPECT_EQ(w.pane->displayConfig().content, toolbar.config.content) << before;
        EXPECT_EQ(w.pane->header().preview().displayConfig().pointSize, 72) << before;
        const auto top = w.pane->headerSizing().size(w.pane->displayConfig(), 0, w.pane->width());
        const auto scrolled = w.pane->headerSizing().size(w.pane->displayConfig(), 100, w.pane->width());
        EXPECT_EQ(top.pointSize, 72) << before;
        EXPECT_LT(scrolled.pointSize, 72) << before;
        EXPECT_EQ(w.pane->header().previewCellHeight(), static_cast<int>(top.height)) << before;
    }
}

// The pane through its route events: covered, it takes no commands; revealed,
// it catches up with what the toolbar changed meanwhile and hands it to the
// tab; popped, its header keeps the size it shows and its parts fade.
TEST(DetailPane, RouteEventsCoverRevealAndPop)
{
    PaneWorld w;
    const auto family = w.family();
    ASSERT_NO_FATAL_FAILURE(w.open(family.front(), Detail::characters, w.recordingTabs()));
    PaneSettingsProvider toolbar;
    toolbar.config.pointSize = 48;
    w.pane->setDisplayConfigProvider(&toolbar);
    ASSERT_FALSE(w.pane->isHiding());

    w.router->push(std::make_shared<PaneWorld::Root>());
    EXPECT_TRUE(w.pane->isHiding()) << "covered";
    toolbar.config.pointSize = 96;
    toolbar.config.content = DisplayContent::text("Meanwhile");
    toolbar.config.theme.style = DisplayTheme::Style::night;
    w.log.clear();

    w.router->pop(Router::Predicate(), false);
    ASSERT_EQ(w.router->top(), w.pane);
    EXPECT_FALSE(w.pane->isHiding()) << "revealed";
    EXPECT_EQ(w.pane->displayConfig().content, toolbar.config.content);
    EXPECT_EQ(w.pane->displayConfig().theme, toolbar.config.theme);
    EXPECT_EQ(w.pane->header().preview().displayConfig().pointSize, 96);
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "update tab2"), w.log.end()) << "the tab on screen heard of it";

    ASSERT_FALSE(w.pane->headerSizing().isExpandLocked);
    w.router->pop(Router::Predicate(), false);
    EXPECT_TRUE(w.pane->isHiding()) << "popped";
    EXPECT_TRUE(w.pane->headerSizing().isExpandLocked) << "the header keeps its size as it leaves";
    EXPECT_FALSE(w.pane->header().preview().hoverManager().hasTrackingAreas()) << "the header answers no hover";
    for (QWidget* part : {static_cast<QWidget*>(w.pane->body()), static_cast<QWidget*>(w.pane->footer())})
        EXPECT_TRUE(qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect())) << "body and footer fade";
}

// A click on the header grows or shrinks it over a short animation that
// ends at the size the sizing gives, drawing the picture once at the end;
// with reduced motion it takes that size at once.
TEST(DetailPane, HeaderClickResizesTheHeaderAnimatedUnlessMotionIsReduced)
{
    for (const bool reduced : {false, true}) {
        Preferences::shared().storage()->set(ReducedMotion::preferenceName, DefaultsValue(reduced));
        PaneWorld w;
        PaneSettingsProvider toolbar;
        toolbar.config.content = DisplayContent::text("Hamburg");
        toolbar.config.pointSize = 72;
        ASSERT_NO_FATAL_FAILURE(w.open(w.family().front(), Detail::info, programDetailTabs()));
        w.pane->setDisplayConfigProvider(&toolbar);
        // Scrolled down the header is smaller than when it keeps its size.
        w.pane->body()->scrollToOffset(120);
        w.pane->updatePreviewForScroll();
        const int before = w.pane->header().previewCellHeight();
        w.pane->togglePreviewSize();
        ASSERT_TRUE(w.pane->headerSizing().isExpandLocked);
        const int target = static_cast<int>(
            w.pane->headerSizing().size(w.pane->displayConfig(), w.pane->body()->scrollOffset(), w.pane->width())
                .height);
        ASSERT_NE(target, before) << reduced;
        if (reduced) {
            EXPECT_EQ(w.pane->header().previewCellHeight(), target);
            EXPECT_TRUE(!w.pane->headerAnimation() ||
                        w.pane->headerAnimation()->state() != QAbstractAnimation::Running);
        } else {
            ASSERT_TRUE(w.pane->headerAnimation());
            EXPECT_EQ(w.pane->headerAnimation()->state(), QAbstractAnimation::Running);
            // 0.4 s on the entry curve.
            EXPECT_EQ(w.pane->headerAnimation()->duration(), 400);
            EXPECT_EQ(w.pane->headerAnimation()->easingCurve(), AnimationCurves::entry());
            EXPECT_NE(w.pane->header().previewCellHeight(), target);
            EXPECT_TRUE(testing::waitUntil([&] { return w.pane->header().previewCellHeight() == target; },
                                           std::chrono::seconds(3)));
        }
        EXPECT_EQ(w.pane->header().headerHeight(), w.pane->header().height()) << reduced;
        Preferences::shared().storage()->remove(ReducedMotion::preferenceName);
    }
}

} // namespace
} // namespace glyphora
