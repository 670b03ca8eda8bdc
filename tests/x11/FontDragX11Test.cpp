// A font dragged out of the program on a real X11 desktop (X11Session):
// the drag asks the window manager's list what it is over, and a receiver
// of another process reads the drop through the XDND selection as any other
// program would. A file manager gets the exported files as URIs and as
// text; another program's window gets a font switch and no files; the
// program's own window gets no files either.
#include "X11Session.h"

#include "fileops/DragStaging.h"
#include "fileops/FontDelegate.h"
#include "fileops/FontDragPromise.h"
#include "fileops/qt/FontDragger.h"
#include "foundation/Preferences.h"
#include "platform/facilities/scripting/WindowSystem.h"
#include "ui/qt/DragWindows.h"
#include "ui/qt/FontItemMimeData.h"
#include "ui/qt/InternalDragSource.h"
#include "ui/qt/PasteboardTypes.h"

#include "../fileops/ExportTestSupport.h"
#include "LocationsTestSupport.h"
#include "ScratchPreferences.h"
#include "ScriptedAlerts.h"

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
    std::vector<std::int32_t> switchedIn;
    FontDragger::setExternalDrop(
        [&](const std::shared_ptr<FontDelegate>&, const std::string&, const std::string&, std::int32_t pid) {
            switchedIn.push_back(pid);
        });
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

    // Another program's window: a font switch in that program, and no files.
    dragTo(middle(textProgram));
    ASSERT_TRUE(runUntil([&] { return fs::exists(*textProgram.dropReport); }, 10000)) << "the program got the drop";
    EXPECT_EQ(dragger->shownImage()->icon, FontDragRules::ImageInput::Icon::application);
    const auto offered = DropReport::read(*textProgram.dropReport);
    ASSERT_TRUE(offered);
    EXPECT_TRUE(!offered->uriList || offered->uriList->empty());
    EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::fontSwitch);
    EXPECT_EQ(switchedIn, std::vector<std::int32_t>{textHelper->pid});

    // The program's own window: the fonts, never files.
    const QPoint inside = ownMiddle + QPoint(60, 60);
    dragTo(inside);
    ASSERT_TRUE(runUntil([&] { return own.dropped; }, 10000));
    EXPECT_EQ(dragger->shownImage()->icon, FontDragRules::ImageInput::Icon::none);
    EXPECT_TRUE(own.uris.isEmpty());
    EXPECT_EQ(own.fontIDs, std::vector<std::string>{"Sans.otf"});
    EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::handledByDestination);
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(switchedIn.size(), 1u);
    FontDragger::setExternalDrop(nullptr);
}

} // namespace
