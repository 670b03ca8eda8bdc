// The preview options panel over the main view, opened by the toolbar's
// toggle and by Space, with the real tools: what each control changes in the
// tools' configuration, the stored preference and the content on screen.

#include "LogFileCapture.h"
#include "foundation/Preferences.h"
#include "qt/SaveShot.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/alerts/qt/ModalController.h"
#include "ui/controls/qt/Switcher.h"
#include "ui/controls/qt/TextField.h"
#include "navigation/Router.h"
#include "window/ToolsController.h"
#include "window/qt/MainViewController.h"
#include "window/qt/PreviewOptionsOverlay.h"
#include "window/qt/ToolsBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

// The content on screen: what the tools told it.
struct PanelRecorder final : ToolsDelegate {
    std::vector<DisplayOptions> options;
    std::vector<DisplayFeatures> features;
    std::vector<DisplayConfig::Alignment> alignments;
    std::vector<DisplayContent> contents;
    void setOptions(const DisplayOptions& o) override { options.push_back(o); }
    void setFeatures(const DisplayFeatures& f) override { features.push_back(f); }
    void setAlignment(DisplayConfig::Alignment a) override { alignments.push_back(a); }
    void setContent(const DisplayContent& c) override { contents.push_back(c); }
};

struct PanelReducedMotion {
    PanelReducedMotion() { Preferences::shared().storage()->set(ReducedMotion::preferenceName, DefaultsValue(true)); }
    ~PanelReducedMotion() { Preferences::shared().storage()->remove(ReducedMotion::preferenceName); }
};

class PreviewOptionsPanelTest : public ::testing::Test {
protected:
    PreviewOptionsPanelTest()
    {
        Preferences::shared().set(std::int64_t{256}, Preferences::displayOptions());
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        tools = new ToolsBar(Preferences::shared());
        view->setToolsView(tools);
        tools->tools().refreshForDelegate(&recorder);
        overlay = std::make_unique<PreviewOptionsOverlay>(*view, *tools, Preferences::shared());
        window.resize(900, 600);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~PreviewOptionsPanelTest() override { tools->tools().refreshForDelegate(nullptr); }

    ToolsController& config() { return tools->tools(); }
    PreviewOptionsController& open()
    {
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_NE(overlay->panel(), nullptr);
        return *overlay->panel();
    }
    static void press(Switcher& switcher, std::size_t index)
    {
        QTest::mouseClick(switcher.buttons().at(index), Qt::LeftButton);
    }
    bool isOpen() const { return view->modal() && !view->modal()->isHidden(); }

    PanelReducedMotion reduced;
    QWidget window;
    MainViewController* view = new MainViewController(std::make_shared<Router>());
    ToolsBar* tools = nullptr;
    PanelRecorder recorder;
    std::unique_ptr<PreviewOptionsOverlay> overlay;
};

} // namespace

TEST_F(PreviewOptionsPanelTest, OpensFilledFromTheToolsAndFollowsTheToggle)
{
    config().setAlignment(DisplayConfig::Alignment::right);
    config().setOptions(DisplayOptions{DisplayOptions::autoSize, DisplayOptions::outlined});
    config().setContent(DisplayContent::text("Handgloves"));
    ColorButton& toggle = *tools->previewToggle();

    QTest::mouseClick(&toggle, Qt::LeftButton);
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(toggle.isChecked());
    PreviewOptionsController& panel = *overlay->panel();
    EXPECT_EQ(panel.alignmentSwitcher().selectedIndices(), (std::vector<std::size_t>{2}));
    EXPECT_EQ(panel.displaySwitcher().selectedIndices(), (std::vector<std::size_t>{0, 3}));
    // liga is on by default; the others are not.
    EXPECT_EQ(panel.featureSwitcher().selectedIndices(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(panel.inputController().input().text(), QStringLiteral("Handgloves"));
    // The colour wheel has a pressed look of its own, tinted.
    ColorButton& wheel = panel.colorButton();
    ASSERT_TRUE(wheel.images().pressed.has_value());
    EXPECT_FALSE(wheel.images().pressed->isNull());
    EXPECT_NE(wheel.images().pressed->convertToFormat(QImage::Format_ARGB32),
              wheel.shownImage().convertToFormat(QImage::Format_ARGB32));
    // Filling it sent nothing.
    EXPECT_EQ(recorder.options.size(), 1u);
    glyphora::testing::saveShot(window, QStringLiteral("preview-options-panel"));

    // The toggle pressed again only closes it.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(toggle.isChecked());

    // Space always opens it, and turns the toggle on.
    open();
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(toggle.isChecked());
    open();
    EXPECT_TRUE(isOpen());
}

TEST_F(PreviewOptionsPanelTest, DisplayOptionsKeepTheGridBitAndStoreTheResult)
{
    struct Case {
        const char* name;
        std::int64_t start;
        std::vector<std::size_t> presses; // buttons: auto size, metrics, smoothing, outlined, underline
        std::int64_t expected;
        std::size_t warnings;
    };
    const Case cases[] = {
        {"512 is warned of and survives a change", 512 | 4, {2}, 512 | 4 | 8, 1},
        {"deselecting every button stores 0", 256 | 4, {0, 1}, 0, 0},
        {"deselecting every button keeps 512", 512 | 256, {0}, 512, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config().setOptions(DisplayOptions(c.start));
        recorder.options.clear();
        glyphora::testing::LogCapture log;
        PreviewOptionsController& panel = open();
        EXPECT_EQ(log.count("Could not select button with value"), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(log.count("Could not select button with value, 512"), 1u);
        }
        for (std::size_t index : c.presses)
            press(panel.displaySwitcher(), index);
        EXPECT_EQ(config().displayConfig().options.rawValue, c.expected);
        EXPECT_EQ(Preferences::shared().integer(Preferences::displayOptions()), c.expected);
        ASSERT_FALSE(recorder.options.empty());
        EXPECT_EQ(recorder.options.back().rawValue, c.expected);
    }
}

TEST_F(PreviewOptionsPanelTest, FeaturesAlignmentAndText)
{
    PreviewOptionsController& panel = open();

    // One change re-applies all four buttons, each told on its own.
    recorder.features.clear();
    press(panel.featureSwitcher(), 2); // salt
    EXPECT_EQ(recorder.features.size(), 4u);
    const auto& enabled = config().displayConfig().features.enabledFeatures;
    EXPECT_TRUE(enabled.contains(*DisplayFeature::fromRawValue("salt")));
    EXPECT_TRUE(enabled.contains(*DisplayFeature::fromRawValue("liga")));
    EXPECT_FALSE(enabled.contains(*DisplayFeature::fromRawValue("smcp")));
    press(panel.featureSwitcher(), 0); // liga off
    EXPECT_FALSE(config().displayConfig().features.enabledFeatures.contains(*DisplayFeature::fromRawValue("liga")));

    press(panel.alignmentSwitcher(), 0);
    EXPECT_EQ(config().displayConfig().alignment, DisplayConfig::Alignment::left);
    EXPECT_EQ(Preferences::shared().string(Preferences::previewAlignment()), "left");
    ASSERT_FALSE(recorder.alignments.empty());
    EXPECT_EQ(recorder.alignments.back(), DisplayConfig::Alignment::left);

    // A sample that is not the user's text empties the field.
    panel.inputController().chooseContent(DisplayContent::dynamic(DisplayContent::Size::large));
    EXPECT_TRUE(panel.inputController().input().text().isEmpty());
    EXPECT_EQ(config().displayConfig().content, DisplayContent::dynamic(DisplayContent::Size::large));

    // Typing applies the trimmed text; Escape closes the panel and keeps it.
    TextField& field = panel.inputController().input();
    QTest::keyClicks(&field, QStringLiteral(" Quartz "));
    EXPECT_EQ(config().displayConfig().content, DisplayContent::text("Quartz"));
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(tools->previewToggle()->isChecked());
    EXPECT_EQ(config().displayConfig().content, DisplayContent::text("Quartz"));
    EXPECT_EQ(Preferences::shared().string(Preferences::previewText()), "Quartz");
}
