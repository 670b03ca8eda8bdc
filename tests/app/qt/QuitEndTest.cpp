// The real program's end after a quit: a folder handed over by a second start
// just before the desktop's SIGTERM are stored, the day's backup is written,
// and the library is left as one file, its log folded into it, for each way
// a quit is asked for. The window's frame, changed just before the quit,
// is kept although the window is never destroyed.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "ProgramWorld.h"
#include "QuitSignalSupport.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <string>
#include <vector>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::occurrences;
using testing::queryNumber;
using testing::ProgramWorld;
using namespace testing::quitsignal;

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        files.push_back(entry.path());
    return files;
}

TEST(QuitEnd, AFolderHandedOverJustBeforeTheQuitIsStoredAndTheLibraryIsLeftAsOneFile)
{
    ProgramWorld world("quit-end");
    useFontFolder(world, world.root() / "system-fonts");
    const fs::path fonts = world.root() / "fonts";
    constexpr int faces = 60;
    writeDistinctFaces(fonts, faces);

    QProcess& program = world.start();
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Synchronizing done") > 0; })) << world.log();
    // A second start hands the folder over (one folder is imported without a
    // question), and the desktop asks the program to end as soon as the
    // hand-over is answered: the import is queued, or under way, when the
    // quit begins.
    QProcess& second = world.start({fonts});
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Handed over to the running program") > 0; }))
        << world.log();
    ASSERT_TRUE(second.waitForFinished(20000));
    program.terminate();
    ASSERT_TRUE(ended(program, 20000)) << world.log();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);

    const std::string log = world.log();
    EXPECT_EQ(occurrences(log, "Quit: the library is closed"), 1u) << log;
    // Before anything opens the library again, which makes them anew.
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path beside = world.library();
        beside += companion;
        EXPECT_FALSE(fs::exists(beside)) << beside << "\n" << log;
    }
    EXPECT_EQ(queryNumber(world.library(), "SELECT COUNT(*) FROM \"font\""), faces) << log;
    EXPECT_EQ(filesIn(world.data() / "glyphora" / "backups").size(), 1u);
}

TEST(QuitEnd, TheWindowsFrameChangedJustBeforeTheQuitIsKept)
{
    AppLibraryWorld world;
    MainWindow& window = world.window();
    const QSize size = window.size() + QSize(37, 23);
    window.resize(size);
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.size() == size; }));
    // The quit hides the windows and the process ends with them.
    window.hide();
    const auto stored = Preferences::shared().storage()->object(MainWindow::frameAutosaveName);
    ASSERT_TRUE(stored && stored->data());
    const auto& bytes = *stored->data();
    QWidget restored;
    ASSERT_TRUE(restored.restoreGeometry(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))));
    EXPECT_EQ(restored.size(), size);
}

} // namespace
} // namespace glyphora
