// One block's controller: a double click opens its settings, whose text,
// wrap toggle and line height in points edit the block live; closing saves
// once and tells the owner; the badge shows the size or the line height;
// a right click asks the owner for the block menu.

#include "preview/qt/TextBlockController.h"
#include "preview/qt/TextBlockView.h"
#include "ui/qt/BoolEditor.h"

#include "../TextLayoutTestFonts.h"
#include "foundation/Error.h"

#include "ScriptedAlerts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

struct BlockControllerSaver : TextLayoutSaver {
    int saves = 0;
    void save(const TextLayout&) override { ++saves; }
};

struct BlockControllerOwner : TextBlockControllerDelegate {
    glyphora::testing::ScriptedAlerts alerts;
    int selected = 0;
    int menus = 0;
    std::vector<std::string> events;
    void selectBlock(const TextLayoutModel::BlockPtr&, Qt::KeyboardModifiers) override { ++selected; }
    QMenu* blockMenu(const TextLayoutModel::BlockPtr&) override
    {
        ++menus;
        return new QMenu;
    }
    void beginEditing(const TextLayoutModel::BlockPtr&) override { events.push_back("begin"); }
    void endEditing(const TextLayoutModel::BlockPtr&) override { events.push_back("end"); }
    void dropFonts(const FontItemDescriptor&, const TextLayoutModel::BlockPtr&) override {}
    Alerting& alerter() override { return alerts; }
};

} // namespace

TEST(TextBlockControllerTest, SettingsEditLiveAndSaveOnce)
{
    BlockControllerSaver saver;
    auto item = glyphora::testing::textLayoutFixtureItem();
    TextLayout layout{{"Test", std::nullopt, std::nullopt}, {TextBlock::make({.content = "Face", .size = 10, .lineHeight = 1.5})}};
    auto model = TextLayoutModel::make(layout, {item->id(), item}, DisplayConfig(), saver, true);
    BlockControllerOwner owner;
    TextBlockController controller(model, model->blocks[0], &owner, false, true, PreviewColors{});
    controller.resize(400, 120);
    controller.show();

    QTest::mouseClick(&controller, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(owner.selected, 1);
    QTest::mouseDClick(&controller, Qt::LeftButton, {}, QPoint(100, 40));
    ASSERT_TRUE(controller.popover());
    EXPECT_EQ(owner.events, std::vector<std::string>{"begin"});

    auto* content = controller.popover()->findChild<QPlainTextEdit*>("content");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->toPlainText(), "Face");
    content->setPlainText("Feed");
    EXPECT_EQ(model->blocks[0]->block.content, "Feed");
    EXPECT_EQ(model->blocks[0]->committedBlock.content, "Face");
    auto* wrap = controller.popover()->findChild<BoolEditor*>("lineBreak");
    ASSERT_TRUE(wrap);
    EXPECT_TRUE(wrap->value());
    QTest::mouseClick(wrap->toggle(), Qt::LeftButton);
    EXPECT_EQ(model->blocks[0]->block.lineBreak, TextBlock::LineBreak::clip);
    EXPECT_FALSE(controller.popover()->lineHeightText().isEmpty());
    EXPECT_EQ(saver.saves, 0);

    controller.popover()->hide();
    EXPECT_EQ(saver.saves, 1);
    EXPECT_EQ(model->blocks[0]->committedBlock.content, "Feed");
    EXPECT_EQ(owner.events, (std::vector<std::string>{"begin", "end"}));
}

TEST(TextBlockControllerTest, BadgeAndMenu)
{
    BlockControllerSaver saver;
    auto item = glyphora::testing::textLayoutFixtureItem();
    TextLayout layout{{"Test", std::nullopt, std::nullopt}, {TextBlock::make({.content = "Face", .size = 15, .lineHeight = 1.2})}};
    auto model = TextLayoutModel::make(layout, {item->id(), item}, DisplayConfig(), saver, true);
    BlockControllerOwner owner;
    TextBlockController controller(model, model->blocks[0], &owner, false, true, PreviewColors{});
    controller.setInfoDisplay(TextBlockInfoDisplay::size, true);
    EXPECT_EQ(controller.badgeText(), "15.0");
    controller.setInfoDisplay(TextBlockInfoDisplay::lineHeight, true);
    EXPECT_EQ(controller.badgeText(), "1.20");
    controller.setInfoDisplay(TextBlockInfoDisplay::none, false);
    EXPECT_EQ(controller.badgeText(), "");

    // Without a badge the owner shows the information: nothing changes here.
    TextBlockController bare(model, model->blocks[0], &owner, false, false, PreviewColors{});
    bare.setInfoDisplay(TextBlockInfoDisplay::size, true);
    EXPECT_EQ(bare.infoDisplay(), TextBlockInfoDisplay::none);

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
    QApplication::sendEvent(&controller, &event);
    EXPECT_EQ(owner.menus, 1);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget))
            menu->close();
}
