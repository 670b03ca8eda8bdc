// The toolbar's controls as a user drives them: the view button for a
// content with and without an alternate action, the compare bar, the
// sidebar button and its notifications, the search field's state.

#include "window/qt/ToolsBar.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"
#include "qt/SaveShot.h"
#include "ui/frames/SidebarSplit.h"
#include "qt/EventWaits.h"
#include "ui/frames/qt/CollapseView.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "window/qt/CompareBar.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

struct ToolsBarContent final : ToolsDelegate {
    bool search = true;
    std::optional<std::string> alternate;
    std::optional<std::string> image;
    std::vector<std::string> compared;
    bool isSearchEnabled() const override { return search; }
    std::optional<std::string> alternateViewAction() const override { return alternate; }
    std::optional<std::string> viewToggleImage() const override { return image; }
    void setCompareItem(const std::optional<FontItem>& item) override
    {
        compared.push_back(item ? item->id() : "none");
    }
};

FontItem comparedFont()
{
    FontItem::CachedFontProps names;
    names.displayName = "Glyphora Serif <b>Bold</b>";
    return FontItem("serif-bold", nullptr, {}, {}, names);
}

struct ToolsBarFixture {
    Preferences prefs{testing::scratchDefaults("toolsbar")};
    ToolsBar bar{prefs};
    QLineEdit search;
    std::vector<std::string> actions;

    ToolsBarFixture()
    {
        bar.setSearchField(&search);
        bar.onView = [this] { actions.push_back("view"); };
        bar.onViewAlternate = [this](const std::string& action) { actions.push_back("alternate " + action); };
        bar.onToggleSidebar = [this] { actions.push_back("sidebar"); };
        bar.resize(700, 38);
        bar.show();
    }
};

} // namespace

TEST(ToolsBar, ViewButtonActsOnPressOrOnReleaseWithAnAlternate)
{
    ToolsBarFixture f;
    ToolsBarContent grid;
    f.bar.tools().refreshForDelegate(&grid);
    EXPECT_EQ(f.bar.viewImageName(), "gridListTemplate");
    QTest::mousePress(f.bar.viewButton(), Qt::LeftButton);
    EXPECT_EQ(f.actions, std::vector<std::string>{"view"});
    QTest::mouseRelease(f.bar.viewButton(), Qt::LeftButton);
    EXPECT_EQ(f.actions, std::vector<std::string>{"view"});

    ToolsBarContent detail;
    detail.search = false;
    detail.alternate = "toggleOverview";
    detail.image = "detailTemplate";
    f.bar.tools().refreshForDelegate(&detail);
    EXPECT_EQ(f.bar.viewImageName(), "detailTemplate");
    EXPECT_FALSE(f.search.isEnabled());
    f.actions.clear();
    QTest::mousePress(f.bar.viewButton(), Qt::LeftButton);
    EXPECT_TRUE(f.actions.empty());
    QTest::mouseRelease(f.bar.viewButton(), Qt::LeftButton);
    EXPECT_EQ(f.actions, std::vector<std::string>{"view"});
    QTest::mouseClick(f.bar.viewButton(), Qt::RightButton);
    EXPECT_EQ(f.actions, (std::vector<std::string>{"view", "alternate toggleOverview"}));

    f.bar.tools().refreshForDelegate(&grid);
    EXPECT_TRUE(f.search.isEnabled());
}

TEST(ToolsBar, CompareBarShowsTheFontAndEndsComparing)
{
    ToolsBarFixture f;
    ToolsBarContent grid;
    f.bar.tools().refreshForDelegate(&grid);
    auto* compare = f.bar.compareBar();
    CollapseView* collapse = f.bar.compareCollapse();
    ASSERT_TRUE(collapse);
    EXPECT_EQ(compare->parentWidget(), collapse) << "the bar slides open and closed in its container";
    EXPECT_FALSE(compare->isVisible());

    f.bar.tools().showCompareBar(comparedFont());
    EXPECT_TRUE(compare->isVisible());
    // It opens to its own height, fading in, over a few frames.
    ASSERT_TRUE(testing::waitUntil([&] {
        return !collapse->isAnimating() && collapse->collapsedHeight() == compare->sizeHint().height();
    }, std::chrono::seconds(3)));
    EXPECT_GT(collapse->collapsedHeight(), 0);
    EXPECT_DOUBLE_EQ(collapse->alpha(), 1);
    // The name is the font's, shown as text.
    EXPECT_EQ(compare->compareTitle()->text(), QString("Glyphora Serif <b>Bold</b>"));
    EXPECT_TRUE(compare->compareTitle()->isChecked());
    EXPECT_TRUE(compare->compareButton()->isChecked());
    testing::saveShot(f.bar, "toolsbar-compare");

    QTest::mouseClick(compare->compareButton(), Qt::LeftButton);
    EXPECT_FALSE(f.bar.tools().displayConfig().compareItem);
    QTest::mouseClick(compare->compareButton(), Qt::LeftButton);
    EXPECT_TRUE(f.bar.tools().displayConfig().compareItem);
    QTest::mouseClick(compare->closeButton(), Qt::LeftButton);
    // It closes to nothing and leaves the row.
    ASSERT_TRUE(testing::waitUntil([&] { return !compare->isVisible(); }, std::chrono::seconds(3)));
    EXPECT_EQ(collapse->collapsedHeight(), 0);
    EXPECT_FALSE(collapse->isVisible());
    EXPECT_FALSE(f.bar.tools().compareItem());
    EXPECT_EQ(grid.compared, (std::vector<std::string>{"serif-bold", "none", "serif-bold", "none"}));

    // Refreshing without a font leaves the bar as it was.
    compare->setCompareItem(std::nullopt);
    EXPECT_EQ(compare->compareTitle()->text(), QString("Glyphora Serif <b>Bold</b>"));
}

TEST(ToolsBar, SidebarButtonAsksAndFollowsTheNotifications)
{
    ToolsBarFixture f;
    EXPECT_TRUE(f.bar.sidebarButton()->isChecked());
    QTest::mouseClick(f.bar.sidebarButton(), Qt::LeftButton);
    EXPECT_EQ(f.actions, std::vector<std::string>{"sidebar"});
    // The state waits for the split view.
    EXPECT_TRUE(f.bar.sidebarButton()->isChecked());
    NotificationCenter::defaultCenter().post(SplitViewNotifications::sidebarWillCollapse);
    EXPECT_FALSE(f.bar.sidebarButton()->isChecked());
    NotificationCenter::defaultCenter().post(SplitViewNotifications::sidebarWillExpand);
    EXPECT_TRUE(f.bar.sidebarButton()->isChecked());
    testing::saveShot(f.bar, "toolsbar");
}

TEST(ToolsBar, ButtonsShowIconShapesRatherThanBlocks)
{
    ToolsBarFixture f;
    // An icon is a shape: some of its pixels are see-through and some are not.
    auto isShape = [](const std::optional<QImage>& image) {
        if (!image || image->isNull())
            return false;
        int clear = 0, drawn = 0;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                (qAlpha(image->pixel(x, y)) == 0 ? clear : drawn)++;
        return clear > 0 && drawn > 0;
    };
    EXPECT_TRUE(isShape(f.bar.sidebarButton()->templateImage()));
    EXPECT_TRUE(isShape(f.bar.viewButton()->templateImage()));
    EXPECT_TRUE(isShape(f.bar.previewToggle()->templateImage()));
    // Without a symbol of the desktop's icon theme, the program's own icon.
    if (!QIcon::hasThemeIcon(QStringLiteral("sidebar-show-symbolic"))) {
        EXPECT_EQ(*f.bar.sidebarButton()->templateImage(),
                  ImageResourceCache::shared().resource(ImageResource::sidebarTemplate).base);
    }
    EXPECT_EQ(*f.bar.viewButton()->templateImage(),
              ImageResourceCache::load(ImageResource{ToolsController::defaultViewToggleImage}));
}

} // namespace glyphora
