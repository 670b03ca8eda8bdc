// The Edit menu's Cut, Copy, Paste and Delete, and their keys, on the
// blocks of a text layout: in a pairing window they act on the selected
// blocks; in the detail's Text tab, which selects no blocks, only Paste
// applies, adding the copied blocks at the end. Where they do not apply the
// items are off and the keys go on to the focused view.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/qt/PairingStudioMember.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailTextController.h"
#include "navigation/Router.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingWindow.h"
#include "preview/qt/TextBlockController.h"
#include "preview/qt/TextBlockMime.h"
#include "window/MainMenuLayout.h"
#include "window/OverviewCoordinator.h"
#include "window/qt/MainMenu.h"
#include "window/qt/ViewMenuActions.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

std::size_t copiedBlocks()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QString::fromLatin1(TextBlockPasteboard::kPrivateType.data(),
                                                       int(TextBlockPasteboard::kPrivateType.size())))
               ? TextBlockMime::read(*data).size()
               : 0;
}

// The Edit menu's item that sends the action, its state as the menu opens.
QAction* editItem(AppLibraryWorld& w, ViewAction action)
{
    QMenu* edit = w.factory->mainWindow()->menu().menuWithTag(MenuTags::editMenu);
    if (!edit)
        return nullptr;
    emit edit->aboutToShow();
    for (QAction* item : edit->actions())
        if (viewactions::actionOf(*item) == action)
            return item;
    return nullptr;
}

void makeActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    testing::processEventsUntil([&] { return QApplication::activeWindow() == &window; });
}

// The block view that shows the model's block at the index; null when none does.
TextBlockController* blockView(QWidget& window, const TextLayoutModel& model, std::size_t index)
{
    if (index >= model.blocks.size())
        return nullptr;
    for (TextBlockController* view : window.findChildren<TextBlockController*>())
        if (view->block() == model.blocks[index] && view->isVisible())
            return view;
    return nullptr;
}

} // namespace

TEST(AppTextBlockEditKeys, InAPairingWindowTheKeysActOnTheSelectedBlocks)
{
    AppLibraryWorld w;
    QGuiApplication::clipboard()->clear();
    std::vector<std::string> ids;
    for (const ManagedFont& font : w.library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(w.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio && !ids.empty());
    member->studio->show(ids, ids.front(), DisplayConfig{});
    ASSERT_EQ(member->studio->windows().size(), 1u);
    PairingWindow& window = *member->studio->windows().front();
    makeActive(window);
    const TextLayoutModel& layout = *window.model().layout();
    ASSERT_GE(layout.blocks.size(), 3u);
    ASSERT_TRUE(testing::processEventsUntil([&] { return blockView(window, layout, 2) != nullptr; }));

    // Blocks 0 and 2, chosen by clicks (the second with Ctrl).
    QTest::mouseClick(blockView(window, layout, 0), Qt::LeftButton);
    QTest::mouseClick(blockView(window, layout, 2), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(window.model().blockSelection()->indices(), (std::set<std::size_t>{0, 2}));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && window.isAncestorOf(focus));

    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The blocks on the clipboard and the change of the layout's blocks.
        std::size_t copied;
        int added;
    };
    const Key keys[] = {
        {"Ctrl+C copies the two", Qt::Key_C, Qt::ControlModifier, 2, 0},
        {"Ctrl+V pastes them after the last selected", Qt::Key_V, Qt::ControlModifier, 2, 2},
        {"Ctrl+X cuts the selected", Qt::Key_X, Qt::ControlModifier, 1, -1},
        {"Delete deletes the selected", Qt::Key_Delete, Qt::NoModifier, 1, -1},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        ASSERT_FALSE(window.model().blockSelection()->indices().empty());
        const std::size_t before = layout.blocks.size();
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
        EXPECT_EQ(copiedBlocks(), key.copied);
        EXPECT_EQ(static_cast<int>(layout.blocks.size()) - static_cast<int>(before), key.added);
        // The next key acts on one block: the first after the pasted ones.
        if (key.key == Qt::Key_V || key.key == Qt::Key_X || key.key == Qt::Key_Delete)
            QTest::mouseClick(blockView(window, layout, 1), Qt::LeftButton);
    }
    // The Edit menu shows its items on while the pairing window is in front.
    QAction* copy = editItem(w, ViewAction::copy);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEnabled());
    window.close();
}

TEST(AppTextBlockEditKeys, InTheDetailsTextTabOnlyPasteAppliesAndAddsAtTheEnd)
{
    AppLibraryWorld w;
    QGuiApplication::clipboard()->clear();
    const auto fonts = w.library.fonts();
    ASSERT_FALSE(fonts.empty());
    const auto& router = w.coordinator->router();
    w.coordinator->overviewCoordinator()->overview->showDetail(fonts.front().id, DetailTab::text);
    DetailController* pane = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        pane = router->stack().size() == 2 ? dynamic_cast<DetailController*>(router->top().get()) : nullptr;
        return pane && pane->currentDetail() == std::optional<Detail>(DetailTab::text) && pane->isVisible();
    }));
    makeActive(w.window());
    auto* text = dynamic_cast<DetailTextController*>(pane->shownController());
    ASSERT_TRUE(text && text->model() && !text->model()->blocks.empty());
    const TextLayoutModel& layout = *text->model();
    ASSERT_TRUE(testing::processEventsUntil([&] { return blockView(w.window(), layout, 0) != nullptr; }));
    text->view()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testing::processEventsUntil([&] { return text->view()->hasFocus(); }));

    // Nothing is selected here: Cut, Copy and Delete are off, and so is Paste
    // with no blocks copied.
    for (ViewAction action : {ViewAction::cut, ViewAction::copy, ViewAction::deleteSelection, ViewAction::paste}) {
        QAction* item = editItem(w, action);
        ASSERT_TRUE(item) << viewActionName(action);
        EXPECT_FALSE(item->isEnabled()) << viewActionName(action);
    }
    const std::size_t before = layout.blocks.size();
    QTest::keyClick(text->view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copiedBlocks(), 0u);

    // The first block copied from its own menu; Ctrl+V adds it at the end.
    QMenu* menu = text->blockMenu(layout.blocks.front());
    ASSERT_TRUE(menu);
    for (QAction* item : menu->actions())
        if (item->text() == QStringLiteral("Copy"))
            item->trigger();
    delete menu;
    ASSERT_EQ(copiedBlocks(), 1u);
    QAction* paste = editItem(w, ViewAction::paste);
    ASSERT_TRUE(paste);
    EXPECT_TRUE(paste->isEnabled());
    const std::string firstText = layout.blocks.front()->block.content;
    QTest::keyClick(text->view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(layout.blocks.size(), before + 1);
    EXPECT_EQ(layout.blocks.back()->block.content, firstText);
    // Delete has nothing to act on: the blocks stay.
    QTest::keyClick(text->view(), Qt::Key_Delete);
    EXPECT_EQ(layout.blocks.size(), before + 1);
}

} // namespace glyphora
