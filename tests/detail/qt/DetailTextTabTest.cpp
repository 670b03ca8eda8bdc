// The Text tab alone over a fixture font and a layouts folder of its own:
// the width lock, the block menu's enabled items, a failing save, the size
// drag, layout switching and the block commands.

#include "detail/qt/DetailTextController.h"
#include "library/FontItem.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/qt/TextBlockMime.h"
#include "preview/qt/TextBlockView.h"
#include "preview/qt/TextBlockController.h"
#include "ui/base/SharedTexts.h"

#include "../../preview/TextLayoutTestFonts.h"
#include "TestEnvironment.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/timing/qt/ViewAnimations.h"

#include "ScriptedAlerts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

struct TextTabWorld {
    std::filesystem::path folder = glyphora::testing::makeTempDir("layouts");
    Preferences& prefs = Preferences::shared();
    glyphora::testing::ScriptedAlerts alerts;
    TextLayoutProvider provider{prefs, Preferences::lastDetailTextLayout(), {folder, {}, {}}};
    int layoutChanges = 0;

    TextTabWorld()
    {
        prefs.set(std::int64_t{660}, Preferences::detailTextWidth());
        prefs.set(std::string("_glBook"), Preferences::lastDetailTextLayout());
    }
    std::unique_ptr<DetailTextController> makeTab()
    {
        DetailTextController::Options options;
        options.maxWidthKey = &Preferences::detailTextWidth();
        options.onLayoutChange = [this] { ++layoutChanges; };
        auto tab = std::make_unique<DetailTextController>(glyphora::testing::textLayoutFixtureItem(), DisplayConfig(), provider, prefs, alerts,
                                                          std::move(options));
        tab->view()->resize(1000, 800);
        tab->view()->show();
        tab->show(DisplayConfig());
        QApplication::processEvents();
        return tab;
    }
};

void sendTextTabMouse(QWidget* view, QEvent::Type type, QPointF point, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, point, view->mapToGlobal(point), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(view, &event);
}

std::vector<std::pair<QString, bool>> menuItems(QMenu& menu)
{
    std::vector<std::pair<QString, bool>> items;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            items.emplace_back(action->text(), action->isEnabled());
    return items;
}

} // namespace

TEST(DetailTextTabTest, WidthLockStoresTheListWidthOrNoMaximum)
{
    TextTabWorld world;
    auto tab = world.makeTab();
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return !isFading(tab->view()); }));
    EXPECT_FALSE(tab->blockControllers().empty());
    EXPECT_EQ(tab->maxWidth(), 660);
    EXPECT_TRUE(tab->widthLock()->isChecked());
    EXPECT_EQ(tab->list()->width(), 660);
    glyphora::testing::saveShot(*tab->view(), "detail-text-tab");

    tab->widthLock()->click();
    EXPECT_EQ(world.prefs.integer(Preferences::detailTextWidth()), 99999);
    EXPECT_FALSE(tab->widthLock()->isChecked());
    EXPECT_EQ(tab->list()->width(), 948);

    tab->view()->resize(544, 800);
    QApplication::processEvents();
    EXPECT_EQ(tab->list()->width(), 512);
    tab->widthLock()->click();
    EXPECT_EQ(world.prefs.integer(Preferences::detailTextWidth()), 512);
    tab->view()->resize(1000, 800);
    QApplication::processEvents();
    EXPECT_EQ(tab->list()->width(), 512);
}

TEST(DetailTextTabTest, BlockMenuEnabling)
{
    TextTabWorld world;
    auto tab = world.makeTab();
    namespace st = sharedtexts;
    QGuiApplication::clipboard()->clear();
    {
        std::unique_ptr<QMenu> menu(tab->addBlockMenu(nullptr));
        for (const auto& [title, enabled] : menuItems(*menu))
            EXPECT_EQ(enabled, title == "New Block") << title.toStdString();
    }
    {
        std::unique_ptr<QMenu> menu(tab->addBlockMenu(tab->model()->blocks.front()));
        for (const auto& [title, enabled] : menuItems(*menu)) {
            const bool expected = title.toStdString() != st::actionsPaste() && !title.startsWith("Drag");
            EXPECT_EQ(enabled, expected) << title.toStdString();
        }
    }
    // Plain text does not enable Paste; a copied block does.
    QGuiApplication::clipboard()->setText("Hello");
    EXPECT_FALSE(tab->isEnabled(DetailTextController::Command::paste, nullptr, false));
    tab->perform(DetailTextController::Command::copy, tab->model()->blocks.front());
    EXPECT_TRUE(tab->isEnabled(DetailTextController::Command::paste, nullptr, false));
    // In the menu bar the detail pane (no selection) enables only New Block and Paste.
    EXPECT_FALSE(tab->isEnabled(DetailTextController::Command::copy, nullptr, true));
    EXPECT_TRUE(tab->isEnabled(DetailTextController::Command::addNew, nullptr, true));

    const std::size_t before = tab->model()->blocks.size();
    tab->perform(DetailTextController::Command::paste, nullptr);
    ASSERT_EQ(tab->model()->blocks.size(), before + 1);
    EXPECT_EQ(tab->model()->blocks.back()->block, tab->model()->blocks.front()->block);
    EXPECT_EQ(tab->blockControllers().size(), before + 1);
}

TEST(DetailTextTabTest, FailingSaveShowsAlertAndKeepsTheChange)
{
    TextTabWorld world;
    auto tab = world.makeTab();
    const std::size_t before = tab->model()->blocks.size();
    // The layouts folder becomes a plain file: no layout can be saved.
    std::filesystem::remove_all(world.folder);
    glyphora::testing::writeFile(world.folder, "not a folder");
    tab->perform(DetailTextController::Command::duplicate, tab->model()->blocks.front());
    ASSERT_EQ(world.alerts.shown().size(), 1u);
    EXPECT_EQ(world.alerts.shown()[0].messageText, "Could not save layout");
    EXPECT_FALSE(world.alerts.shown()[0].informativeText.empty());
    EXPECT_EQ(tab->model()->blocks.size(), before + 1);
    EXPECT_EQ(tab->blockControllers().size(), before + 1);

    tab->perform(DetailTextController::Command::remove, tab->model()->blocks.front());
    EXPECT_EQ(world.alerts.shown().size(), 2u);
    EXPECT_EQ(tab->blockControllers().size(), before);
}

TEST(DetailTextTabTest, DragsChangeSizeOrLineHeight)
{
    TextTabWorld world;
    auto tab = world.makeTab();
    QWidget* view = tab->view();
    const QPointF start(40, 300);
    sendTextTabMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    EXPECT_EQ(tab->blockControllers().front()->infoDisplay(), TextBlockInfoDisplay::size);
    for (int x = 1; x <= 110; ++x)
        sendTextTabMouse(view, QEvent::MouseMove, start + QPointF(x, 0), Qt::LeftButton);
    EXPECT_NEAR(tab->model()->sizeMagnifier().value(), 1.2, 0.005);
    sendTextTabMouse(view, QEvent::MouseButtonRelease, start + QPointF(110, 0), Qt::NoButton);
    EXPECT_EQ(tab->blockControllers().front()->infoDisplay(), TextBlockInfoDisplay::none);

    // Alt shows the line height at once; 8 points change nothing.
    const double lineHeight = tab->model()->lineHeightMagnifier().value();
    sendTextTabMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(tab->blockControllers().front()->infoDisplay(), TextBlockInfoDisplay::lineHeight);
    sendTextTabMouse(view, QEvent::MouseMove, start + QPointF(0, 8), Qt::LeftButton);
    EXPECT_EQ(tab->model()->lineHeightMagnifier().value(), lineHeight);
    for (int y = 9; y <= 400; y += 4)
        sendTextTabMouse(view, QEvent::MouseMove, start + QPointF(0, y), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(tab->model()->lineHeightMagnifier().value(), 1.6);
    sendTextTabMouse(view, QEvent::MouseButtonRelease, start, Qt::NoButton);

    // No drags while the pairing window moves.
    tab->allowDragMagnification = false;
    sendTextTabMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    EXPECT_EQ(tab->blockControllers().front()->infoDisplay(), TextBlockInfoDisplay::none);
}

TEST(DetailTextTabTest, SwitchingLayoutsRemembersTheName)
{
    TextTabWorld world;
    auto tab = world.makeTab();
    const int changes = world.layoutChanges;
    const auto& columns = TextLayout::columns();
    tab->switchLayout(columns.id);
    EXPECT_EQ(tab->model()->layout().id.name, columns.id.name);
    EXPECT_EQ(world.prefs.string(Preferences::lastDetailTextLayout()), columns.id.name);
    EXPECT_EQ(tab->switcher()->checkedButton()->property("layoutName").toString().toStdString(), columns.id.name);
    EXPECT_EQ(tab->blockControllers().size(), columns.blocks.size());
    EXPECT_GT(world.layoutChanges, changes);

    tab->switchLayout(TextLayout::ID{"Gone", std::nullopt, std::nullopt});
    EXPECT_EQ(tab->model()->layout().id.name, columns.id.name) << "a missing layout shows the current one";

    tab->newLayout();
    EXPECT_FALSE(tab->model()->layout().id.name.empty());
    EXPECT_NE(tab->model()->layout().id.name, columns.id.name);
    EXPECT_EQ(tab->switcher()->checkedButton()->text(), QStringLiteral("\u2026"));
}

TEST(DetailTextTabTest, DeletingTheOnlyBlockLeavesAnEmptyList)
{
    TextTabWorld world;
    auto tab = world.makeTab();
    while (tab->model()->blocks.size() > 1)
        tab->perform(DetailTextController::Command::remove, tab->model()->blocks.back());
    ASSERT_EQ(tab->blockControllers().size(), 1u);
    EXPECT_FALSE(tab->blockControllers().front()->canRemove);
    tab->perform(DetailTextController::Command::remove, tab->model()->blocks.front());
    EXPECT_TRUE(tab->model()->blocks.empty());
    EXPECT_TRUE(tab->blockControllers().empty());
    EXPECT_TRUE(world.alerts.shown().empty());
}

// The shipped Book and Characters layouts in the tab: the first block
// renders with ink, and a magnified model renders it again at its new size.
TEST(DetailTextTabTest, TheShippedLayoutsRenderAndFollowTheMagnifier)
{
    TextTabWorld world;
    auto tab = world.makeTab();
    const auto firstView = [&]() -> TextBlockView* {
        return tab->blockControllers().empty() ? nullptr : tab->blockControllers().front()->blockView();
    };
    const auto inkIn = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    for (const TextLayout* layout : {&TextLayout::book(), &TextLayout::characters()}) {
        SCOPED_TRACE(layout->id.userFriendlyName.value_or("?"));
        tab->model()->sizeMagnifier().setRawValue(1.0);
        tab->model()->setLayout(*layout);
        tab->reloadBlocks();
        QApplication::processEvents();
        ASSERT_EQ(tab->model()->blocks.size(), layout->blocks.size());
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return firstView() && firstView()->shownRenders() > 0; }));
        EXPECT_GT(inkIn(firstView()->image()), 0);
        glyphora::testing::saveShot(*tab->view(),
                                    QString("text-tab-") + QString::fromStdString(layout->id.userFriendlyName.value_or("")).toLower());

        const double plain = tab->model()->blocks.front()->block.size;
        tab->model()->sizeMagnifier().setRawValue(1.5);
        const double magnified = tab->model()->blocks.front()->block.size;
        ASSERT_NE(magnified, plain);
        EXPECT_TRUE(glyphora::testing::waitUntil([&] {
            return firstView() && firstView()->renderer().block.size == magnified && firstView()->shownRenders() > 0;
        }));
    }
}

// A layout far longer than a screen, in a scroll area: the views are made
// only for the blocks in sight (and a little around), wherever the area is
// scrolled to, and every block keeps a frame for the keyboard and pairing.
TEST(DetailTextTabTest, ALongLayoutGivesViewsOnlyToTheBlocksInSight)
{
    TextTabWorld world;
    auto tab = world.makeTab();
    constexpr std::size_t count = 20000;
    TextLayout layout{TextLayout::ID{"long", std::nullopt, std::nullopt}, {}};
    for (std::size_t i = 0; i < count; ++i)
        layout.blocks.push_back(TextBlock::make({.content = "Block " + std::to_string(i)}));
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(900, 600);
    area.setWidget(tab->view());
    area.show();
    tab->model()->setLayout(layout);
    tab->reloadBlocks();
    QApplication::processEvents();

    // Every point of the list that the area shows lies in a block view.
    const auto shownBlocksHaveViews = [&] {
        QWidget* view = tab->view();
        const QRect shown(view->mapFrom(area.viewport(), QPoint(0, 0)), area.viewport()->size());
        const QRect part = shown.intersected(tab->list()->geometry());
        if (part.isEmpty())
            return false;
        for (int y = part.top(); y <= part.bottom(); y += 20) {
            bool covered = false;
            for (TextBlockController* block : tab->blockControllers())
                covered = covered || QRect(block->mapTo(view, QPoint(0, 0)), block->size()).contains(part.left() + 4, y);
            if (!covered)
                return false;
        }
        return true;
    };
    const auto bounded = [&] {
        return !tab->blockControllers().empty() && tab->blockControllers().size() <= TextTabRules::kMaxBuiltBlocks;
    };

    EXPECT_TRUE(bounded());
    EXPECT_EQ(tab->firstBuiltBlock(), 0u);
    EXPECT_TRUE(shownBlocksHaveViews());
    EXPECT_EQ(tab->blockFrames().size(), count);
    EXPECT_EQ(tab->blockController(count - 1), nullptr);

    // The area takes the column's height in a later turn.
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return bar->maximum() > 100000; })) << bar->maximum();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    EXPECT_TRUE(bounded());
    EXPECT_GT(tab->firstBuiltBlock(), 1000u) << bar->value() << " of " << bar->maximum() << ", view " << tab->view()->height()
                                             << ", list " << tab->list()->geometry().y() << "+" << tab->list()->height()
                                             << ", views " << tab->blockControllers().size() << ", first height "
                                             << tab->blockControllers().front()->height();
    EXPECT_LT(tab->firstBuiltBlock(), count - 1000);
    EXPECT_TRUE(shownBlocksHaveViews());
    // The views follow the model's blocks in order.
    for (std::size_t i = 0; i < tab->blockControllers().size(); ++i)
        EXPECT_EQ(tab->blockControllers()[i]->block(), tab->model()->blocks[tab->firstBuiltBlock() + i]);

    tab->scrollToBlock(count - 1);
    QApplication::processEvents();
    EXPECT_TRUE(bounded());
    ASSERT_NE(tab->blockController(count - 1), nullptr);
    EXPECT_TRUE(shownBlocksHaveViews());

    tab->moveUp(KeyScrollStep::document);
    QApplication::processEvents();
    EXPECT_TRUE(bounded());
    EXPECT_NE(tab->blockController(0), nullptr);
    EXPECT_TRUE(shownBlocksHaveViews());

    // A block far from both ends, as the keyboard and the pairing rows reach it.
    tab->scrollToBlock(count / 3);
    QApplication::processEvents();
    EXPECT_TRUE(bounded());
    ASSERT_NE(tab->blockController(count / 3), nullptr);
    EXPECT_TRUE(shownBlocksHaveViews());
    glyphora::testing::saveShot(area, "detail-text-tab-long-layout");
}
