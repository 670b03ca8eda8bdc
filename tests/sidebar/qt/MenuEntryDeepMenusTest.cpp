// Deep tag menus: every submenu of a tag tree is filled when it first shows,
// and must then hold the same rows, states and commands as if it had been
// made up front.

#include "fileops/TagMenu.h"
#include "library/Tag.h"
#include "library/TagTree.h"
#include "ui/menus/qt/MenuEntryRenderer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

std::vector<QString> deepMenuVisibleTitles(const QMenu& menu)
{
    std::vector<QString> titles;
    for (const QAction* action : menu.actions())
        if (action->isVisible())
            titles.push_back(action->isSeparator() ? QStringLiteral("---") : action->text());
    return titles;
}

QAction* deepMenuAction(const QMenu& menu, const QString& title, bool visible = true)
{
    for (QAction* action : menu.actions())
        if (action->text() == title && action->isVisible() == visible)
            return action;
    return nullptr;
}

// Opens a submenu the way a pointer does, so that it fills, and closes it.
void deepMenuOpen(QMenu& menu)
{
    menu.popup(QPoint(30, 30));
    QApplication::processEvents();
    menu.hide();
    QApplication::processEvents();
}

class DeepTagMenu : public ::testing::Test {
protected:
    // Clients > Acme > Invoices, and Work: three levels under Clients.
    void SetUp() override
    {
        auto root = std::make_shared<TagTree>(TagTree::Group{"_root", "", std::nullopt});
        auto clients = std::make_shared<TagTree>(Tag::custom("Clients"));
        auto acme = std::make_shared<TagTree>(Tag::custom("Clients/Acme"));
        acme->setChildren({std::make_shared<TagTree>(Tag::custom("Clients/Acme/Invoices"))});
        clients->setChildren({acme, std::make_shared<TagTree>(Tag::custom("Clients/Globex"))});
        root->setChildren({clients, std::make_shared<TagTree>(Tag::custom("Work"))});
        const TagMenu tags({});
        const auto names = TagMenu::commonTagNames({{"Clients/Acme/Invoices"}, {"Clients/Acme/Invoices", "Work"}});
        entries = tags.addItems(*root, fonts, names);
        addMenuEntries(menu, entries, [this](const MenuEntry& entry) { chosen.push_back(entry); });
    }

    const std::vector<std::string> fonts{"font-a", "font-b"};
    MenuEntries entries;
    QMenu menu;
    std::vector<MenuEntry> chosen;
};

TEST_F(DeepTagMenu, EachLevelShowsItsRowsOnceWhenOpened)
{
    QAction* clients = deepMenuAction(menu, QStringLiteral("Clients"));
    ASSERT_TRUE(clients && clients->menu());
    QMenu& second = *clients->menu();
    EXPECT_TRUE(second.actions().isEmpty());
    deepMenuOpen(second);
    EXPECT_EQ(deepMenuVisibleTitles(second), (std::vector<QString>{"Acme", "Globex"}));

    QAction* acme = deepMenuAction(second, QStringLiteral("Acme"));
    ASSERT_TRUE(acme && acme->menu());
    QMenu& third = *acme->menu();
    deepMenuOpen(third);
    EXPECT_EQ(deepMenuVisibleTitles(third), (std::vector<QString>{"Invoices"}));
    // Opening again adds nothing.
    const auto rows = third.actions().size();
    deepMenuOpen(third);
    EXPECT_EQ(third.actions().size(), rows);
    EXPECT_TRUE(deepMenuAction(third, QStringLiteral("Invoices"))->isChecked());
}

TEST_F(DeepTagMenu, AlternateRowsOpenTheSameRowsAndChooseTheRightTags)
{
    // The pin row stands in for Clients while Alt is held; it opens the
    // same rows in a menu of its own.
    QAction* pinClients = nullptr;
    for (QAction* action : menu.actions())
        if (action->menu() && !action->isVisible() && action->text().startsWith(QStringLiteral("Pin")))
            pinClients = action;
    ASSERT_TRUE(pinClients);
    QMenu& pinned = *pinClients->menu();
    deepMenuOpen(pinned);
    EXPECT_EQ(deepMenuVisibleTitles(pinned), (std::vector<QString>{"Acme", "Globex"}));
    // Alternates stay hidden until their keys are held.
    EXPECT_EQ(pinned.actions().size(), 4);

    QAction* globex = deepMenuAction(pinned, QStringLiteral("Globex"));
    ASSERT_TRUE(globex);
    globex->trigger();
    QMenu& acme = *deepMenuAction(pinned, QStringLiteral("Acme"))->menu();
    deepMenuOpen(acme);
    QAction* invoices = deepMenuAction(acme, QStringLiteral("Invoices"));
    ASSERT_TRUE(invoices);
    invoices->trigger();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].action, "onAttachTag:");
    EXPECT_EQ(std::get<TagTarget>(chosen[0].payload), (TagTarget{Tag::custom("Clients/Globex"), fonts}));
    EXPECT_EQ(chosen[1].action, "onDetachTag:");
    EXPECT_EQ(std::get<TagTarget>(chosen[1].payload), (TagTarget{Tag::custom("Clients/Acme/Invoices"), fonts}));
}

TEST_F(DeepTagMenu, HeldModifiersShowInAMenuFilledLate)
{
    QMenu& second = *deepMenuAction(menu, QStringLiteral("Clients"))->menu();
    deepMenuOpen(second);
    QMenu& third = *deepMenuAction(second, QStringLiteral("Acme"))->menu();
    deepMenuOpen(third);
    showAlternates(menu, Qt::AltModifier);
    EXPECT_EQ(deepMenuVisibleTitles(third), (std::vector<QString>{"Pin Invoices"}));
    showAlternates(menu, Qt::NoModifier);
    EXPECT_EQ(deepMenuVisibleTitles(third), (std::vector<QString>{"Invoices"}));
}

} // namespace
