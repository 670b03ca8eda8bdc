// Dropping a font on a text block: the frame while a font drag is over it,
// Shift+Alt refusing the drag, other data ignored, and the dropped font.

#include "preview/qt/TextBlockDropView.h"

#include "qt/SaveShot.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/FontItemMimeData.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QApplication>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// A drag arriving (enter) and moving over the view, as a real drag does.
bool sendDragMove(TextBlockDropView& view, const QMimeData& data, Qt::KeyboardModifiers modifiers)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&view, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&view, &move);
    return move.isAccepted();
}

} // namespace

TEST(TextBlockDropViewTest, ShiftAltRefusesAndDropHandsTheFontOver)
{
    TextBlockDropView view;
    view.resize(200, 80);
    view.show();
    std::vector<bool> hovers;
    std::vector<std::string> dropped;
    view.onDropHover = [&](bool on) { hovers.push_back(on); };
    view.onDrop = [&](const FontItemDescriptor& item) { dropped.push_back(item.primaryID); };

    QMimeData fonts;
    FontItemDescriptor descriptor;
    descriptor.fontIDs = {"a", "b"};
    descriptor.primaryID = "a";
    setFontItems(fonts, {descriptor});

    EXPECT_TRUE(sendDragMove(view, fonts, Qt::NoModifier));
    EXPECT_TRUE(view.isDropping());
    glyphora::testing::saveShot(view, "text-block-drop");
    EXPECT_FALSE(sendDragMove(view, fonts, Qt::ShiftModifier | Qt::AltModifier));
    EXPECT_FALSE(view.isDropping());
    EXPECT_TRUE(sendDragMove(view, fonts, Qt::ShiftModifier));
    EXPECT_EQ(hovers, (std::vector<bool>{true, false, true}));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isDropping());

    QMimeData text;
    text.setText("not a font");
    EXPECT_FALSE(sendDragMove(view, text, Qt::NoModifier));

    QDropEvent refused(QPointF(10, 10), Qt::CopyAction, &fonts, Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier);
    QApplication::sendEvent(&view, &refused);
    EXPECT_TRUE(dropped.empty());
    ASSERT_TRUE(sendDragMove(view, fonts, Qt::NoModifier));
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &fonts, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_EQ(dropped, std::vector<std::string>{"a"});

    view.canDrop = false;
    EXPECT_FALSE(sendDragMove(view, fonts, Qt::NoModifier));
}

// A font over the block frames it and tints it; a block marked as a drop
// zone only is framed, and an idle one shows nothing of its own.
TEST(TextBlockDropViewTest, AFontOverTheBlockTintsItAndAMarkedBlockIsOnlyFramed)
{
    TextBlockDropView view;
    view.resize(200, 80);
    view.show();
    const QColor frame = toQColor(Theme::current().Title);
    const QColor tint = toQColor(Theme::current().Interface);
    auto inside = [&] { return view.grab().toImage().pixelColor(100, 40); };
    auto edge = [&] { return view.grab().toImage().pixelColor(100, 0); };

    QMimeData fonts;
    FontItemDescriptor descriptor;
    descriptor.fontIDs = {"a"};
    descriptor.primaryID = "a";
    setFontItems(fonts, {descriptor});
    ASSERT_TRUE(sendDragMove(view, fonts, Qt::NoModifier));
    EXPECT_EQ(inside().rgb(), tint.rgb());
    EXPECT_EQ(edge().rgb(), frame.rgb());

    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    const QColor idle = inside();
    EXPECT_NE(idle.rgb(), tint.rgb());
    view.setHighlighted(true);
    EXPECT_EQ(edge().rgb(), frame.rgb());
    EXPECT_EQ(inside(), idle);
}
