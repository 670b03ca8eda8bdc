#include "StoreTestSupport.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"
#include "storage/Sqlite.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

extern char** environ;

using namespace glyphora;
using glyphora::testing::makeTempDir;

namespace {

// The writer child: its pid and the read end of its standard output.
struct Writer {
    pid_t pid = -1;
    int output = -1;
};

Writer startWriter(const std::filesystem::path& file)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string program = GLYPHORA_CRASH_WRITER, argument = file.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    Writer writer;
    const int rc = posix_spawn(&writer.pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start " + program);
    }
    writer.output = fds[0];
    return writer;
}

// Reads the numbers the writer reported, until `enough` of them or the end
// of its output; false at the end.
bool readReports(int fd, std::string& pending, std::vector<long long>& reported, std::size_t enough)
{
    char buffer[4096];
    while (reported.size() < enough) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (auto newline = pending.find('\n'); newline != std::string::npos; newline = pending.find('\n')) {
            reported.push_back(std::stoll(pending.substr(0, newline)));
            pending.erase(0, newline + 1);
        }
    }
    return true;
}

} // namespace

// A writer killed at any moment leaves a library that opens, is intact, and
// holds every transaction whose commit it reported, each one whole.
TEST(CrashRecovery, AWriterKilledMidwayLosesNothingItCommitted)
{
    struct Case {
        const char* what;
        std::size_t minCommits, maxCommits; // reported before the kill is sent
        int maxDelayMicroseconds;          // then a random pause
    };
    const Case cases[] = {
        {"while it opens the file", 0, 0, 3000},
        {"after a few commits", 1, 10, 2000},
        {"after many commits", 40, 150, 2000},
    };
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    for (const auto& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(::testing::Message() << c.what << ", round " << round << ", seed " << seed);
            const auto file = makeTempDir("crash") / "library.sqlite";
            Writer writer = startWriter(file);
            std::vector<long long> reported;
            std::string pending;
            const std::size_t target = c.minCommits + random() % (c.maxCommits - c.minCommits + 1);
            const bool running = readReports(writer.output, pending, reported, target);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (c.maxDelayMicroseconds + 1)));
            ::kill(writer.pid, SIGKILL);
            int status = 0;
            ::waitpid(writer.pid, &status, 0);
            readReports(writer.output, pending, reported, SIZE_MAX); // what it wrote before it died
            ::close(writer.output);
            ASSERT_TRUE(running) << "the writer ended on its own";
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

            if (!std::filesystem::exists(file)) {
                EXPECT_TRUE(reported.empty());
                continue;
            }
            {
                sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
                EXPECT_EQ(std::get<std::string>(raw.queryValue("PRAGMA integrity_check")), "ok");
            }
            DatabaseConfiguration configuration;
            configuration.file = file;
            auto db = Database::open(configuration);
            std::set<std::string> stored;
            for (const auto& font : db->objects<ManagedFont>()) {
                stored.insert(font.id);
                // Every transaction is whole, whether it was reported or not.
                EXPECT_EQ(font.notes.size(), 4096u) << font.id;
                EXPECT_EQ(db->listKeys(ManagedFont::tags, font.key).size(), 1u) << font.id;
                EXPECT_EQ(db->listKeys(ManagedFont::languages, font.key).size(), 2u) << font.id;
                EXPECT_TRUE(db->objectForPrimaryKey<ManagedMissing>(font.id)) << font.id;
            }
            EXPECT_EQ(db->count<ManagedMissing>(), static_cast<std::int64_t>(stored.size()));
            for (long long n : reported)
                EXPECT_TRUE(stored.count("crash-" + std::to_string(n))) << "committed transaction " << n << " lost";
            EXPECT_GE(stored.size(), reported.size());
        }
    }
}
