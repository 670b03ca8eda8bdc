// The real program on the test desktop, opened with a backup as a user opens
// one from the file manager: its question is answered with Return, as a user
// answers it, and the program is asked to end by SIGTERM, as the desktop asks
// at logout, at random moments of the restore that follows. Each time it ends
// within two seconds, and the library is sound and holds all of the backup's
// tags and links or none of them.

#include "X11AppSession.h"
#include "X11Session.h"

#include "ProgramWindows.h"
#include "ProgramWorld.h"
#include "QuitSignalSupport.h"
#include "library/TagBackup.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <optional>
#include <random>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramWorld;
using namespace testing::quitsignal;
using x11test::windowTitled;

// In 30 folders, which are tags too.
constexpr int restoredTags = 30'000, restoredFolders = 30;

// A backup of `count` tags, each on the faces of two of the fixture fonts
// the folder's faces are copies of.
fs::path writeBackup(const fs::path& folder, int count)
{
    TagBackup backup;
    backup.meta.digests = {2};
    const std::vector<std::string> faces = {"GlyphoraTestFacts-LightItalic", "GlyphoraTestSymbol-Regular",
                                            "GlyphoraTestFacts-Condensed"};
    for (int t = 0; t < count; ++t) {
        TagDescriptor descriptor{Tag::custom("Restored " + std::to_string(t / 1000) + "/Tag " + std::to_string(t)),
                                 {}};
        descriptor.fonts = {faces[static_cast<std::size_t>(t) % 3], faces[static_cast<std::size_t>(t + 1) % 3]};
        backup.tags.push_back(std::move(descriptor));
    }
    const fs::path file = folder / "tags.glyphora-backup";
    testing::writeFile(file, backup.encoded(false));
    return file;
}

// The program started over a copy of `library` with the backup to open,
// its question answered with Return; false when the restore never began.
// The fonts are the library's own, so that the start finds nothing to change.
bool startRestore(x11test::X11Session& session, ProgramWorld& world, const fs::path& fonts, const fs::path& library,
                  const fs::path& backup, QProcess*& program)
{
    useFontFolder(world, fonts);
    world.setEnvironment("QT_QPA_PLATFORM", "xcb");
    world.setEnvironment("DISPLAY", QString::fromStdString(session.display()));
    copyLibrary(library, world.library());
    program = &world.start({backup});
    std::optional<xcb_window_t> question;
    if (!testing::processEventsUntil(
            [&] { return (question = windowTitled(session, program->processId(), "Restore Backup")).has_value(); },
            30000))
        return false;
    // Given the keyboard, as a click on it would: the welcome page of a
    // first start may stay above it.
    xcb_set_input_focus(session.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, *question, XCB_CURRENT_TIME);
    xcb_flush(session.connection());
    // A key typed while the dialog still settles may go astray: typed again
    // until the restore has begun.
    for (int tries = 0; tries < 5; ++tries) {
        if (!session.typeKeys({XK_Return}))
            return false;
        if (testing::processEventsUntil([&] { return world.logged("Restore backup") > 0; }, 3000))
            return true;
    }
    return false;
}

TEST(QuitDuringRestoreX11, SigtermAtRandomMomentsOfARestoreEndsTheProgramSoonAndLeavesItWholeOrUndone)
{
    x11test::X11Session* session = x11test::appSession();
    ASSERT_TRUE(session) << x11test::appSessionFailure();

    // A library the program has started over once, with the faces of a folder.
    const fs::path scratch = testing::makeTempDir("quit-restore-template");
    const fs::path started = scratch / "library.sqlite";
    const fs::path fonts = scratch / "fonts";
    writeDistinctFaces(fonts, 30);
    {
        ProgramWorld world("quit-restore-first");
        useFontFolder(world, fonts);
        QProcess& program = world.start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Synchronizing done") > 0; }))
            << world.log();
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(20000));
        copyLibrary(world.library(), started);
    }
    const fs::path backup = writeBackup(scratch, restoredTags);
    const LibraryState before = stateOf(started);

    // One restore to its end: the state after it, and how long it takes
    // from the answer to its commit.
    LibraryState after;
    qint64 span = 0;
    {
        ProgramWorld world("quit-restore-whole");
        QProcess* program = nullptr;
        ASSERT_TRUE(startRestore(*session, world, fonts, started, backup, program)) << world.log();
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(testing::processEventsUntil(
            [&] {
                return testing::queryNumber(world.library(), "SELECT count(*) FROM tag") >=
                       before.tags + restoredTags + restoredFolders;
            },
            120000))
            << world.log();
        span = timer.elapsed();
        program->terminate();
        ASSERT_TRUE(program->waitForFinished(20000));
        after = stateOf(world.library());
    }
    ASSERT_EQ(after.tags, before.tags + restoredTags + restoredFolders);
    ASSERT_GT(after.links, before.links);

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        ProgramWorld world("quit-restore-round");
        QProcess* program = nullptr;
        ASSERT_TRUE(startRestore(*session, world, fonts, started, backup, program)) << world.log();
        const auto wait = std::uniform_int_distribution<qint64>(0, span)(random);
        QThread::msleep(static_cast<unsigned long>(wait));
        program->terminate();
        EXPECT_TRUE(ended(*program, 2000 * testing::waitScale()))
            << "SIGTERM " << wait << " ms after the answer\n"
            << world.log();
        if (program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(5000);
        }
        const LibraryState state = stateOf(world.library());
        EXPECT_TRUE(state == before || state == after)
            << "SIGTERM " << wait << " ms after the answer: " << state << "; before " << before << "; after "
            << after;
    }
}

} // namespace
} // namespace glyphora
