// What a path names, told without opening it: a named pipe or a device in a
// file's place is found before anything could wait on it.

#include "base/paths/FileKind.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

TEST(FileKind, EachKindOfThingAtAPath)
{
    const fs::path folder = glyphora::testing::makeTempDir("kind");
    const fs::path regular = folder / "library.sqlite";
    glyphora::testing::writeFile(regular, "data");
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socket = folder / "socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const fs::path loopA = folder / "loop-a", loopB = folder / "loop-b";
    fs::create_symlink(loopB, loopA);
    fs::create_symlink(loopA, loopB);

    struct Case {
        const char* name;
        fs::path path;
        FileKind kind;
    };
    const auto link = [&](const char* name, const fs::path& target) {
        fs::create_symlink(target, folder / name);
        return folder / name;
    };
    const Case cases[] = {
        {"regular", regular, FileKind::regular},
        {"absent", folder / "absent.sqlite", FileKind::absent},
        {"inside an absent folder", folder / "absent" / "library.sqlite", FileKind::absent},
        {"fifo", fifo, FileKind::fifo},
        {"folder", folder, FileKind::directory},
        {"socket", socket, FileKind::socket},
        {"device", "/dev/null", FileKind::device},
        {"link to a fifo", link("to-fifo", fifo), FileKind::fifo},
        {"link to a link to a fifo", link("to-to-fifo", folder / "to-fifo"), FileKind::fifo},
        {"link to a regular file", link("to-regular", regular), FileKind::regular},
        {"link to a folder", link("to-folder", folder), FileKind::directory},
        {"link to nothing", link("to-nothing", folder / "nothing"), FileKind::brokenLink},
        {"loop of links", loopA, FileKind::brokenLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileKindAt(c.path), c.kind) << fileKindName(fileKindAt(c.path));
    }
    ::close(fd);
}

// A folder on the way that cannot be entered hides what lies inside it.
TEST(FileKind, WhatCannotBeLookedAtIsInaccessible)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root enters every folder";
    const fs::path folder = glyphora::testing::makeTempDir("kind");
    fs::create_directory(folder / "closed");
    glyphora::testing::writeFile(folder / "closed" / "library.sqlite", "data");
    fs::permissions(folder / "closed", fs::perms::none, fs::perm_options::replace);
    EXPECT_EQ(fileKindAt(folder / "closed" / "library.sqlite"), FileKind::inaccessible);
    fs::permissions(folder / "closed", fs::perms::owner_all, fs::perm_options::replace);
}

} // namespace
