// The real program, started twice in a private world: the second start
// hands its file to the first and ends; the first opens it and, asked to end
// by SIGTERM, runs its clean-up and ends normally.

#include "AppQtTestSupport.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <fstream>
#include <sstream>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// Everything the program logged in the world so far.
std::string programLog(const fs::path& dataHome)
{
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dataHome / "glyphora" / "log", error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        text += content.str();
    }
    return text;
}

TEST(SecondStart, HandsItsFileToTheRunningProgramAndEnds)
{
    const fs::path program = fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "glyphora";
    ASSERT_TRUE(fs::exists(program)) << program;

    const fs::path world = testing::makeTempDir("second-start");
    const fs::path data = world / "data", config = world / "config", runtime = world / "runtime";
    for (const auto& folder : {data, config, world / "cache", world / "home", runtime})
        fs::create_directories(folder);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    // Debug mode writes each log line at once, so the test can read it while the program runs.
    testing::writeFile(config / "glyphora" / "preferences.json", "{\"debug\": true}");
    const fs::path font = world / "Sample.otf";
    testing::writeFile(font, "not really a font");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString((world / "home").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(data.string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString((world / "cache").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QString::fromStdString(program.string()), {});
    // At rest: a quit during the start's import of the system's fonts waits
    // for it, and under the sanitizers that outlasts the signal's grace.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return fs::exists(runtime / "glyphora" / "instance") &&
               programLog(data).find("Synchronizing done") != std::string::npos;
    })) << programLog(data);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QString::fromStdString(program.string()), {QString::fromStdString(font.string())});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(testing::processEventsUntil([&] { return programLog(data).find("Importing, 1, urls") != std::string::npos; }))
        << programLog(data);
    EXPECT_NE(programLog(data).find("Handed over to the running program, 1"), std::string::npos);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const std::string log = programLog(data);
    EXPECT_NE(log.find("App should terminate, Regular termination SIGTERM"), std::string::npos) << log;
    EXPECT_NE(log.find("Termination cleanup done"), std::string::npos) << log;
}

} // namespace
} // namespace glyphora
