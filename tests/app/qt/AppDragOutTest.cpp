// A font dragged out of the grid of the assembled program, and a character
// dragged out of the detail's Characters tab, over each kind of window the
// desktop's window list names (the program's own window, a file manager's,
// another program's, a panel): what the drag offers there, and what a drop
// there delivers (the real drags onto other programs on an X server are
// tests/x11/app/DragOutX11Test.cpp's). The list stands in for the window manager's
// (its reading of a real X server is tests/x11's); the desktop's drag loop
// is stood in for by moving the pointer and reading the drag's data as a
// receiver would.

#include "AppLibraryWorld.h"
#include "SweepStates.h"
#include "navigation/Router.h"
#include "detail/qt/CharacterController.h"
#include "detail/qt/DetailController.h"
#include "fileops/qt/CharacterDragger.h"
#include "preview/CharacterExport.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "fileops/FontDragPromise.h"
#include "fileops/qt/FontDragger.h"
#include "lists/qt/GridController.h"
#include "platform/facilities/scripting/ExternalWindow.h"
#include "ui/drag/qt/DragWindows.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/drag/qt/PasteboardTypes.h"
#include "window/qt/MainViewController.h"
#include "window/qt/OverviewGridController.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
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
    // The switcher drives the text program.
    std::vector<std::int32_t> switchedIn;
    FontDragger::setExternalSwitch(
        {[](std::int32_t pid) { return pid == 4002; },
         [&](const std::shared_ptr<FontDelegate>&, const std::string&, const std::string&, std::int32_t pid) {
             switchedIn.push_back(pid);
         }});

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

    // Out over the other windows: everywhere outside the program the export
    // drag offers the files, and a drop delivers the URI list of the
    // exported folder.
    const auto offers = drag({middleOf(own), middleOf(textProgram), middleOf(panel), middleOf(fileManager)},
                             [](QDrag&) { return Qt::CopyAction; });
    ASSERT_EQ(offers.size(), 4u);
    EXPECT_TRUE(offers[0].uris.isEmpty()) << "the program's own window";
    ASSERT_FALSE(offers[1].uris.isEmpty()) << "another program's window";
    const fs::path folder =
        QUrl::fromEncoded(offers[1].uris.split('\n').front().trimmed()).toLocalFile().toStdString();
    EXPECT_EQ(folder.filename(), FontDragPromise::folderName);
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::is_empty(folder));
    EXPECT_EQ(offers[3].uris, offers[1].uris) << "the file manager";
    // Over a panel the drag shows that nothing is taken there; a place
    // nothing is known of still reads the export, as a file manager would.
    EXPECT_FALSE(offers[2].uris.isEmpty());
    EXPECT_TRUE(switchedIn.empty());

    // Dropped on another program's window that took nothing: no switch in
    // an export drag.
    drag({middleOf(textProgram)}, [](QDrag&) { return Qt::IgnoreAction; });
    EXPECT_TRUE(switchedIn.empty());
    // With Ctrl held as the drag starts, the font of that program's text is
    // switched, and the program is refused the files.
    overview->dragSource().setModifierReader([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
    const auto switching = drag({middleOf(textProgram)}, [](QDrag&) { return Qt::IgnoreAction; });
    overview->dragSource().setModifierReader([] { return Qt::KeyboardModifiers(Qt::NoModifier); });
    ASSERT_EQ(switching.size(), 1u);
    EXPECT_TRUE(switching[0].uris.isEmpty());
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
    FontDragger::setExternalSwitch({});
}


// The windows of the drag-out tests: the program's main window and, to its
// right, a file manager's, another program's and a panel.
struct AroundTheProgram {
    std::shared_ptr<DragOutWindows> list = std::make_shared<DragOutWindows>();
    ExternalWindow own, fileManager, textProgram, panel;

    explicit AroundTheProgram(QWidget& window)
    {
        const QRect frame = window.frameGeometry();
        const double right = frame.right() + 40.0;
        own = add(static_cast<std::int64_t>(window.winId()), list->ownPid(),
                  {{double(frame.x()), double(frame.y())}, {double(frame.width()), double(frame.height())}},
                  WindowLayer::normal, "glyphora");
        fileManager = add(901, 4001, {{right, 0}, {300, 200}}, WindowLayer::normal, "Nautilus");
        textProgram = add(902, 4002, {{right, 260}, {300, 200}}, WindowLayer::normal, "Gedit");
        panel = add(903, 4003, {{right, 520}, {300, 40}}, WindowLayer::dock, "Tint2");
    }
    ExternalWindow add(std::int64_t number, std::int32_t pid, Rect rect, WindowLayer layer, const char* owner)
    {
        list->listed.push_back({pid, number, rect, layer, std::string(owner)});
        return list->listed.back();
    }
};

// The formats a receiver finds on the drag's data, in the data's order.
QStringList offeredFormats(const QMimeData& data)
{
    QStringList offered;
    for (const QString& format : data.formats())
        if (data.hasFormat(format))
            offered << format;
    return offered;
}

// The SVG files of dragged characters in the program's export folder.
std::vector<fs::path> exportedCharacters()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(CharacterExport::exportFolder()))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    return files;
}

TEST(AppDragOut, ACharacterDraggedOutCarriesItsFormatsOutsideTheProgramAndNothingInside)
{
    AppLibraryWorld world({"GlyphoraTestCharacters-Regular.ttf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{2}, Preferences::preferredDetailContentView());
    });
    const std::size_t fontsBefore = world.library.storage()->makeContainer(Tag::all())->count();
    const auto& router = world.coordinator->router();
    world.coordinator->overviewCoordinator()->overview->showDetail(world.library.fonts().front().id, std::nullopt);
    ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));
    auto* pane = dynamic_cast<DetailController*>(router->top().get());
    ASSERT_TRUE(pane && testing::processEventsUntil([&] { return pane->currentDetail().has_value(); }));
    auto* tab = dynamic_cast<CharacterController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab->grid().visibleCells().empty(); }, 10000));
    ASSERT_EQ(tab->model()->characters().front().scalar, std::uint32_t{'A'});
    GridCell* cellOfA = nullptr;
    for (GridCell* cell : tab->grid().visibleCells())
        if (cell->index == 0)
            cellOfA = cell;
    ASSERT_TRUE(cellOfA);
    for (const fs::path& old : exportedCharacters())
        fs::remove(old);

    AroundTheProgram around(world.window());
    setDragWindowList(around.list);
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    tab->modifierReader = [&] { return keys; };

    const QStringList vector{"application/pdf", "image/svg+xml", "text/uri-list", "text/plain"};
    const QStringList rich{"text/rtf", "text/plain"};
    struct Step {
        const char* place;
        QPoint at;
        Qt::KeyboardModifiers keys;
        QStringList offered;
    };
    // The formats follow the keys held at each move, not only those held
    // as the drag started; over the program itself there is nothing.
    const std::vector<Step> steps{
        {"the program's own window", middleOf(around.own), Qt::NoModifier, {}},
        {"another program's window", middleOf(around.textProgram), Qt::NoModifier, vector},
        {"another program's window, Alt pressed", middleOf(around.textProgram), Qt::AltModifier, rich},
        {"a panel, Alt held", middleOf(around.panel), Qt::AltModifier, rich},
        {"the file manager, Alt released", middleOf(around.fileManager), Qt::NoModifier, vector},
        {"the program's own window again", middleOf(around.own), Qt::AltModifier, {}},
    };
    std::vector<fs::path> exportedOverOwnWindow;
    QByteArray uris, rtf;
    const auto dragA = [&](std::function<Qt::DropAction(QDrag&)> run) {
        bool ran = false;
        tab->dragExecutor = [&](QDrag& session) {
            ran = true;
            return run(session);
        };
        QCursor::setPos(middleOf(around.own));
        keys = Qt::NoModifier;
        cellOfA->delegate->gridCellDragStarted(*cellOfA);
        EXPECT_TRUE(ran);
    };

    // Moved over each place in turn, read as a receiver there would, and
    // dropped inside the program: on the tab's search field, which takes
    // text, on the sidebar and on the main view, which take files.
    QLineEdit& searchField = tab->searchField();
    const QString searched = searchField.text();
    std::vector<QWidget*> refusedBy;
    dragA([&](QDrag& session) {
        for (const Step& step : steps) {
            keys = step.keys;
            QCursor::setPos(step.at);
            QTest::qWait(120);
            QMimeData& data = *session.mimeData();
            EXPECT_EQ(offeredFormats(data), step.offered) << step.place;
            if (step.offered.isEmpty()) {
                EXPECT_TRUE(data.data("text/plain").isEmpty()) << step.place;
                EXPECT_TRUE(data.data("text/uri-list").isEmpty()) << step.place;
                if (uris.isEmpty())
                    exportedOverOwnWindow = exportedCharacters();
            }
            if (step.offered.contains("text/uri-list"))
                uris = data.data("text/uri-list");
            if (step.offered.contains("text/rtf"))
                rtf = data.data("text/rtf");
        }
        for (QWidget* target : std::initializer_list<QWidget*>{&searchField, world.outline().viewport(),
                                                                &world.factory->mainWindow()->mainView()}) {
            const QPoint at = target->rect().center();
            QMimeData* data = session.mimeData();
            QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            if (!enter.isAccepted() && !drop.isAccepted())
                refusedBy.push_back(target);
        }
        return Qt::IgnoreAction;
    });
    EXPECT_TRUE(exportedOverOwnWindow.empty()) << "no file is written before a receiver outside asks";
    const QString file = QUrl::fromEncoded(uris.trimmed()).toLocalFile();
    EXPECT_TRUE(file.endsWith("GlyphoraTestCharacters-Regular U+0041.svg")) << file.toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("<svg"));
    EXPECT_TRUE(rtf.contains("GlyphoraTestCharacters")) << rtf.toStdString();
    EXPECT_EQ(refusedBy.size(), 3u);
    ASSERT_TRUE(tab->dragger().lastDrop());
    EXPECT_EQ(tab->dragger().lastDrop()->destination, FontDragRules::Destination::intern);
    QTest::qWait(300);
    EXPECT_EQ(searchField.text(), searched);
    EXPECT_EQ(world.library.storage()->makeContainer(Tag::all())->count(), fontsBefore);

    // Let go over the file manager at once, before the drag looked at the
    // pointer: the drop itself is asked, and the data a receiver reads after
    // the drop is what the file manager takes.
    QPointer<QMimeData> dropped;
    dragA([&](QDrag& session) {
        dropped = session.mimeData();
        QTest::qWait(60);
        EXPECT_TRUE(offeredFormats(*dropped).isEmpty());
        QCursor::setPos(middleOf(around.fileManager));
        return Qt::CopyAction;
    });
    ASSERT_TRUE(dropped);
    EXPECT_EQ(offeredFormats(*dropped), vector);
    EXPECT_EQ(tab->dragger().lastDrop()->destination, FontDragRules::Destination::finder);

    setDragWindowList(nullptr);
}

} // namespace
} // namespace glyphora
