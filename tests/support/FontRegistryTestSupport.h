#pragma once
// Shared by the tests of the font registry and of what stands on it: a clean
// registry state for every test, font files copied out of the fixtures, and
// fontconfig asked from a child process (a new process, with the test's own
// environment).

#include "TestEnvironment.h"
#include "platform/facilities/fontreg/FontRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace glyphora {
inline void PrintTo(const FontRegistry::Face& face, std::ostream* out)
{
    *out << "{" << face.file << ", " << face.index << ", \"" << face.postScriptName << "\"}";
}
} // namespace glyphora

namespace glyphora::testing {

namespace fs = std::filesystem;

// The lines fontconfig's listing prints in a new process, for the format
// asked (`fc-list : <elements>`).
inline std::vector<std::string> fcListLines(const std::string& elements)
{
    std::vector<std::string> lines;
    FILE* pipe = ::popen(("fc-list : " + elements + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return lines;
    std::string output;
    char buffer[4096];
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    ::pclose(pipe);
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The files fontconfig lists in a new process (`fc-list : file`), as it names them.
inline std::vector<std::string> fcListFiles()
{
    std::vector<std::string> files;
    for (const std::string& line : fcListLines("file"))
        if (auto colon = line.rfind(':'); colon != std::string::npos)
            files.push_back(line.substr(0, colon));
    return files;
}

// Whether fontconfig lists a face of the family in a new process; a face's
// line names all its families, comma-separated.
inline bool fcListsFamily(const std::string& family)
{
    for (const std::string& line : fcListLines("family")) {
        std::size_t from = 0;
        while (from <= line.size()) {
            std::size_t comma = line.find(',', from);
            if (comma == std::string::npos)
                comma = line.size();
            if (line.compare(from, comma - from, family) == 0)
                return true;
            from = comma + 1;
        }
    }
    return false;
}

inline bool fcListsFile(const fs::path& file)
{
    for (const std::string& listed : fcListFiles())
        if (listed == file.string())
            return true;
    return false;
}

// The canonical files that a new process's fontconfig offers.
inline bool fcOffers(const fs::path& canonicalFile)
{
    std::error_code error;
    for (const std::string& listed : fcListFiles())
        if (fs::weakly_canonical(listed, error) == canonicalFile)
            return true;
    return false;
}

inline void clearFolder(const fs::path& folder)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder, error)))
        return;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory(error) && !entry.is_symlink(error))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(entry.path(), error);
    }
}

// Every test starts with no registrations, no configuration of ours and an
// empty user font folder.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locations = FontRegistry::Locations::standard();
        std::error_code error;
        fs::remove(locations.persistentFolder, error); // in case a test left a link in its place
        clearFolder(locations.persistentFolder);
        if (locations.sessionFolder)
            clearFolder(*locations.sessionFolder);
        clearFolder(locations.configFile.parent_path());
        clearFolder(userFonts());
        registry = std::make_shared<FontRegistry>(locations);
        registry->refresh();
    }

    void TearDown() override
    {
        clearFolder(sandboxRoot() / "system-fonts");
        clearFolder(locations.configFile.parent_path());
    }

    static fs::path userFonts() { return fs::path(std::getenv("XDG_DATA_HOME")) / "fonts"; }

    // A copy of a fixture font in a fresh folder outside every font folder,
    // canonical, under the given file name (the fixture's own by default).
    static fs::path copyFont(const std::string& fixtureName, const std::string& fileName = {},
                             const fs::path& folder = {})
    {
        fs::path into = folder.empty() ? makeTempDir("library") : folder;
        fs::create_directories(into);
        fs::path target = into / (fileName.empty() ? fixtureName : fileName);
        fs::copy_file(fixture("fonts/" + fixtureName), target, fs::copy_options::overwrite_existing);
        return fs::canonical(target);
    }

    static bool contains(const std::vector<fs::path>& files, const fs::path& file)
    {
        return std::find(files.begin(), files.end(), file) != files.end();
    }

    static std::vector<fs::path> entries(const fs::path& folder)
    {
        std::vector<fs::path> list;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            list.push_back(entry.path());
        return list;
    }

    FontRegistry::Locations locations;
    std::shared_ptr<FontRegistry> registry;
};

} // namespace glyphora::testing
