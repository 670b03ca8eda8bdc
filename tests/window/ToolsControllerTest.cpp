// The toolbar's logic: which controls it sets for a delegate, what reaches
// the delegate and the preferences when the settings change, the compare
// bar, the sidebar button and the zoom target.

#include "window/ToolsController.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"
#include "ui/frames/SidebarSplit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace glyphora {
namespace {

struct ToolsLog final : ToolsControls {
    std::vector<std::string> calls;
    void setSearchEnabled(bool enabled) override { calls.push_back(std::string("search ") + (enabled ? "on" : "off")); }
    void setQuickCollectionShown(bool shown) override { calls.push_back(std::string("qc ") + (shown ? "on" : "off")); }
    void setViewToggle(const std::string& image, const std::optional<std::string>& alternate) override
    {
        calls.push_back("view " + image + (alternate ? " / " + *alternate : ""));
    }
    void setSidebarShown(bool shown) override { calls.push_back(std::string("sidebar ") + (shown ? "on" : "off")); }
    void setCompareItem(const std::optional<FontItem>& item) override
    {
        calls.push_back("compare " + (item ? item->id() : std::string("none")));
    }
};

struct ToolsContent final : ToolsDelegate {
    const DisplayConfigProvider* provider = nullptr;
    std::vector<std::string> told;
    bool search = true;
    bool quick = false;
    std::optional<std::string> image;
    std::optional<std::string> alternate;
    Magnifyable* target = nullptr;
    DisplayFeatures features;

    void setDisplayConfigProvider(const DisplayConfigProvider* p) override { provider = p; }
    void setContent(const DisplayContent& content) override { told.push_back("content " + content.inputText()); }
    void setPointSize(double size) override { told.push_back("size " + std::to_string(int(size))); }
    void setAlignment(DisplayConfig::Alignment a) override
    {
        told.push_back("align " + std::string(DisplayConfig::rawValue(a)));
    }
    void setFeatures(const DisplayFeatures& f) override
    {
        features = f;
        told.push_back("features");
    }
    void setCompareItem(const std::optional<FontItem>& item) override
    {
        told.push_back("compare " + (item ? item->id() : std::string("none")));
    }
    bool isSearchEnabled() const override { return search; }
    bool isQuickCollectionShown() const override { return quick; }
    Magnifyable* magnifier(const MagnificationGesture&) override { return target; }
    std::optional<std::string> alternateViewAction() const override { return alternate; }
    std::optional<std::string> viewToggleImage() const override { return image; }
};

struct ToolsZoom final : Magnifyable {
    std::vector<double> pinches;
    void magnify(double m) override { pinches.push_back(m); }
    void step(int) override {}
};

struct ToolsFixture {
    Preferences prefs{testing::scratchDefaults("tools")};
    ToolsLog controls;
    ToolsController tools{prefs, &controls};
};

} // namespace

TEST(ToolsController, ControlsFollowTheDelegate)
{
    ToolsFixture f;
    ToolsContent grid;
    f.tools.refreshForDelegate(&grid);
    EXPECT_EQ(grid.provider, &f.tools);
    EXPECT_EQ(f.controls.calls, (std::vector<std::string>{"search on", "qc off", "view gridListTemplate"}));

    ToolsContent detail;
    detail.search = false;
    detail.quick = true;
    detail.image = "detailTemplate";
    detail.alternate = "toggleOverview";
    f.controls.calls.clear();
    f.tools.refreshForDelegate(&detail);
    EXPECT_EQ(f.controls.calls,
              (std::vector<std::string>{"search off", "qc on", "view detailTemplate / toggleOverview"}));

    f.controls.calls.clear();
    f.tools.refreshForDelegate(nullptr);
    EXPECT_EQ(f.controls.calls, (std::vector<std::string>{"search off", "qc off", "view gridListTemplate"}));
}

TEST(ToolsController, SettingsReachTheDelegateAndThePreferences)
{
    ToolsFixture f;
    ToolsContent content;
    f.tools.refreshForDelegate(&content);

    f.tools.setContent(DisplayContent::text("Hamburgefonstiv"));
    EXPECT_EQ(f.prefs.string(Preferences::previewText()), "Hamburgefonstiv");
    // The same content again changes nothing.
    f.tools.setContent(DisplayContent::text("Hamburgefonstiv"));
    f.tools.setPointSize(72);
    f.tools.setAlignment(DisplayConfig::Alignment::right);
    EXPECT_EQ(f.prefs.string(Preferences::previewAlignment()), "right");
    EXPECT_EQ(content.told,
              (std::vector<std::string>{"content Hamburgefonstiv", "size 72", "align right"}));
    EXPECT_EQ(f.tools.displayConfig().pointSize, 72);
    EXPECT_EQ(content.provider->displayConfig().content, DisplayContent::text("Hamburgefonstiv"));

    const auto smcp = DisplayFeature::ot(OTFeature::smcp);
    f.tools.toggleFeature(smcp, true);
    EXPECT_TRUE(content.features.enabledFeatures.count(smcp));
    f.tools.toggleFeature(smcp, false);
    EXPECT_FALSE(content.features.enabledFeatures.count(smcp));
    EXPECT_FALSE(f.tools.displayConfig().features.enabledFeatures.count(smcp));

    DataReaderTypes::LangSysTag turkish;
    turkish.name = "Turkish";
    f.tools.setTypographicLanguage(turkish);
    EXPECT_EQ(content.features.language, turkish);
    f.tools.setTypographicLanguage(std::nullopt);
    EXPECT_FALSE(content.features.language);
}

TEST(ToolsController, CompareBarShowsAndEndsTheComparison)
{
    ToolsFixture f;
    ToolsContent content;
    f.tools.refreshForDelegate(&content);
    f.controls.calls.clear();
    f.tools.showCompareBar(FontItem("serif-0", nullptr, {}, {}, {}));
    EXPECT_EQ(f.tools.displayConfig().compareItem->id(), "serif-0");
    // Hiding the compared font keeps the bar and its font.
    f.tools.setCompareVisible(false);
    EXPECT_FALSE(f.tools.displayConfig().compareItem);
    EXPECT_EQ(f.tools.compareItem()->id(), "serif-0");
    f.tools.setCompareVisible(true);
    EXPECT_EQ(f.tools.displayConfig().compareItem->id(), "serif-0");
    f.tools.stopComparing();
    EXPECT_FALSE(f.tools.displayConfig().compareItem);
    EXPECT_FALSE(f.tools.compareItem());
    // Nothing to show once comparing has ended.
    f.tools.setCompareVisible(true);
    EXPECT_FALSE(f.tools.displayConfig().compareItem);
    EXPECT_EQ(f.controls.calls, (std::vector<std::string>{"compare serif-0", "compare none"}));
    EXPECT_EQ(content.told, (std::vector<std::string>{"compare serif-0", "compare none", "compare serif-0",
                                                      "compare none", "compare none"}));
}

TEST(ToolsController, SidebarButtonAndZoomTarget)
{
    ToolsFixture f;
    NotificationCenter::defaultCenter().post(SplitViewNotifications::sidebarWillCollapse);
    NotificationCenter::defaultCenter().post(SplitViewNotifications::sidebarWillExpand);
    EXPECT_EQ(f.controls.calls, (std::vector<std::string>{"sidebar off", "sidebar on"}));

    // The pinch goes where the delegate on screen says, and nowhere without one.
    ToolsZoom zoom;
    ToolsContent content;
    content.target = &zoom;
    auto& gesture = f.tools.magnificationGesture();
    gesture.beginPinch(false);
    gesture.changePinch(0.5);
    f.tools.refreshForDelegate(&content);
    gesture.beginPinch(false);
    gesture.changePinch(0.25);
    gesture.endPinch();
    EXPECT_EQ(zoom.pinches, std::vector<double>{0.25});
}

} // namespace glyphora
