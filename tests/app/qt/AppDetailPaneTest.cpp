// The program over a library: a double click on a preview of the overview
// pushes that font's detail pane over it, and Space closes the pane again.
// In the list a double click or Return on a row opens the row's font, a
// family row its first font.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/AppCoordinator.h"
#include "detail/qt/CharacterController.h"
#include "detail/qt/CharacterGridCell.h"
#include "detail/qt/DetailBodyView.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailInfoController.h"
#include "detail/qt/DetailInfoView.h"
#include "detail/qt/InformationTable.h"
#include "detail/qt/NotesEditor.h"
#include "foundation/TextBounds.h"
#include "storage/Database.h"
#include "storage/Sqlite.h"
#include "activation/ActionQueue.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "detail/qt/DetailHeaderView.h"
#include "preview/qt/PreviewCell.h"
#include "qt/SaveShot.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "navigation/Router.h"
#include "lists/qt/GridController.h"
#include "window/qt/OverviewGridController.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/OutlineView.h"
#include "window/qt/OverviewTableController.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QDrag>
#include <QImage>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <future>
#include <set>

namespace glyphora {
namespace {

TEST(AppDetailPane, OpensFromTheOverviewAndClosesOnSpace)
{
    AppLibraryWorld w(testing::TemporaryLibrary::defaultFonts(), nullptr, [] {
        Preferences& prefs = Preferences::shared();
        Overview::save(Overview::Display::grid, prefs);
        prefs.set(std::int64_t{6}, Preferences::preferredDetailContentView());
    });
    const auto& router = w.coordinator->router();
    auto grid = [&] {
        return dynamic_cast<OverviewGridController*>(w.coordinator->overviewCoordinator()->overview->controller().get());
    };
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return grid() && !grid()->gridController().gridView().visibleCells().empty();
    }));
    GridCell* cell = grid()->gridController().gridView().visibleCells().front();
    QWidget& view = cell->view();
    const int apart = QApplication::doubleClickInterval() + 100;
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center(), apart);

    ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));
    auto* pane = dynamic_cast<DetailController*>(router->top().get());
    ASSERT_TRUE(pane);
    ASSERT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail().has_value(); }));
    EXPECT_EQ(pane->currentDetail(), Detail::info);
    EXPECT_EQ(pane->window(), &w.window());
    testing::processEventsUntil(
        [&] { return pane->isVisible() && pane->width() > 400 && pane->header().preview().image().has_value(); },
        5000);
    testing::saveShot(w.window(), "appDetailPane");

    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_Space);
    EXPECT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 1; }));
}

TEST(AppDetailPane, DoubleClickOrReturnOnAListRowOpensItsFont)
{
    AppLibraryWorld w(testing::TemporaryLibrary::defaultFonts(), nullptr, [] {
        Preferences::shared().set(true, Preferences::collapseFamilies());
        Overview::save(Overview::Display::list, Preferences::shared());
    });
    const auto& router = w.coordinator->router();
    OverviewTableController* list = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        list = dynamic_cast<OverviewTableController*>(w.coordinator->overviewCoordinator()->overview->controller().get());
        return list && list->tableModel().rowCount() > 1;
    }));
    enum class Gesture { doubleClick, returnKey, enterKey };
    for (const Gesture gesture : {Gesture::returnKey, Gesture::enterKey, Gesture::doubleClick}) {
        SCOPED_TRACE(static_cast<int>(gesture));
        FontTableModel& rows = list->tableModel();
        OutlineView& view = *list->tableDelegate().outlineView();
        // The last row: its font is not the one the preview row shows first.
        const QModelIndex row = rows.index(rows.rowCount() - 1, 0);
        const std::string expected = rows.fonts(row).front().id;
        view.scrollTo(row);
        if (gesture == Gesture::doubleClick) {
            // On the row's second cell: the first holds the family's disclosure.
            const QModelIndex cell = row.siblingAtColumn(std::min(1, rows.columnCount() - 1));
            QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(cell).center());
        } else {
            view.setFocus();
            view.setCurrentIndex(row);
            QTest::keyClick(&view, gesture == Gesture::returnKey ? Qt::Key_Return : Qt::Key_Enter);
        }
        ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));
        auto* pane = dynamic_cast<DetailController*>(router->top().get());
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->fontItem().id(), expected);
        router->pop(Router::Predicate(), false);
        ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 1; }));
        list = dynamic_cast<OverviewTableController*>(w.coordinator->overviewCoordinator()->overview->controller().get());
        ASSERT_TRUE(list);
    }
}

// The pane of the library's only font, opened on the given tab.
DetailController* appDetailOpenOnly(AppLibraryWorld& w)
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

// Whether every displayed cell of the tab's grid shows the character the
// tab's list has at the cell's index.
bool appDetailCellsMatchTheList(CharacterController& tab)
{
    const auto& list = tab.model()->characters();
    for (GridCell* cell : tab.grid().visibleCells()) {
        auto* shown = dynamic_cast<CharacterGridCell*>(cell);
        if (!shown || cell->index < 0 || static_cast<std::size_t>(cell->index) >= list.size())
            return false;
        const auto* character = std::get_if<DisplayContent::Character>(&shown->displayConfig().content.value);
        const CharacterItem& item = list[static_cast<std::size_t>(cell->index)];
        if (item.isMapped() && (!character || character->scalar != item.scalar))
            return false;
    }
    return true;
}

// A face of thousands of characters: the Characters tab reaches its last
// row by the wheel, by End and by its one scroll bar; a search under "All
// Characters" narrows the grid; after a resize every cell still shows its
// own character.
TEST(AppDetailPane, TheCharactersTabScrollsToItsEndAndSearches)
{
    AppLibraryWorld w({"../system/DejaVuSans.ttf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{2}, Preferences::preferredDetailContentView());
    });
    w.window().resize(900, 700);
    DetailController* pane = appDetailOpenOnly(w);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->currentDetail(), Detail::characters);
    auto* tab = dynamic_cast<CharacterController*>(pane->shownController());
    ASSERT_TRUE(tab);
    GridView& grid = tab->grid();
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid.cellCount() > 3000; }, 10000)) << grid.cellCount();
    const std::int64_t count = grid.cellCount();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !grid.visibleCells().empty(); }));

    // The scroll bars show once the grid's range is known.
    QTest::qWait(50);
    QApplication::processEvents();
    // One vertical scroll bar: the grid's own; the grid ends inside the window.
    int bars = 0;
    for (QScrollBar* bar : pane->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical && bar->isVisible())
            ++bars;
    EXPECT_EQ(bars, 1);
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
    const QRect gridInWindow(grid.mapTo(&w.window(), QPoint(0, 0)), grid.size());
    EXPECT_LE(gridInWindow.bottom(), w.window().rect().bottom());

    // The wheel scrolls the grid.
    const QPoint centre = grid.viewport()->rect().center();
    QWheelEvent wheel(centre, grid.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120 * 5), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_TRUE(testing::processEventsUntil([&] { return grid.verticalScrollBar()->value() > 0; }));

    // End shows the last row.
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_End);
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid.cellAt(count - 1) != nullptr; }, 5000));
    GridCell* last = grid.cellAt(count - 1);
    const QRect lastInViewport(last->view().mapTo(grid.viewport(), QPoint(0, 0)), last->view().size());
    EXPECT_TRUE(grid.viewport()->rect().contains(lastInViewport)) << lastInViewport.y();
    EXPECT_EQ(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
    // Every cell that came into view draws its own character, the last one too.
    EXPECT_TRUE(testing::processEventsUntil(
        [&] {
            for (GridCell* cell : grid.visibleCells()) {
                const auto* shown = static_cast<CharacterGridCell*>(cell);
                if (!shown->image() || shown->flags().previewInvalid || shown->flags().previewDisplayInvalid)
                    return false;
            }
            return true;
        },
        5000));
    QTest::qWait(800); // the rows that came into view fade in
    testing::saveShot(w.window(), "appCharactersTabEnd");
    // Home goes back to the top.
    QTest::keyClick(pane, Qt::Key_Home);
    EXPECT_TRUE(testing::processEventsUntil([&] { return grid.verticalScrollBar()->value() == 0; }));

    // A search under "All Characters" narrows the grid, and clearing it restores it.
    ASSERT_EQ(tab->groupSelector().text(), QStringLiteral("All Characters"));
    QTest::keyClicks(&tab->searchField(), "alpha");
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid.cellCount() > 0 && grid.cellCount() < 100; }, 5000))
        << grid.cellCount();
    EXPECT_TRUE(testing::processEventsUntil([&] { return appDetailCellsMatchTheList(*tab); }));
    tab->searchField().clear();
    QTest::keyClick(&tab->searchField(), Qt::Key_Return);
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid.cellCount() == count; }, 5000));

    // Another group, then a resize: no cell of the earlier list stays.
    for (const auto& group : {QStringLiteral("Greek"), QStringLiteral("Latin")}) {
        auto menu = tab->makeGroupMenu();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toString() == group)
                chosen = action;
        ASSERT_TRUE(chosen) << group.toStdString();
        bool reloaded = false;
        tab->onReload = [&reloaded] { reloaded = true; };
        chosen->trigger();
        ASSERT_TRUE(testing::processEventsUntil([&] { return reloaded; }, 5000));
        tab->onReload = nullptr;
        ASSERT_LT(grid.cellCount(), count);
        w.window().resize(w.window().width() - 150, w.window().height() - 50);
        QApplication::processEvents();
        EXPECT_TRUE(testing::processEventsUntil([&] { return appDetailCellsMatchTheList(*tab); })) << group.toStdString();
        EXPECT_EQ(static_cast<std::size_t>(grid.cellCount()), tab->model()->characters().size());
    }
}

// The whole glyph as image too: "Copy Glyph" puts the outline on the
// clipboard as PDF and SVG and as an image (PNG for other programs), the
// image showing the glyph's ink.
TEST(AppDetailPane, CopyGlyphPutsPdfSvgAndAnImageOnTheClipboard)
{
    AppLibraryWorld w({"GlyphoraTestCharacters-Regular.ttf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{2}, Preferences::preferredDetailContentView());
    });
    DetailController* pane = appDetailOpenOnly(w);
    ASSERT_TRUE(pane);
    auto* tab = dynamic_cast<CharacterController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return tab->grid().cellCount() > 0; }, 10000));
    ASSERT_EQ(tab->model()->characters().front().scalar, std::uint32_t{'A'});

    QApplication::clipboard()->clear();
    const std::unique_ptr<QMenu> menu = tab->makeCellMenu(0, false);
    QAction* copyGlyph = nullptr;
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->text() == QStringLiteral("Copy Glyph"))
            copyGlyph = action;
    ASSERT_TRUE(copyGlyph);
    copyGlyph->trigger();

    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->data(QStringLiteral("application/pdf")).startsWith("%PDF")) << copied->formats().join(' ').toStdString();
    EXPECT_TRUE(copied->data(QStringLiteral("image/svg+xml")).startsWith("<svg")) << copied->formats().join(' ').toStdString();
    ASSERT_TRUE(copied->hasImage()) << copied->formats().join(' ').toStdString();
    const QImage image = qvariant_cast<QImage>(copied->imageData());
    ASSERT_FALSE(image.isNull());
    // The SVG's shape (this font's A is a box filling its bounds), large
    // enough to paste: 512 pixels along its longer side.
    const QByteArray svg = copied->data(QStringLiteral("image/svg+xml"));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("<svg width=\"([0-9.]+)\" height=\"([0-9.]+)\"")).match(QString::fromUtf8(svg));
    ASSERT_TRUE(size.hasMatch()) << svg.toStdString();
    EXPECT_EQ(std::max(image.width(), image.height()), 512);
    EXPECT_NEAR(double(image.width()) / image.height(), size.captured(1).toDouble() / size.captured(2).toDouble(), 0.01);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(inked, image.width() * image.height() / 2) << "the glyph's box is drawn";
    QLabel shown;
    shown.setPixmap(QPixmap::fromImage(image));
    shown.resize(image.size());
    testing::saveShot(shown, "appCopiedGlyphImage");
    // Copying writes no file: the clipboard holds no file of the glyph.
    EXPECT_TRUE(copied->urls().isEmpty());
}

// Ctrl+C in the Characters tab copies the character of the cell clicked, as
// the cell menu's Copy Character does; another click moves the frame and the
// copy to its cell, and a new list of characters leaves none to copy.
TEST(AppDetailPane, CtrlCCopiesTheClickedCharacter)
{
    AppLibraryWorld w({"GlyphoraTestCharacters-Regular.ttf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{2}, Preferences::preferredDetailContentView());
    });
    DetailController* pane = appDetailOpenOnly(w);
    ASSERT_TRUE(pane);
    auto* tab = dynamic_cast<CharacterController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return tab->grid().visibleCells().size() >= 2; }, 10000));
    const auto& characters = tab->model()->characters();
    auto cellAt = [&](std::int64_t index) { return dynamic_cast<CharacterGridCell*>(tab->grid().cellAt(index)); };
    QApplication::setActiveWindow(&w.window());

    // Nothing clicked: Ctrl+C leaves the clipboard alone.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    tab->grid().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&tab->grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    for (const std::int64_t index : {std::int64_t{1}, std::int64_t{0}}) {
        SCOPED_TRACE(index);
        CharacterGridCell* cell = cellAt(index);
        ASSERT_TRUE(cell);
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
        ASSERT_TRUE(testing::processEventsUntil([&] { return tab->grid().hasFocus(); }));
        EXPECT_TRUE(cell->isCurrent());
        EXPECT_FALSE(cellAt(1 - index)->isCurrent());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->text(), QString::fromStdString(characters[std::size_t(index)].stringValue));
        // Rich text in the font, as Copy Character gives it.
        EXPECT_TRUE(copied->formats().contains(QStringLiteral("text/rtf"))) << copied->formats().join(' ').toStdString();
    }

    // Another list: no cell is current any more.
    tab->searchField().setText(QStringLiteral("B"));
    QTest::keyClick(&tab->searchField(), Qt::Key_Return);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab->currentIndex().has_value(); }));
    for (GridCell* cell : tab->grid().visibleCells())
        EXPECT_FALSE(static_cast<CharacterGridCell&>(cell->view()).isCurrent());
}

// The cell menu while it is open: Alt pressed shows the SVG copy in place of
// "Copy Glyph", released shows "Copy Glyph" again; the menu stays open and
// "Copy Glyph" carries its icon. A cell dragged before its preview is drawn
// drags the character's name as its image.
TEST(AppDetailPane, TheCellMenuFollowsAltAndAnUndrawnCellDragsItsName)
{
    AppLibraryWorld w({"GlyphoraTestCharacters-Regular.ttf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{2}, Preferences::preferredDetailContentView());
    });
    DetailController* pane = appDetailOpenOnly(w);
    ASSERT_TRUE(pane);
    auto* tab = dynamic_cast<CharacterController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return tab->grid().cellCount() > 0; }, 10000));

    const std::unique_ptr<QMenu> menu = tab->makeCellMenu(0, false);
    auto named = [&](const QString& text) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    };
    QAction* copyGlyph = named(QStringLiteral("Copy Glyph"));
    QAction* copySvg = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("Copy Glyph")) && action->text().contains(QStringLiteral("SVG")))
            copySvg = action;
    ASSERT_TRUE(copyGlyph && copySvg);
    ASSERT_FALSE(copyGlyph->icon().isNull());
    const QImage icon = copyGlyph->icon().pixmap(16, 16).toImage();
    int iconInk = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            iconInk += qAlpha(icon.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(iconInk, 0);
    EXPECT_TRUE(copySvg->icon().isNull());

    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(testing::processEventsUntil([&] { return menu->isVisible(); }));
    EXPECT_TRUE(copyGlyph->isVisible());
    EXPECT_FALSE(copySvg->isVisible());
    QTest::keyPress(menu.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(copyGlyph->isVisible());
    EXPECT_TRUE(copySvg->isVisible());
    testing::saveShot(*menu, "appCharactersCellMenuAlt");
    QTest::keyRelease(menu.get(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(copyGlyph->isVisible());
    EXPECT_FALSE(copySvg->isVisible());
    testing::saveShot(*menu, "appCharactersCellMenu");
    menu->close();

    // A cell of the grid's own kind, configured but not drawn yet.
    GridView& grid = tab->grid();
    std::unique_ptr<GridCell> fresh(tab->newCell(grid));
    fresh->index = 0;
    tab->configure(*fresh, grid);
    auto* undrawn = dynamic_cast<CharacterGridCell*>(fresh.get());
    ASSERT_TRUE(undrawn);
    ASSERT_FALSE(undrawn->image().has_value());
    QPixmap dragged;
    QPoint hotSpot;
    tab->dragExecutor = [&](QDrag& drag) {
        dragged = drag.pixmap();
        hotSpot = drag.hotSpot();
        return Qt::IgnoreAction;
    };
    tab->gridCellDragStarted(*fresh);
    ASSERT_FALSE(dragged.isNull());
    EXPECT_GT(dragged.width(), 20);
    EXPECT_TRUE(QRect(QPoint(), dragged.size()).adjusted(-1, -1, 1, 1).contains(hotSpot)) << hotSpot.x();
    QLabel shown;
    shown.setPixmap(dragged);
    shown.resize(dragged.size());
    testing::saveShot(shown, "appCharactersUndrawnDrag");
}

// Notes typed in the Info tab are written on the font actions' queue, never
// on the main thread: while that queue is busy the window goes on and the
// library holds no notes yet; once it is free the text arrives.
// The Characters tab's cell menu copies a glyph as SVG, made by the
// program's preview exporter: its comment names the font, the character and
// the glyph, and the file on the clipboard holds the same text.
TEST(AppDetailPane, TheCharactersCellMenuCopiesTheExportedSvgOfTheGlyph)
{
    AppLibraryWorld w({"GlyphoraTestCharacters-Regular.ttf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{2}, Preferences::preferredDetailContentView());
    });
    DetailController* pane = appDetailOpenOnly(w);
    ASSERT_TRUE(pane);
    auto* tab = dynamic_cast<CharacterController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return tab->grid().cellCount() > 0; }, 10000));
    ASSERT_EQ(tab->model()->characters().front().scalar, std::uint32_t{'A'});

    const std::unique_ptr<QMenu> menu = tab->makeCellMenu(0, true);
    QAction* copySvg = nullptr;
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->isEnabled() && action->text().contains(QStringLiteral("SVG")))
            copySvg = action;
    ASSERT_TRUE(copySvg);
    copySvg->trigger();

    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    const QByteArray svg = copied->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.startsWith("<svg width=")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("    Character: U+0041 ")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("    Exported with: https://glyphora.app\n")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("<path d=\"M")) << svg.toStdString();
    ASSERT_EQ(copied->urls().size(), 1);
    QFile file(copied->urls()[0].toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), svg);
}

TEST(AppDetailPane, NotesAreWrittenOnTheActionQueue)
{
    AppLibraryWorld w({"GlyphoraTestCFF-Regular.otf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{6}, Preferences::preferredDetailContentView());
    });
    DetailController* pane = appDetailOpenOnly(w);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->currentDetail(), Detail::info);
    auto* tab = dynamic_cast<DetailInfoController*>(pane->shownController());
    ASSERT_TRUE(tab && tab->view());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab->view()->notesEditors().empty(); }, 5000));
    NotesEditorController* notes = tab->view()->notesEditors().front();
    const QString text = QStringLiteral("Kerning to check in the italic");
    auto storedNotes = [&] {
        std::vector<std::string> found;
        for (const ManagedFont& font : w.library.fonts())
            if (font.notes == text.toStdString())
                found.push_back(font.id);
        return found;
    };

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> busy{false};
    actionQueue().async([released, &busy] {
        busy = true;
        released.wait();
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return busy.load(); }));
    notes->editor()->setPlainText(text);
    notes->storeNotes();
    QApplication::processEvents();
    EXPECT_TRUE(storedNotes().empty());

    release.set_value();
    ASSERT_TRUE(testing::processEventsUntil([&] { return storedNotes().size() == 1; }, 5000));
    actionQueue().sync([] {});
}

// A face of many languages: the Info tab shows the whole list, every row
// tall enough for its text, and its tags by their titles.
TEST(AppDetailPane, TheInfoTabShowsEveryLanguageAndTagTitles)
{
    AppLibraryWorld w({"../system/DejaVuSans.ttf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{6}, Preferences::preferredDetailContentView());
    });
    w.window().resize(900, 700);
    DetailController* pane = appDetailOpenOnly(w);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->currentDetail(), Detail::info);
    auto* tab = dynamic_cast<DetailInfoController*>(pane->shownController());
    ASSERT_TRUE(tab && tab->view());
    InformationTable* table = tab->view()->table();
    ASSERT_TRUE(testing::processEventsUntil([&] { return table && !table->rows().empty(); }, 5000));
    QApplication::processEvents();
    int languagesRow = -1;
    for (int row = 0; row < static_cast<int>(table->rows().size()); ++row)
        if (table->rows()[static_cast<std::size_t>(row)].key == "Languages")
            languagesRow = row;
    ASSERT_GE(languagesRow, 0);
    const std::string& list = table->rows()[static_cast<std::size_t>(languagesRow)].value;
    std::size_t bullets = 0;
    for (std::size_t at = list.find("\u2022"); at != std::string::npos; at = list.find("\u2022", at + 1))
        ++bullets;
    EXPECT_GT(bullets, 50u);
    // Every value is as tall as its text at its width, inside the table.
    for (int row = 0; row < static_cast<int>(table->rows().size()); ++row) {
        QLabel* value = table->valueLabel(row);
        ASSERT_TRUE(value);
        EXPECT_GE(value->height(), value->heightForWidth(value->width())) << table->rows()[std::size_t(row)].key;
        EXPECT_LE(value->geometry().bottom(), table->height()) << table->rows()[std::size_t(row)].key;
    }
    // The table is inside the tab, and the tab's document is tall enough for it.
    EXPECT_LE(table->geometry().bottom(), tab->view()->height());
    // Scrolled to its end, the last language shows.
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_End);
    QApplication::processEvents();
    testing::saveShot(w.window(), "appInfoTabLanguages");

    // The tags read as titles: the source the font came from, never an id.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab->view()->tagViews().empty(); }, 3000));
    for (TokenSuggestionView* view : tab->view()->tagViews()) {
        ASSERT_TRUE(view->token());
        EXPECT_FALSE(view->token()->text().contains(QLatin1String("glyphora/"))) << view->token()->text().toStdString();
        EXPECT_FALSE(view->token()->text().startsWith(QLatin1String("#/"))) << view->token()->text().toStdString();
    }
}

// The long texts of a font as the Info tab shows them: each language name
// once (the face counts as Romanian and as Moldavian, both "Romanian"), the
// licence's lines run together in its two paragraphs, and a tab kept.
TEST(AppDetailPane, TheInfoTabShowsLanguagesOnceLicencesReflowedAndTabs)
{
    AppLibraryWorld w({"GlyphoraTestInfoText-Regular.ttf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{6}, Preferences::preferredDetailContentView());
    });
    w.window().resize(900, 700);
    DetailController* pane = appDetailOpenOnly(w);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->currentDetail(), Detail::info);
    auto* tab = dynamic_cast<DetailInfoController*>(pane->shownController());
    ASSERT_TRUE(tab && tab->view());
    InformationTable* table = tab->view()->table();
    ASSERT_TRUE(testing::processEventsUntil([&] { return table && !table->rows().empty(); }, 5000));
    QApplication::processEvents();
    const auto rowOf = [&](const std::string& key) {
        for (int row = 0; row < static_cast<int>(table->rows().size()); ++row)
            if (table->rows()[static_cast<std::size_t>(row)].key == key)
                return row;
        return -1;
    };
    const int languages = rowOf("Languages"), licence = rowOf("License"), description = rowOf("Description");
    ASSERT_GE(languages, 0);
    ASSERT_GE(licence, 0);
    ASSERT_GE(description, 0);

    const std::string separator = "\u00A0\u2022 ";
    const std::string& list = table->rows()[static_cast<std::size_t>(languages)].value;
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        const std::size_t end = list.find(separator, start);
        names.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + separator.size();
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "Romanian"), 1) << list;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << list;

    EXPECT_EQ(table->rows()[static_cast<std::size_t>(licence)].value,
              "This font is dedicated to the public domain. Anyone may use, copy, change and share it, for any "
              "purpose, without asking anyone.\n\nIt is offered as it is, without any warranty.");

    // The tab is drawn as a tab: the shown text keeps it, and the text after
    // it starts at a tab stop.
    QLabel* shown = table->valueLabel(description);
    ASSERT_TRUE(shown);
    QTextDocument drawn;
    drawn.setDefaultFont(shown->font());
    drawn.setHtml(shown->text());
    EXPECT_EQ(drawn.toPlainText(), QStringLiteral("Made for\tthe Info tab"));
    drawn.idealWidth();
    const QTextBlock block = drawn.firstBlock();
    ASSERT_TRUE(block.layout() && block.layout()->lineCount() == 1);
    const qreal stop = drawn.defaultTextOption().tabStopDistance();
    ASSERT_GT(stop, 0);
    const qreal after = block.layout()->lineAt(0).cursorToX(block.text().indexOf(QLatin1Char('\t')) + 1);
    const qreal offStop = std::fmod(after, stop);
    EXPECT_TRUE(offStop < 0.5 || stop - offStop < 0.5) << after << " against stops of " << stop;
    testing::saveShot(w.window(), "appInfoTabTexts");
}

// A tab whose list scrolls itself shows its own scroll bar only: the pane
// adds no second, idle one beside it.
TEST(AppDetailPane, EachTabShowsOneVerticalScrollBar)
{
    AppLibraryWorld w({"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-Condensed.ttf",
                       "GlyphoraTestFacts-LightItalic.ttf", "GlyphoraTestFacts-Inverted.ttf",
                       "GlyphoraTestFacts-FlatMetrics.ttf"});
    w.window().resize(880, 700);
    const auto fonts = w.library.fonts();
    ASSERT_FALSE(fonts.empty());
    w.coordinator->overviewCoordinator()->overview->showDetail(fonts.front().id, std::nullopt);
    const auto& router = w.coordinator->router();
    ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));
    auto* pane = dynamic_cast<DetailController*>(router->top().get());
    ASSERT_TRUE(pane);
    const auto shownBars = [&] {
        int bars = 0;
        for (QScrollBar* bar : pane->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical && bar->isVisible())
                ++bars;
        return bars;
    };
    for (const Detail tab : {Detail::familyPreview, Detail::familyList, Detail::characters, Detail::text,
                             Detail::features, Detail::info, Detail::familyPreview}) {
        SCOPED_TRACE(static_cast<int>(tab));
        pane->showTab(tab);
        ASSERT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail() == tab; }));
        QTest::qWait(100);
        QApplication::processEvents();
        EXPECT_LE(shownBars(), 1);
    }
}

} // namespace
} // namespace glyphora

namespace glyphora {

// A library holding rows far beyond the store's bounds, written behind the
// program's back (a user tag named with 4 MB, notes of 1 MB): the program
// starts, the sidebar lists the tag and the Info tab shows the notes, both
// cut; leaving the tab stores nothing, and the file still holds both whole.
TEST(AppDetailPane, AnOversizedLibraryOpensCutAndKeepsItsRows)
{
    const std::size_t tagBytes = 4'000'000, notesBytes = 1'000'000;
    std::filesystem::path file;
    AppLibraryWorld w({"GlyphoraTestCFF-Regular.otf"}, nullptr, [&] {
        Preferences::shared().set(std::int64_t{6}, Preferences::preferredDetailContentView());
        file = Database::open()->file();
        sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
        auto tag = raw.prepare("INSERT INTO tag (name, isOwnedByUser, isPinned) VALUES (?, 1, 0)");
        tag.bind(1, StoredValue(std::string(tagBytes, 't')));
        tag.run();
        auto notes = raw.prepare("UPDATE font SET notes = ?");
        notes.bind(1, StoredValue(std::string(notesBytes, 'n')));
        notes.run();
    });
    ASSERT_FALSE(file.empty());
    const Tag shownTag = Tag::custom(std::string(textbounds::path, 't'));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(shownTag) >= 0; }, 10000)) << "the sidebar lists the tag, cut";

    DetailController* pane = appDetailOpenOnly(w);
    ASSERT_TRUE(pane);
    auto* tab = dynamic_cast<DetailInfoController*>(pane->shownController());
    ASSERT_TRUE(tab && tab->view());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab->view()->notesEditors().empty(); }, 5000));
    EXPECT_EQ(tab->view()->notesEditors().front()->text(), QString(static_cast<qsizetype>(textbounds::notes), 'n'));
    tab->view()->storePendingNotes();
    actionQueue().sync([] {});
    QTest::qWait(100);

    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    EXPECT_EQ(std::get<std::int64_t>(raw.queryValue("SELECT max(length(name)) FROM tag")), std::int64_t(tagBytes));
    EXPECT_EQ(std::get<std::int64_t>(raw.queryValue("SELECT min(length(notes)) FROM font")), std::int64_t(notesBytes));
}

} // namespace glyphora
