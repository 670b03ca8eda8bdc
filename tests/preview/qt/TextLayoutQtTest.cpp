// Text blocks on the clipboard as QMimeData, the layout and chooser QMenus
// (placeholder, order, Alt alternates), and printing a layout to PDF.

#include "preview/qt/PrintView.h"
#include "preview/qt/TextBlockMime.h"
#include "preview/qt/TextLayoutQtMenus.h"

#include "../TextLayoutTestFonts.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"

#include "ScriptedAlerts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QScreen>

#include <gtest/gtest.h>

#include <fstream>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

struct QtPrintSaver : TextLayoutSaver {
    void save(const TextLayout&) override {}
};

QStringList visibleTitles(const QMenu& menu)
{
    QStringList titles;
    for (QAction* action : menu.actions())
        if (action->isVisible())
            titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return titles;
}

} // namespace

TEST(TextBlockMimeTest, FormatsAndReading)
{
    TextBlockMime::Source first{{"font-a", TextBlock::make({.content = "One", .size = 30})}, "Test Sans", std::nullopt};
    TextBlockMime::Source second{{"font-b", TextBlock::make({.content = "Two", .columns = 2})}, "Test Sans",
                                 RtfColor{1, 0, 0}};
    auto data = TextBlockMime::write({first, second});
    EXPECT_EQ(data->formats(), (QStringList{"application/x-glyphora-textblock", "text/rtf", "text/plain"}));
    EXPECT_EQ(data->text(), "One\nTwo");
    auto read = TextBlockMime::read(*data);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], first.payload);
    EXPECT_EQ(read[1], second.payload);

    // Other programs' data: rich text first, then plain text.
    QMimeData rich;
    rich.setData("text/rtf", "{\\rtf1 \\fs1400 Big}");
    rich.setText("ignored");
    ASSERT_EQ(TextBlockMime::read(rich).size(), 1u);
    EXPECT_EQ(TextBlockMime::read(rich)[0].block.size, 600);
    QMimeData plain;
    plain.setText("Hello");
    EXPECT_EQ(TextBlockMime::read(plain).at(0).block, TextBlock::make({.content = "Hello"}));

    // A private payload that is refused pastes nothing, even beside text.
    QMimeData hostile;
    hostile.setData("application/x-glyphora-textblock", "[{\"block\": 5}]");
    hostile.setText("fallback");
    EXPECT_TRUE(TextBlockMime::read(hostile).empty());
    EXPECT_TRUE(TextBlockMime::read(QMimeData()).empty());
}

// Other programs get one rich text in which each block keeps its own font,
// size, tracking, alignment and colour, each block a paragraph of its own.
TEST(TextBlockMimeTest, OtherProgramsGetEveryBlockInItsOwnStyle)
{
    TextBlockMime::Source first{
        {"font-a", TextBlock::make({.content = "One", .size = 30, .align = TextBlock::Alignment::center})},
        "Test Sans", std::nullopt};
    TextBlockMime::Source second{{"font-b", TextBlock::make({.content = "Two", .size = 12, .tracking = 3})},
                                 "Test Serif", RtfColor{1, 0, 0}};
    auto data = TextBlockMime::write({first, second});
    const std::string rtf = data->data("text/rtf").toStdString();
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Test Sans;}{\\f1\\fnil\\fcharset0 Test Serif;}}"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\colortbl;\\red255\\green0\\blue0;}"), std::string::npos) << rtf;
    const auto one = rtf.find("\\qc");
    const auto oneStyle = rtf.find("\\plain\\f0\\fs60\\expndtw0 One");
    const auto twoStyle = rtf.find("\\par\n\\pard\\sa200\\sl288\\slmult1\\plain\\f1\\fs24\\expndtw60\\cf1 Two");
    EXPECT_NE(one, std::string::npos) << rtf;
    ASSERT_NE(oneStyle, std::string::npos) << rtf;
    ASSERT_NE(twoStyle, std::string::npos) << rtf;
    EXPECT_LT(one, oneStyle);
    EXPECT_LT(oneStyle, twoStyle);

    // Read back as rich text, as another program's would be: both texts, the
    // first block's settings.
    QMimeData rich;
    rich.setData("text/rtf", data->data("text/rtf"));
    const auto read = TextBlockMime::read(rich);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].block.content, "One\nTwo");
    EXPECT_EQ(read[0].block.size, 30);
    EXPECT_EQ(read[0].block.align, TextBlock::Alignment::center);
}

TEST(TextLayoutQMenuTest, PlaceholderOrderAndAlternates)
{
    const fs::path root = glyphora::testing::makeTempDir("qt-layout-menu");
    Preferences prefs(std::make_shared<UserDefaults>(root / "prefs.json"));
    TextLayoutProvider::Options options;
    options.folder = root / "layouts";
    TextLayoutProvider provider(prefs, Preferences::lastDetailTextLayout(), options);
    glyphora::testing::ScriptedAlerts alerter;
    alerter.answerOtherwise(AlertResponse::secondButton);
    std::vector<std::string> shown;
    TextLayoutMenu model(provider, alerter, {{}, {}, [&](const TextLayout::ID& id) { shown.push_back(id.name); }, {}});

    std::unique_ptr<QMenu> empty(makeTextLayoutQMenu(model, false, TextLayout::logo().id));
    const QStringList titles = visibleTitles(*empty);
    ASSERT_GE(titles.size(), 6);
    EXPECT_EQ(titles[5], "No Custom Layouts");
    EXPECT_FALSE(empty->actions()[5]->isEnabled());
    EXPECT_TRUE(empty->actions()[0]->isChecked());

    for (const char* name : {"Layout 10", "layout 2", "Layout 1"})
        std::ofstream(options.folder / (std::string(name) + ".txt")) << "---\nsize: 20\n---\nx";
    std::unique_ptr<QMenu> menu(makeTextLayoutQMenu(model, false, {"layout 2", std::nullopt, std::nullopt}));
    const QStringList listed = visibleTitles(*menu);
    EXPECT_EQ(listed.mid(5, 3), (QStringList{"Layout 1", "layout 2", "Layout 10"}));
    menu->actions()[6]->trigger();
    EXPECT_EQ(shown, std::vector<std::string>{"layout 2"});

    QMenu* revert = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu())
            revert = action->menu();
    ASSERT_TRUE(revert);
    EXPECT_EQ(visibleTitles(*revert), (QStringList{"---", "Remove Layout"}));
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(revert, &alt);
    EXPECT_EQ(visibleTitles(*revert), (QStringList{"---", "Remove Versions"}));
    EXPECT_FALSE(revert->actions().back()->isEnabled());
}

TEST(TextLayoutQMenuTest, ChooserMenu)
{
    Preferences prefs(glyphora::testing::scratchDefaults("qt-chooser"));
    std::vector<DisplayContent> chosen;
    PreviewChooser chooser(prefs, [&](const DisplayContent& c) { chosen.push_back(c); }, DisplayContent::text("ABC"),
                           false);
    bool adjusted = false;
    std::unique_ptr<QMenu> menu(makePreviewChooserQMenu(chooser, [&] { adjusted = true; }, "l"));
    const QStringList titles = visibleTitles(*menu);
    EXPECT_EQ(titles.mid(0, 4), (QStringList{"Adjust Preview...", "---", "Remember \"ABC\"", "---"}));
    menu->actions()[0]->trigger();
    EXPECT_TRUE(adjusted);
    menu->actions()[2]->trigger();
    EXPECT_EQ(prefs.stringArray(Preferences::favoritePreviews()), Preferences::StringArray{"ABC"});
}

// Printed type keeps the physical size it has on the screen: the density is
// the screen's measured one, not the desktop's logical dpi (a font-size
// setting), and 72 without a screen.
TEST(PrintViewTest, TheScreenDensityIsTheMeasuredOne)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const double measured = screen->physicalDotsPerInchX();
    ASSERT_NE(measured, screen->logicalDotsPerInchX()) << "this screen cannot tell the two apart";
    EXPECT_DOUBLE_EQ(PrintView::screenDPI(screen), measured);
    EXPECT_EQ(PrintView::screenDPI(nullptr), 72);
}

TEST(PrintViewTest, LayoutPrintsToPdfPages)
{
    QtPrintSaver saver;
    std::string words;
    for (int i = 0; i < 900; ++i)
        words += i ? " ABC" : "ABC";
    auto model = TextLayoutModel::make(
        TextLayout{{"P", std::nullopt, std::nullopt},
                   {TextBlock::make({.content = "FACE", .size = 40}), TextBlock::make({.content = words, .size = 14})}},
        {"fixture", glyphora::testing::textLayoutFixtureItem()}, DisplayConfig{}, saver, false);
    LayoutPrint section(model, 72, PreviewColors{});
    PrintLayout layout;
    layout.sections = {&section};
    layout.footerPrefix = "Test";

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Point);
    PrintView view(layout);
    const int pages = view.print(writer);
    buffer.close();
    EXPECT_GE(pages, 2);
    const Rect printable = PrintLayout::printableRect(PrintView::pageInfo(writer));
    EXPECT_EQ(pages, layout.pageCount(printable.size));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page>") +
                  pdf.count("/Type /Page/"),
              pages)
        << "one page object per printed page";
}
