#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace glyphora::testing {

namespace {
fs::path root;
std::atomic<int> counter{0};
} // namespace

void setUpSandbox()
{
    std::string pattern = (fs::temp_directory_path() / "glyphora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make the test sandbox");
    root = pattern;
    auto make = [](const char* variable, const fs::path& path) {
        fs::create_directories(path);
        setenv(variable, path.c_str(), 1);
    };
    make("HOME", root / "home");
    make("XDG_DATA_HOME", root / "home/.local/share");
    make("XDG_CONFIG_HOME", root / "home/.config");
    make("XDG_CACHE_HOME", root / "home/.cache");
    make("XDG_STATE_HOME", root / "home/.local/state");
    make("XDG_RUNTIME_DIR", root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all);

    // Only the system's font folders and the sandbox's own user folders.
    // fontconfig writes new caches into the first cache folder it can write,
    // the sandbox's own; it also reads the system's, so that a test process
    // does not scan every system font again (seconds each, thousands of
    // processes) and leaves the system's caches as they are.
    fs::path conf = root / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        << "  <dir>/usr/share/fonts</dir>\n"
                        << "  <dir prefix=\"xdg\">fonts</dir>\n"
                        << "  <cachedir>" << (root / "home/.cache/fontconfig").string() << "</cachedir>\n"
                        << "  <cachedir>/var/cache/fontconfig</cachedir>\n"
                        << "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
                        << "</fontconfig>\n";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

const fs::path& sandboxRoot() { return root; }

fs::path makeTempDir(const std::string& prefix)
{
    fs::path dir = root / "tmp" / (prefix + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    return dir;
}

fs::path sourceDir()
{
    if (const char* dir = std::getenv("GLYPHORA_SOURCE_DIR"); dir && *dir)
        return dir;
    return GLYPHORA_TEST_SOURCE_DIR;
}

fs::path fixture(const std::string& name) { return sourceDir() / "tests/fixtures" / name; }

void writeFile(const fs::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void runAllTestsInSandbox(int& argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (!std::getenv("GLYPHORA_KEEP_TEST_SANDBOX"))
        fs::remove_all(sandboxRoot(), ignored);
    std::fflush(nullptr);
    std::_Exit(result);
}

} // namespace glyphora::testing
