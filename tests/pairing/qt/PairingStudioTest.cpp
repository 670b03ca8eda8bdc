// Pairing windows over a temporary library with fonts of three families: the
// sidebar, the bar and its keys, row drags, printing, theme changes, and the
// studio's numbering, front window, duplicates and sidebar widths.

#include "library/FontCache.h"
#include "library/FontProvider.h"
#include "pairing/qt/PairingStudio.h"

#include "FixedAppearanceSource.h"
#include "fileops/FontDelegate.h"
#include "fileops/qt/FontDragger.h"
#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"
#include "preview/TextBlockInfoDisplay.h"
#include "preview/TextLayoutMenu.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "ui/theme/ThemeManager.h"
#include "ui/drag/qt/PasteboardTypes.h"
#include "window/qt/ActionRouter.h"
#include "library/MainStorage.h"
#include "pairing/PairingRules.h"
#include "base/notify/NotificationCenter.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/frames/SidebarSplit.h"
#include "ui/theme/Theme.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/frames/qt/SplitView.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QPrintDialog>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace glyphora;

namespace {

struct PairingRecordingSaver : TextLayoutSaver {
    int saves = 0;
    void save(const TextLayout&) override { ++saves; }
};

struct PairingRig {
    glyphora::testing::TemporaryLibrary library{{"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-Condensed.ttf",
                                                 "GlyphoraTestCFF-Regular.otf", "GlyphoraTestWide-Regular.ttf"}};
    QTemporaryDir layouts;
    PairingRecordingSaver saver;
    std::shared_ptr<ThemeManager> themes =
        ThemeManager::make(Preferences::shared(), std::make_shared<glyphora::testing::FixedAppearanceSource>());
    std::unique_ptr<PairingStudio> studio;
    // Family name to its font ids.
    std::map<std::string, std::vector<std::string>> families;

    PairingRig()
    {
        Preferences::shared().set<std::int64_t>(140, Preferences::pairingStudioSidebarSize());
        PairingStudio::Services services;
        services.storage = library.storage();
        services.layoutOptions.folder = layouts.path().toStdString();
        services.themes = themes;
        services.fontDelegate =
            std::make_shared<FontDelegate>(library.storage(), nullptr, nullptr, library.configuration());
        Preferences::shared().storage()->remove(PairingWindow::frameAutosaveName);
        Preferences::shared().storage()->remove(Preferences::pairingStudioLayout().name);
        studio = std::make_unique<PairingStudio>(std::move(services), Preferences::shared());
        for (const ManagedFont& font : library.fonts())
            families[font.familyName].push_back(font.id);
    }
    ~PairingRig()
    {
        studio.reset();
        QApplication::processEvents();
    }

    std::vector<std::string> allIDs() const
    {
        std::vector<std::string> ids;
        for (const auto& [name, fontIDs] : families)
            ids.insert(ids.end(), fontIDs.begin(), fontIDs.end());
        return ids;
    }
    static TextLayout threeBlockLayout()
    {
        // The fixture fonts map only a few letters (A and B in two of the
        // families, figures in the third); what a font lacks is drawn in the
        // pale colour of missing characters, so the texts keep to theirs.
        return TextLayout{{"Three", std::nullopt, std::nullopt},
                          {TextBlock::make({.content = "ABBA", .size = 40}),
                           TextBlock::make({.content = "BAA 1", .size = 24}),
                           TextBlock::make({.content = "A 1 B 3 A 6 B 9 A 1 B 3 A 6 B 9", .size = 15})}};
    }
    std::shared_ptr<TextLayoutModel> threeBlocks(bool autoSave = false)
    {
        // Set in the Wide font, as a detail pane would hand it over.
        const std::string wide = families["Glyphora Test Wide"].front();
        StoragePairingFontSource source(library.storage());
        return PairingStudio::makeTextModel(threeBlockLayout(), {wide, source.displayItem(wide)}, DisplayConfig{},
                                            saver, autoSave);
    }
    // Opens a window from library fonts, as the pair action does, over the
    // three-block layout kept as the studio's own.
    PairingWindow& openFromFonts(const std::vector<std::string>& ids, const std::string& primaryID)
    {
        TextLayoutProvider::Options options;
        options.folder = layouts.path().toStdString();
        TextLayoutProvider provider(Preferences::shared(), Preferences::pairingStudioLayout(), options);
        provider.save(threeBlockLayout());
        Preferences::shared().set(std::string("Three"), Preferences::pairingStudioLayout());
        studio->show(ids, primaryID, DisplayConfig{});
        PairingWindow* window = studio->windows().back();
        glyphora::testing::waitUntil([&] { return window->model().assignments()[0].height > 0; });
        return *window;
    }
    PairingWindow& openThree(const std::vector<std::string>& ids, bool autoSave = false)
    {
        studio->open(threeBlocks(autoSave), ids);
        PairingWindow* window = studio->windows().back();
        glyphora::testing::waitUntil([&] { return window->model().assignments()[0].height > 0; });
        return *window;
    }
};

void pressPairingKey(PairingWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&window, &press);
}

// Animations take no time while it lives.
struct StillMotion {
    StillMotion() { Preferences::shared().storage()->set(ReducedMotion::preferenceName, DefaultsValue(true)); }
    ~StillMotion() { Preferences::shared().storage()->remove(ReducedMotion::preferenceName); }
};

// Makes the window the active one, as the action router sees it.
void activatePairingWindow(PairingWindow& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    glyphora::testing::waitUntil([&] { return QApplication::activeWindow() == &window; });
}

} // namespace

TEST(PairingWindowTest, OpensWithSidebarBarAndHelp)
{
    PairingRig rig;
    const auto helpShown = [](PairingWindow& window) {
        glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(30));
        return window.toolbar()->helpPopover() && window.toolbar()->helpPopover()->isVisible();
    };
    PairingWindow& empty = rig.openThree({});
    EXPECT_EQ(empty.splitView()->sidebarWidth(), 140);
    EXPECT_EQ(empty.toolbar()->positionText(), QStringLiteral("\u2014"));
    EXPECT_FALSE(empty.toolbar()->previousButton()->isEnabled());
    EXPECT_FALSE(empty.toolbar()->nextButton()->isEnabled());
    // Without a second family the help tells how to add one as soon as the bar shows.
    EXPECT_TRUE(helpShown(empty));
    EXPECT_EQ(empty.windowTitle(), "Pairing Studio");
    glyphora::testing::saveShot(empty, "pairing-window-empty");
    empty.close();

    // One family that no block shows yet.
    PairingWindow& single = rig.openThree(rig.families["Glyphora Test CFF"]);
    EXPECT_EQ(single.windowTitle(), "Pairing Studio 2");
    EXPECT_EQ(single.toolbar()->fullPositionText(), QStringLiteral("\u2014 of 1"));
    ASSERT_TRUE(helpShown(single));
    glyphora::testing::saveShot(*single.toolbar()->helpPopover(), "pairing-window-help");
    // Leaving the capsule closes it; coming back opens it again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(single.toolbar()->capsule(), &leave);
    EXPECT_FALSE(helpShown(single));
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(single.toolbar()->capsule(), &enter);
    EXPECT_TRUE(helpShown(single));
    single.close();
    EXPECT_FALSE(single.toolbar()->helpPopover());

    PairingWindow& window = rig.openThree(rig.allIDs());
    EXPECT_EQ(window.model().candidateCount(), 3u);
    // The blocks show the Wide family, the last of the three.
    EXPECT_EQ(window.toolbar()->positionText(), "3 of 3");
    pressPairingKey(window, Qt::Key_Right);
    EXPECT_EQ(window.toolbar()->positionText(), "1 of 3");
    // With families to step through, no help, not even on hovering.
    EXPECT_FALSE(helpShown(window));
    QApplication::sendEvent(window.toolbar()->capsule(), &enter);
    EXPECT_FALSE(helpShown(window));
    EXPECT_TRUE(window.toolbar()->previousButton()->isEnabled());
    // The family half is as wide as the sidebar; where the long form does
    // not fit, the place alone is shown.
    EXPECT_EQ(window.toolbar()->capsule()->parentWidget()->width(), 140);
    window.toolbar()->setSidebarWidth(80);
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(window.toolbar()->positionText(), "1");
    EXPECT_EQ(window.toolbar()->fullPositionText(), "1 of 3");
    window.toolbar()->setSidebarWidth(140);
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(window.toolbar()->positionText(), "1 of 3");
    // One cell per block, placed at its block.
    for (std::size_t i = 0; i < 3; ++i) {
        PairingCandidateCell* cell = window.sidebar()->cell(i);
        ASSERT_TRUE(cell);
        EXPECT_GT(cell->height(), 0);
    }
    EXPECT_LT(window.sidebar()->cell(0)->y(), window.sidebar()->cell(1)->y());
    ASSERT_TRUE(window.model().assignments()[0].font);
    // The cells fade in after a short delay.
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(600));
    glyphora::testing::saveShot(window, "pairing-window-candidate");
}

TEST(PairingWindowTest, CellsRevealBlockInformationAfterAMomentAndGrowWhenHovered)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs());
    PairingCandidateCell* cell = window.sidebar()->cell(0);
    ASSERT_TRUE(cell);
    const auto wait = [](int ms) { glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(ms)); };
    PairingModel& model = window.model();

    // Information that comes and goes within the delay never shows.
    model.setBlockInfo(TextBlockInfoDisplay::size);
    wait(100);
    model.setBlockInfo(TextBlockInfoDisplay::none);
    wait(400);
    EXPECT_EQ(cell->displayedInfo(), std::nullopt);

    // Information that stays takes the family name's place after the delay.
    model.setBlockInfo(TextBlockInfoDisplay::size);
    ASSERT_TRUE(model.assignments()[0].info);
    wait(100);
    EXPECT_EQ(cell->displayedInfo(), std::nullopt);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return cell->displayedInfo().has_value(); }));
    EXPECT_EQ(cell->displayedInfo(), model.assignments()[0].info);
    glyphora::testing::waitUntil([&] { return cell->revealed() >= 1; });
    glyphora::testing::saveShot(window, "pairing-window-block-info");
    // Another text shows at once; none brings the name back at once.
    model.setBlockInfo(TextBlockInfoDisplay::lineHeight);
    EXPECT_EQ(cell->displayedInfo(), model.assignments()[0].info);
    model.setBlockInfo(TextBlockInfoDisplay::none);
    EXPECT_EQ(cell->displayedInfo(), std::nullopt);

    // A block shorter than the two lines cuts its cell, unless hovered or
    // last; the hovered one grows with its hover, at once under reduced motion.
    const QPointF lines(cell->width() / 2.0, 6);
    const int full = cell->contentRect().height();
    ASSERT_GT(full, 10);
    struct Case {
        bool last;
        bool hovered;
        bool still;
        bool grows;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{false, true, false, true},
                          Case{false, true, true, true}, Case{true, false, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "last " << c.last << " hovered " << c.hovered << " still " << c.still);
        std::optional<StillMotion> still;
        if (c.still)
            still.emplace();
        cell->place(cell->y(), cell->width(), 10, c.last);
        if (c.hovered) {
            QMouseEvent move(QEvent::MouseMove, lines, cell->mapToGlobal(lines), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(cell, &move);
        }
        EXPECT_EQ(cell->isHovering(), c.hovered);
        // Under reduced motion the cell has grown already; otherwise its
        // growth has only begun.
        if (c.hovered) {
            EXPECT_EQ(cell->height() == full, c.still);
        }
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return cell->height() == (c.grows ? full : 10); }));
        if (c.hovered && !c.still)
            glyphora::testing::saveShot(*window.sidebar(), "pairing-sidebar-hovered-cell");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(cell, &leave);
        EXPECT_FALSE(cell->isHovering());
        if (c.still) {
            EXPECT_EQ(cell->height(), c.last ? full : 10);
        }
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return cell->hover() == 0; }));
        EXPECT_EQ(cell->height(), c.last ? full : 10);
    }
}

TEST(PairingWindowTest, OpenedFromFontsShowsThePrimaryFamilyInEveryBlock)
{
    // The candidate families keep the order the fonts came in; every block
    // starts in the primary font, and the first block is selected.
    struct Case {
        std::string primaryFamily;
        QString position;
    };
    for (const Case& c : {Case{"Glyphora Test CFF", "1 of 3"}, Case{"Glyphora Test Facts", "2 of 3"},
                          Case{"Glyphora Test Wide", "3 of 3"}}) {
        PairingRig rig;
        const std::string primary = rig.families[c.primaryFamily].front();
        PairingWindow& window = rig.openFromFonts(rig.allIDs(), primary);
        const PairingModel& model = window.model();
        EXPECT_EQ(model.layout()->layout().id.name, "Three") << c.primaryFamily;
        ASSERT_EQ(model.assignments().size(), 3u) << c.primaryFamily;
        for (const auto& row : model.assignments()) {
            ASSERT_TRUE(row.font) << c.primaryFamily;
            EXPECT_EQ(row.font->id, primary) << c.primaryFamily;
        }
        EXPECT_EQ(model.blockSelection()->indices(), (std::set<std::size_t>{0})) << c.primaryFamily;
        EXPECT_EQ(window.toolbar()->positionText(), c.position) << c.primaryFamily;
        EXPECT_EQ(window.splitView()->sidebarWidth(), 140) << c.primaryFamily;
        if (c.position == "1 of 3")
            glyphora::testing::saveShot(window, "pairing-window-from-fonts");
    }
}

// A block whose font cannot be shown (gone from the library, or none asked
// for) shows the provider's placeholder, which is made once and then kept.
TEST(PairingWindowTest, AFontThatCannotBeShownTakesTheProvidersPlaceholder)
{
    PairingRig rig;
    StoragePairingFontSource source(rig.library.storage());
    FontProvider& provider = *rig.library.storage()->fontProvider();
    for (const std::string id : {"no-such-font", ""}) {
        SCOPED_TRACE(id);
        const auto item = source.displayItem(id);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->id(), "");
        EXPECT_EQ(item->url(), std::filesystem::path("/fallback"));
        EXPECT_TRUE(provider.cache()->contains(""));
    }
    // A stored font shows itself.
    const std::string wide = rig.families["Glyphora Test Wide"].front();
    const auto shown = source.displayItem(wide);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id(), wide);
}

TEST(PairingWindowTest, KeysStepWrapAndRemoveOnlyWithTwo)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs());
    PairingModel& model = window.model();
    EXPECT_EQ(model.candidateIndex(), 2u); // the blocks' Wide family
    pressPairingKey(window, Qt::Key_Left);
    EXPECT_EQ(model.candidateIndex(), 1u);
    pressPairingKey(window, Qt::Key_Right);
    pressPairingKey(window, Qt::Key_Right); // past the last: the first
    EXPECT_EQ(model.candidateIndex(), 0u);
    pressPairingKey(window, Qt::Key_Delete);
    EXPECT_EQ(model.candidateCount(), 2u);
    pressPairingKey(window, Qt::Key_Delete);
    EXPECT_EQ(model.candidateCount(), 1u);
    pressPairingKey(window, Qt::Key_Delete); // the last family stays
    EXPECT_EQ(model.candidateCount(), 1u);
    EXPECT_EQ(window.toolbar()->positionText(), "1 of 1");
    glyphora::testing::saveShot(window, "pairing-window-one-left");
}

TEST(PairingWindowTest, DownAndUpMoveTheBlockSelection)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs());
    PairingModel& model = window.model();
    const auto selected = [&model] { return model.blockSelection()->indices(); };
    ASSERT_EQ(selected(), (std::set<std::size_t>{0}));
    // Left and Right then act on the block the arrows reached.
    struct Step {
        Qt::Key key;
        std::set<std::size_t> expected;
    };
    // End and Home choose the last and the first block, as a user reads them.
    for (const Step& step : {Step{Qt::Key_Down, {1}}, Step{Qt::Key_Down, {2}}, Step{Qt::Key_Down, {2}},
                             Step{Qt::Key_Up, {1}}, Step{Qt::Key_Up, {0}}, Step{Qt::Key_Up, {0}},
                             Step{Qt::Key_End, {2}}, Step{Qt::Key_End, {2}}, Step{Qt::Key_Home, {0}},
                             Step{Qt::Key_Home, {0}}}) {
        pressPairingKey(window, step.key);
        EXPECT_EQ(selected(), step.expected) << QKeySequence(step.key).toString().toStdString();
    }
}

// The preview options of a window with several blocks chosen open the
// settings of the last one chosen, which becomes the one chosen.
TEST(PairingWindowTest, AdjustPreviewChoosesTheBlockWhoseSettingsOpen)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs());
    PairingModel& model = window.model();
    model.blockSelection()->selectOnly(0);
    model.blockSelection()->target(2, false, true);
    ASSERT_EQ(model.blockSelection()->indices(), (std::set<std::size_t>{0, 2}));
    // View › Adjust Preview... as the window's responder answers it.
    ActionSender sender;
    window.actions().performAction(ViewAction::showPreviewOptions, sender);
    EXPECT_EQ(model.blockSelection()->indices(), (std::set<std::size_t>{2}));
    QWidget* settings = nullptr;
    EXPECT_TRUE(glyphora::testing::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->inherits("glyphora::TextBlockPopover"))
                settings = widget;
        return settings != nullptr;
    }));
    if (settings)
        settings->close();
}

TEST(PairingWindowTest, RowDragStartsPastFivePixelsAndCtrlAsksForAnExport)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs());
    pressPairingKey(window, Qt::Key_Right);
    PairingCandidateCell* cell = window.sidebar()->cell(0);
    ASSERT_TRUE(cell);
    FontDragSource& source = window.sidebar()->dragSource();
    Qt::KeyboardModifiers held = Qt::NoModifier;
    source.setModifierReader([&held] { return held; });
    int drags = 0;
    std::vector<std::string> dragged;
    bool promisedFiles = false;
    source.setExecutor([&](QDrag& drag, Qt::DropActions) {
        ++drags;
        dragged = fontItemIDs(drag.mimeData());
        promisedFiles = drag.mimeData()->hasFormat(PasteboardType::uriList());
        return Qt::IgnoreAction;
    });
    Preferences::shared().set(false, Preferences::dragToExport());
    // Drags start from the cell's two lines.
    const QPoint start(20, 12);
    struct Case {
        int dx;
        Qt::KeyboardModifiers keys;
        int drags;
        bool promisesFiles;
    };
    // Every drag out offers the fonts' files, so that any other program gets
    // them; the drag settings (and Ctrl) only decide where a program the
    // font switcher drives has its font switched instead.
    for (const Case& c : {Case{5, Qt::NoModifier, 0, false}, Case{6, Qt::NoModifier, 1, true},
                          Case{6, Qt::ControlModifier, 1, true}}) {
        drags = 0;
        promisedFiles = false;
        held = c.keys;
        QTest::mousePress(cell, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(cell, start + QPoint(c.dx, 0));
        QTest::mouseRelease(cell, Qt::LeftButton, Qt::NoModifier, start + QPoint(c.dx, 0));
        EXPECT_EQ(drags, c.drags) << c.dx << " " << int(c.keys);
        EXPECT_EQ(promisedFiles, c.promisesFiles) << c.dx << " " << int(c.keys);
    }
    Preferences::shared().storage()->remove(Preferences::dragToExport().name);
    ASSERT_FALSE(dragged.empty());
    EXPECT_EQ(dragged, window.model().fontIDs(window.model().assignments()[0]));
}

TEST(PairingWindowTest, DropsReadOnlyOurFontItems)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree({});
    QMimeData text;
    text.setText("GlyphoraTestWide-Regular");
    EXPECT_FALSE(readPairingDrop(&text));
    QMimeData junk;
    junk.setData(fontItemMimeType(), QByteArray("not a property list"));
    EXPECT_FALSE(readPairingDrop(&junk));
    QMimeData fonts;
    const auto wide = rig.families["Glyphora Test Wide"];
    setFontItems(fonts, {FontItemDescriptor{wide, wide.front(), "", "", ""}});
    const auto drop = readPairingDrop(&fonts);
    ASSERT_TRUE(drop);
    window.model().dropFonts(drop->fontIDs, drop->primaryID, window.model().assignments()[2]);
    EXPECT_EQ(window.model().layout()->blocks[2]->font.id, wide.front());
    EXPECT_EQ(window.model().blockSelection()->indices(), (std::set<std::size_t>{2}));
}

TEST(PairingWindowTest, FontsDraggedOverACellMarkItOrEverySelectedCell)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs());
    PairingModel& model = window.model();
    model.select(model.assignments()[0], false, false);
    model.select(model.assignments()[1], false, true);
    ASSERT_TRUE(model.assignments()[0].isSelected && model.assignments()[1].isSelected);
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(30));
    QMimeData fonts;
    const auto wide = rig.families["Glyphora Test Wide"];
    setFontItems(fonts, {FontItemDescriptor{wide, wide.front(), "", "", ""}});
    PairingSidebar& sidebar = *window.sidebar();
    const auto dragOver = [&](std::size_t block, QPoint at) {
        QDragEnterEvent enter(at, Qt::CopyAction, &fonts, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sidebar.cell(block), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &fonts, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sidebar.cell(block), &move);
        return move.isAccepted();
    };
    const auto leave = [&](std::size_t block) {
        QDragLeaveEvent left;
        QApplication::sendEvent(sidebar.cell(block), &left);
    };

    // Over a selected cell: every selected cell outlines itself, the others do not.
    EXPECT_TRUE(dragOver(0, QPoint(20, 10)));
    EXPECT_TRUE(sidebar.cell(0)->isDropping());
    EXPECT_TRUE(sidebar.cell(1)->isDroppingSelected());
    EXPECT_FALSE(sidebar.cell(1)->isDropping());
    glyphora::testing::saveShot(window, "pairing-window-drop-on-selected");
    leave(0);
    EXPECT_FALSE(sidebar.cell(1)->isDroppingSelected());

    // Over an unselected cell: only that cell.
    EXPECT_TRUE(dragOver(2, QPoint(20, 10)));
    EXPECT_TRUE(sidebar.cell(2)->isDropping());
    EXPECT_FALSE(sidebar.cell(0)->isDroppingSelected());
    leave(2);
    EXPECT_FALSE(sidebar.cell(2)->isDropping());

    // Below the two lines of a block higher than them, fonts do not land.
    PairingCandidateCell& tall = *sidebar.cell(0);
    tall.place(tall.y(), tall.width(), tall.contentRect().height() + 40, false);
    EXPECT_FALSE(dragOver(0, QPoint(20, tall.contentRect().height() + 20)));
    EXPECT_FALSE(tall.isDropping());
}

TEST(PairingWindowTest, PrintingNeverSaves)
{
    PairingRig rig;
    rig.studio->show(rig.allIDs(), rig.families["Glyphora Test CFF"].front(), DisplayConfig{});
    PairingWindow& window = *rig.studio->windows().back();
    const auto before = std::distance(std::filesystem::directory_iterator(rig.layouts.path().toStdString()),
                                      std::filesystem::directory_iterator());
    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("pairing.pdf"));
    window.print(printer);
    EXPECT_GT(QFileInfo(out.filePath("pairing.pdf")).size(), 0);
    const auto after = std::distance(std::filesystem::directory_iterator(rig.layouts.path().toStdString()),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(after, before);
}

TEST(PairingStudioTest, NumbersFrontWindowAndDuplicates)
{
    PairingRig rig;
    const auto cff = rig.families["Glyphora Test CFF"];
    const auto wide = rig.families["Glyphora Test Wide"];
    rig.studio->open(rig.threeBlocks(), cff);
    rig.studio->open(rig.threeBlocks(), cff);
    rig.studio->open(rig.threeBlocks(), cff);
    auto windows = rig.studio->windows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0]->number(), 1);
    EXPECT_EQ(windows[2]->number(), 3);
    windows[1]->close();
    glyphora::testing::waitUntil([&] { return rig.studio->windows().size() == 2; });
    rig.studio->open(rig.threeBlocks(), cff);
    EXPECT_EQ(rig.studio->windows().back()->number(), 4);

    // The front window takes the fonts: activate the first one.
    PairingWindow* first = rig.studio->windows().front();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(first, &activate);
    EXPECT_EQ(rig.studio->frontWindow(), first);
    rig.studio->show(wide, wide.front(), DisplayConfig{});
    EXPECT_EQ(rig.studio->windows().size(), 3u);
    EXPECT_EQ(first->model().candidateCount(), 2u);

    // A duplicate starts with copies of the candidates and glides to its place.
    first->move(100, 100);
    first->model().duplicateStudio();
    PairingWindow* copy = rig.studio->windows().back();
    ASSERT_NE(copy, first);
    EXPECT_EQ(copy->model().candidates()->list, first->model().candidates()->list);
    EXPECT_NE(copy->model().candidates(), first->model().candidates());
    EXPECT_NE(copy->model().layout(), first->model().layout());
    glyphora::testing::waitUntil([&] { return !copy->isAnimating(); });
    EXPECT_EQ(copy->pos(), first->pos() + QPoint(22, 22));
    // The glide is no frame the user chose: the kept frame is still the source's.
    const auto kept = Preferences::shared().storage()->object(PairingWindow::frameAutosaveName);
    ASSERT_TRUE(kept && kept->data());
    const QByteArray source = first->saveGeometry();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kept->data()->data()), qsizetype(kept->data()->size())), source);
}

TEST(PairingStudioTest, SidebarWidthsOpenClampedAndStoreTruncated)
{
    PairingRig rig;
    struct Case {
        std::int64_t stored;
        double opened;
    };
    for (const Case& c : {Case{20, 80}, Case{900, 600}}) {
        Preferences::shared().set<std::int64_t>(c.stored, Preferences::pairingStudioSidebarSize());
        rig.studio->open(rig.threeBlocks(), {});
        EXPECT_EQ(rig.studio->windows().back()->splitView()->sidebarWidth(), c.opened) << c.stored;
    }
    PairingWindow* last = rig.studio->windows().back();
    NotificationCenter::defaultCenter().post(SplitViewNotifications::setUserSidebarSize, last->splitView(),
                                             {{SplitViewNotifications::sizeKey, 201.7}});
    EXPECT_EQ(Preferences::shared().integer(Preferences::pairingStudioSidebarSize()), 201);
    EXPECT_EQ(rig.studio->windows().front()->splitView()->sidebarWidth(), 80);
}

TEST(PairingStudioTest, ThemeChangeRecoloursEveryWindow)
{
    PairingRig rig;
    rig.openThree(rig.allIDs());
    rig.openThree(rig.allIDs());
    const Theme previous = Theme::current();
    const Theme previousContent = Theme::currentContent();
    for (const Theme* theme : {&Theme::night(), &Theme::day()}) {
        Theme::setCurrent(*theme);
        Theme::setCurrentContent(*theme);
        DisplayTheme display;
        display.style = theme->isDark ? DisplayTheme::Style::night : DisplayTheme::Style::day;
        rig.studio->updateAppearance(display);
        for (PairingWindow* window : rig.studio->windows()) {
            EXPECT_EQ(window->theme().theme().isDark, theme->isDark);
            // The scrolled text area is drawn in the preview background.
            const QWidget* viewport = window->scrollArea()->viewport();
            EXPECT_TRUE(viewport->autoFillBackground());
            EXPECT_EQ(viewport->palette().color(QPalette::Window), toQColor(theme->PreviewBackground));
        }
        if (theme->isDark) {
            glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(600));
            glyphora::testing::saveShot(*rig.studio->windows().back(), "pairing-window-night");
        }
    }
    Theme::setCurrent(previous);
    Theme::setCurrentContent(previousContent);
}

TEST(PairingWindowTest, TextSitsBelowTheTopOnAFullWidthBacking)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs());
    QWidget* view = window.splitView()->findChild<QWidget*>("DetailTextTab");
    ASSERT_TRUE(view);
    QWidget* list = nullptr;
    QWidget* backing = nullptr;
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        if (widget->objectName() == "TextBackgroundColor")
            backing = widget;
        else
            list = widget;
    }
    ASSERT_TRUE(list && backing);
    EXPECT_EQ(list->y(), 48);
    EXPECT_GE(list->x(), 16);
    EXPECT_LE(list->geometry().right(), view->width() - 1 - 16);
    EXPECT_EQ(view->minimumHeight(), 48 + list->height() + 32);
    EXPECT_EQ(backing->geometry(), view->rect());
}

TEST(PairingWindowTest, MenuActionsReachTheActiveWindow)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs());
    activatePairingWindow(window);
    QWidget mainWindow;
    ActionRouter router(mainWindow);
    auto send = [&router](ViewAction action, ItemValue value = {}) {
        ActionSender sender{std::move(value), ItemState::off, true, false};
        return router.send(action, sender);
    };
    const DisplayFeature ccmp = DisplayFeature::ot(OTFeature::ccmp);
    const DisplayFeature smcp = DisplayFeature::ot(OTFeature::smcp);
    // A required shaping feature never goes on; another one does.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(send(ViewAction::toggleTypographicFeature, ccmp));
        EXPECT_FALSE(window.model().layout()->config().features.enabledFeatures.contains(ccmp)) << i;
    }
    ASSERT_TRUE(send(ViewAction::toggleTypographicFeature, smcp));
    EXPECT_TRUE(window.model().layout()->config().features.enabledFeatures.contains(smcp));
    // Actions the pairing window does not answer are not enabled for it.
    EXPECT_FALSE(router.isEnabled(ViewAction::changeOrdering));

    // Night Mode swaps night and day through the theme manager.
    rig.themes->set(ThemeManager::ThemeSetting::persistent(DisplayTheme::Style::night));
    ASSERT_TRUE(send(ViewAction::changeTheme));
    EXPECT_EQ(rig.themes->theme().style, DisplayTheme::Style::day);
    ASSERT_TRUE(send(ViewAction::changeTheme));
    EXPECT_EQ(rig.themes->theme().style, DisplayTheme::Style::night);
    rig.themes->set(ThemeManager::ThemeSetting::system());

    // Show Colors is on only once the program hands the window its colour
    // chooser, and then reaches it with the menu's sender.
    EXPECT_FALSE(router.isEnabled(ViewAction::showPreviewColors));
    std::vector<bool> chooserAltHeld;
    window.setPreviewColorChooser([&](const ActionSender& sender) { chooserAltHeld.push_back(sender.altHeld); });
    EXPECT_TRUE(router.isEnabled(ViewAction::showPreviewColors));
    ActionSender alt{{}, ItemState::off, true, true};
    ASSERT_TRUE(router.send(ViewAction::showPreviewColors, alt));
    EXPECT_EQ(chooserAltHeld, std::vector<bool>{true});

    // Quick tagging of the selected block's families, from Ctrl+T.
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(window.quickAttachPopover());
    EXPECT_TRUE(window.quickAttachPopover()->isShowing());
    // The blocks draw their new text on the next turns of the loop.
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    glyphora::testing::saveShot(window, "pairing-window-quick-attach");
    window.quickAttachPopover()->close();
}

TEST(PairingWindowTest, ToggleSidebarClosesItAndOpensItToItsWidth)
{
    PairingRig rig;
    Preferences::shared().set<std::int64_t>(260, Preferences::pairingStudioSidebarSize());
    PairingWindow& window = rig.openThree(rig.allIDs());
    activatePairingWindow(window);
    QWidget mainWindow;
    ActionRouter router(mainWindow);
    SplitView& split = *window.splitView();
    const int windowWidth = window.width();
    const auto toggle = [&router] {
        ActionSender sender{{}, ItemState::off, true, false};
        return router.send(ViewAction::toggleSidebar, sender);
    };
    // The View menu names the item after this window's sidebar.
    const auto shown = [&router] {
        const auto* sidebar = dynamic_cast<const SidebarStateProviding*>(
            actionTarget(router.contentChain(), ViewAction::toggleSidebar));
        return sidebar && sidebar->isSidebarShown();
    };
    ASSERT_TRUE(router.isEnabled(ViewAction::toggleSidebar));
    EXPECT_TRUE(shown());

    {
        StillMotion still;
        ASSERT_TRUE(toggle());
        EXPECT_EQ(split.sidebarWidth(), 0);
        EXPECT_EQ(split.paneWidth(), 0);
        EXPECT_FALSE(shown());
        // The text keeps its width: the window gives up the sidebar's.
        EXPECT_EQ(window.width(), windowWidth - 260);
        EXPECT_EQ(window.toolbar()->capsule()->parentWidget()->width(), 0);
        glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(100));
        glyphora::testing::saveShot(window, "pairing-window-sidebar-closed");

        ASSERT_TRUE(toggle());
        EXPECT_EQ(split.sidebarWidth(), 260);
        EXPECT_TRUE(shown());
        EXPECT_EQ(window.width(), windowWidth);
        // Toggling is no resize by the user: the stored width stays.
        EXPECT_EQ(Preferences::shared().integer(Preferences::pairingStudioSidebarSize()), 260);
    }

    // With motion the sidebar closes over a moment, and ends closed.
    ASSERT_TRUE(toggle());
    EXPECT_GT(split.paneWidth(), 0);
    EXPECT_FALSE(shown());
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return split.paneWidth() == 0; }));
    ASSERT_TRUE(toggle());
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return split.paneWidth() == 260; }));
    EXPECT_TRUE(shown());
}

TEST(PairingWindowTest, KeysStepStylesAndNarrowTracking)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.families["Glyphora Test Facts"]);
    PairingModel& model = window.model();
    const auto block = [&model] { return model.layout()->blocks[*model.blockSelection()->indices().begin()]; };
    // The blocks show the Wide family; the Facts family has two styles.
    pressPairingKey(window, Qt::Key_Right);
    pressPairingKey(window, Qt::Key_PageUp);
    pressPairingKey(window, Qt::Key_PageUp); // the first style stays
    const std::string first = block()->font.id;
    pressPairingKey(window, Qt::Key_PageDown);
    const std::string second = block()->font.id;
    EXPECT_NE(second, first);
    pressPairingKey(window, Qt::Key_PageDown); // the last style stays
    EXPECT_EQ(block()->font.id, second);
    pressPairingKey(window, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(block()->font.id, first);

    const double tracking = block()->block.tracking;
    pressPairingKey(window, Qt::Key_Underscore, Qt::ShiftModifier, "_");
    EXPECT_DOUBLE_EQ(block()->block.tracking, tracking);
    pressPairingKey(window, Qt::Key_Underscore, Qt::ShiftModifier | Qt::AltModifier, "_");
    EXPECT_DOUBLE_EQ(block()->block.tracking, tracking - 1);
    // The blocks draw their new text on the next turns of the loop.
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    glyphora::testing::saveShot(window, "pairing-window-styles");
}

TEST(PairingWindowTest, PrintDialogPrintsACopyThatNeverSaves)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs(), true);
    activatePairingWindow(window);
    const int saves = rig.saver.saves;
    QWidget mainWindow;
    ActionRouter router(mainWindow);
    ActionSender sender;
    ASSERT_TRUE(router.send(ViewAction::print, sender));
    QPrintDialog* dialog = window.printDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    glyphora::testing::saveShot(*dialog, "pairing-window-print-dialog");
    QTemporaryDir out;
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(out.filePath("pairing.pdf"));
    dialog->done(QDialog::Accepted);
    EXPECT_GT(QFileInfo(out.filePath("pairing.pdf")).size(), 0);
    EXPECT_EQ(rig.saver.saves, saves);
    // The blocks' sizes are the window's, not the printout's.
    EXPECT_EQ(window.model().layout()->blocks[0]->block.size, 40);
}

TEST(PairingWindowTest, FrameIsKeptUnderLayoutWindow)
{
    PairingRig rig;
    PairingWindow& first = rig.openThree({});
    EXPECT_EQ(first.size(), QSize(780, 950));
    first.setGeometry(120, 90, 640, 700);
    ASSERT_TRUE(Preferences::shared().storage()->object(PairingWindow::frameAutosaveName));
    first.close();
    glyphora::testing::waitUntil([&] { return rig.studio->windows().empty(); });
    PairingWindow& second = rig.openThree({});
    EXPECT_EQ(second.size(), QSize(640, 700));
}

TEST(PairingWindowTest, LayoutMenuMarksTheCurrentLayout)
{
    PairingRig rig;
    rig.studio->show(rig.allIDs(), rig.families["Glyphora Test CFF"].front(), DisplayConfig{});
    PairingWindow& window = *rig.studio->windows().back();
    QMenu* menu = window.toolbar()->layoutMenu(&window);
    ASSERT_TRUE(menu);
    QStringList checked;
    for (QAction* action : menu->actions())
        if (action->isChecked())
            checked.push_back(action->text());
    EXPECT_EQ(checked, QStringList{QString::fromStdString(window.model().layoutName())});
    glyphora::testing::saveShot(*menu, "pairing-window-layout-menu");
    delete menu;
}

namespace {

// The row titled `text` in the menu or any of its submenus, each opened as
// the pointer opens it (the tags' submenus make their rows then).
QAction* pairingMenuRow(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (QMenu* submenu = action->menu()) {
            emit submenu->aboutToShow();
            if (QAction* found = pairingMenuRow(*submenu, text))
                return found;
        }
    }
    return nullptr;
}

} // namespace

TEST(PairingWindowTest, RowMenuShowsDetailsAndAttachesTags)
{
    PairingRig rig;
    PairingWindow& window = rig.openThree(rig.allIDs());
    activatePairingWindow(window);
    std::vector<FontDetailTarget> shown;
    window.setFontDetailsShower([&shown](const FontDetailTarget& target) { shown.push_back(target); });
    PairingCandidateCell* cell = window.sidebar()->cell(0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->row().font);
    const std::string rowFontID = cell->row().font->id;

    // View Details names the row's font and the Info tab.
    QMenu* menu = cell->makeContextMenu();
    QAction* details = pairingMenuRow(*menu, QStringLiteral("View Details"));
    ASSERT_TRUE(details);
    details->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().fontID, rowFontID);
    EXPECT_EQ(shown.front().tab, std::optional<std::string>("info"));
    delete menu;

    // Attach... opens the window's quick-tagging popover.
    EXPECT_FALSE(window.quickAttachPopover());
    menu = cell->makeContextMenu();
    QAction* attach = pairingMenuRow(*menu, QStringLiteral("Attach..."));
    ASSERT_TRUE(attach);
    attach->trigger();
    ASSERT_TRUE(window.quickAttachPopover());
    EXPECT_TRUE(window.quickAttachPopover()->isShowing());
    glyphora::testing::saveShot(window, "pairing-window-row-menu-attach");
    window.quickAttachPopover()->close();
    delete menu;
    EXPECT_EQ(shown.size(), 1u);
}
