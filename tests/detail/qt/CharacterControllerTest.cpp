#include "detail/qt/CharacterController.h"
#include "detail/qt/CharacterGridCell.h"
#include "ui/grid/qt/CellRevealEffect.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/Skinnable.h"

#include "foundation/Preferences.h"
#include "parsing/FontDataExtractor.h"
#include "base/dispatch/DispatchQueue.h"
#include "platform/facilities/fonts/FontFace.h"

#include "TestEnvironment.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace glyphora {
namespace {

FontItem charactersFixtureItem(const std::string& file)
{
    const auto path = testing::fixture("fonts/" + file);
    auto face = std::make_shared<const FontFace>(path);
    FontItem::Descriptor descriptor;
    descriptor.file = path;
    descriptor.name = face->postScriptName();
    FontDataExtractor extractor(face, path);
    return FontItem(file, face, descriptor, path, FontItem::CachedFontProps::fromExtractor(extractor));
}

// The tab alone in a window: its bar above its grid, as the pane shows them.
struct CharactersTabWindow {
    QWidget window;
    std::unique_ptr<CharacterController> tab;

    explicit CharactersTabWindow(const std::string& font)
    {
        Preferences::shared().set(std::int64_t{30}, Preferences::previewSizeDetailCharacters());
        Preferences::shared().set(std::int64_t{1}, Preferences::detailCharacterOrder());
        tab = std::make_unique<CharacterController>(charactersFixtureItem(font), DisplayConfig{},
                                                    TimedQueue::on(DispatchQueue("characters-test")));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tab->auxiliaryView());
        layout->addWidget(tab->contentView(), 1);
        window.resize(640, 480);
        window.show();
        tab->show(DisplayConfig{});
        EXPECT_TRUE(testing::waitUntil([&] { return tab->grid().cellCount() > 0; }));
    }

    // The rows a menu shows (an item hidden for its alternate is left out).
    std::vector<QString> menuTexts(QMenu& menu)
    {
        std::vector<QString> texts;
        for (QAction* action : shownActions(menu))
            texts.push_back(action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }
    static QList<QAction*> shownActions(QMenu& menu)
    {
        QList<QAction*> shown;
        for (QAction* action : menu.actions())
            if (action->isVisible())
                shown.push_back(action);
        return shown;
    }
};

TEST(CharactersTab, ShowsTheCharactersInCellsOfThePointSize)
{
    CharactersTabWindow f("GlyphoraTestCharacters-Regular.ttf");
    EXPECT_EQ(f.tab->grid().cellCount(), 10); // 8 characters, 2 unmapped glyphs
    EXPECT_EQ(f.tab->grid().cellSize(), QSize(89, 98));
    EXPECT_EQ(f.tab->pointSize(), 30);
    EXPECT_TRUE(testing::waitUntil([&] { return f.tab->grid().displayedIndices().has_value(); }));
    // Every displayed cell renders its character.
    EXPECT_TRUE(testing::waitUntil([&] {
        const auto cells = f.tab->grid().viewport()->findChildren<CharacterGridCell*>();
        return cells.size() == 10
            && std::all_of(cells.begin(), cells.end(), [](CharacterGridCell* cell) {
                   return cell->image().has_value() && !isRevealing(cell); // rendered and revealed
               });
    }));
    testing::saveShot(f.window, "characters-tab");
}

TEST(CharactersTab, AScreenReaderReadsEachCharacterOnScreenByItsName)
{
    CharactersTabWindow f("GlyphoraTestCharacters-Regular.ttf");
    GridView& grid = f.tab->grid();
    ASSERT_TRUE(testing::waitUntil([&] { return grid.cellsOnScreen().size() == 10; }));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 10);
    std::vector<std::string> names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* cell = list->child(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::ListItem);
        EXPECT_FALSE(cell->state().selectable) << "characters are not selected";
        names.push_back(cell->text(QAccessible::Name).toStdString());
    }
    // In Unicode order, then the unmapped glyphs by their glyph names.
    EXPECT_EQ(names[0], "Latin Capital Letter A");
    EXPECT_EQ(names[8], "a.alt");
    for (const std::string& name : names)
        EXPECT_FALSE(name.empty());
}

TEST(CharactersTab, GroupMenuListsAllScriptsCategoriesThenGlyphs)
{
    CharactersTabWindow f("GlyphoraTestCharacters-Regular.ttf");
    auto menu = f.tab->makeGroupMenu();
    const auto texts = f.menuTexts(*menu);
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts.front(), "All Characters  8");
    EXPECT_EQ(texts[1], "--");
    EXPECT_EQ(texts.back(), "Additional Glyphs  2");
    EXPECT_EQ(texts[texts.size() - 2], "--");
    const auto arabic = std::find(texts.begin(), texts.end(), QStringLiteral("Arabic  1"));
    const auto greek = std::find(texts.begin(), texts.end(), QStringLiteral("Greek  2"));
    const auto latin = std::find(texts.begin(), texts.end(), QStringLiteral("Latin  5"));
    const auto numeral = std::find(texts.begin(), texts.end(), QStringLiteral("Numeral  1"));
    ASSERT_NE(arabic, texts.end());
    ASSERT_NE(numeral, texts.end());
    EXPECT_TRUE(arabic < greek && greek < latin && latin < numeral);

    // Choosing Greek shows its two letters.
    bool reloaded = false;
    f.tab->onReload = [&] { reloaded = true; };
    for (QAction* action : menu->actions())
        if (action->text() == "Greek  2")
            action->trigger();
    ASSERT_TRUE(testing::waitUntil([&] { return reloaded; }));
    EXPECT_EQ(f.tab->grid().cellCount(), 2);
    EXPECT_EQ(f.tab->groupSelector().text(), "Greek");
    testing::saveShot(*menu, "characters-group-menu");
}

// The group menu opens as a pop-up list does: the current group lies over
// the button, wherever it stands in the menu.
TEST(CharactersTab, TheGroupMenuOpensWithTheCurrentGroupOverTheButton)
{
    CharactersTabWindow f("GlyphoraTestCharacters-Regular.ttf");
    f.window.move(60, 260); // room above the bar for the groups before the current one
    bool reloaded = false;
    f.tab->onReload = [&] { reloaded = true; };
    const auto groups = f.tab->makeGroupMenu();
    for (QAction* action : groups->actions())
        if (action->text() == "Latin  5")
            action->trigger();
    ASSERT_TRUE(testing::waitUntil([&] { return reloaded; }));

    ColorButton& button = f.tab->groupSelector();
    QString shownCurrent;
    QRect currentRect;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || !menu->activeAction())
            return;
        shownCurrent = menu->activeAction()->text();
        const QRect local = menu->actionGeometry(menu->activeAction());
        currentRect = QRect(menu->mapToGlobal(local.topLeft()), local.size());
        menu->close();
    });
    watch.start();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(4, 4)); // the menu opens as the button goes down
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(4, 4));
    watch.stop();
    EXPECT_EQ(shownCurrent, "Latin  5");
    const QPoint buttonTop = button.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(currentRect.top(), buttonTop.y()) << "the menu's top is " << currentRect.top() << ", the button's " << buttonTop.y();
}

// The selectors carry their icons (the order one no word), and a new theme
// recolours them and the search field.
TEST(CharactersTab, TheBarsSelectorsAndSearchFollowTheTheme)
{
    CharactersTabWindow f("GlyphoraTestCharacters-Regular.ttf");
    ColorButton& order = f.tab->orderSelector();
    ColorButton& group = f.tab->groupSelector();
    EXPECT_TRUE(order.text().isEmpty());
    EXPECT_EQ(order.toolTip(), "Sort by");
    ASSERT_TRUE(order.templateImage().has_value());
    EXPECT_FALSE(order.templateImage()->isNull());
    ASSERT_TRUE(group.templateImage().has_value());
    EXPECT_EQ(group.imagePosition(), ColorButton::ImagePosition::trailing);
    QLineEdit& search = f.tab->searchField();
    EXPECT_FALSE(search.actions().isEmpty()) << "the search icon";

    const auto barColours = [&] {
        return std::vector<QRgb>{group.colors().normal.value_or(QColor()).rgb(),
                                 search.palette().color(QPalette::Text).rgb(),
                                 search.palette().color(QPalette::Base).rgb(),
                                 search.palette().color(QPalette::PlaceholderText).rgb()};
    };
    const auto themeColours = [](const Theme& theme) {
        return std::vector<QRgb>{toQColor(theme.Label).rgb(), toQColor(theme.Action).rgb(), toQColor(theme.Base).rgb(),
                                 toQColor(theme.Label).rgb()};
    };
    EXPECT_EQ(barColours(), themeColours(Theme::current()));
    const Theme before = Theme::current();
    for (const Theme& theme : {Theme::night(), before}) {
        Theme::setCurrent(theme);
        announceThemeChange();
        EXPECT_TRUE(testing::waitUntil([&] { return barColours() == themeColours(theme); }));
    }
    ASSERT_NE(themeColours(Theme::night()), themeColours(before));
}

TEST(CharactersTab, EscapeClearsTheSearchThenGivesUpTheFocus)
{
    CharactersTabWindow f("GlyphoraTestCharacters-Regular.ttf");
    QApplication::setActiveWindow(&f.window);
    f.tab->searchField().setFocus();
    ASSERT_TRUE(testing::waitUntil([&] { return f.tab->searchField().hasFocus(); }));
    QTest::keyClicks(&f.tab->searchField(), "alt");
    ASSERT_TRUE(testing::waitUntil([&] { return f.tab->grid().cellCount() == 2; }));
    EXPECT_EQ(f.tab->model()->query(), "alt");
    testing::saveShot(f.window, "characters-search");

    QTest::keyClick(&f.tab->searchField(), Qt::Key_Escape);
    EXPECT_TRUE(f.tab->searchField().text().isEmpty());
    EXPECT_TRUE(f.tab->searchField().hasFocus());
    ASSERT_TRUE(testing::waitUntil([&] { return f.tab->grid().cellCount() == 10; }));
    QTest::keyClick(&f.tab->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(f.tab->searchField().hasFocus());
    // The grid has it, so that Home, End and the pane's keys still arrive.
    EXPECT_TRUE(testing::waitUntil([&] { return f.tab->grid().hasFocus(); }));
    EXPECT_EQ(f.tab->grid().cellCount(), 10);

    // A click on a cell ends an edit of the field the same way.
    f.tab->searchField().setFocus();
    ASSERT_TRUE(testing::waitUntil([&] { return f.tab->searchField().hasFocus(); }));
    GridCell* cell = f.tab->grid().cellAt(0);
    ASSERT_TRUE(cell);
    QTest::mouseClick(&cell->view(), Qt::LeftButton, Qt::NoModifier, cell->view().rect().center());
    EXPECT_TRUE(testing::waitUntil([&] { return f.tab->grid().hasFocus(); }));
}

TEST(CharactersTab, CellMenusOfMappedAndUnmappedCells)
{
    CharactersTabWindow f("GlyphoraTestCharacters-Regular.ttf");
    // In Unicode order: A B a Å à Α α ١, then a.alt and uni00C5.alt.
    auto mapped = f.tab->makeCellMenu(0, false);
    const auto texts = f.menuTexts(*mapped);
    // A "&" of a value is doubled: it shows as itself, never as a mnemonic.
    EXPECT_EQ(texts, (std::vector<QString>{"Latin Capital Letter A", "--", "Copy Character  A", "Copy HTML Code  &&#65;",
                                           "Copy UTF Code  U+0041", "--", "Glyph Name  A", "Copy Glyph", "--",
                                           "Unicode Block  Basic Latin", "Unicode Category  Uppercase_Letter"}));
    EXPECT_FALSE(mapped->actions()[0]->isEnabled());
    for (const auto& menu : {f.tab->makeCellMenu(3, false), f.tab->makeCellMenu(0, true), f.tab->makeGroupMenu()})
        for (QAction* action : menu->actions())
            EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty()) << action->text().toStdString();

    auto unmapped = f.tab->makeCellMenu(8, true);
    const auto glyphTexts = f.menuTexts(*unmapped);
    EXPECT_EQ(glyphTexts[0], "a.alt");
    EXPECT_EQ(glyphTexts[7], "Copy Glyph  SVG"); // Alt shows the SVG copy
    for (int disabled : {3, 4, 9, 10})
        EXPECT_FALSE(f.shownActions(*unmapped)[disabled]->isEnabled()) << disabled;

    // Copying a value puts it on the clipboard as plain text.
    mapped->actions()[4]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "U+0041");
    testing::saveShot(*mapped, "characters-cell-menu");
}

TEST(CharactersTab, CopyAndDragFormats)
{
    CharactersTabWindow f("GlyphoraTestCharacters-Regular.ttf");
    auto alt = f.tab->mimeDataForCell(0, true);
    EXPECT_TRUE(alt->hasFormat("text/rtf"));
    EXPECT_EQ(alt->text(), "A");
    EXPECT_FALSE(alt->hasFormat("application/pdf"));
    EXPECT_FALSE(alt->hasUrls());

    auto vector = f.tab->mimeDataForCell(8, false); // the unmapped a.alt
    EXPECT_TRUE(vector->hasFormat("application/pdf"));
    EXPECT_TRUE(vector->hasFormat("image/svg+xml"));
    // A glyph without a character is labelled so in the SVG's comment.
    const QByteArray svg = vector->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("    Character: -\n")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("    Glyph: ")) << svg.toStdString();
    ASSERT_EQ(vector->urls().size(), 1);
    const std::filesystem::path file = vector->urls()[0].toLocalFile().toStdString();
    EXPECT_EQ(file.filename().string(), "GlyphoraTestCharacters-Regular a.alt.svg");
    struct stat folder{};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // A Unicode name has spaces: the file is named by the code point.
    auto named = f.tab->mimeDataForCell(0, false);
    ASSERT_EQ(named->urls().size(), 1);
    EXPECT_EQ(std::filesystem::path(named->urls()[0].toLocalFile().toStdString()).filename().string(),
              "GlyphoraTestCharacters-Regular U+0041.svg");
}

// Whether every cell on show holds a bitmap of what it shows now.
bool everyShownCellRendered(CharacterController& tab)
{
    for (GridCell* cell : tab.grid().visibleCells()) {
        const auto* shown = dynamic_cast<CharacterGridCell*>(cell);
        if (!shown || !shown->image() || shown->flags().previewInvalid || shown->flags().previewDisplayInvalid)
            return false;
    }
    return !tab.grid().visibleCells().empty();
}

// Scrolling hands the cells that left at the top to the rows that come in
// at the bottom, and brings new ones: each must draw its new character,
// not stay blank or keep the one it showed before.
TEST(CharactersTab, CellsScrolledIntoViewDrawTheirOwnCharacters)
{
    CharactersTabWindow f("../system/DejaVuSans.ttf");
    ASSERT_TRUE(testing::waitUntil([&] { return f.tab->grid().cellCount() > 3000; }));
    ASSERT_TRUE(testing::waitUntil([&] { return everyShownCellRendered(*f.tab); }));
    GridView& grid = f.tab->grid();
    for (const int offset : {grid.viewport()->height() / 2, grid.viewport()->height() * 3, 40'000}) {
        SCOPED_TRACE(offset);
        grid.verticalScrollBar()->setValue(offset);
        EXPECT_TRUE(testing::waitUntil([&] { return everyShownCellRendered(*f.tab); }));
    }
}

// Another tab and back, as the pane hides and shows it: a scrolled grid
// keeps its place; one at the top stays at the top.
TEST(CharactersTab, ShowingTheTabAgainKeepsTheScrolledPlace)
{
    CharactersTabWindow f("../system/DejaVuSans.ttf");
    ASSERT_TRUE(testing::waitUntil([&] { return f.tab->grid().cellCount() > 3000; }));
    GridView& grid = f.tab->grid();
    for (const int offset : {grid.viewport()->height() * 3, 0}) {
        SCOPED_TRACE(offset);
        grid.verticalScrollBar()->setValue(offset);
        const int top = grid.visibleRect().top();
        f.tab->hide();
        f.tab->show(DisplayConfig{});
        QApplication::processEvents();
        EXPECT_EQ(grid.visibleRect().top(), top);
        EXPECT_TRUE(testing::waitUntil([&] { return everyShownCellRendered(*f.tab); }));
    }
}

// Auto Size scales what each cell draws by the face's glyph scale (a face
// drawn large on its em comes down), while the cells keep their size.
TEST(CharactersTab, AutoSizeScalesTheGlyphsByTheFacesScale)
{
    struct Case {
        const char* font;
        bool autoSize;
        double drawn;
    };
    for (const Case& c : {Case{"GlyphoraTestWide-Regular.ttf", false, 30}, Case{"GlyphoraTestWide-Regular.ttf", true, 22.5},
                          Case{"GlyphoraTest-Regular.ttf", true, 30}}) {
        SCOPED_TRACE(std::string(c.font) + (c.autoSize ? " auto" : ""));
        CharactersTabWindow f(c.font);
        const QSize cellSize = f.tab->grid().cellSize();
        DisplayConfig config;
        if (c.autoSize)
            config.options.insert(DisplayOptions::autoSize);
        f.tab->update(config);
        ASSERT_TRUE(testing::waitUntil([&] { return !f.tab->grid().viewport()->findChildren<CharacterGridCell*>().isEmpty(); }));
        for (CharacterGridCell* cell : f.tab->grid().viewport()->findChildren<CharacterGridCell*>()) {
            if (cell->isVisible()) {
                EXPECT_DOUBLE_EQ(cell->displayConfig().pointSize, c.drawn);
            }
        }
        EXPECT_EQ(f.tab->grid().cellSize(), cellSize);
    }
}

TEST(CharactersTab, ATabClosedBeforeItsFontLoadedIgnoresTheResult)
{
    DispatchQueue queue("characters-closing-test");
    auto tab = std::make_unique<CharacterController>(charactersFixtureItem("GlyphoraTestCharacters-Regular.ttf"),
                                                     DisplayConfig{}, TimedQueue::on(queue));
    std::weak_ptr<CharactersModel> model = tab->model();
    tab.reset();
    // The load still runs and delivers; nothing of the tab is touched.
    EXPECT_TRUE(testing::waitUntil([&] { return model.expired(); }));
}

} // namespace
} // namespace glyphora
