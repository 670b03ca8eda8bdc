// Pointer gestures on a real preview cell, sent as Qt input events.

#include "preview/qt/PreviewCell.h"
#include "preview/qt/PreviewCellDraggable.h"

#include "foundation/Preferences.h"
#include "qt/EventWaits.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/drag/qt/InternalDragSource.h"

#include <QCursor>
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
    // The pointer rests at a point of the cell.
    void hoverAt(QPoint at)
    {
        QCursor::setPos(cell->mapToGlobal(at));
        glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(10));
        cell->hoverManager().updateHover(Qt::NoModifier);
    }
};

} // namespace

TEST(PreviewCellPress, ButtonsAndMovesBecomeGestures)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint at;
        QPoint moveBy;
        std::vector<std::string> expected;
    };
    const QPoint sample(100, 60);
    const Case cases[] = {
        {"left click", Qt::LeftButton, Qt::NoModifier, sample, {}, {"click"}},
        // Ctrl stands for Command: a Ctrl-click is a click, not a right click.
        {"ctrl click", Qt::LeftButton, Qt::ControlModifier, sample, {}, {"click"}},
        {"right button", Qt::RightButton, Qt::NoModifier, sample, {}, {"rightClick"}},
        {"activation corner", Qt::LeftButton, Qt::NoModifier, {5, 5}, {}, {"activation"}},
        {"moved exactly 5 points", Qt::LeftButton, Qt::NoModifier, sample, {3, 4}, {"click"}},
        {"moved 6 points", Qt::LeftButton, Qt::NoModifier, sample, {6, 0}, {"drag"}},
        {"moved 6 points from the activation corner", Qt::LeftButton, Qt::NoModifier, {5, 5}, {6, 0},
         {"longPress activation", "drag"}},
    };
    for (const Case& c : cases) {
        PressRig rig;
        const QPoint at = c.at;
        rig.hoverAt(at);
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
    rig.hoverAt(QPoint(100, 60));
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
    rig.hoverAt(QPoint(100, 60));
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

namespace {

class CharacterGridRecorder : public DraggableCellPointer::Delegate {
public:
    std::vector<std::string> calls;
    void draggableCellClicked() override { calls.push_back("click"); }
    void draggableCellRightClicked() override { calls.push_back("rightClick"); }
    void draggableCellDragStarted(Point) override { calls.push_back("drag"); }
};

} // namespace

TEST(PreviewCellPress, DraggableCellClicksAndDrags)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint releaseAt;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"click", Qt::LeftButton, Qt::NoModifier, {20, 20}, {"click"}},
        {"ctrl click", Qt::LeftButton, Qt::ControlModifier, {20, 20}, {"click"}},
        {"right button", Qt::RightButton, Qt::NoModifier, {20, 20}, {"rightClick"}},
        {"released outside after 3 points", Qt::LeftButton, Qt::NoModifier, {20, 23}, {"click"}},
        {"dragged 6 points", Qt::LeftButton, Qt::NoModifier, {26, 20}, {"drag"}},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(100, 100);
        auto* cell = new PreviewCellDraggable(std::make_unique<IdleImageSource>(), &window);
        cell->setGeometry(10, 10, 22, 22);
        CharacterGridRecorder owner;
        cell->setDelegate(&owner);
        window.show();
        QTest::mousePress(cell, c.button, c.modifiers, QPoint(20, 20));
        QMouseEvent move(QEvent::MouseMove, QPointF(c.releaseAt), cell->mapTo(&window, c.releaseAt),
                         cell->mapToGlobal(c.releaseAt), Qt::NoButton, c.button, c.modifiers);
        QApplication::sendEvent(cell, &move);
        QTest::mouseRelease(cell, c.button, c.modifiers, c.releaseAt);
        EXPECT_EQ(owner.calls, c.expected) << c.name;
    }
}
