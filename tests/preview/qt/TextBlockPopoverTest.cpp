// The settings popover of a block: its value rows edit the block within
// their ranges, edits re-render the block live, undo works (Ctrl+Z inside
// the popover too) and the rows follow it, and closing commits and saves
// once; a failing save is shown.

#include "preview/qt/TextBlockPopover.h"
#include "preview/qt/TextBlockView.h"

#include "../TextLayoutTestFonts.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include "ScriptedAlerts.h"

#include "ui/inspector/qt/BoolEditor.h"
#include "ui/inspector/qt/NumericEditor.h"
#include "ui/inspector/qt/OptionsEditor.h"

#include <QAbstractButton>
#include <QLineEdit>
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

        auto* size = popover->findChild<NumericEditor*>("size");
        ASSERT_TRUE(size);
        size->write(40);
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
        EXPECT_EQ(popover->findChild<NumericEditor*>("lineHeight")->value(), 1.2) << "the row follows the undo";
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

namespace {

struct PopoverFixture {
    CountingSaver saver;
    glyphora::testing::ScriptedAlerts alerter;
    std::shared_ptr<TextLayoutModel> model;
    TextLayoutModel::BlockPtr block;
    TextBlockPopover* popover = nullptr;

    explicit PopoverFixture(const std::function<void(TextBlock&)>& prepare = {},
                            TextBlockModel::FontMetrics metrics = {})
    {
        model = TextLayoutModel::make(TextLayout::quote(), {"f", glyphora::testing::textLayoutReadableItem()},
                                      DisplayConfig{}, saver, true);
        block = model->blocks[1];
        if (prepare)
            prepare(block->block);
        popover = new TextBlockPopover(std::make_unique<TextBlockEditing>(model, block, alerter), nullptr, metrics);
        popover->show();
    }
    ~PopoverFixture() { delete popover; }

    template <class Row> Row* row(const char* name) { return popover->findChild<Row*>(name); }

    void type(const char* field, const QString& text)
    {
        QLineEdit* edit = row<NumericEditor>(field)->field();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

} // namespace

// Typed values are kept within their row's range; a value typed in range is
// stored as typed and the row shows it in the row's digits.
TEST(TextBlockPopoverTest, TypedValuesStayWithinTheirRows)
{
    struct Case {
        const char* field;
        QString typed;
        double TextBlock::*member;
        double stored;
    };
    const Case cases[] = {
        {"size", "1000", &TextBlock::size, 600},
        {"size", "2", &TextBlock::size, 8},
        {"size", "48", &TextBlock::size, 48},
        {"lineHeight", "4", &TextBlock::lineHeight, 3.0},
        {"lineHeight", "0", &TextBlock::lineHeight, 0.1},
        {"tracking", "-20", &TextBlock::tracking, -10},
        {"paragraphSpacing", "250", &TextBlock::paragraphSpacing, 100},
        {"firstLineIndent", "12", &TextBlock::firstLineIndent, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed.toStdString());
        PopoverFixture fixture;
        ASSERT_TRUE(fixture.row<NumericEditor>(c.field));
        fixture.type(c.field, c.typed);
        EXPECT_EQ(fixture.block->block.*c.member, c.stored);
        EXPECT_EQ(fixture.row<NumericEditor>(c.field)->value(), c.stored);
    }
    // Something that is no number leaves the value alone and shows it again.
    PopoverFixture fixture;
    const double before = fixture.block->block.size;
    fixture.type("size", "big");
    EXPECT_EQ(fixture.block->block.size, before);
    EXPECT_EQ(fixture.row<NumericEditor>("size")->field()->text(), QLocale().toString(before, 'f', 0));
}

// The arrow keys step by one unit of the row's last kept decimal.
TEST(TextBlockPopoverTest, ArrowKeysStepByTheRowsUnit)
{
    PopoverFixture fixture([](TextBlock& block) {
        block.size = 20;
        block.lineHeight = 1.2;
    });
    for (const auto& [field, key, expected] : {std::tuple{"size", Qt::Key_Up, 21.0},
                                               std::tuple{"lineHeight", Qt::Key_Down, 1.1}}) {
        NumericEditor* editor = fixture.row<NumericEditor>(field);
        editor->field()->setFocus();
        QTest::keyClick(editor->field(), key);
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return std::abs(editor->value() - expected) < 1e-9; }))
            << field;
    }
    EXPECT_EQ(fixture.block->block.size, 21);
    EXPECT_NEAR(fixture.block->block.lineHeight, 1.1, 1e-9);
}

// The choice rows show the block's columns, alignment and wrapping, and
// each choice stores its value.
TEST(TextBlockPopoverTest, ChoiceRowsShowAndStoreTheBlocksSettings)
{
    PopoverFixture fixture([](TextBlock& block) {
        block.columns = 2;
        block.align = TextBlock::Alignment::natural;
        block.lineBreak = TextBlock::LineBreak::clip;
    });
    auto* columns = fixture.row<OptionsEditor>("columns");
    auto* align = fixture.row<OptionsEditor>("align");
    auto* wrap = fixture.row<BoolEditor>("lineBreak");
    ASSERT_TRUE(columns && align && wrap);
    glyphora::testing::saveShot(*fixture.popover, "text-block-popover-rows");

    EXPECT_EQ(columns->segmentCount(), 3);
    EXPECT_EQ(columns->selection(), 1) << "two columns";
    EXPECT_EQ(align->segmentCount(), 5);
    EXPECT_EQ(align->selection(), 0);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(align->segment(0))->text(), QStringLiteral("\u2217"))
        << "natural alignment shows the asterisk";
    EXPECT_EQ(align->segment(4)->toolTip(), QString::fromStdString(alignmentTitle(TextBlock::Alignment::justified)));
    EXPECT_FALSE(wrap->value()) << "a clipping block shows Wrap Lines off";

    QTest::mouseClick(wrap->toggle(), Qt::LeftButton);
    EXPECT_EQ(fixture.block->block.lineBreak, TextBlock::LineBreak::wrap);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(columns->segment(2)), Qt::LeftButton);
    EXPECT_EQ(fixture.block->block.columns, 3);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(align->segment(3)), Qt::LeftButton);
    EXPECT_EQ(fixture.block->block.align, TextBlock::Alignment::right);

    // Undo brings every row back with the block.
    for (int step = 0; step < 3; ++step)
        fixture.popover->undoStack()->undo();
    EXPECT_EQ(columns->selection(), 1);
    EXPECT_EQ(align->selection(), 0);
    EXPECT_FALSE(wrap->value());
    EXPECT_EQ(fixture.block->block.lineBreak, TextBlock::LineBreak::clip);
}

// The line height in points stands before the line-height factor and
// follows the size as it changes.
TEST(TextBlockPopoverTest, LineHeightPointsFollowTheSize)
{
    PopoverFixture fixture(
        [](TextBlock& block) {
            block.size = 10;
            block.lineHeight = 1.5;
        },
        {0.8, 0.2, 0});
    NumericEditor* lineHeight = fixture.row<NumericEditor>("lineHeight");
    ASSERT_TRUE(lineHeight);
    EXPECT_EQ(lineHeight->prefix(), QStringLiteral("15.0"));
    EXPECT_EQ(fixture.popover->lineHeightText(), lineHeight->prefix());
    fixture.row<NumericEditor>("size")->write(20);
    EXPECT_EQ(lineHeight->prefix(), QStringLiteral("30.0")) << "(16 + 4) x 1.5";
}
