// The sidebar in the program's main window over a library: its rows come
// from the stored tags and sources, a click shows the row's fonts in the
// overview, Alt-click their inverse, and a new tag appears without a restart,
// its model consistent while the store changes its rows.

#include "AppLibraryWorld.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/SidebarDelegate.h"
#include "sidebar/qt/SidebarModel.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/base/qt/QtConversions.h"
#include "window/qt/TitlebarManager.h"

#include <QAbstractItemModelTester>
#include <QLabel>

#include <set>

#include <gtest/gtest.h>

namespace glyphora {

TEST(AppSidebar, ClicksShowTheirSourcesInTheOverview)
{
    AppLibraryWorld w;
    ASSERT_TRUE(w.factory->sidebarPane());
    EXPECT_TRUE(w.factory->mainWindow()->sidebarPane().isAncestorOf(&w.outline()));
    // The fixture fonts were imported one by one: their source is listed.
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::manual()) >= 0; }));
    EXPECT_GE(w.row(Tag::all()), 0);
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::all()});
    EXPECT_TRUE(w.outline().selectedRowNumbers().count(w.row(Tag::all())));

    w.click(Tag::manual());
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::manual()});
    EXPECT_EQ(w.outline().selectedRowNumbers(), std::set<int>{w.row(Tag::manual())});
    // The title strip names the source now shown.
    const QString title = toQString(w.coordinator->overviewCoordinator()->overview->title());
    EXPECT_TRUE(testing::processEventsUntil(
        [&] {
            const QString shown = w.factory->mainWindow()->titlebar().titleLabel().text();
            return !shown.isEmpty() && title.endsWith(shown);
        },
        3000))
        << w.factory->mainWindow()->titlebar().titleLabel().text().toStdString() << " vs " << title.toStdString();
    // The selected row shows its live font count, at the end of the row,
    // the title shortened before it; the other rows show none.
    const std::string expected = std::to_string(w.library.storage()->makeContainer(Tag::manual())->count());
    auto& delegate = w.factory->sidebarPane()->delegate();
    TagCellView* manual = delegate.existingTagCell(w.outline().indexForRow(w.row(Tag::manual())));
    ASSERT_TRUE(manual);
    EXPECT_TRUE(testing::processEventsUntil([&] { return manual->state().countText() == expected; }, 3000));
    const QRectF cell = w.outline().cellRect(w.outline().indexForRow(w.row(Tag::manual())));
    const QRectF count = manual->countRect(cell, false);
    EXPECT_TRUE(cell.contains(count));
    EXPECT_LE(manual->titleRect(cell, false).right(), count.left());
    for (TagCellView* other : delegate.tagCells()) {
        if (other != manual) {
            EXPECT_FALSE(other->state().countText().has_value());
        }
    }
    glyphora::testing::saveShot(w.window(), QStringLiteral("app-sidebar-location"));

    w.click(Tag::active(), Qt::ControlModifier);
    const auto both = w.shownTags();
    EXPECT_EQ(std::set<Tag>(both.begin(), both.end()), (std::set<Tag>{Tag::manual(), Tag::active()}));

    // Alt-clicking another row shows the fonts without its tag, on its row.
    w.click(Tag::manual());
    w.click(Tag::active(), Qt::AltModifier);
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::inverse(Tag::active())});
    TagCellView* active = w.factory->sidebarPane()->delegate().existingTagCell(w.outline().indexForRow(w.row(Tag::active())));
    ASSERT_TRUE(active);
    EXPECT_EQ(active->state().selection(), TagCellState::Selection::secondary);

    // Ctrl-clicking the last selected row away falls back to every font.
    w.click(Tag::active(), Qt::ControlModifier);
    EXPECT_EQ(w.shownTags(), std::vector<Tag>{Tag::all()});
    EXPECT_EQ(w.outline().selectedRowNumbers(), std::set<int>{w.row(Tag::all())});
}

TEST(AppSidebar, NewTagsAppearWithoutARestart)
{
    AppLibraryWorld w;
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::manual()) >= 0; }));
    // The model stays consistent while the store adds and removes its rows.
    QAbstractItemModelTester tester(w.outline().sidebarModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(w.row(Tag::custom("Headlines")), -1);
    w.coordinator->tagStorage()->create(Tag::custom("Headlines"));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Headlines")) >= 0; }));
    w.coordinator->tagStorage()->create(Tag::custom("Headlines/Display"));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Headlines/Display")) >= 0; }));
    const auto stored = w.coordinator->tagStorage()->getManagedTag(Tag::custom("Headlines"));
    ASSERT_TRUE(stored);
    w.coordinator->tagStorage()->rename(*stored, "Titles");
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Titles")) >= 0; }));
    EXPECT_EQ(w.row(Tag::custom("Headlines")), -1);
}

} // namespace glyphora

namespace glyphora {

// Each built-in source and a linked folder's row puts the source's title into
// the title strip, never its stored id ("glyphora/all", "//manual", a path).
TEST(AppSidebar, TheTitleStripNamesEachSourceByItsTitle)
{
    AppLibraryWorld w;
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::manual()) >= 0; }));
    std::vector<Tag> sources;
    for (const Tag& tag : {Tag::all(), Tag::tagged(), Tag::active(), Tag::tempActive(), Tag::inverse(Tag::user()),
                           Tag::user(), Tag::recent(), Tag::fontBook(), Tag::manual(), Tag::quickCollection()})
        if (w.row(tag) >= 0)
            sources.push_back(tag);
    ASSERT_GE(sources.size(), 3u);
    for (const Tag& tag : sources) {
        SCOPED_TRACE(tag.id());
        w.click(tag);
        ASSERT_EQ(w.shownTags(), std::vector<Tag>{tag});
        const QString expected = toQString(tag.displayName());
        EXPECT_TRUE(testing::processEventsUntil(
            [&] { return w.factory->mainWindow()->titlebar().titleLabel().text() == expected; }, 3000))
            << w.factory->mainWindow()->titlebar().titleLabel().text().toStdString();
        EXPECT_FALSE(w.factory->mainWindow()->titlebar().titleLabel().text().contains(QLatin1Char('/')));
        glyphora::testing::saveShot(w.window(), QStringLiteral("app-title-") +
                                                    toQString(tag.displayName()).replace(QLatin1Char(' '), QLatin1Char('-')));
    }
}

} // namespace glyphora
