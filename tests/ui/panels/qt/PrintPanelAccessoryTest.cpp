#include "qt/SaveShot.h"
#include "ui/panels/qt/PrintPanelAccessoryViewController.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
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

// What is typed is what is printed, its fraction too; beyond the range it
// becomes the nearest end. Each field names its range beside it, and the
// switches carry no caption of their own.
TEST(PrintPanelAccessory, TypedValuesKeepTheirFractionAndTheRangesShow)
{
    PrintPanelAccessoryViewController accessory(0, 24, 0);
    accessory.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&accessory));
    struct Case {
        QDoubleSpinBox& field;
        const char* typed;
        double stored;
    };
    const std::vector<Case> cases{
        {accessory.fontSizeField(), "12.25", 12.25},
        {accessory.fontSizeField(), "200.5", 200},
        {accessory.trackingField(), "-12.75", -12.75},
        {accessory.trackingField(), "300.5", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        c.field.setFocus();
        c.field.selectAll();
        QTest::keyClicks(&c.field, QString::fromLatin1(c.typed));
        QTest::keyClick(&c.field, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(c.field.value(), c.stored);
    }
    EXPECT_FLOAT_EQ(accessory.model().fontSize(), 200);
    EXPECT_FLOAT_EQ(accessory.model().tracking(), 300);
    accessory.fontSizeField().setValue(12.25);
    EXPECT_EQ(accessory.fontSizeField().text(), QStringLiteral("12.25"));
    EXPECT_FLOAT_EQ(accessory.model().fontSize(), 12.25);

    QStringList texts;
    for (QLabel* label : accessory.findChildren<QLabel*>())
        if (label->isVisible())
            texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("8 ... 200"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("-100 ... 300"))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains(QString::fromStdString(PrintPanelModel::displayLabel())))
        << texts.join('|').toStdString();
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
