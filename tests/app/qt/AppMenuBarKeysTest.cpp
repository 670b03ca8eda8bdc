// The menu bar with the keyboard alone. F10 opens its first menu, and so does
// Alt pressed and released with nothing between; Alt with a menu's
// underlined letter opens that menu. Every menu of the bar has a letter of
// its own, and so has every item of its menus and submenus within its menu,
// over the fonts as over a font's detail, unless all the letters of its
// title are taken there; no letter of the bar is the key of anything else of
// the window, over the fonts as over a font's characters or features, where
// the detail adds keys of its own.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "SweepStates.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace glyphora {
namespace {

using testing::SweepState;

// The underlined letter of a title, lower case; none without one ("&&" is an ampersand).
QChar letterOf(const QString& text)
{
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text.at(at) != QLatin1Char('&'))
            continue;
        if (text.at(at + 1) == QLatin1Char('&')) {
            ++at;
            continue;
        }
        return text.at(at + 1).toLower();
    }
    return {};
}

std::string plain(const QAction& item) { return testing::plainTitle(item.text()).toStdString(); }

void closeMenus()
{
    for (int round = 0; round < 5; ++round) {
        bool closed = false;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) {
                menu->close();
                closed = true;
            }
        QCoreApplication::processEvents();
        if (!closed)
            return;
    }
}

// The menu on screen now, without waiting for one.
QMenu* openMenu()
{
    QMenu* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            shown = menu;
    return shown;
}

QWidget& focused(QWidget& window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? *focus : window;
}

// Checks that the items of the open menu (and of its submenus, opened from
// it with Right as a user does) each have a letter, none twice in one menu:
// an item goes without only when every letter of its title is another
// item's there.
int expectLetters(QMenu& menu, const std::string& path, int depth = 0)
{
    int checked = 1;
    std::map<QChar, std::string> taken;
    std::vector<QAction*> without;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        const QChar letter = letterOf(item->text());
        if (letter.isNull()) {
            without.push_back(item);
            continue;
        }
        const auto [at, fresh] = taken.emplace(letter, plain(*item));
        EXPECT_TRUE(fresh) << path << ": " << plain(*item) << " and " << at->second << " share the letter "
                           << QString(letter).toStdString();
    }
    for (QAction* item : without) {
        bool free = false;
        for (const QChar c : testing::plainTitle(item->text()))
            free = free || (c.isLetterOrNumber() && !taken.count(c.toLower()));
        EXPECT_FALSE(free) << path << " > " << plain(*item) << " has no underlined letter";
    }
    if (depth >= 2)
        return checked;
    for (QAction* item : menu.actions()) {
        QMenu* submenu = item->menu();
        if (!submenu || !item->isVisible() || !item->isEnabled())
            continue;
        menu.setActiveAction(item);
        QTest::keyClick(&menu, Qt::Key_Right);
        if (!testing::processEventsUntil([&] { return submenu->isVisible(); }, 3000)) {
            ADD_FAILURE() << path << " > " << plain(*item) << " did not open";
            continue;
        }
        checked += expectLetters(*submenu, path + " > " + plain(*item), depth + 1);
        QTest::keyClick(submenu, Qt::Key_Left);
        testing::processEventsUntil([&] { return !submenu->isVisible(); }, 3000);
    }
    return checked;
}

// Opens each menu of the bar as F10 and the arrows do and checks its letters.
void expectLettersInEveryMenu(QMenuBar& bar)
{
    int checked = 0;
    for (QAction* top : bar.actions()) {
        if (!top->menu() || !top->isVisible())
            continue;
        bar.setActiveAction(top);
        ASSERT_TRUE(testing::processEventsUntil([&] { return top->menu()->isVisible(); }, 3000)) << plain(*top);
        checked += expectLetters(*top->menu(), plain(*top));
        closeMenus();
        bar.setActiveAction(nullptr);
    }
    // The menus and the submenus of the program's commands and of the data.
    EXPECT_GE(checked, 25);
}

// Every key of the window and of its menus, with what it belongs to.
std::multimap<QKeySequence, std::string> windowKeys(QMainWindow& window)
{
    std::multimap<QKeySequence, std::string> keys;
    const auto add = [&](const QAction& action, const std::string& what) {
        for (const QKeySequence& key : action.shortcuts())
            keys.emplace(key, what);
    };
    std::vector<QMenu*> menus;
    for (QAction* top : window.menuBar()->actions())
        if (top->menu())
            menus.push_back(top->menu());
    for (std::size_t at = 0; at < menus.size(); ++at) {
        emit menus[at]->aboutToShow();
        for (QAction* item : menus[at]->actions()) {
            add(*item, "menu item " + plain(*item));
            if (item->menu())
                menus.push_back(item->menu());
        }
    }
    for (QAction* action : window.findChildren<QAction*>())
        add(*action, "action " + plain(*action) + " of " + action->parent()->metaObject()->className());
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        for (const QKeySequence& key : shortcut->keys())
            keys.emplace(key, std::string("shortcut of ") + shortcut->parent()->metaObject()->className());
    return keys;
}

class AppMenuBarKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        world_ = std::make_unique<AppLibraryWorld>();
        activate();
        ASSERT_TRUE(testing::processEventsUntil([&] { return w().log.count("Synchronizing done") > 0; }));
    }
    void TearDown() override
    {
        closeMenus();
        world_.reset();
    }
    void activate()
    {
        window().activateWindow();
        QApplication::setActiveWindow(&window());
        testing::processEventsUntil([&] { return QApplication::activeWindow() == &window(); }, 3000);
    }
    AppLibraryWorld& w() { return *world_; }
    MainWindow& window() { return w().window(); }
    QMenuBar& bar() { return *window().menuBar(); }
    QMenu* firstMenu()
    {
        for (QAction* top : bar().actions())
            if (top->menu() && top->isVisible())
                return top->menu();
        return nullptr;
    }

private:
    std::unique_ptr<AppLibraryWorld> world_;
};

} // namespace

TEST_F(AppMenuBarKeys, F10AndAltAloneOpenTheFirstMenuItsFirstItemChosen)
{
    QMenu* first = firstMenu();
    ASSERT_TRUE(first);
    // F10 opens the first menu, its first item chosen.
    activate();
    QTest::keyClick(&focused(window()), Qt::Key_F10);
    ASSERT_TRUE(testing::processEventsUntil([&] { return openMenu() != nullptr; }, 3000)) << "F10 opened nothing";
    EXPECT_EQ(openMenu(), first);
    ASSERT_TRUE(first->activeAction()) << "F10: no item is chosen";
    EXPECT_FALSE(first->activeAction()->isSeparator());
    closeMenus();
    bar().setActiveAction(nullptr);

    // So does Alt pressed and released alone.
    activate();
    QTest::keyPress(&focused(window()), Qt::Key_Alt);
    QTest::keyRelease(&focused(window()), Qt::Key_Alt);
    ASSERT_TRUE(testing::processEventsUntil([&] { return openMenu() != nullptr; }, 3000)) << "Alt opened nothing";
    EXPECT_EQ(openMenu(), first);
    ASSERT_TRUE(first->activeAction()) << "Alt: no item is chosen";
    closeMenus();
    bar().setActiveAction(nullptr);

    // Alt that went with another key opens nothing.
    activate();
    QWidget& target = focused(window());
    QTest::keyPress(&target, Qt::Key_Alt);
    QTest::keyClick(&target, Qt::Key_Z, Qt::AltModifier);
    QTest::keyRelease(&target, Qt::Key_Alt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(openMenu()) << "Alt+Z then Alt's release opened a menu";
    EXPECT_FALSE(bar().activeAction()) << "Alt+Z then Alt's release went to the bar";
}

TEST_F(AppMenuBarKeys, AltAndEachMenusLetterOpensThatMenu)
{
    std::set<QChar> letters;
    for (QAction* top : bar().actions()) {
        if (!top->menu() || !top->isVisible())
            continue;
        const QChar letter = letterOf(top->text());
        ASSERT_FALSE(letter.isNull()) << plain(*top) << " has no underlined letter";
        EXPECT_TRUE(letters.insert(letter).second) << plain(*top) << " shares its letter";
        activate();
        QTest::keyClick(&focused(window()), Qt::Key(QKeySequence(QString(letter.toUpper()))[0].key()),
                        Qt::AltModifier);
        ASSERT_TRUE(testing::processEventsUntil([&] { return openMenu() != nullptr; }, 3000))
            << "Alt+" << QString(letter).toStdString() << " opened nothing";
        EXPECT_EQ(openMenu(), top->menu()) << "Alt+" << QString(letter).toStdString();
        closeMenus();
        bar().setActiveAction(nullptr);
    }
    EXPECT_GE(letters.size(), 6u);
}

TEST_F(AppMenuBarKeys, EveryItemHasALetterOfItsOwnOverTheFonts)
{
    expectLettersInEveryMenu(bar());
}

TEST(AppMenuBarLetters, EveryItemHasALetterOfItsOwnOverADetail)
{
    const SweepState state{SweepState::Kind::detail, DetailTab::characters};
    auto world = testing::makeSweepWorld(state);
    ASSERT_TRUE(testing::enterSweepState(*world, state));
    QApplication::setActiveWindow(&world->window());
    expectLettersInEveryMenu(*world->window().menuBar());
}

TEST(AppMenuBarLetters, NoOtherKeyOfTheWindowTakesAMenusLetter)
{
    // Over the fonts, and over a font's characters and features, whose
    // tabs bring keys of their own.
    const SweepState states[] = {{SweepState::Kind::oneFont},
                                 {SweepState::Kind::detail, DetailTab::characters},
                                 {SweepState::Kind::detail, DetailTab::features}};
    for (const SweepState& state : states) {
        auto world = testing::makeSweepWorld(state);
        ASSERT_TRUE(testing::enterSweepState(*world, state)) << testing::sweepStateName(state);
        MainWindow& window = world->window();
        const auto keys = windowKeys(window);
        for (QAction* top : window.menuBar()->actions()) {
            if (!top->menu())
                continue;
            const QKeySequence letter = QKeySequence::mnemonic(top->text());
            ASSERT_FALSE(letter.isEmpty()) << plain(*top);
            const auto [from, to] = keys.equal_range(letter);
            for (auto at = from; at != to; ++at)
                ADD_FAILURE() << testing::sweepStateName(state) << ": " << letter.toString().toStdString()
                              << " opens " << plain(*top) << " and is the key of " << at->second;
        }
    }
}

} // namespace glyphora
