// A font dragged out of the grid of the assembled program over each kind of
// window the desktop's window list names (the program's own window, a file
// manager's, another program's, a panel): what the drag offers there, and
// what a drop there delivers. The list stands in for the window manager's
// (its reading of a real X server is tests/x11's); the desktop's drag loop
// is stood in for by moving the pointer and reading the drag's data as a
// receiver would.

#include "AppLibraryWorld.h"
#include "SweepStates.h"
#include "fileops/FontDragPromise.h"
#include "fileops/qt/FontDragger.h"
#include "lists/qt/GridController.h"
#include "platform/scripting/ExternalWindow.h"
#include "ui/qt/DragWindows.h"
#include "ui/qt/GridCell.h"
#include "ui/qt/GridView.h"
#include "ui/qt/InternalDragSource.h"
#include "ui/qt/PasteboardTypes.h"
#include "window/qt/MainViewController.h"
#include "window/qt/OverviewGridController.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::SweepState;

// The windows the drag is classified against: the program's main window
// and, to its right, a file manager's, another program's and a panel.
class DragOutWindows final : public WindowListSource {
public:
    std::vector<ExternalWindow> listed;
    std::int32_t ownPid() const override { return static_cast<std::int32_t>(QCoreApplication::applicationPid()); }
    bool listsOtherPrograms() const override { return true; }
    std::vector<ExternalWindow> windows() override { return listed; }
    std::int64_t windowNumberAt(Point point) override
    {
        for (const ExternalWindow& window : listed)
            if (window.contains(point))
                return window.windowNumber;
        return 0;
    }
};

QPoint middleOf(const ExternalWindow& window)
{
    return QPoint(static_cast<int>(window.frame.origin.x + window.frame.size.width / 2),
                  static_cast<int>(window.frame.origin.y + window.frame.size.height / 2));
}

TEST(AppDragOut, AFontDraggedOverEachKindOfWindowOffersAndDeliversWhatThatWindowTakes)
{
    const SweepState state{SweepState::Kind::oneFont};
    auto world = testing::makeSweepWorld(state);
    ASSERT_TRUE(testing::enterSweepState(*world, state));
    const std::size_t fontsBefore = world->library.storage()->makeContainer(Tag::all())->count();

    QWidget& window = world->window();
    const QRect frame = window.frameGeometry();
    auto windows = std::make_shared<DragOutWindows>();
    const auto add = [&](std::int64_t number, std::int32_t pid, Rect rect, WindowLayer layer, const char* owner) {
        windows->listed.push_back({pid, number, rect, layer, std::string(owner)});
        return windows->listed.back();
    };
    const double right = frame.right() + 40.0;
    const ExternalWindow own = add(static_cast<std::int64_t>(window.winId()), windows->ownPid(),
                                   {{double(frame.x()), double(frame.y())}, {double(frame.width()), double(frame.height())}},
                                   WindowLayer::normal, "glyphora");
    const ExternalWindow fileManager = add(901, 4001, {{right, 0}, {300, 200}}, WindowLayer::normal, "Nautilus");
    const ExternalWindow textProgram = add(902, 4002, {{right, 260}, {300, 200}}, WindowLayer::normal, "Gedit");
    const ExternalWindow panel = add(903, 4003, {{right, 520}, {300, 40}}, WindowLayer::dock, "Tint2");
    setDragWindowList(windows);
    std::vector<std::int32_t> switchedIn;
    FontDragger::setExternalDrop(
        [&](const std::shared_ptr<FontDelegate>&, const std::string&, const std::string&, std::int32_t pid) {
            switchedIn.push_back(pid);
        });

    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    auto* overview =
        dynamic_cast<OverviewGridController*>(world->coordinator->overviewCoordinator()->overview->controller().get());
    ASSERT_TRUE(overview);
    QWidget& mainView = world->factory->mainWindow()->mainView();

    // Moves the pointer over each place in turn and reads the URI list there
    // as a receiver would; lets go at the last place (the drop action the
    // target there takes, or none).
    struct Offer {
        QPoint at;
        QByteArray uris;
    };
    const auto drag = [&](std::vector<QPoint> path, std::function<Qt::DropAction(QDrag&)> dropThere) {
        std::vector<Offer> offers;
        bool ran = false;
        overview->dragSource().setExecutor([&](QDrag& session, Qt::DropActions) {
            ran = true;
            for (QPoint at : path) {
                QCursor::setPos(at);
                // The source follows the pointer on its own timer.
                QTest::qWait(120);
                offers.push_back({at, session.mimeData()->data(PasteboardType::uriList())});
            }
            return dropThere(session);
        });
        QCursor::setPos(middleOf(own));
        GridCell* cell = grid->gridView().visibleCells().front();
        cell->delegate->gridCellDragStarted(*cell);
        EXPECT_TRUE(testing::processEventsUntil([&] { return ran; }));
        QTest::qWait(50);
        return offers;
    };

    // Out over the file manager: only there the drag offers the files, and a
    // drop there delivers the URI list of the exported folder.
    const auto offers = drag({middleOf(own), middleOf(textProgram), middleOf(panel), middleOf(fileManager)},
                             [](QDrag&) { return Qt::CopyAction; });
    ASSERT_EQ(offers.size(), 4u);
    EXPECT_TRUE(offers[0].uris.isEmpty()) << "the program's own window";
    EXPECT_TRUE(offers[1].uris.isEmpty()) << "another program's window";
    ASSERT_FALSE(offers[3].uris.isEmpty()) << "the file manager";
    const fs::path folder =
        QUrl::fromEncoded(offers[3].uris.split('\n').front().trimmed()).toLocalFile().toStdString();
    EXPECT_EQ(folder.filename(), FontDragPromise::folderName);
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::is_empty(folder));
    // Over a panel the drag shows that nothing is taken there; a place
    // nothing is known of still reads the export, as a file manager would.
    EXPECT_FALSE(offers[2].uris.isEmpty());
    EXPECT_TRUE(switchedIn.empty());

    // Dropped on another program's window: a font switch in that program.
    drag({middleOf(textProgram)}, [](QDrag&) { return Qt::IgnoreAction; });
    EXPECT_EQ(switchedIn, std::vector<std::int32_t>{4002});

    // Dropped back on the program's own window: imports nothing.
    drag({middleOf(own)}, [&](QDrag& session) {
        const QPoint at = mainView.rect().center();
        QMimeData* data = session.mimeData();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&mainView, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&mainView, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    });
    QTest::qWait(300);
    EXPECT_TRUE(testing::mainQueueRuns());
    EXPECT_EQ(world->library.storage()->makeContainer(Tag::all())->count(), fontsBefore);
    EXPECT_EQ(switchedIn.size(), 1u);

    setDragWindowList(nullptr);
    FontDragger::setExternalDrop(nullptr);
}

} // namespace
} // namespace glyphora
