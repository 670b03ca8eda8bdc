#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/drag/qt/InternalDragSource.h"

#include "ManualTimedQueue.h"
#include "ui/drag/DragNotifications.h"

#include <QDrag>
#include <QMimeData>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::ManualTimedQueue;

namespace {

TEST(FontItemMimeDataTest, CarriesTheDescriptorsAndNothingElse)
{
    const std::vector<FontItemDescriptor> items = {{{"a", "b"}, "a", "All", "2", "A"}, {{"b", "c"}, "b", "", "", ""}};
    QMimeData mime;
    setFontItems(mime, items);
    EXPECT_EQ(mime.formats(), QStringList{QStringLiteral("com.tallowmere.glyphora.FontItem")});
    EXPECT_EQ(readFontItems(&mime), items);
    EXPECT_EQ(fontItemIDs(&mime), (std::vector<std::string>{"a", "b", "b", "c"}));

    QMimeData single;
    setFontItems(single, {items[0]});
    EXPECT_TRUE(single.data(fontItemMimeType()).startsWith("bplist00"));
    EXPECT_EQ(FontItemDescriptor::fromPasteboardPropertyList(
                  std::span(reinterpret_cast<const std::uint8_t*>(single.data(fontItemMimeType()).constData()),
                            static_cast<std::size_t>(single.data(fontItemMimeType()).size())),
                  FontItemDescriptor::pasteboardType()),
              items[0]);

    QMimeData other;
    other.setText(QStringLiteral("a"));
    EXPECT_TRUE(fontItemIDs(&other).empty());
    QMimeData broken;
    broken.setData(fontItemMimeType(), QByteArray("bplist00 but nothing more"));
    EXPECT_TRUE(fontItemIDs(&broken).empty());
    EXPECT_TRUE(fontItemIDs(nullptr).empty());
}

// A drag source of the program that never allows internal drops (the
// character panel's drags are such).
class NeverInternalSource : public QObject, public InternalDragSource {
public:
    bool allowsInternalDrop() const override { return false; }
};

TEST(InternalDragSourceTest, SourcesDecideAndTheFontSourceRefusesShiftWithAlt)
{
    EXPECT_TRUE(allowsInternalDrop(static_cast<const QObject*>(nullptr))); // from another program
    QObject plain;
    EXPECT_TRUE(allowsInternalDrop(&plain));
    NeverInternalSource characters;
    EXPECT_FALSE(allowsInternalDrop(&characters));

    FontDragSource fonts;
    Qt::KeyboardModifiers held;
    fonts.setModifierReader([&held] { return held; });
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {Qt::NoModifier, true},
        {Qt::ShiftModifier, true},
        {Qt::AltModifier, true},
        {Qt::ControlModifier, true},
        {Qt::ShiftModifier | Qt::AltModifier, false},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, false},
        {Qt::NoModifier, true}, // asked anew each time: the keys let go allow again
    };
    for (const Case& c : cases) {
        held = c.modifiers;
        EXPECT_EQ(allowsInternalDrop(&fonts), c.allowed) << c.modifiers.toInt();
    }
}

TEST(FontDragSourceTest, AnnouncesTheDragAndWaitsForTheTargetsPromise)
{
    auto queue = std::make_shared<ManualTimedQueue>();
    FontDragSource source(nullptr, queue);
    std::vector<std::string> events;
    auto started = NotificationCenter::defaultCenter().addObserver(
        DragNotifications::dragStarted, &source, [&](const Notification&) { events.push_back("started"); });
    auto stopped = NotificationCenter::defaultCenter().addObserver(
        DragNotifications::dragStopped, &source, [&](const Notification&) { events.push_back("stopped"); });
    source.completion().setOnDragHandled([&](DragOperation op) { events.push_back("handled " + std::to_string(op)); });

    // The drop target takes the drag and finishes its work later.
    std::optional<DropResultFulfiller> targetWork;
    std::vector<std::string> carried;
    source.setExecutor([&](QDrag& drag, Qt::DropActions) {
        carried = fontItemIDs(drag.mimeData());
        DropResultPromise promise;
        targetWork.emplace(promise);
        source.completion().setPerformingOperation(promise);
        return Qt::CopyAction;
    });
    const Qt::DropAction result = source.drag({{{"x", "y"}, "x", "", "", ""}}, QPixmap(), Qt::CopyAction);
    EXPECT_EQ(result, Qt::CopyAction);
    EXPECT_EQ(carried, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(events, std::vector<std::string>{"started"});

    (*targetWork)(DragOperations::generic);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "handled 4", "stopped"}));
    EXPECT_FALSE(source.completion().performingOperation());

    // Without a promise the session's own result ends the drag at once.
    events.clear();
    source.setExecutor([](QDrag&, Qt::DropActions) { return Qt::MoveAction; });
    source.drag({{{"x"}, "x", "", "", ""}}, QPixmap(), Qt::MoveAction);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "handled 16", "stopped"}));
}

} // namespace
