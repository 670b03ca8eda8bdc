// A font dragged out of the program on a real X11 desktop (X11Session):
// the drag asks the window manager's list what it is over, and a receiver
// of another process reads the drop through the XDND selection as any other
// program would: a bare XDND window, a GTK window and a Qt text edit
// (DropReceiver). A file manager and every other program get the exported
// files as URIs; a program the font switcher drives gets the font switch
// instead, only when the drag asks for it (the export preference off, or
// reversed by Ctrl); the program's own window gets no files.
#include "DropReceiver.h"
#include "X11Session.h"

#include "fileops/DragStaging.h"
#include "fileops/FontDelegate.h"
#include "fileops/FontDragPromise.h"
#include "fileops/qt/FontDragger.h"
#include "foundation/Preferences.h"
#include "platform/facilities/scripting/WindowSystem.h"
#include "platform/facilities/scripting/X11WindowList.h"
#include "ui/drag/qt/DragWindows.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/drag/qt/PasteboardTypes.h"

#include "../fileops/ExportTestSupport.h"
#include "LocationsTestSupport.h"
#include "ScratchPreferences.h"
#include "ScriptedAlerts.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace glyphora;
namespace fs = std::filesystem;
namespace gt = glyphora::testing;
using glyphora::x11test::DropReceiver;
using glyphora::x11test::DropReport;
using glyphora::x11test::HelperWindow;
using glyphora::x11test::X11Session;

namespace {

// The program's own window: takes font drags and notes what a drop on it read.
class OwnDropTarget final : public QWidget {
public:
    bool dropped = false;
    QByteArray uris;
    std::vector<std::string> fontIDs;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        dropped = true;
        uris = event->mimeData()->data(PasteboardType::uriList());
        fontIDs = fontItemIDs(event->mimeData());
        event->acceptProposedAction();
    }
};

// The font delegate the dragger hands to the switch.
class SwitchDelegate final : public FontDelegate {
public:
    SwitchDelegate() : FontDelegate(nullptr, nullptr, nullptr) {}
};

bool runUntil(const std::function<bool()>& done, int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

QPoint middle(const HelperWindow& window) { return {window.x + window.width / 2, window.y + window.height / 2}; }

TEST(FontDragX11Test, EachKindOfWindowGetsWhatTheDragOffersThere)
{
    X11Session session;
    ASSERT_FALSE(session.display().empty()) << session.failure();
    const fs::path reports = gt::canonicalTempDir("x11-drops");
    const HelperWindow fileManager{"nautilus", "Nautilus", HelperWindow::Type::normal, 560, 40, 300, 220,
                                   reports / "file-manager"};
    const HelperWindow textProgram{"gedit", "Gedit", HelperWindow::Type::normal, 560, 420, 300, 220,
                                   reports / "text-program"};
    const auto fileManagerHelper = session.spawnWindow(fileManager);
    const auto textHelper = session.spawnWindow(textProgram);
    ASSERT_TRUE(fileManagerHelper && textHelper);

    ::setenv("DISPLAY", session.display().c_str(), 1);
    int argc = 3;
    char name[] = "test_x11", option[] = "-platform", platform[] = "xcb";
    char* argv[] = {name, option, platform, nullptr};
    QApplication application(argc, argv);
    windowsystem::setName("xcb");

    OwnDropTarget own;
    own.setAcceptDrops(true);
    own.setGeometry(40, 60, 400, 400);
    own.show();
    ASSERT_TRUE(runUntil([&] { return own.isVisible() && QApplication::topLevelAt(own.geometry().center()) == &own; },
                         10000));
    const QPoint ownMiddle = own.mapToGlobal(own.rect().center());

    gt::AccessFixture access;
    gt::StoreFixture store;
    const fs::path sources = gt::canonicalTempDir("x11-drag-sources");
    gt::writeFile(sources / "Sans.otf", "Sans.otf");
    store.addFont("Sans.otf", store.add(gt::bookmarkRecord(sources / "Sans.otf",
                                                           StorableBookmarkType::explicitlyImportedFile)).key);
    Preferences prefs{gt::scratchDefaults("x11-drag-prefs")};
    int exports = 0;
    auto dragger = FontDragger::make(
        [&] {
            ++exports;
            return std::make_shared<ExportAction>(
                std::make_shared<gt::ScriptedAlerts>(), ExportAction::Desktop{}, store.configuration, [&] {
                    return FontExporter(std::make_shared<FileRelationManager>(), std::make_shared<gt::FailingCopies>(),
                                        BookmarkManager(access.bookmarker(), store.repo, nullptr, true));
                });
        },
        prefs);
    auto delegate = std::make_shared<SwitchDelegate>();
    dragger->setFontDelegate([delegate] { return delegate; });
    // The switcher drives the text program; this drag exports all the same.
    std::vector<std::int32_t> switchedIn;
    FontDragger::setExternalSwitch(
        {[&](std::int32_t pid) { return pid == textHelper->pid; },
         [&](const std::shared_ptr<FontDelegate>&, const std::string&, const std::string&, std::int32_t pid) {
             switchedIn.push_back(pid);
         }});
    FontDragSource source(&own);
    source.setModifierReader([] { return Qt::KeyboardModifiers(Qt::NoModifier); });
    dragger->attach(source);

    FontItemDescriptor item;
    item.primaryID = "Sans.otf";
    item.fontIDs = {"Sans.otf"};
    item.primaryTitle = "Sans";
    item.allTitle = "Sans";
    item.allBadge = "1";

    // Presses over the program's window, drags to the point and lets go
    // there, as a person's hand would.
    const auto dragTo = [&](QPoint to) {
        session.movePointer(ownMiddle.x(), ownMiddle.y());
        runUntil([] { return false; }, 150);
        session.pressButton();
        runUntil([] { return false; }, 150);
        std::thread hand([&session, from = ownMiddle, to] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            for (int step = 1; step <= 12; ++step) {
                const QPoint at = from + (to - from) * step / 12;
                session.movePointer(at.x(), at.y());
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
            // A few moves in place, so that the target has answered.
            for (int wiggle = 0; wiggle < 4; ++wiggle) {
                session.movePointer(to.x() + wiggle % 2, to.y());
                std::this_thread::sleep_for(std::chrono::milliseconds(80));
            }
            session.releaseButton();
        });
        source.drag({item}, QPixmap(), Qt::CopyAction | Qt::MoveAction);
        hand.join();
    };

    // A file manager: the URI list names the exported folder, which holds the font.
    dragTo(middle(fileManager));
    ASSERT_TRUE(runUntil([&] { return fs::exists(*fileManager.dropReport); }, 10000)) << "the file manager got the drop";
    ASSERT_TRUE(dragger->shownImage());
    EXPECT_EQ(dragger->shownImage()->icon, FontDragRules::ImageInput::Icon::folder);
    const auto received = DropReport::read(*fileManager.dropReport);
    ASSERT_TRUE(received && received->uriList);
    ASSERT_FALSE(received->uriList->empty());
    const fs::path folder =
        QUrl::fromEncoded(QByteArray::fromStdString(*received->uriList).split('\n').front().trimmed())
            .toLocalFile()
            .toStdString();
    EXPECT_EQ(folder.filename(), FontDragPromise::folderName);
    EXPECT_TRUE(fs::exists(folder / "Sans.otf"));
    // The same list as text, for receivers that read only text.
    EXPECT_EQ(received->plainText, received->uriList);
    EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::handledByDestination);
    EXPECT_TRUE(switchedIn.empty());
    EXPECT_EQ(exports, 1);

    // Another program's window: a folder of the fonts, and no font switch.
    dragTo(middle(textProgram));
    ASSERT_TRUE(runUntil([&] { return fs::exists(*textProgram.dropReport); }, 10000)) << "the program got the drop";
    EXPECT_EQ(dragger->shownImage()->icon, FontDragRules::ImageInput::Icon::application);
    const auto offered = DropReport::read(*textProgram.dropReport);
    ASSERT_TRUE(offered && offered->uriList);
    const std::vector<fs::path> given = DropReceiver::files(*offered->uriList);
    ASSERT_EQ(given.size(), 1u) << *offered->uriList;
    EXPECT_EQ(given.front().filename(), FontDragPromise::folderName);
    EXPECT_TRUE(fs::exists(given.front() / "Sans.otf"));
    EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::handledByDestination);
    EXPECT_TRUE(switchedIn.empty());

    // The program's own window: the fonts, never files.
    const QPoint inside = ownMiddle + QPoint(60, 60);
    dragTo(inside);
    ASSERT_TRUE(runUntil([&] { return own.dropped; }, 10000));
    EXPECT_EQ(dragger->shownImage()->icon, FontDragRules::ImageInput::Icon::none);
    EXPECT_TRUE(own.uris.isEmpty());
    EXPECT_EQ(own.fontIDs, std::vector<std::string>{"Sans.otf"});
    EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::handledByDestination);
    EXPECT_EQ(exports, 1);
    EXPECT_TRUE(switchedIn.empty());
    FontDragger::setExternalSwitch({});
}

// Real programs of both toolkits, each dragged onto under each drag
// setting: the program that the switcher drives (here the Qt text edit)
// gets the switch only where the drag asks for it; every other drop
// delivers the URI list of a folder of font files.
TEST(FontDragX11Test, RealProgramsGetTheFilesOrTheSwitchAsTheDragSettingsSay)
{
    X11Session session;
    ASSERT_FALSE(session.display().empty()) << session.failure();
    DropReceiver gtk(session, DropReceiver::Kind::gtk, 560, 40);
    ASSERT_TRUE(gtk.started()) << gtk.failure();
    DropReceiver qt(session, DropReceiver::Kind::qt, 560, 420);
    ASSERT_TRUE(qt.started()) << qt.failure();

    ::setenv("DISPLAY", session.display().c_str(), 1);
    int argc = 3;
    char name[] = "test_x11", option[] = "-platform", platform[] = "xcb";
    char* argv[] = {name, option, platform, nullptr};
    QApplication application(argc, argv);
    windowsystem::setName("xcb");
    // The drags' window list of this desktop (the program's own is made
    // once per process, maybe for an earlier test's).
    setDragWindowList(X11WindowList::connect(session.display().c_str()));

    QWidget own;
    own.setGeometry(40, 60, 400, 400);
    own.show();
    ASSERT_TRUE(runUntil([&] { return own.isVisible() && QApplication::topLevelAt(own.geometry().center()) == &own; },
                         10000));
    const QPoint ownMiddle = own.mapToGlobal(own.rect().center());

    gt::AccessFixture access;
    gt::StoreFixture store;
    const fs::path sources = gt::canonicalTempDir("x11-drag-fonts");
    fs::copy_file(gt::fixture("fonts/GlyphoraTest-Regular.otf"), sources / "GlyphoraTest-Regular.otf");
    store.addFont("GlyphoraTest-Regular.otf",
                  store.add(gt::bookmarkRecord(sources / "GlyphoraTest-Regular.otf",
                                               StorableBookmarkType::explicitlyImportedFile))
                      .key);
    Preferences prefs{gt::scratchDefaults("x11-drag-settings")};
    auto dragger = FontDragger::make(
        [&] {
            return std::make_shared<ExportAction>(
                std::make_shared<gt::ScriptedAlerts>(), ExportAction::Desktop{}, store.configuration, [&] {
                    return FontExporter(std::make_shared<FileRelationManager>(), std::make_shared<gt::FailingCopies>(),
                                        BookmarkManager(access.bookmarker(), store.repo, nullptr, true));
                });
        },
        prefs);
    auto delegate = std::make_shared<SwitchDelegate>();
    dragger->setFontDelegate([delegate] { return delegate; });
    std::vector<std::int32_t> switchedIn;
    FontDragger::setExternalSwitch(
        {[&](std::int32_t pid) { return pid == qt.pid(); },
         [&](const std::shared_ptr<FontDelegate>&, const std::string&, const std::string&, std::int32_t pid) {
             switchedIn.push_back(pid);
         }});
    Qt::KeyboardModifiers atPress = Qt::NoModifier;
    FontDragSource source(&own);
    source.setModifierReader([&] { return atPress; });
    dragger->attach(source);
    FontItemDescriptor item;
    item.primaryID = item.primaryTitle = item.allTitle = "GlyphoraTest-Regular.otf";
    item.fontIDs = {item.primaryID};
    item.allBadge = "1";

    struct Case {
        const DropReceiver* receiver;
        bool dragToExport;
        Qt::KeyboardModifiers keys;
        bool switches;
    };
    const std::vector<Case> cases = {
        {&gtk, true, Qt::NoModifier, false},
        {&qt, true, Qt::NoModifier, false},
        {&gtk, false, Qt::NoModifier, false},
        {&qt, false, Qt::NoModifier, true},
        {&qt, true, Qt::ControlModifier, true},
        {&gtk, true, Qt::ControlModifier, false},
        {&qt, false, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(DropReceiver::name(c.receiver->kind())) +
                                 (c.dragToExport ? ", files preferred" : ", font switch preferred") +
                                 (c.keys == Qt::ControlModifier ? ", Ctrl" : "");
        prefs.set(c.dragToExport, Preferences::dragToExport());
        atPress = c.keys;
        switchedIn.clear();
        const std::size_t dropsBefore = c.receiver->notes().drops.size();
        const auto to = c.receiver->middle();
        ASSERT_TRUE(to) << what;

        session.movePointer(ownMiddle.x(), ownMiddle.y());
        runUntil([] { return false; }, 150);
        session.pressButton();
        runUntil([] { return false; }, 150);
        std::thread hand([&session, from = ownMiddle, to = QPoint(to->first, to->second)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            for (int step = 1; step <= 12; ++step) {
                const QPoint at = from + (to - from) * step / 12;
                session.movePointer(at.x(), at.y());
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
            for (int wiggle = 0; wiggle < 4; ++wiggle) {
                session.movePointer(to.x() + wiggle % 2, to.y());
                std::this_thread::sleep_for(std::chrono::milliseconds(80));
            }
            session.releaseButton();
        });
        source.drag({item}, QPixmap(), Qt::CopyAction | Qt::MoveAction);
        hand.join();

        ASSERT_TRUE(runUntil([&] { return c.receiver->notes().drops.size() > dropsBefore; }, 30000))
            << what << ": the program got no drop";
        const DropReceiver::Drop drop = c.receiver->notes().drops.back();
        if (c.switches) {
            EXPECT_EQ(drop.bytes, 0u) << what << ": " << drop.uriList;
            EXPECT_EQ(switchedIn, std::vector<std::int32_t>{qt.pid()}) << what;
            EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::fontSwitch) << what;
            continue;
        }
        EXPECT_TRUE(switchedIn.empty()) << what;
        EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::handledByDestination) << what;
        const std::vector<fs::path> folders = DropReceiver::files(drop.uriList);
        ASSERT_EQ(folders.size(), 1u) << what << ": " << drop.uriList;
        EXPECT_EQ(folders.front().filename(), FontDragPromise::folderName) << what;
        EXPECT_TRUE(x11test::isFontFile(folders.front() / "GlyphoraTest-Regular.otf")) << what;
    }
    // Nothing here types into a program.
    EXPECT_TRUE(gtk.notes().keys.empty());
    EXPECT_TRUE(qt.notes().keys.empty());
    FontDragger::setExternalSwitch({});
    setDragWindowList(nullptr);
}

} // namespace
