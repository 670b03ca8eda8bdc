#include "ui/menus/qt/MenuHelpers.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/DraggingImageFactory.h"
#include "ui/menus/qt/MenuItemView.h"

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <functional>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

std::vector<std::string> actionTitles(const QMenu& menu)
{
    std::vector<std::string> titles;
    for (const QAction* action : menu.actions())
        titles.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return titles;
}

QList<QAction*> actionsNamed(QMenu& menu, std::initializer_list<const char*> titles)
{
    QList<QAction*> actions;
    for (const char* title : titles)
        actions << new QAction(QString::fromUtf8(title), &menu);
    return actions;
}

// The row widget the menu shows for an action.
QWidget* rowOf(const QMenu& menu, QAction* action)
{
    QWidget* widget = menu.childAt(menu.actionGeometry(action).center());
    while (widget && widget->parentWidget() != &menu)
        widget = widget->parentWidget();
    return widget;
}

// Runs `then` once the menu is on screen, from inside its own event loop.
void whenShown(QMenu& menu, std::function<void()> then)
{
    QTimer::singleShot(0, &menu, [&menu, then = std::move(then)] {
        if (waitUntil([&] { return menu.isVisible(); }))
            then();
    });
}

TEST(MenuHelpers, MenusMadeFromDescriptorsReadBackTheSame)
{
    MenuItems items = menus::itemGroups({
        {MenuItemDescriptor::header("Collections", "3")},
        {MenuItemDescriptor::item("Activate", "activate"), MenuItemDescriptor::item("Deactivate", "deactivate")},
    });
    items[3].enabled = false;
    items[2].secondary = "12 fonts";
    items.push_back(MenuItemDescriptor::item("Show in Files", "reveal"));
    items.back().checked = true;
    QMenu menu;
    menus::addItems(menu, items);
    EXPECT_EQ(menus::describe(menu), items);
    EXPECT_EQ(actionTitles(menu),
              (std::vector<std::string>{"Collections", "-", "Activate  12 fonts", "Deactivate", "Show in Files"}));
    EXPECT_EQ(menu.actions()[2]->data().toString(), QStringLiteral("activate"));
    EXPECT_FALSE(menu.actions()[3]->isEnabled());
    EXPECT_TRUE(menu.actions()[4]->isChecked());
}

TEST(MenuHelpers, GroupsAndInsertionsKeepTheirOrder)
{
    QMenu menu;
    menus::addItemGroups(menu, {actionsNamed(menu, {"A", "B"}), {}, actionsNamed(menu, {"C"})});
    EXPECT_EQ(actionTitles(menu), (std::vector<std::string>{"A", "B", "-", "-", "C"}));
    menus::insertItems(menu, actionsNamed(menu, {"x", "y"}), 1);
    EXPECT_EQ(actionTitles(menu), (std::vector<std::string>{"A", "x", "y", "B", "-", "-", "C"}));
    menus::insertItems(menu, actionsNamed(menu, {"z"}), 99);
    EXPECT_EQ(actionTitles(menu).back(), "z");
}

TEST(MenuHelpers, HeadersSuffixesAndIconsAreRowsOfTheirOwn)
{
    QMenu menu;
    MenuItemDescriptor withIcons = MenuItemDescriptor::item("Family", "family");
    withIcons.icons = {"emblem-favorite", "emblem-shared"};
    menus::addItems(menu, {MenuItemDescriptor::header("Tags"), MenuItemDescriptor::header("Clients", "12"),
                           [] {
                               auto item = MenuItemDescriptor::item("Activate");
                               item.secondary = "12 fonts";
                               item.smallSecondary = true;
                               return item;
                           }(),
                           withIcons});
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
    const QList<QAction*> actions = menu.actions();
    auto widgetOf = [&](int index) { return rowOf(menu, actions[index]); };
    QWidget* plainHeader = widgetOf(0);
    QWidget* badgedHeader = widgetOf(1);
    QWidget* suffixed = widgetOf(2);
    QWidget* iconed = widgetOf(3);
    ASSERT_TRUE(plainHeader && badgedHeader && suffixed && iconed);
    EXPECT_EQ(plainHeader->findChild<QLabel*>(QStringLiteral("menuBadge")), nullptr);
    EXPECT_TRUE(plainHeader->findChild<QLabel*>(QStringLiteral("menuTitle"))->font().bold());
    // The badge is the drag images' badge drawing of the count, in the
    // theme's grey Label colour (never the drags' accent).
    auto* badge = badgedHeader->findChild<QLabel*>(QStringLiteral("menuBadge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("12"));
    const QImage drawn = DraggingImageFactory().badgeImage(QStringLiteral("12"), toQColor(Theme::current().Label),
                                                           badgedHeader->devicePixelRatioF());
    EXPECT_EQ(badge->pixmap().toImage().convertToFormat(drawn.format()), drawn);
    auto* secondary = suffixed->findChild<QLabel*>(QStringLiteral("menuSecondary"));
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(secondary->text(), QStringLiteral("12 fonts"));
    EXPECT_LT(secondary->font().pointSizeF(), suffixed->findChild<QLabel*>(QStringLiteral("menuTitle"))->font().pointSizeF());
    EXPECT_EQ(iconed->findChildren<QLabel*>(QStringLiteral("menuIcon")).size(), 2);
    glyphora::testing::saveShot(menu, "menu-rows");
    menu.close();
}

TEST(MenuHelpers, ThePopUpAnswersTheChosenActionOrNone)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMenu menu;
    MenuItemDescriptor suffixed = MenuItemDescriptor::item("Activate", "activate");
    suffixed.secondary = "3 fonts";
    menus::addItems(menu, {MenuItemDescriptor::item("Copy Name", "copy"), suffixed});

    whenShown(menu, [&] { QTest::keyClick(&menu, Qt::Key_Escape); });
    EXPECT_EQ(menus::popUp(menu, nullptr, QPoint(20, 20), &window), nullptr);

    whenShown(menu, [&] {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    QAction* chosen = menus::popUp(menu, nullptr, QPoint(20, 20), &window);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->data().toString(), QStringLiteral("copy"));

    // A click on a row with a suffix chooses it too.
    whenShown(menu, [&] {
        QWidget* row = rowOf(menu, menu.actions()[1]);
        ASSERT_NE(row, nullptr);
        QTest::mouseMove(row, row->rect().center());
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
    });
    chosen = menus::popUp(menu, nullptr, QPoint(20, 20), &window);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->data().toString(), QStringLiteral("activate"));
}

TEST(MenuItemView, AClosureAnsweringFalseKeepsTheMenuOpen)
{
    QMenu menu;
    auto* view = new MenuItemView(QStringLiteral("Activates the fonts for every program until you deactivate them, "
                                                 "also after a restart."),
                                  MenuItemView::FontSize::small(), true, 2, 220);
    int runs = 0;
    bool closeMenu = false;
    view->action = [&] {
        ++runs;
        return closeMenu;
    };
    view->trailingLabel()->setText(QStringLiteral("Alt"));
    menu.addAction(view->makeAction(&menu));
    menu.popup(QPoint(50, 50));
    ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
    EXPECT_GE(view->textField()->width(), 220);
    EXPECT_TRUE(view->textField()->wordWrap());
    EXPECT_LE(view->textField()->height(), 2 * view->textField()->fontMetrics().lineSpacing());
    glyphora::testing::saveShot(menu, "menu-item-view");

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->rect().center());
    QTest::qWait(20);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(menu.isVisible());

    closeMenu = true;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !menu.isVisible(); }));
    EXPECT_EQ(runs, 2);
}

} // namespace
