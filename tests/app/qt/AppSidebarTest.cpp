// The sidebar in the program's main window over a library: its rows come
// from the stored tags and sources, a click shows the row's fonts in the
// overview, Alt-click their inverse, and a new tag appears without a restart.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "app/AppCoordinator.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/SidebarDelegate.h"
#include "sidebar/qt/SidebarModel.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "ui/qt/ContainerCountButton.h"
#include "ui/qt/QtConversions.h"
#include "window/qt/MainWindow.h"
#include "window/qt/TitlebarManager.h"

#include <QLabel>

#include <set>

#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

struct AppSidebarWorld {
    testing::LogCapture log;
    testing::TemporaryLibrary library;
    std::shared_ptr<DesktopCoordinatorFactory> factory = std::make_shared<DesktopCoordinatorFactory>();
    std::shared_ptr<AppCoordinator> coordinator;

    AppSidebarWorld()
    {
        AppCoordinator::Environment environment;
        environment.factory = factory;
        const std::filesystem::path file = library.configuration().file;
        environment.openStore = [file] { return PersistentStore(std::nullopt, file).create(); };
        coordinator = AppCoordinator::make(std::move(environment));
        coordinator->start();
        coordinator->showMainWindow();
        window().resize(880, 600);
        outline().setActiveWindowCheck([] { return true; });
    }
    ~AppSidebarWorld()
    {
        testing::processEventsUntil([&] { return log.count("Synchronizing done") > 0; });
        window().close();
        coordinator.reset();
    }

    MainWindow& window() const { return *factory->mainWindow()->widget(); }
    SidebarOutlineView& outline() const { return factory->sidebarPane()->outline(); }
    std::vector<Tag> shownTags() const { return coordinator->overviewCoordinator()->overview->source().tags; }

    // The row showing the tag; -1 when none does.
    int row(const Tag& tag) const
    {
        for (int row = 0; row < outline().numberOfRows(); ++row) {
            const auto node = outline().sidebarModel()->node(outline().indexForRow(row));
            if (node && node->tag() && *node->tag() == tag)
                return row;
        }
        return -1;
    }

    void click(const Tag& tag, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = outline().cellRect(outline().indexForRow(row(tag)));
        QTest::mouseClick(outline().viewport(), Qt::LeftButton, modifiers, QPoint(cell.left() + 30, cell.center().y()));
    }
};

} // namespace

TEST(AppSidebar, ClicksShowTheirSourcesInTheOverview)
{
    AppSidebarWorld w;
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
    // The selected row shows its live font count.
    const auto counts = w.factory->sidebarPane()->controller().countButtons();
    ASSERT_EQ(counts.size(), 1u);
    const QString expected = QString::number(w.library.storage()->makeContainer(Tag::manual())->count());
    EXPECT_TRUE(testing::processEventsUntil([&] { return counts.front()->text() == expected; }, 3000));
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
    AppSidebarWorld w;
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::manual()) >= 0; }));
    EXPECT_EQ(w.row(Tag::custom("Headlines")), -1);
    w.coordinator->tagStorage()->create(Tag::custom("Headlines"));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::custom("Headlines")) >= 0; }));
}

} // namespace glyphora
