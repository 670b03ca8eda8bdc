// Printing a font's detail: the page of preview and facts, the grid of its
// characters, the print options tab driving both, and a real PDF.

#include "detail/qt/DetailPrintCoordinator.h"

#include "DetailFixtureFonts.h"
#include "qt/SaveShot.h"
#include "ui/panels/qt/PrintPanelAccessoryViewController.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

std::vector<DetailPrintPage::Row> printingFacts(const FontItem& font)
{
    return {{"Name", font.cached().displayName},
            {"Designer", "<b>Smith & Sons</b>"},
            {"License", std::string(1000, 'L')}};
}

DisplayConfig printingConfig(double pointSize, DisplayOptions options = {})
{
    DisplayConfig config;
    config.content = DisplayContent::text("Handgloves");
    config.pointSize = pointSize;
    config.options = options;
    config.alignment = DisplayConfig::Alignment::left;
    return config;
}

std::vector<CharacterGridPrint::Character> printingCharacters()
{
    return {{U'A', 3}, {U'B', 4}, {0, 5}, {U' ', 1}};
}

TEST(DetailPrintView, LaysOutThePageAndEscapesTheFacts)
{
    DetailPrintView page(printingConfig(24), glyphora::testing::detailFixtureItem("GlyphoraTest-Regular.ttf"), printingFacts);
    const auto frames = page.frames(400);
    EXPECT_EQ(frames.preview.size.height, 97);
    EXPECT_EQ(frames.border.origin.x, 50);
    EXPECT_EQ(frames.border.size.width, 300);
    EXPECT_EQ(page.size({400, 700}).height, frames.pageHeight);
    EXPECT_EQ(page.pageCount({400, 700}), 1);

    const QString html = page.tableHtml();
    EXPECT_TRUE(html.contains("&lt;b&gt;Smith &amp; Sons&lt;/b&gt;")) << html.toStdString();
    const QString shown = page.table().toPlainText();
    EXPECT_TRUE(shown.contains("<b>Smith & Sons</b>"));
    EXPECT_TRUE(shown.contains(QString(300, 'L') + QString::fromUtf8("\u2026")));
    EXPECT_FALSE(shown.contains(QString(301, 'L')));

    // A size of 0 prints as 8 points: the preview keeps its minimum height.
    page.updateConfig(printingConfig(0));
    EXPECT_EQ(page.frames(1000).preview.size.height, 84);
    EXPECT_EQ(page.frames(1000).border.origin.x, 150);

    page.updateConfig(printingConfig(48));
    page.resize(600, static_cast<int>(page.frames(600).pageHeight));
    glyphora::testing::saveShot(page, "detail-print-page");
}

TEST(CharacterGridPrint, CellsShowTheirCharacterOrGlyphCentred)
{
    CharacterGridPrint grid(glyphora::testing::detailFixtureItem("GlyphoraTest-Regular.ttf"), printingCharacters());
    grid.setDisplayConfig(printingConfig(30));
    EXPECT_EQ(grid.cellConfig(0).content, DisplayContent::character(U'A'));
    EXPECT_EQ(grid.cellConfig(2).content, DisplayContent::glyph(5));
    EXPECT_EQ(grid.cellConfig(0).alignment, DisplayConfig::Alignment::center);
    EXPECT_EQ(grid.cellConfig(9).content, DisplayContent::text("Handgloves"));
    EXPECT_EQ(grid.cellConfig(9).alignment, DisplayConfig::Alignment::center);

    const GridGeometry laidOut = grid.geometry({500, 700});
    EXPECT_EQ(laidOut.cellCount, 4);
    EXPECT_EQ(laidOut.bounds.width, 500);
    EXPECT_EQ(grid.pageCount({500, 700}), 1);

    CharacterGridPrint empty(glyphora::testing::detailFixtureItem("GlyphoraTest-Regular.ttf"), {});
    EXPECT_EQ(empty.pageCount({500, 700}), 1);
}

TEST(DetailPrintCoordinator, StartsWithGridLinesAndFollowsThePrintOptions)
{
    const DisplayConfig pane = printingConfig(36, DisplayOptions(0x105));
    auto coordinator = std::make_shared<DetailPrintCoordinator>(
        pane, glyphora::testing::detailFixtureItem("GlyphoraTest-Regular.ttf"), printingCharacters(), printingFacts);
    EXPECT_EQ(coordinator->displayConfig().options.rawValue, 0x305);
    EXPECT_EQ(coordinator->gridView().gridSize(), 1);
    EXPECT_EQ(coordinator->detailView().displayConfig().options.rawValue, 0x305);
    EXPECT_EQ(coordinator->printTitle(), coordinator->title());
    EXPECT_EQ(coordinator->layout().footerPrefix, coordinator->title());
    EXPECT_FALSE(coordinator->title().empty());

    const DisplayConfig config = coordinator->displayConfig();
    PrintPanelAccessoryViewController accessory(config.options.rawValue, config.pointSize, config.tracking);
    accessory.delegate = coordinator;
    EXPECT_TRUE(accessory.gridBox().isChecked());
    EXPECT_TRUE(accessory.autoSizeBox().isChecked());
    EXPECT_TRUE(accessory.metricsBox().isChecked());
    accessory.gridBox().setChecked(false);
    EXPECT_EQ(coordinator->displayConfig().options.rawValue, 0x105);
    EXPECT_EQ(coordinator->gridView().gridSize(), 0);
    EXPECT_EQ(coordinator->detailView().displayConfig().options.rawValue, 0x105);
    accessory.fontSizeField().setValue(500);
    EXPECT_EQ(coordinator->displayConfig().pointSize, 200);
    EXPECT_EQ(coordinator->detailView().displayConfig().pointSize, 200);
    // The page keeps the pane's alignment; the character cells are centred.
    EXPECT_EQ(coordinator->detailView().displayConfig().alignment, DisplayConfig::Alignment::left);
    EXPECT_EQ(coordinator->gridView().cellConfig(0).alignment, DisplayConfig::Alignment::center);
}

TEST(DetailPrintCoordinator, PrintsAPageAndAGridToPdf)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("detail.pdf");
    DetailPrintCoordinator coordinator(printingConfig(36), glyphora::testing::detailFixtureItem("GlyphoraTest-Regular.ttf"),
                                       printingCharacters(), printingFacts);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    contentprinting::configure(printer, coordinator);
    const int pages = coordinator.printPages(printer);
    // The page of facts, then the grid on a page of its own.
    EXPECT_EQ(pages, 2);

    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 2) << "two pages";
}

} // namespace
