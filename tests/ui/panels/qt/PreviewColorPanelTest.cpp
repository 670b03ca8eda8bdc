#include "ui/panels/qt/PreviewColorPanel.h"

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "FixedAppearanceSource.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/panels/qt/PreviewColorChooser.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

QPoint panelTestCentre(const Rect& rect)
{
    return QPoint(static_cast<int>(rect.origin.x + rect.size.width / 2),
                  static_cast<int>(rect.origin.y + rect.size.height / 2));
}

class PreviewColorPanelTest : public ::testing::Test {
protected:
    PreviewColorPanelTest()
        : prefs(glyphora::testing::scratchDefaults("panel"))
    {
        Theme::resetBuiltInsForTesting();
        themes = ThemeManager::make(prefs, std::make_shared<glyphora::testing::FixedAppearanceSource>());
        manager = ColorManager::make(panel);
        panel.attach(manager);
        manager->configureColorPanel(themes);
        manager->showColorPanel(false, false);
        glyphora::testing::waitUntil([this] { return panel.isVisible(); });
    }
    ~PreviewColorPanelTest() override { Theme::resetBuiltInsForTesting(); }

    std::optional<SRGBColor> stored(const Preferences::Key<std::optional<Preferences::Data>>& key) const
    {
        const auto data = prefs.optionalData(key);
        return data ? ThemeManager::decodeColor(*data) : std::nullopt;
    }
    // The chooser as drawn: the colour at a point.
    QColor chooserPixel(QPoint at) { return panel.chooser()->grab().toImage().pixelColor(at); }

    Preferences prefs;
    PreviewColorPanel panel;
    std::shared_ptr<ThemeManager> themes;
    std::shared_ptr<ColorManager> manager;
};

TEST_F(PreviewColorPanelTest, IsOurOwnButtonlessDialog)
{
    QColorDialog* dialog = panel.colorDialog();
    EXPECT_TRUE(dialog->testOption(QColorDialog::NoButtons));
    EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_FALSE(dialog->isWindow());
    EXPECT_EQ(panel.windowType(), Qt::Tool);
    EXPECT_EQ(toSRGB(dialog->currentColor()), toSRGB(toQColor(Theme::current().PreviewTypography)));
}

TEST_F(PreviewColorPanelTest, EscapeClosesThePanelFromTheDialogItHolds)
{
    // The embedded dialog would take Escape and hide itself alone, leaving
    // an empty panel: wherever the key lands, the panel closes whole.
    QColorDialog* dialog = panel.colorDialog();
    QLineEdit* field = dialog->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    for (QWidget* target : {static_cast<QWidget*>(field), static_cast<QWidget*>(dialog),
                            static_cast<QWidget*>(panel.chooser()), static_cast<QWidget*>(&panel)}) {
        manager->showColorPanel(false, false);
        ASSERT_TRUE(glyphora::testing::waitUntil([this] { return panel.isVisible(); }));
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(panel.isVisible()) << target->metaObject()->className();
        EXPECT_TRUE(dialog->isVisibleTo(&panel)) << target->metaObject()->className();
    }
}

TEST_F(PreviewColorPanelTest, PickingStoresTheTargetedColourAndTheSwatchesShowIt)
{
    panel.colorDialog()->setCurrentColor(QColor(200, 30, 40));
    EXPECT_EQ(toQColor(*manager->model().foreground()), QColor(200, 30, 40));
    ASSERT_TRUE(glyphora::testing::waitUntil([this] { return stored(Preferences::displayForeground()).has_value(); }));
    EXPECT_EQ(toQColor(*stored(Preferences::displayForeground())), QColor(200, 30, 40));

    // A click on the background swatch targets the background.
    const PreviewColorChooserLayout layout = panel.chooser()->currentLayout();
    QTest::mouseClick(panel.chooser(), Qt::LeftButton, {}, panelTestCentre(layout.backgroundSwatch) + QPoint(6, 0));
    EXPECT_FALSE(manager->model().isTargetingForeground());
    EXPECT_EQ(toSRGB(panel.colorDialog()->currentColor()), toSRGB(toQColor(Theme::current().PreviewBackground)));
    panel.colorDialog()->setCurrentColor(QColor(20, 60, 90));
    ASSERT_TRUE(glyphora::testing::waitUntil([this] { return stored(Preferences::displayBackground()).has_value(); }));

    // The swatches show the colours: the background swatch's centre, the
    // text swatch's far side, the sample box's corner.
    EXPECT_EQ(chooserPixel(panelTestCentre(layout.backgroundSwatch) + QPoint(4, 0)), QColor(20, 60, 90));
    EXPECT_EQ(chooserPixel(panelTestCentre(layout.textSwatch) - QPoint(6, 0)), QColor(200, 30, 40));
    EXPECT_EQ(chooserPixel(QPoint(static_cast<int>(layout.sampleBox.origin.x) + 6,
                                  static_cast<int>(layout.sampleBox.origin.y) + 6)),
              QColor(20, 60, 90));
    glyphora::testing::saveShot(panel, "colour-panel");

    // Reset removes both and shows the theme's own colours again.
    panel.chooser()->resetButton()->click();
    EXPECT_FALSE(prefs.optionalData(Preferences::displayForeground()));
    EXPECT_FALSE(prefs.optionalData(Preferences::displayBackground()));
    EXPECT_EQ(toSRGB(panel.colorDialog()->currentColor()), toSRGB(toQColor(Theme::current().PreviewBackground)));
    glyphora::testing::saveShot(panel, "colour-panel-reset");
}

TEST_F(PreviewColorPanelTest, AHiddenPanelTakesNoChange)
{
    panel.close();
    panel.colorDialog()->setCurrentColor(QColor(1, 2, 3));
    EXPECT_FALSE(manager->model().foreground());
    ASSERT_TRUE(glyphora::testing::waitUntil([this] { return panel.colorDialog()->currentColor() != QColor(1, 2, 3); }));
    EXPECT_EQ(toSRGB(panel.colorDialog()->currentColor()), toSRGB(toQColor(Theme::current().PreviewTypography)));
    EXPECT_FALSE(prefs.optionalData(Preferences::displayForeground()));
}

TEST(PreviewColorChooserTest, TheSelectedSwatchLiesOnTopAndTakesTheOverlap)
{
    PreviewColorChooser chooser;
    chooser.resize(150, 100);
    chooser.setColors(QColor(255, 0, 0), QColor(0, 0, 255));
    std::vector<bool> picks;
    chooser.setOnSelect([&](bool foreground) { picks.push_back(foreground); });
    const PreviewColorChooserLayout layout = chooser.currentLayout();
    // The middle of the overlap.
    const QPoint overlap((layout.textSwatch.origin.x + layout.textSwatch.size.width + layout.backgroundSwatch.origin.x) /
                             2,
                         panelTestCentre(layout.textSwatch).y());
    for (bool textSelected : {true, false}) {
        chooser.setForegroundSelected(textSelected);
        // The top swatch's colour, give or take the antialiased edge of its ring.
        const QColor drawn = chooser.grab().toImage().pixelColor(overlap);
        EXPECT_GT(textSelected ? drawn.red() : drawn.blue(), 230);
        EXPECT_LT(textSelected ? drawn.blue() : drawn.red(), 30);
        QTest::mouseClick(&chooser, Qt::LeftButton, {}, overlap);
    }
    // Each click went to the swatch on top, also when already selected.
    EXPECT_EQ(picks, (std::vector<bool>{true, false}));
    QTest::mouseClick(&chooser, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(picks.size(), 2u);
    chooser.resetButton()->click(); // no reset action: nothing happens
}

} // namespace

// Opened to the front on a 1280 x 800 screen under a top panel, the panel
// comes centred on that screen's available area, all of it, frame and title
// bar included, on it.
TEST(PreviewColorPanelPlacement, OpensWhollyOnTheScreensAvailableArea)
{
    const QRect laptop(0, 27, 1280, 773);
    windowplacer::setAreaForTesting(laptop);
    PreviewColorPanel panel;
    panel.show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QRect frame = panel.frameGeometry();
    windowplacer::setAreaForTesting(std::nullopt);
    EXPECT_TRUE(laptop.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    EXPECT_LE(std::abs(frame.center().y() - laptop.center().y()), 1);
    panel.close();
}
