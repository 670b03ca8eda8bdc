// Every input the font-reader fuzzer once failed on, and every fixture font,
// replayed through the same readers in the ordinary test run: each reader
// either answers or throws its documented error.

#include "FontReaders.h"

#include "ManyTablesFont.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

std::vector<std::filesystem::path> filesIn(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(glyphora::testing::fixture(folder))) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !name.starts_with(".") && !name.ends_with(".json") && !name.ends_with(".md"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What escaped the readers, or nothing.
std::optional<std::string> escapedFrom(const std::filesystem::path& path)
{
    try {
        fuzzing::readFontFile(path);
        const std::string bytes = glyphora::testing::readFile(path);
        fuzzing::readTables(Parser::Bytes(bytes.begin(), bytes.end()), 65535);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception of unknown type";
    }
    return std::nullopt;
}

TEST(FontReadersReplay, FuzzerFindingsStayFixed)
{
    for (const std::filesystem::path& path : filesIn("fuzz"))
        EXPECT_EQ(escapedFrom(path), std::nullopt) << path.filename();
}

// The inputs the harness bounds its work for: a directory of 65,535 tables,
// past the end of the file and inside it. (Their time is measured with the
// fuzzer's own binary; here they only have to read as any input does.)
TEST(FontReadersReplay, DirectoriesOfEveryPossibleTableReadWithoutSurprises)
{
    const std::string font = glyphora::testing::readFile(glyphora::testing::fixture("fonts/GlyphoraTest-Regular.ttf"));
    const std::filesystem::path folder = glyphora::testing::makeTempDir("many-tables");
    for (bool inside : {false, true}) {
        const std::filesystem::path path = folder / (inside ? "inside.ttf" : "past-the-end.ttf");
        glyphora::testing::writeFile(path, glyphora::testing::withTableDirectoryOf65535(font, inside));
        EXPECT_EQ(escapedFrom(path), std::nullopt) << path.filename();
    }
}

TEST(FontReadersReplay, FixtureFontsReadWithoutSurprises)
{
    const std::vector<std::filesystem::path> fonts = filesIn("fonts");
    ASSERT_FALSE(fonts.empty());
    for (const std::filesystem::path& path : fonts)
        EXPECT_EQ(escapedFrom(path), std::nullopt) << path.filename();
}

} // namespace
