// The settings popover of a block: edits re-render the block live, undo
// works (Ctrl+Z inside the popover too), and closing commits and saves once;
// a failing save is shown.

#include "preview/qt/TextBlockPopover.h"
#include "preview/qt/TextBlockView.h"

#include "../TextLayoutTestFonts.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include "ScriptedAlerts.h"

#include <QDoubleSpinBox>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

struct CountingSaver : TextLayoutSaver {
    int saves = 0;
    bool fail = false;
    enum class Failure { diskFull };
    void save(const TextLayout&) override
    {
        if (fail)
            throw Error<Failure>(Failure::diskFull, "disk full");
        ++saves;
    }
};

} // namespace

TEST(TextBlockPopoverTest, LiveEditsAndOneSaveOnClose)
{
    for (bool failing : {false, true}) {
        CountingSaver saver;
        saver.fail = failing;
        glyphora::testing::ScriptedAlerts alerter;
        auto model = TextLayoutModel::make(TextLayout::quote(), {"f", glyphora::testing::textLayoutReadableItem()},
                                           DisplayConfig{}, saver, true);
        auto block = model->blocks[1];
        TextBlockView view;
        view.setRenderer(block->makeRenderer(PreviewColors{}));
        view.resize(500, view.heightForWidth(500));
        view.show();

        auto editing = std::make_unique<TextBlockEditing>(model, block, alerter);
        editing->onChange = [&](const TextBlock&) { view.setRenderer(block->makeRenderer(PreviewColors{})); };
        auto* popover = new TextBlockPopover(std::move(editing));
        popover->show();
        glyphora::testing::saveShot(*popover, "text-block-popover");

        auto* size = popover->findChild<QDoubleSpinBox*>("size");
        ASSERT_TRUE(size);
        size->setValue(40);
        EXPECT_EQ(view.renderer().block.size, 40) << "re-rendered live";
        popover->setValue("lineHeight", 1.5);
        EXPECT_EQ(block->block.lineHeight, 1.5);
        // Ctrl+Z inside the popover undoes the popover's own edit.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
        popover->activateWindow();
        popover->setFocus();
        QTest::keyClick(popover, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(block->block.lineHeight, 1.2);
        EXPECT_EQ(block->block.size, 40) << "one step back";
        popover->undoStack()->redo();
        EXPECT_EQ(block->block.lineHeight, 1.5);
        popover->undoStack()->undo();
        EXPECT_EQ(block->block.lineHeight, 1.2);
        EXPECT_EQ(saver.saves, 0) << "live edits are not saved";
        EXPECT_EQ(block->committedBlock.size, 26);

        popover->hide();
        delete popover;
        EXPECT_EQ(block->committedBlock.size, 40);
        if (failing) {
            ASSERT_EQ(alerter.shown().size(), 1u);
            EXPECT_EQ(alerter.shown()[0].messageText, "Could not save layout");
        } else {
            EXPECT_EQ(saver.saves, 1);
            EXPECT_TRUE(alerter.shown().empty());
        }
    }
}
