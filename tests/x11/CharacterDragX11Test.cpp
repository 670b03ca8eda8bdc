// A character dragged out of the characters panel on a real X11 desktop
// (X11Session): the drag asks the window manager's list what it is over at
// every move and at the drop, and receivers of other processes read the drop
// through the XDND selection. Outside the program a receiver gets what the
// keys held at that moment choose: the SVG file and the text, or the rich
// text and the text with Alt. The program's own window gets nothing, and no
// file is written for it.
#include "X11Session.h"

#include "fileops/FontDragRules.h"
#include "fileops/qt/CharacterDragger.h"
#include "platform/facilities/fonts/FontFace.h"
#include "platform/facilities/scripting/WindowSystem.h"
#include "platform/facilities/scripting/X11WindowList.h"
#include "ui/drag/qt/DragWindows.h"
#include "preview/CharacterExport.h"

#include "LocationsTestSupport.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace glyphora;
namespace fs = std::filesystem;
namespace gt = glyphora::testing;
using glyphora::x11test::DropReport;
using glyphora::x11test::HelperWindow;
using glyphora::x11test::X11Session;

namespace {

// A window of the program that would take any drop.
class TakesAnything final : public QWidget {
public:
    bool entered = false;
    bool dropped = false;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        entered = true;
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        dropped = true;
        event->acceptProposedAction();
    }
};

bool runEventsUntil(const std::function<bool()>& done, int milliseconds)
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

QPoint middleOfHelper(const HelperWindow& window) { return {window.x + window.width / 2, window.y + window.height / 2}; }

CharacterExportRequest letterA()
{
    const fs::path font = gt::fixture("fonts/GlyphoraTest-Regular.ttf");
    CharacterExportRequest request;
    request.fontFile = font;
    request.glyph = FontFace(font).glyphForCharacter('A').value_or(0);
    request.scalar = 'A';
    request.stringValue = "A";
    request.postScriptName = "GlyphoraTest-Regular";
    request.characterName = "U+0041";
    request.pointSize = 72;
    return request;
}

std::vector<fs::path> exportedSvgs()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(CharacterExport::exportFolder()))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    return files;
}

TEST(CharacterDragX11Test, EachPlaceGetsWhatTheKeysHeldThereChoose)
{
    X11Session session;
    ASSERT_FALSE(session.display().empty()) << session.failure();
    const fs::path reports = gt::canonicalTempDir("x11-character-drops");
    const HelperWindow fileManager{"nautilus", "Nautilus", HelperWindow::Type::normal, 560, 40, 300, 220,
                                   reports / "file-manager"};
    const HelperWindow textProgram{"gedit", "Gedit", HelperWindow::Type::normal, 560, 420, 300, 220,
                                   reports / "text-program"};
    ASSERT_TRUE(session.spawnWindow(fileManager) && session.spawnWindow(textProgram)) << session.failure();

    ::setenv("DISPLAY", session.display().c_str(), 1);
    int argc = 3;
    char name[] = "test_x11", option[] = "-platform", platform[] = "xcb";
    char* argv[] = {name, option, platform, nullptr};
    QApplication application(argc, argv);
    windowsystem::setName("xcb");

    TakesAnything own;
    own.setAcceptDrops(true);
    own.setGeometry(40, 60, 400, 400);
    own.show();
    ASSERT_TRUE(runEventsUntil([&] { return own.isVisible() && QApplication::topLevelAt(own.geometry().center()) == &own; },
                         10000));
    const QPoint ownMiddle = own.mapToGlobal(own.rect().center());
    for (const fs::path& old : exportedSvgs())
        fs::remove(old);
    // The window manager's list of this session's display (the program's
    // own list would stay with the first display of this test process).
    setDragWindowList(X11WindowList::connect(session.display().c_str()));

    // Alt as the hand holds it; the hand may press or release it on the way.
    std::atomic<bool> alt{false};
    CharacterDragger dragger(&own);
    dragger.setModifierReader([&] { return alt ? Qt::AltModifier : Qt::NoModifier; });
    QPixmap image(24, 24);
    image.fill(Qt::black);

    // Presses over the program's window with Alt as `altFirst`, drags to the
    // point, turning Alt to `altThere` half-way, and lets go there.
    const auto dragTo = [&](QPoint to, bool altFirst, bool altThere) {
        alt = altFirst;
        session.movePointer(ownMiddle.x(), ownMiddle.y());
        runEventsUntil([] { return false; }, 150);
        session.pressButton();
        runEventsUntil([] { return false; }, 150);
        std::thread hand([&session, &alt, from = ownMiddle, to, altThere] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            for (int step = 1; step <= 12; ++step) {
                const QPoint at = from + (to - from) * step / 12;
                session.movePointer(at.x(), at.y());
                if (step == 6)
                    alt = altThere;
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
            for (int wiggle = 0; wiggle < 4; ++wiggle) {
                session.movePointer(to.x() + wiggle % 2, to.y());
                std::this_thread::sleep_for(std::chrono::milliseconds(80));
            }
            session.releaseButton();
        });
        dragger.drag(letterA(), image, std::nullopt);
        hand.join();
    };

    // The file manager, Alt let go on the way: the SVG file and the text, no rich text.
    dragTo(middleOfHelper(fileManager), true, false);
    ASSERT_TRUE(runEventsUntil([&] { return fs::exists(*fileManager.dropReport); }, 10000)) << "the file manager got the drop";
    const auto filed = DropReport::read(*fileManager.dropReport);
    ASSERT_TRUE(filed && filed->uriList);
    const fs::path svg =
        QUrl::fromEncoded(QByteArray::fromStdString(*filed->uriList).trimmed()).toLocalFile().toStdString();
    EXPECT_EQ(svg.filename(), "GlyphoraTest-Regular U+0041.svg");
    std::ifstream svgFile(svg);
    std::string svgText((std::istreambuf_iterator<char>(svgFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(svgText.rfind("<svg", 0), 0u) << svgText.substr(0, 80);
    EXPECT_EQ(filed->plainText, "A");
    EXPECT_FALSE(filed->richText);
    ASSERT_TRUE(dragger.lastDrop());
    EXPECT_EQ(dragger.lastDrop()->destination, FontDragRules::Destination::finder);
    fs::remove(svg);

    // Another program's window, Alt pressed on the way: the rich text and
    // the text, and no file.
    dragTo(middleOfHelper(textProgram), false, true);
    ASSERT_TRUE(runEventsUntil([&] { return fs::exists(*textProgram.dropReport); }, 10000)) << "the program got the drop";
    const auto typed = DropReport::read(*textProgram.dropReport);
    ASSERT_TRUE(typed && typed->richText);
    EXPECT_NE(typed->richText->find("GlyphoraTest"), std::string::npos) << *typed->richText;
    EXPECT_EQ(typed->plainText, "A");
    EXPECT_TRUE(!typed->uriList || typed->uriList->empty());
    EXPECT_EQ(dragger.lastDrop()->destination, FontDragRules::Destination::external);
    EXPECT_TRUE(exportedSvgs().empty());

    // The program's own window: refused, whatever the window would take.
    dragTo(ownMiddle + QPoint(60, 60), false, false);
    runEventsUntil([] { return false; }, 500);
    EXPECT_FALSE(own.entered);
    EXPECT_FALSE(own.dropped);
    EXPECT_EQ(dragger.lastDrop()->destination, FontDragRules::Destination::intern);
    EXPECT_TRUE(exportedSvgs().empty());
    setDragWindowList(nullptr);
}

} // namespace
