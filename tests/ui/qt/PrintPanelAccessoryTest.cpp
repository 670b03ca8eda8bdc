#include "qt/SaveShot.h"
#include "ui/qt/PrintPanelAccessoryViewController.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <vector>

using namespace glyphora;

namespace {

struct RecordingPrintDelegate : PrintPanelDelegate {
    struct Call {
        std::int64_t options;
        double fontSize;
        double tracking;
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;
    void printPanelDidChange(std::int64_t options, double fontSize, double tracking) override
    {
        calls.push_back({options, fontSize, tracking});
    }
};

constexpr std::int64_t underlineBit = 0x2;
constexpr std::int64_t grid = PrintPanelModel::gridBit;
constexpr std::int64_t metrics = PrintPanelModel::metricsBit;
constexpr std::int64_t autoSize = PrintPanelModel::autoSizeBit;

TEST(PrintPanelAccessory, ShowsThePrintedSettingsAndTheirSummary)
{
    PrintPanelAccessoryViewController accessory(grid | metrics | underlineBit, 12.7, -5.5);
    accessory.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&accessory));
    EXPECT_DOUBLE_EQ(accessory.fontSizeField().value(), 12.7);
    EXPECT_DOUBLE_EQ(accessory.trackingField().value(), -5.5);
    EXPECT_FALSE(accessory.autoSizeBox().isChecked());
    EXPECT_TRUE(accessory.gridBox().isChecked());
    EXPECT_TRUE(accessory.metricsBox().isChecked());
    EXPECT_EQ(accessory.localizedSummaryItems(),
              (std::vector<PrintSummaryItem>{
                  {"Font Size", "12"}, {"Tracking", "-5"}, {"Display Options", "Grid, Metrics"}}));
    glyphora::testing::saveShot(accessory, QStringLiteral("print-options"));
}

TEST(PrintPanelAccessory, TellsTheDelegateOfEveryChangeWithTheDerivedOptions)
{
    PrintPanelAccessoryViewController accessory(autoSize | underlineBit, 24, 0);
    auto delegate = std::make_shared<RecordingPrintDelegate>();
    accessory.delegate = delegate;
    QSignalSpy redraws(&accessory, &PrintPanelAccessoryViewController::previewChanged);
    accessory.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&accessory));

    QTest::mouseClick(&accessory.autoSizeBox(), Qt::LeftButton);
    QTest::mouseClick(&accessory.gridBox(), Qt::LeftButton);
    accessory.fontSizeField().setValue(500);  // beyond the field's range of 8 to 200
    accessory.trackingField().setValue(-20);

    using Call = RecordingPrintDelegate::Call;
    EXPECT_EQ(delegate->calls, (std::vector<Call>{{underlineBit, 24, 0},
                                                  {underlineBit | grid, 24, 0},
                                                  {underlineBit | grid, 200, 0},
                                                  {underlineBit | grid, 200, -20}}));
    EXPECT_EQ(redraws.count(), 4);
}

TEST(PrintPanelAccessory, RedrawsThePreviewWithoutADelegate)
{
    PrintPanelAccessoryViewController accessory(0, 24, 0);
    QSignalSpy redraws(&accessory, &PrintPanelAccessoryViewController::previewChanged);
    accessory.metricsBox().setChecked(true);
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(accessory.localizedSummaryItems().back(), (PrintSummaryItem{"Display Options", "Metrics"}));
}

TEST(PrintPanelAccessory, BecomesATabOfThePrintDialog)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(&printer);
    QPointer<PrintPanelAccessoryViewController> accessory = new PrintPanelAccessoryViewController(0, 24, 0);
    accessory->addTo(dialog);
    ASSERT_TRUE(accessory);
    EXPECT_TRUE(dialog.isAncestorOf(accessory));
    bool listed = false;
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
        listed = listed || tabs->indexOf(accessory) >= 0;
    EXPECT_TRUE(listed);
}

} // namespace
