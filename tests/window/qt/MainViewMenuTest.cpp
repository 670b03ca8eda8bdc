// The View and Typography menus in a real main menu, with the main content's
// actions attached to the window: the View menu's sections and their swap
// with the detail views, check marks that follow the settings while the
// menus are closed, items that act on the toolbar's settings, alternates
// and their always-live shortcuts, the Typography states, the Preview
// submenu and printing the top screen to PDF.

#include "FixedAppearanceSource.h"
#include "ImmediateRouteStage.h"
#include "LogFileCapture.h"
#include "qt/SaveShot.h"
#include "ui/theme/ThemeManager.h"
#include "ui/panels/qt/PreviewColorPanel.h"
#include "window/MainContentActions.h"
#include "window/MainMenuLayout.h"
#include "navigation/Router.h"
#include "window/qt/ActionRouter.h"
#include "navigation/qt/ContentPrinting.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainViewMenu.h"
#include "window/qt/ToolsBar.h"
#include "window/qt/ViewMenuActions.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

class MenuRoute : public Routable {
public:
    explicit MenuRoute(std::string name) : name_(std::move(name)) {}
    std::string routeName() const override { return name_; }
    std::string title() const override { return name_; }
    void routeDidChange(const RouteEvent&) override {}

private:
    std::string name_;
};

class MenuPrintCoordinator final : public PrintCoordinator {
public:
    MenuPrintCoordinator()
    {
        view.setText(QStringLiteral("Printed sample"));
        view.resize(400, 1200);
    }
    QWidget& printView() override { return view; }
    DisplayConfig displayConfig() const override { return {}; }
    std::optional<std::string> printTitle() const override { return "Sample"; }
    void printPanelDidChange(std::int64_t, double, double) override {}
    QLabel view;
};

class PrintingRoute final : public MenuRoute, public PrintCoordinatorProvider {
public:
    PrintingRoute() : MenuRoute("printing") {}
    std::shared_ptr<PrintCoordinator> printCoordinator() override { return coordinator; }
    std::shared_ptr<MenuPrintCoordinator> coordinator = std::make_shared<MenuPrintCoordinator>();
};

class FakeChooser final : public PreviewMenuSource {
public:
    void setCurrentContent(const DisplayContent& content) override { current = content; }
    ViewMenuItems makeMenu(ViewAction action, const std::string& shortcut) override
    {
        ViewMenuItem options;
        options.title = "Adjust Preview…";
        options.action = action;
        options.shortcut = shortcut;
        ViewMenuItem sample;
        sample.title = "Pangram";
        sample.choice = 1;
        sample.state = ItemState::on;
        return {options, ViewMenuItem::separator(), sample};
    }
    void perform(int choice) override { performed.push_back(choice); }
    std::optional<DisplayContent> current;
    std::vector<int> performed;
};

// The titles of a menu's items as the user sees them; "-" for a separator.
// An item's title as it reads: before the key shown after a tab, without
// the mark of its access key ("&&" reads "&").
QString readTitle(const QAction& action)
{
    const QString text = action.text().section(QLatin1Char('\t'), 0, 0);
    QString read;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text.at(at) == QLatin1Char('&') && at + 1 < text.size())
            ++at;
        read += text.at(at);
    }
    return read;
}

std::vector<std::string> shownTitles(const QMenu& menu)
{
    std::vector<std::string> titles;
    for (const QAction* action : menu.actions())
        if (action->isVisible())
            titles.push_back(action->isSeparator() ? "-" : readTitle(*action).toStdString());
    return titles;
}

QAction* actionTitled(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (readTitle(*action) == title)
            return action;
    return nullptr;
}

class MainViewMenuTest : public ::testing::Test {
protected:
    MainViewMenuTest()
    {
        clearKeys();
        stage_.emplace();
        router_.setDelegate(&*stage_);
        router_.push(std::make_shared<MenuRoute>("overview"));
        themes_ = ThemeManager::make(Preferences::shared(), std::make_shared<glyphora::testing::FixedAppearanceSource>());
        actionRouter_ = std::make_unique<ActionRouter>(window_);
        menu_ = std::make_unique<MainMenu>(window_, *actionRouter_);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        tools_ = new ToolsBar(Preferences::shared(), content);
        layout->addWidget(tools_);
        layout->addStretch();
        window_.setCentralWidget(content);
        window_.resize(700, 400);
        menus_ = std::make_unique<MainContentMenus>(
            MainContentMenus::Parts{window_, *actionRouter_, *menu_, router_, *tools_, themes_});
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    ~MainViewMenuTest() override
    {
        menus_.reset();
        clearKeys();
    }

    static void clearKeys()
    {
        Preferences& prefs = Preferences::shared();
        for (const Preferences::AnyKey* key : std::vector<const Preferences::AnyKey*>{
                 &Preferences::ordering(), &Preferences::orderingAscending(), &Preferences::displayOptions(),
                 &Preferences::collapseFamilies(), &Preferences::displayTheme(), &Preferences::overviewTable(),
                 &Preferences::showList(), &Preferences::previewTracking(), &Preferences::displayForeground(),
                 &Preferences::displayBackground()})
            prefs.storage()->remove(key->name);
    }

    QMenu& viewMenu() const { return *menu_->menuWithTag(MenuTags::viewMenu); }
    QMenu& typographyMenu() const { return *menu_->menuWithTag(MenuTags::typographyMenu); }
    QMenu& submenuOf(QMenu& menu, const QString& title) const
    {
        QAction* item = actionTitled(menu, title);
        EXPECT_TRUE(item && item->menu()) << title.toStdString();
        return *item->menu();
    }
    void open(QMenu& menu) { emit menu.aboutToShow(); }
    void close(QMenu& menu) { emit menu.aboutToHide(); }

    std::optional<glyphora::testing::ImmediateRouteStage> stage_;
    Router router_;
    std::shared_ptr<ThemeManager> themes_;
    QMainWindow window_;
    std::unique_ptr<ActionRouter> actionRouter_;
    std::unique_ptr<MainMenu> menu_;
    ToolsBar* tools_ = nullptr;
    std::unique_ptr<MainContentMenus> menus_;
};

const std::vector<std::string> overviewSectionTitles{"as Grid", "as Column", "as List", "-", "Group by Family", "Sort by"};
const std::vector<std::string> fixedSectionTitles{
    "-",           "Preview",   "Alignment",          "-",  "Auto Size",   "Metrics",    "Font Smoothing", "Outlined Text",
    "Underlined Text", "-",     "Increase Font Size", "Decrease Font Size", "-", "Show Colors", "Night Mode", "-"};

TEST_F(MainViewMenuTest, ViewMenuAtStartThenTheMenusOwnItems)
{
    open(viewMenu());
    std::vector<std::string> expected = overviewSectionTitles;
    expected.insert(expected.end(), fixedSectionTitles.begin(), fixedSectionTitles.end());
    expected.insert(expected.end(), {"Source", "-", "Show Sidebar", "Full Screen"});
    EXPECT_EQ(shownTitles(viewMenu()), expected);
    // No sidebar to toggle in this window: the item is off.
    EXPECT_FALSE(actionTitled(viewMenu(), "Show Sidebar")->isEnabled());
    EXPECT_TRUE(actionTitled(viewMenu(), "as Grid")->isChecked());
    EXPECT_EQ(actionTitled(viewMenu(), "as Grid")->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_EQ(actionTitled(viewMenu(), "Group by Family")->shortcut(), QKeySequence(QStringLiteral("Alt+G")));
    EXPECT_TRUE(actionTitled(viewMenu(), "Metrics")->isEnabled());
    // The settings item keeps the main menu's title.
    EXPECT_EQ(readTitle(*menu_->itemWithTag(MenuTags::applicationMenu, MenuTags::settings)), QStringLiteral("Settings…"));

    viewMenu().popup(window_.mapToGlobal(QPoint(20, 20)));
    QTest::qWait(50);
    glyphora::testing::saveShot(viewMenu(), QStringLiteral("view-menu"));
    viewMenu().hide();
}

TEST_F(MainViewMenuTest, InstallingTwiceLeavesOneCopyAndTheDetailSectionSwapsIn)
{
    std::optional<DetailTab> detail;
    FakeChooser chooser;
    menus_->viewMenu().install(*menu_, &chooser, [&detail] { return detail; });
    menus_->viewMenu().install(*menu_, &chooser, [&detail] { return detail; });
    for (QMenu* menu : {&viewMenu(), &typographyMenu()}) {
        const QList<QAction*> actions = menu->actions();
        for (QAction* action : actions)
            EXPECT_EQ(actions.count(action), 1) << action->text().toStdString();
    }
    EXPECT_EQ(typographyMenu().actions().size(), 12);

    router_.push(std::make_shared<MenuRoute>("detail"));
    detail = DetailTab::features;
    open(viewMenu());
    const std::vector<std::string> detailTitles{"Preview Styles", "List Styles", "-",          "Characters",
                                                "Text",           "Features",    "Variables", "Info"};
    std::vector<std::string> shown = shownTitles(viewMenu());
    ASSERT_GE(shown.size(), detailTitles.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 8), detailTitles);
    EXPECT_EQ(actionTitled(viewMenu(), "as Grid"), nullptr);
    EXPECT_TRUE(actionTitled(viewMenu(), "Features")->isChecked());
    EXPECT_FALSE(actionTitled(viewMenu(), "Text")->isChecked());
    EXPECT_EQ(actionTitled(viewMenu(), "Info")->shortcut(), QKeySequence(QStringLiteral("Ctrl+7")));
    close(viewMenu());

    router_.pop({}, false);
    detail.reset();
    Preferences::shared().set(true, Preferences::overviewTable());
    Preferences::shared().set(true, Preferences::showList());
    open(viewMenu());
    shown = shownTitles(viewMenu());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 6), overviewSectionTitles);
    EXPECT_EQ(actionTitled(viewMenu(), "Characters"), nullptr);
    EXPECT_TRUE(actionTitled(viewMenu(), "as List")->isChecked());
    EXPECT_FALSE(actionTitled(viewMenu(), "as Column")->isChecked());
    EXPECT_FALSE(actionTitled(viewMenu(), "as Grid")->isChecked());
    close(viewMenu());

    // The Preview submenu comes from the chooser, which marks the preview's content.
    QMenu& preview = submenuOf(viewMenu(), "Preview");
    open(preview);
    EXPECT_EQ(shownTitles(preview), (std::vector<std::string>{"Adjust Preview…", "-", "Pangram"}));
    EXPECT_EQ(actionTitled(preview, "Adjust Preview…")->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    EXPECT_TRUE(chooser.current.has_value());
    // A sample is the chooser's to perform: enabled whatever the responders
    // answer, marked as it says, and handed back by its number.
    QAction* sample = actionTitled(preview, "Pangram");
    EXPECT_TRUE(sample->isEnabled());
    EXPECT_TRUE(sample->isChecked());
    sample->trigger();
    EXPECT_EQ(chooser.performed, std::vector<int>{1});
    open(preview);
    EXPECT_EQ(preview.actions().size(), 3);
    // The menu made anew answers once per choice, not once per opening.
    actionTitled(preview, "Pangram")->trigger();
    EXPECT_EQ(chooser.performed, (std::vector<int>{1, 1}));
}

TEST_F(MainViewMenuTest, CheckMarksFollowTheSettingsWhileClosed)
{
    QMenu& sort = submenuOf(viewMenu(), "Sort by");
    Ordering{Ordering::Key::family, true}.save();
    EXPECT_TRUE(actionTitled(sort, "Family")->isChecked());
    EXPECT_FALSE(actionTitled(sort, "Name")->isChecked());
    Ordering{Ordering::Key::family, false}.save();
    EXPECT_TRUE(actionTitled(sort, "Family")->isChecked());

    Preferences::shared().set(false, Preferences::collapseFamilies());
    EXPECT_FALSE(actionTitled(viewMenu(), "Group by Family")->isChecked());
    Preferences::shared().set(true, Preferences::collapseFamilies());
    EXPECT_TRUE(actionTitled(viewMenu(), "Group by Family")->isChecked());

    themes_->set(ThemeManager::ThemeSetting::persistent(DisplayTheme::Style::night));
    EXPECT_TRUE(actionTitled(viewMenu(), "Night Mode")->isChecked());
    themes_->set(ThemeManager::ThemeSetting::persistent(DisplayTheme::Style::systemLight));
    EXPECT_FALSE(actionTitled(viewMenu(), "Night Mode")->isChecked());

    // With the window closed there is no preview in front: the display
    // options keep their marks when the menu opens.
    tools_->tools().setOptions(DisplayOptions{DisplayOptions::autoSize});
    open(viewMenu());
    close(viewMenu());
    ASSERT_TRUE(actionTitled(viewMenu(), "Auto Size")->isChecked());
    window_.hide();
    tools_->tools().setOptions(DisplayOptions{DisplayOptions::metrics});
    open(viewMenu());
    EXPECT_TRUE(actionTitled(viewMenu(), "Auto Size")->isChecked());
    EXPECT_FALSE(actionTitled(viewMenu(), "Metrics")->isChecked());
    close(viewMenu());
}

TEST_F(MainViewMenuTest, ItemsActOnTheToolbarsSettings)
{
    ToolsController& tools = tools_->tools();
    tools.setOptions(DisplayOptions(256));
    open(viewMenu());
    EXPECT_TRUE(actionTitled(viewMenu(), "Auto Size")->isChecked());
    EXPECT_FALSE(actionTitled(viewMenu(), "Metrics")->isChecked());
    actionTitled(viewMenu(), "Metrics")->trigger();
    close(viewMenu());
    EXPECT_EQ(tools.displayConfig().options.rawValue, 256 | 4);
    EXPECT_EQ(Preferences::shared().integer(Preferences::displayOptions()), 256 | 4);
    open(viewMenu());
    EXPECT_TRUE(actionTitled(viewMenu(), "Metrics")->isChecked());
    close(viewMenu());

    QMenu& alignment = submenuOf(viewMenu(), "Alignment");
    actionTitled(alignment, "Right")->trigger();
    EXPECT_EQ(tools.displayConfig().alignment, DisplayConfig::Alignment::right);
    open(viewMenu());
    EXPECT_TRUE(actionTitled(alignment, "Right")->isChecked());
    EXPECT_FALSE(actionTitled(alignment, "Center")->isChecked());
    close(viewMenu());

    QMenu& sort = submenuOf(viewMenu(), "Sort by");
    actionTitled(sort, "Imported")->trigger();
    EXPECT_EQ(Ordering::saved(), (Ordering{Ordering::Key::imported, false}));
    actionTitled(sort, "Imported")->trigger();
    EXPECT_EQ(Ordering::saved(), (Ordering{Ordering::Key::imported, true}));
    EXPECT_TRUE(actionTitled(sort, "Imported")->isChecked());

    actionTitled(viewMenu(), "as List")->trigger();
    EXPECT_EQ(Overview::display(Preferences::shared()), Overview::Display::list);
    // Over a detail screen the overview's layout items find no one to answer.
    router_.push(std::make_shared<MenuRoute>("detail"));
    open(viewMenu());
    EXPECT_FALSE(actionTitled(viewMenu(), "as Grid")->isEnabled());
    EXPECT_TRUE(actionTitled(viewMenu(), "Night Mode")->isEnabled());
    close(viewMenu());
    EXPECT_TRUE(actionTitled(viewMenu(), "as Grid")->isEnabled()) << "closed menus keep shortcuts live";
}

TEST_F(MainViewMenuTest, AlternatesShowWhileAltIsHeldAndTheirShortcutsAlwaysWork)
{
    QMenu& view = viewMenu();
    open(view);
    EXPECT_FALSE(actionTitled(view, "Increase Tracking")->isVisible());
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(&view, &altDown);
    std::vector<std::string> shown = shownTitles(view);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Increase Tracking"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Increase Font Size"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Reset Colors"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Show Colors"), shown.end());
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &altUp);
    EXPECT_TRUE(actionTitled(view, "Increase Font Size")->isVisible());
    close(view);

    // Increase Tracking answers Alt++ and its twin Alt+= with the menu closed.
    std::vector<QString> keys;
    for (QShortcut* shortcut : window_.findChildren<QShortcut*>())
        keys.push_back(shortcut->key().toString(QKeySequence::PortableText));
    for (const char* key : {"Alt++", "Alt+=", "Alt+-", "Ctrl+Alt+Shift+C"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), QString::fromLatin1(key)), keys.end()) << key;
    const double before = tools_->tools().displayConfig().tracking;
    for (QShortcut* shortcut : window_.findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(QStringLiteral("Alt+=")))
            emit shortcut->activated();
    EXPECT_GT(tools_->tools().displayConfig().tracking, before);
}

TEST_F(MainViewMenuTest, ShowColorsTogglesTheColourPanelAndResetClearsTheColours)
{
    auto* panel = window_.findChild<PreviewColorPanel*>();
    ASSERT_NE(panel, nullptr);
    QAction* show = actionTitled(viewMenu(), "Show Colors");
    show->trigger();
    EXPECT_TRUE(panel->isVisible());
    // From the menu, a second choice closes the open panel.
    show->trigger();
    EXPECT_FALSE(panel->isVisible());
    // Other windows that answer the View menu open the same chooser.
    menus_->showPreviewColors(ActionSender{{}, ItemState::off, true, false});
    EXPECT_TRUE(panel->isVisible());
    show->trigger();
    EXPECT_FALSE(panel->isVisible());

    themes_->store(SRGBColor{1, 0, 0, 1}, Preferences::displayForeground());
    themes_->apply();
    ASSERT_TRUE(themes_->theme().foreground);
    // The alternate's shortcut works with the menu closed.
    for (QShortcut* shortcut : window_.findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(QStringLiteral("Ctrl+Alt+Shift+C")))
            emit shortcut->activated();
    EXPECT_FALSE(themes_->theme().foreground);
}

TEST_F(MainViewMenuTest, TypographyStatesAndFeatureItems)
{
    ToolsController& tools = tools_->tools();
    DisplayFeatures features;
    features.enabledFeatures = {DisplayFeature::ot(OTFeature::liga), DisplayFeature::ot(OTFeature::kern)};
    tools.setFeatures(features);
    open(typographyMenu());
    for (QAction* group : typographyMenu().actions()) {
        if (!group->menu() || readTitle(*group) == QStringLiteral("Language"))
            continue;
        const bool mixed = group->text() == QStringLiteral("Ligatures") || group->text() == QStringLiteral("Spacing");
        EXPECT_EQ(viewactions::stateOf(*group), mixed ? ItemState::mixed : ItemState::off)
            << group->text().toStdString();
        EXPECT_EQ(group->icon().isNull(), !mixed) << group->text().toStdString();
    }
    QMenu& capitals = submenuOf(typographyMenu(), "Capitals");
    QAction* smallCaps = nullptr;
    for (QAction* item : capitals.actions())
        if (item->toolTip() == QStringLiteral("smcp"))
            smallCaps = item;
    ASSERT_NE(smallCaps, nullptr);
    EXPECT_FALSE(smallCaps->isChecked());
    smallCaps->trigger();
    close(typographyMenu());
    EXPECT_EQ(tools.displayConfig().features.enabledFeatures.count(DisplayFeature::ot(OTFeature::smcp)), 1u);
    open(typographyMenu());
    EXPECT_TRUE(smallCaps->isChecked());
    EXPECT_EQ(viewactions::stateOf(*actionTitled(typographyMenu(), "Capitals")), ItemState::mixed);
    actionTitled(typographyMenu(), "Reset to Defaults")->trigger();
    close(typographyMenu());
    EXPECT_EQ(tools.displayConfig().features, DisplayFeatures::standard());
}

// Several hundred language systems: the open submenu keeps to one column no
// wider than a menu and no taller than the screen, and scrolls to its last
// item instead of spreading over columns as wide as the screen.
TEST_F(MainViewMenuTest, TheLanguageSubmenuScrollsInOneColumnOnTheScreen)
{
    QMenu& languages = submenuOf(typographyMenu(), "Language");
    ASSERT_GT(languages.actions().size(), 300);
    const QRect screen = window_.screen()->availableGeometry();
    languages.popup(screen.topLeft());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&languages));
    EXPECT_LE(languages.height(), screen.height());
    EXPECT_LT(languages.width(), screen.width() / 2);
    // One column: every item starts at the same x.
    const int left = languages.actionGeometry(languages.actions().front()).left();
    for (QAction* item : languages.actions())
        ASSERT_EQ(languages.actionGeometry(item).left(), left) << item->text().toStdString();
    glyphora::testing::saveShot(languages, QStringLiteral("typography-language-menu"));
    QTest::keyClick(&languages, Qt::Key_End);
    EXPECT_EQ(languages.activeAction(), languages.actions().back());
    languages.close();
}

TEST_F(MainViewMenuTest, PrintingTheTopScreenToPdf)
{
    // The print dialog asks the print server for its printers: a server
    // socket that does not exist answers at once that there are none.
    QTemporaryDir cups;
    qputenv("CUPS_SERVER", cups.filePath(QStringLiteral("no-server.sock")).toLocal8Bit());
    glyphora::testing::LogCapture log;
    int opened = 0;
    auto openAndAccept = [&opened](QPrintDialog& dialog, std::function<void()> accepted) {
        ++opened;
        QPrinter* printer = dialog.printer();
        const QMarginsF margins = printer->pageLayout().margins(QPageLayout::Point);
        EXPECT_EQ(margins, QMarginsF(20, 20, 20, 20));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dialog.property("pdfPath").toString());
        accepted();
        dialog.deleteLater();
    };
    ContentResponderChain chain = actionRouter_->contentChain();
    EXPECT_FALSE(isActionEnabled(chain, ViewAction::print));
    contentprinting::print(router_, &window_, openAndAccept);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(log.linesStartingWith("Not printable").size(), 1u);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    router_.push(std::make_shared<PrintingRoute>());
    EXPECT_TRUE(isActionEnabled(actionRouter_->contentChain(), ViewAction::print));
    contentprinting::print(router_, &window_, [&](QPrintDialog& dialog, std::function<void()> accepted) {
        dialog.setProperty("pdfPath", path);
        openAndAccept(dialog, std::move(accepted));
    });
    EXPECT_EQ(opened, 1);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 500);
}

} // namespace
