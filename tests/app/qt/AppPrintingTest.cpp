// Printing in the program, read back from the PDF it writes: the detail's
// Text tab prints the text layout on screen (not the detail page and the
// character map), the detail page of the other tabs reads the font's own
// facts under a title line with its name, a long print shows its progress
// and can be stopped, and the pairing window lists its Print in a menu.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/AppCoordinator.h"
#include "app/qt/PairingStudioMember.h"
#include "navigation/Router.h"
#include "detail/qt/CharacterController.h"
#include "navigation/qt/ContentPrinting.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailPrintCoordinator.h"
#include "detail/qt/DetailTextController.h"
#include "detail/qt/LayoutPrintCoordinator.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingToolbar.h"
#include "pairing/qt/PairingWindow.h"
#include "preview/TextLayout.h"
#include "qt/SaveShot.h"
#include "ui/grid/qt/GridView.h"
#include "window/OverviewCoordinator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// What poppler's tools read of a PDF file; empty when they cannot run.
QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count pdfinfo reads; -1 when it cannot.
int pdfPages(const QString& file)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(popplerOutput(QStringLiteral("pdfinfo"), {file}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of one page, laid out as printed (top line first).
QString pdfPageText(const QString& file, int page)
{
    return popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                       QString::number(page), QStringLiteral("-l"),
                                                       QString::number(page), file, QStringLiteral("-")});
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Opens the library's one font in detail on the tab stored as preferred.
DetailController* openOnlyFont(AppLibraryWorld& w)
{
    const auto fonts = w.library.fonts();
    if (fonts.size() != 1)
        return nullptr;
    const auto& router = w.coordinator->router();
    w.coordinator->overviewCoordinator()->overview->showDetail(fonts.front().id, std::nullopt);
    if (!testing::processEventsUntil([&] { return router->stack().size() == 2; }))
        return nullptr;
    auto* pane = dynamic_cast<DetailController*>(router->top().get());
    if (!pane || !testing::processEventsUntil([&] { return pane->currentDetail().has_value(); }))
        return nullptr;
    testing::processEventsUntil([&] { return pane->isVisible() && pane->width() > 400; }, 3000);
    return pane;
}

std::function<void()> preferTab(Detail tab)
{
    return [tab] { Preferences::shared().set(detailRawValue(tab), Preferences::preferredDetailContentView()); };
}

// Prints the top screen to `file` as the dialog's acceptance does.
void printTopScreen(AppLibraryWorld& w, const QString& file)
{
    contentprinting::print(*w.coordinator->router(), &w.window(), [&](QPrintDialog& dialog, std::function<void()> accepted) {
        QPrinter* printer = dialog.printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        accepted();
        dialog.close();
    });
}

// A copy of the printed file beside the screenshots, to look at.
void keepPdf(const QString& file, const QString& name)
{
    const QString shots = qEnvironmentVariable("GLYPHORA_TEST_SHOTS");
    if (shots.isEmpty())
        return;
    const QString kept = QDir(shots).filePath(name + QStringLiteral(".pdf"));
    QFile::remove(kept);
    QFile::copy(file, kept);
}

QString firstLine(const QString& text)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    return {};
}

// The Text tab prints its layout as shown, for the "Characters" and the
// "Book" layouts alike: as many pages as the layout needs (never the detail
// page and the whole character map), each footer naming the font and size
// of what it shows. The dialog offers no font options for it.
TEST(AppPrinting, TheTextTabPrintsTheLayoutOnScreen)
{
    ASSERT_TRUE(havePoppler()) << "scripts/bootstrap installs poppler-utils";
    AppLibraryWorld w({"../system/DejaVuSans.ttf"}, nullptr, preferTab(Detail::text));
    DetailController* pane = openOnlyFont(w);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->currentDetail(), Detail::text);
    auto* text = dynamic_cast<DetailTextController*>(pane->shownController());
    ASSERT_TRUE(text);
    const std::string fontName = pane->fontItem().cached().displayName;

    QTemporaryDir folder;
    for (const TextLayout& layout : {TextLayout::characters(), TextLayout::book()}) {
        SCOPED_TRACE(layout.id.name);
        text->switchLayout(layout.id);
        ASSERT_TRUE(testing::processEventsUntil([&] { return text->model()->layout().id == layout.id; }));

        const double shownSize = text->model()->blocks.front()->block.size;
        auto coordinator = std::dynamic_pointer_cast<LayoutPrintCoordinator>(pane->printCoordinator());
        ASSERT_TRUE(coordinator) << "the Text tab prints its layout";
        EXPECT_FALSE(coordinator->offersFontOptions());
        EXPECT_EQ(coordinator->printedModel().blocks.size(), text->model()->blocks.size());

        const QString file = folder.filePath(QString::fromStdString(layout.id.name) + QStringLiteral(".pdf"));
        printTopScreen(w, file);
        keepPdf(file, QStringLiteral("appPrintTextTab-") + QString::fromStdString(layout.id.name));
        const int pages = pdfPages(file);
        ASSERT_GE(pages, 1);
        // The layout's own pages: a few, where the character map took dozens.
        QPrinter printer(QPrinter::HighResolution);
        contentprinting::configure(printer, *coordinator);
        const Rect printable = PrintLayout::printableRect(PrintView::pageInfo(printer));
        coordinator->section().size(printable.size);
        EXPECT_EQ(pages, coordinator->layout().pageCount(printable.size));
        EXPECT_LE(pages, 6);

        const QString first = pdfPageText(file, 1);
        // The footer names the font and size of each piece on the page, and
        // counts the pages; no fact of the detail page is printed.
        EXPECT_TRUE(first.contains(QStringLiteral("1.\u00a0") + QString::fromStdString(fontName)) ||
                    first.contains(QStringLiteral("1. ") + QString::fromStdString(fontName)))
            << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("pt"))) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of %1").arg(pages))) << first.toStdString();
        EXPECT_FALSE(first.contains(QStringLiteral("PostScript"))) << first.toStdString();
        EXPECT_FALSE(first.contains(QStringLiteral("Version"))) << first.toStdString();
        // Printing rescaled only the copy: the blocks on screen keep their size.
        EXPECT_DOUBLE_EQ(text->model()->blocks.front()->block.size, shownSize);
        QWidget& firstPage = coordinator->printView();
        firstPage.resize(firstPage.sizeHint());
        testing::saveShot(firstPage, QStringLiteral("appPrintTextTab-") + QString::fromStdString(layout.id.name));
    }
}

// The detail page of the other tabs: its first line is the title over the
// preview, the font's name; its facts are those of the font's file, without
// the library's record of it (no import or activation date).
TEST(AppPrinting, TheDetailPageIsTitledAndReadsTheFontsOwnFacts)
{
    ASSERT_TRUE(havePoppler()) << "scripts/bootstrap installs poppler-utils";
    AppLibraryWorld w({"GlyphoraTestFacts-BoldItalic.ttf"}, nullptr, preferTab(Detail::info));
    DetailController* pane = openOnlyFont(w);
    ASSERT_TRUE(pane);
    auto coordinator = std::dynamic_pointer_cast<DetailPrintCoordinator>(pane->printCoordinator());
    ASSERT_TRUE(coordinator);
    const QString title = coordinator->detailView().title();
    EXPECT_EQ(title.toStdString(), coordinator->title());

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("detail.pdf"));
    printTopScreen(w, file);
    keepPdf(file, QStringLiteral("appPrintDetail"));
    EXPECT_GE(pdfPages(file), 2);
    const QString first = pdfPageText(file, 1);
    EXPECT_EQ(firstLine(first), title) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Glyphora Test Facts"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Imported"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Last Activated"))) << first.toStdString();
    testing::saveShot(coordinator->printView(), "appPrintDetailPage");
}

// Dozens of pages of characters: a dialog on the window shows the pages as
// they print, and its Cancel stops the print, leaves no half-written file
// and reports no failure.
TEST(AppPrinting, ALongPrintShowsItsProgressAndCanBeStopped)
{
    AppLibraryWorld w({"../system/DejaVuSans.ttf"}, nullptr, preferTab(Detail::characters));
    DetailController* pane = openOnlyFont(w);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->currentDetail(), Detail::characters);
    auto* tab = dynamic_cast<CharacterController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return tab->grid().cellCount() > 3000; }, 10000));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("characters.pdf"));
    int maximum = 0;
    int shownAt = -1;
    QString label;
    bool modalOnWindow = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = w.window().findChild<QProgressDialog*>(QStringLiteral("printProgress"));
        if (!progress || !progress->isVisible() || progress->wasCanceled())
            return;
        maximum = progress->maximum();
        label = progress->labelText();
        modalOnWindow = progress->windowModality() == Qt::WindowModal;
        if (progress->value() >= 1) {
            shownAt = progress->value();
            testing::saveShot(*progress, "appPrintProgress");
            progress->cancel();
        }
    });
    watch.start();
    printTopScreen(w, file);
    watch.stop();

    EXPECT_GT(maximum, contentprinting::progressPages);
    EXPECT_GE(shownAt, 1);
    EXPECT_LT(shownAt, maximum) << "stopped before its end";
    EXPECT_TRUE(modalOnWindow);
    EXPECT_TRUE(label.contains(QStringLiteral("of %1").arg(maximum))) << label.toStdString();
    EXPECT_FALSE(QFile::exists(file)) << pdfPages(file);
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            ADD_FAILURE() << "a dialog is left: " << dialog->windowTitle().toStdString();
}

// The pairing window's Print is an item of its layout menu, with Ctrl+P;
// choosing it opens the print dialog on the window.
TEST(AppPrinting, ThePairingWindowListsPrintInItsLayoutMenu)
{
    AppLibraryWorld w({"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestCFF-Regular.otf"});
    std::vector<std::string> ids;
    for (const ManagedFont& font : w.library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(w.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio);
    member->studio->show(ids, ids.front(), DisplayConfig{});
    ASSERT_EQ(member->studio->windows().size(), 1u);
    PairingWindow& window = *member->studio->windows().front();
    ASSERT_TRUE(window.toolbar()->layoutMenu);

    // The menu belongs to the text view, as the bar's button shows it.
    QPointer<QMenu> menu = window.toolbar()->layoutMenu(window.toolbar());
    ASSERT_TRUE(menu);
    QAction* print = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Print…"))
            print = action;
    ASSERT_TRUE(print);
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));
    menu->popup(QPoint(100, 100));
    testing::processEventsUntil([&] { return menu->isVisible(); });
    testing::saveShot(*menu, "appPairingLayoutMenu");
    menu->close();

    print->trigger();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.printDialog() && window.printDialog()->isVisible(); }));
    EXPECT_EQ(window.printDialog()->parentWidget(), &window);
    window.printDialog()->reject();
    member->studio->windows().front()->close();
    QApplication::processEvents();
}

} // namespace
} // namespace glyphora
