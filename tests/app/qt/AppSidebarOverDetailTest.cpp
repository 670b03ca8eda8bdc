// A source chosen in the sidebar while a font's detail is open shows that
// source's list: the detail goes, however the source was chosen (a click on
// another row or on the row already selected, Return, Alt+digit, the next-tag
// key, the Quick Collection toggle). Choosing the source already shown loads
// nothing anew: the Quick Collection's toggle still goes back to the list
// shown before it. A selection made with the keys in the sidebar leaves the
// focus there.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "detail/qt/DetailController.h"
#include "navigation/Router.h"
#include "ui/controls/qt/ContainerCountButton.h"
#include "window/OverviewCoordinator.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace glyphora {
namespace {

struct SidebarOverDetailWorld : AppLibraryWorld {
    SidebarOverDetailWorld()
        : AppLibraryWorld(testing::TemporaryLibrary::defaultFonts(), nullptr, [] {
              Preferences::shared().set(Tag::all().name(), Preferences::lastSelectedTag());
          })
    {
        QApplication::setActiveWindow(&window());
        testing::processEventsUntil([&] { return QApplication::activeWindow() == &window(); }, 3000);
    }

    std::shared_ptr<Router> router() const { return coordinator->router(); }

    // Opens the first font's detail over the overview.
    bool openDetail()
    {
        const auto fonts = library.fonts();
        if (fonts.empty())
            return false;
        coordinator->overviewCoordinator()->overview->showDetail(fonts.front().id, std::nullopt);
        DetailController* pane = nullptr;
        return testing::processEventsUntil([&] {
            pane = router()->stack().size() == 2 ? dynamic_cast<DetailController*>(router()->top().get()) : nullptr;
            return pane && pane->currentDetail().has_value();
        });
    }
    bool showsOverview() const
    {
        return testing::processEventsUntil([&] { return router()->stack().size() == 1; });
    }
    ContainerCountButton& quickCollectionToggle() const
    {
        return *factory->mainWindow()->tools().quickCollectionToggle();
    }
    bool shows(const std::vector<Tag>& tags) const
    {
        return testing::processEventsUntil([&] { return shownTags() == tags; });
    }
    // A click of its own, never the second of a double click.
    void clickOnce(const Tag& tag)
    {
        const QRect cell = outline().cellRect(outline().indexForRow(row(tag)));
        QTest::mouseClick(outline().viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.left() + 30, cell.center().y()), QApplication::doubleClickInterval() + 50);
    }
};

} // namespace

TEST(AppSidebarOverDetail, EveryWayOfChoosingASourceLeavesTheDetailForItsList)
{
    SidebarOverDetailWorld w;
    ASSERT_TRUE(w.shows({Tag::all()}));
    struct Way {
        const char* name;
        std::function<void()> choose;
        // The tags shown afterwards; none: other than before.
        std::optional<std::vector<Tag>> shown;
    };
    const Way ways[] = {
        {"click on another row", [&] { w.clickOnce(Tag::manual()); }, std::vector<Tag>{Tag::manual()}},
        {"click on the selected row", [&] { w.clickOnce(Tag::manual()); }, std::vector<Tag>{Tag::manual()}},
        {"Return on the selected row",
         [&] {
             w.outline().setFocus(Qt::OtherFocusReason);
             w.outline().setCurrentIndex(w.outline().indexForRow(w.row(Tag::manual())));
             QTest::keyClick(&w.outline(), Qt::Key_Return);
         },
         std::vector<Tag>{Tag::manual()}},
        {"Ctrl+Shift+Down, the next tag",
         [&] { QTest::keyClick(&w.window(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier); },
         std::nullopt},
        {"Alt+0, the Quick Collection",
         [&] { QTest::keyClick(&w.window(), Qt::Key_0, Qt::AltModifier); },
         std::vector<Tag>{Tag::quickCollection()}},
        {"Alt+0 again, the source shown",
         [&] { QTest::keyClick(&w.window(), Qt::Key_0, Qt::AltModifier); },
         std::vector<Tag>{Tag::quickCollection()}},
        {"the toolbar's Quick Collection toggle over the Quick Collection",
         [&] { QTest::mouseClick(&w.quickCollectionToggle(), Qt::LeftButton); },
         std::vector<Tag>{Tag::quickCollection()}},
        {"the toolbar's Quick Collection toggle over another source",
         [&] {
             w.clickOnce(Tag::all());
             ASSERT_TRUE(w.showsOverview());
             ASSERT_TRUE(w.openDetail());
             QTest::mouseClick(&w.quickCollectionToggle(), Qt::LeftButton);
         },
         std::vector<Tag>{Tag::quickCollection()}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::vector<Tag> before = w.shownTags();
        ASSERT_TRUE(w.openDetail());
        way.choose();
        EXPECT_TRUE(w.showsOverview());
        if (way.shown)
            EXPECT_TRUE(w.shows(*way.shown));
        else
            EXPECT_TRUE(testing::processEventsUntil([&] { return w.shownTags() != before; }));
    }
}

// The Quick Collection chosen again over its own detail (by its key or the
// toolbar's toggle) is not shown anew: the toggle then goes back to the
// source shown before the Quick Collection, as it does when nothing came
// between.
TEST(AppSidebarOverDetail, ChoosingTheSourceShownAgainLoadsNothingAnew)
{
    SidebarOverDetailWorld w;
    ASSERT_TRUE(w.shows({Tag::all()}));
    w.clickOnce(Tag::manual());
    ASSERT_TRUE(w.shows({Tag::manual()}));
    QTest::mouseClick(&w.quickCollectionToggle(), Qt::LeftButton);
    ASSERT_TRUE(w.shows({Tag::quickCollection()}));

    for (const char* way : {"Alt+0", "the toolbar's toggle"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(w.openDetail());
        if (way[0] == 'A')
            QTest::keyClick(&w.window(), Qt::Key_0, Qt::AltModifier);
        else
            QTest::mouseClick(&w.quickCollectionToggle(), Qt::LeftButton);
        EXPECT_TRUE(w.showsOverview());
        EXPECT_TRUE(w.shows({Tag::quickCollection()}));
    }
    QTest::mouseClick(&w.quickCollectionToggle(), Qt::LeftButton);
    EXPECT_TRUE(w.shows({Tag::manual()}));
}

// Walking the sources with the arrow keys over an open detail: the detail
// goes at the first step and the focus stays in the sidebar for the next.
TEST(AppSidebarOverDetail, ArrowKeysInTheSidebarKeepTheFocusThere)
{
    SidebarOverDetailWorld w;
    ASSERT_TRUE(w.shows({Tag::all()}));
    ASSERT_TRUE(w.openDetail());
    w.outline().setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.outline().hasFocus(); }));
    w.outline().setCurrentIndex(w.outline().indexForRow(w.row(Tag::all())));
    QTest::keyClick(&w.outline(), Qt::Key_Down);
    EXPECT_TRUE(w.showsOverview());
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.shownTags() != std::vector<Tag>{Tag::all()}; }));
    EXPECT_TRUE(w.outline().hasFocus());
}

} // namespace glyphora
