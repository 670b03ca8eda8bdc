#pragma once
// Every test process runs in a private world: HOME, the XDG folders and the
// fontconfig configuration point at a temporary folder made for the process,
// so a test never reads or writes the user's own files or fonts.

#include <filesystem>
#include <string>
#include <vector>

namespace glyphora::testing {

// Makes the private world and points the environment at it: call before
// anything reads HOME, the XDG folders or fontconfig.
void setUpSandbox();
// Runs every test, removes the sandbox (kept when GLYPHORA_KEEP_TEST_SANDBOX
// is set) and ends the process with the tests' result, as the program's own
// main does: without static destruction, which would tear down shared
// objects under a queue's thread still finishing a test's last job.
[[noreturn]] void runAllTestsInSandbox(int& argc, char** argv);

// The temporary folder that stands for this process's home.
const std::filesystem::path& sandboxRoot();
// A fresh, empty folder under the sandbox for one test.
std::filesystem::path makeTempDir(const std::string& prefix = "t");
// tests/fixtures/<name> in the source tree.
std::filesystem::path fixture(const std::string& name);
// The source tree's top folder.
std::filesystem::path sourceDir();
// Writes bytes to a file, creating its folders.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);
// The names of a folder's entries (hidden ones included), sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

} // namespace glyphora::testing
