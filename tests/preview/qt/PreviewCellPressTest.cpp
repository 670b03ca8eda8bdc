// Pointer gestures on a real preview cell, sent as Qt input events.

#include "preview/qt/PreviewCell.h"

#include "foundation/Preferences.h"
#include "qt/EventWaits.h"
#include "ui/qt/FontItemMimeData.h"
#include "ui/qt/InternalDragSource.h"

#include <QDrag>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

class IdleImageSource : public PreviewImageSource {
public:
    void request(const Request&, std::function<void(PreviewImage)>) override {}
    void cancel() override {}
};

class PressRecordingOwner : public PreviewCellDelegate {
public:
    std::vector<std::string> calls;
    bool takesLongPress = false;
    void previewCellClicked(bool) override { calls.push_back("click"); }
    void previewCellRightClicked() override { calls.push_back("rightClick"); }
    void previewCellActivationClicked() override { calls.push_back("activation"); }
    bool previewCellLongPressed(bool, bool onActivation) override
    {
        calls.push_back(onActivation ? "longPress activation" : "longPress");
        return takesLongPress;
    }
    void previewCellDragStarted(Point) override { calls.push_back("drag"); }
};

struct PressRig {
    QWidget window;
    PreviewCell* cell = new PreviewCell(std::make_unique<IdleImageSource>(), &window);
    PressRecordingOwner owner;
    PressRig()
    {
        window.resize(240, 160);
        cell->setGeometry(20, 20, 200, 120);
        cell->setDelegate(&owner);
        window.show();
        glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(10));
    }
};

} // namespace

TEST(PreviewCellPress, ButtonsAndMovesBecomeGestures)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint moveBy;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"left click", Qt::LeftButton, Qt::NoModifier, {}, {"click"}},
        // Ctrl stands for Command: a Ctrl-click is a click, not a right click.
        {"ctrl click", Qt::LeftButton, Qt::ControlModifier, {}, {"click"}},
        {"right button", Qt::RightButton, Qt::NoModifier, {}, {"rightClick"}},
        {"moved exactly 5 points", Qt::LeftButton, Qt::NoModifier, {3, 4}, {"click"}},
        {"moved 6 points", Qt::LeftButton, Qt::NoModifier, {6, 0}, {"drag"}},
    };
    for (const Case& c : cases) {
        PressRig rig;
        const QPoint at(100, 60);
        QTest::mousePress(rig.cell, c.button, c.modifiers, at);
        if (!c.moveBy.isNull()) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at + c.moveBy), rig.cell->mapTo(&rig.window, at + c.moveBy),
                             rig.cell->mapToGlobal(at + c.moveBy), Qt::NoButton, c.button, c.modifiers);
            QApplication::sendEvent(rig.cell, &move);
        }
        QTest::mouseRelease(rig.cell, c.button, c.modifiers, at + c.moveBy);
        EXPECT_EQ(rig.owner.calls, c.expected) << c.name;
    }
}

TEST(PreviewCellPress, TheClickThatActivatesTheWindowIsNoClick)
{
    PressRig rig;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(rig.cell, &activate);
    QTest::mouseClick(rig.cell, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    EXPECT_TRUE(rig.owner.calls.empty());
    // A later turn of the event loop: an ordinary click.
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(10));
    QTest::mouseClick(rig.cell, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    EXPECT_EQ(rig.owner.calls, (std::vector<std::string>{"click"}));
}

TEST(PreviewCellPress, AHeldPressTakenByTheOwnerGivesNoClick)
{
    Preferences::shared().set(0.05, Preferences::longPressDelay());
    PressRig rig;
    rig.owner.takesLongPress = true;
    QTest::mousePress(rig.cell, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !rig.owner.calls.empty(); }));
    QTest::mouseRelease(rig.cell, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    EXPECT_EQ(rig.owner.calls, (std::vector<std::string>{"longPress"}));
    EXPECT_FALSE(rig.cell->pointer().isMouseDown());
    Preferences::shared().set(0.5, Preferences::longPressDelay());
}

TEST(PreviewCellPress, DraggingTheFontCarriesItsDescriptor)
{
    PressRig rig;
    FontItem::Descriptor descriptor;
    descriptor.file = "dragged.otf";
    rig.cell->setFontItem(FontItem("font-7", nullptr, descriptor, "dragged.otf", {}));
    rig.cell->setTitle("Dragged Regular");
    FontDragSource source;
    std::vector<FontItemDescriptor> carried;
    source.setExecutor([&](QDrag& drag, Qt::DropActions) {
        carried = readFontItems(drag.mimeData());
        return Qt::CopyAction;
    });
    rig.cell->dragFont(source);
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].fontIDs, std::vector<std::string>{"font-7"});
    EXPECT_EQ(carried[0].primaryTitle, "Dragged Regular");
}
