// One block's controller: a double click opens its settings, whose text,
// wrap toggle and line height in points edit the block live; closing saves
// once and tells the owner; the badge shows the size or the line height;
// a right click asks the owner for the block menu.

#include "preview/qt/TextBlockController.h"
#include "preview/qt/TextBlockView.h"
#include "ui/inspector/qt/BoolEditor.h"
#include "ui/controls/qt/ColorButton.h"

#include "../TextLayoutTestFonts.h"
#include "foundation/Error.h"

#include "ScriptedAlerts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEnterEvent>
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

namespace {

// The pointer comes over the widget and rests at the point.
void hoverOver(QWidget& widget, QPoint point)
{
    const QPoint global = widget.mapToGlobal(point);
    QCursor::setPos(global);
    QEnterEvent enter(point, point, global);
    QApplication::sendEvent(&widget, &enter);
}

} // namespace

// The badge is a button at the block's top leading corner: the size while
// the pointer is over the block, the line height while Alt is held, as the
// key goes down and up; a click on it opens the block's settings.
TEST(TextBlockControllerTest, TheBadgeIsAButtonThatFollowsAltAndOpensTheSettings)
{
    BlockControllerSaver saver;
    auto item = glyphora::testing::textLayoutFixtureItem();
    TextLayout layout{{"Test", std::nullopt, std::nullopt}, {TextBlock::make({.content = "Face", .size = 15, .lineHeight = 1.2})}};
    auto model = TextLayoutModel::make(layout, {item->id(), item}, DisplayConfig(), saver, true);
    BlockControllerOwner owner;
    TextBlockController controller(model, model->blocks[0], &owner, false, true, PreviewColors{});
    controller.resize(400, 120);
    controller.show();
    ColorButton* badge = controller.badge();
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->isVisible());

    hoverOver(controller, QPoint(200, 60));
    ASSERT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), "15.0");
    EXPECT_EQ(badge->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(badge->width(), 40);
    // Beside the block's text, not over it.
    EXPECT_LE(badge->geometry().right(), controller.blockView()->mapTo(&controller, QPoint(0, 0)).x());

    QTest::keyPress(&controller, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(badge->text(), "1.20");
    QTest::keyRelease(&controller, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(badge->text(), "15.0");

    QTest::mouseClick(badge, Qt::LeftButton);
    ASSERT_TRUE(controller.popover());
    EXPECT_EQ(owner.events, std::vector<std::string>{"begin"});
    EXPECT_EQ(owner.selected, 0);
    controller.popover()->hide();

    // Right to left, the badge sits at the other top corner.
    controller.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(badge->geometry().topRight(), QPoint(399, 0));
}

// Ctrl is the command key, so a Ctrl-click selects (extending the owner's
// selection); the context click is the right button, or Meta with the left.
TEST(TextBlockControllerTest, CtrlClickSelectsAndTheContextClickOpensTheMenu)
{
    BlockControllerSaver saver;
    auto item = glyphora::testing::textLayoutFixtureItem();
    TextLayout layout{{"Test", std::nullopt, std::nullopt}, {TextBlock::make({.content = "Face", .size = 15})}};
    auto model = TextLayoutModel::make(layout, {item->id(), item}, DisplayConfig(), saver, true);
    BlockControllerOwner owner;
    TextBlockController controller(model, model->blocks[0], &owner, false, true, PreviewColors{});
    controller.resize(400, 120);
    controller.show();
    auto closeMenus = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget))
                menu->close();
    };

    QTest::mouseClick(&controller, Qt::LeftButton, Qt::ControlModifier, QPoint(200, 60));
    EXPECT_EQ(owner.selected, 1);
    EXPECT_EQ(owner.menus, 0);
    QTest::mousePress(&controller, Qt::LeftButton, Qt::MetaModifier, QPoint(200, 60));
    EXPECT_EQ(owner.menus, 1);
    closeMenus();
    QTest::mousePress(&controller, Qt::RightButton, {}, QPoint(200, 60));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(200, 60), controller.mapToGlobal(QPoint(200, 60)));
    QApplication::sendEvent(&controller, &event);
    EXPECT_EQ(owner.menus, 2);
    closeMenus();
}
