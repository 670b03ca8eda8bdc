// The main window over a library of a few thousand tags: the sidebar lists
// them all, and its menus make the tags' rows when they open, a level of many
// tags in slices of TagMenu::rowsPerSubmenu, the rows of a tag's sub-tags
// only when its submenu opens. (The 100,000 tags of the figures are in
// bench/bench_tag_library.)

#include "AppLibraryWorld.h"
#include "fileops/TagMenu.h"
#include "library/TagStorage.h"
#include "sidebar/qt/SidebarController.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagRepo.h"
#include "ui/menus/qt/MenuEntryRenderer.h"
#include "ui/base/qt/QtConversions.h"
#include "window/MainMenuLayout.h"
#include "window/qt/MainMenu.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <cstdio>

namespace glyphora {

namespace {

constexpr int flatTags = 3'000;

std::string setName(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "Set %04d", n);
    return name;
}

// The library's tags: 3,000 at the top and one tag with two levels below it.
void makeTags()
{
    std::vector<SanitizedTag> values;
    for (int n = 0; n < flatTags; ++n)
        values.push_back(*SanitizedTag::fromText(setName(n)));
    values.push_back(*SanitizedTag::fromText("Clients/Acme/Q4"));
    TagRepo().create(values);
}

// The visible rows of the menu with the command, by title.
QAction* row(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->isVisible() && action->text() == title)
            return action;
    return nullptr;
}

int rowsWithSubmenus(const QMenu& menu)
{
    int count = 0;
    for (const QAction* action : menu.actions())
        count += action->menu() && action->isVisible() ? 1 : 0;
    return count;
}

} // namespace

TEST(AppManyTags, TheSidebarAndItsMenusMakeTheTagsRowsWhenTheyOpen)
{
    AppLibraryWorld w(testing::TemporaryLibrary::defaultFonts(), nullptr, makeTags);
    SidebarController& sidebar = w.factory->sidebarPane()->controller();
    const auto rowOf = [&](const Tag& tag) { return sidebar.row(tag).value_or(-1); };
    ASSERT_TRUE(testing::processEventsUntil([&] { return rowOf(Tag::custom(setName(flatTags - 1))) >= 0; }));
    EXPECT_GE(rowOf(Tag::custom("Clients/Acme/Q4")), 0);

    QAction* item = w.factory->mainWindow()->menu().itemWithTag(MenuTags::viewMenu, MenuTags::viewSource);
    ASSERT_TRUE(item && item->menu());
    QMenu& source = *item->menu();
    // Closed, the submenu keeps only the rows whose keys work: no tag.
    EXPECT_FALSE(row(source, QStringLiteral("Clients")));
    EXPECT_EQ(rowsWithSubmenus(source), 0);

    emit source.aboutToShow();
    // Over 3,000 tags at one level: slices of 500, each made when it opens.
    const QString firstSlice = QStringLiteral("Clients \u2013 Set 0498");
    QAction* slice = row(source, firstSlice);
    ASSERT_TRUE(slice && slice->menu());
    QStringList slices;
    for (const QAction* action : source.actions())
        if (action->menu() && action->isVisible())
            slices << action->text();
    EXPECT_EQ(slices.size(), 7) << slices.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(slices.contains(QStringLiteral("Set 2499 \u2013 Set 2998")));
    // The last holds the last set and the style classification after it.
    EXPECT_TRUE(slices.last().startsWith(QStringLiteral("Set 2999 \u2013 "))) << slices.last().toStdString();
    EXPECT_TRUE(slice->menu()->actions().isEmpty());
    emit slice->menu()->aboutToShow();
    EXPECT_EQ(slice->menu()->actions().size(), 2 * int(TagMenu::rowsPerSubmenu)); // each with its inverse
    QAction* chosen = row(*slice->menu(), QStringLiteral("Set 0042"));
    ASSERT_TRUE(chosen);
    chosen->trigger();
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::custom("Set 0042")});

    // A tag's sub-tags come when its submenu opens, a level at a time.
    QAction* clients = row(*slice->menu(), QStringLiteral("Clients"));
    ASSERT_TRUE(clients && clients->menu());
    EXPECT_TRUE(clients->menu()->actions().isEmpty());
    emit clients->menu()->aboutToShow();
    QAction* acme = row(*clients->menu(), QStringLiteral("Acme"));
    ASSERT_TRUE(acme && acme->menu());
    emit acme->menu()->aboutToShow();
    QAction* q4 = row(*acme->menu(), QStringLiteral("Q4"));
    ASSERT_TRUE(q4);
    q4->trigger();
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::custom("Clients/Acme/Q4")});

    // Closed again, the tags' rows go.
    emit source.aboutToHide();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !row(source, firstSlice); }));
    EXPECT_EQ(rowsWithSubmenus(source), 0);
    EXPECT_TRUE(row(source, toQString(Tag::quickCollection().displayName())));

    // A tag row's context menu.
    const int tagRow = rowOf(Tag::custom(setName(7)));
    ASSERT_GE(tagRow, 0);
    std::unique_ptr<QMenu> context(sidebar.contextMenu(tagRow, {tagRow}));
    ASSERT_TRUE(context);
    EXPECT_FALSE(context->actions().isEmpty());
}

} // namespace glyphora
