#include "foundation/FileNameGenerator.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> candidates(FileNameGenerator generator, size_t count)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(generator.next().string());
    return names;
}

} // namespace

TEST(FileNameGenerator, RecognisesCopiesAndContinuesTheirNumbering)
{
    struct Case {
        const char* file;
        const char* suffix;
        const char* baseName;
        int64_t duplicate;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {"Font.otf", "copy", "Font", 0, {"Font.otf", "Font copy.otf", "Font copy 2.otf", "Font copy 3.otf"}},
        {"Font copy.otf", "copy", "Font", 1, {"Font copy.otf", "Font copy 2.otf"}},
        {"Font copy 7.otf", "copy", "Font", 7, {"Font copy 7.otf", "Font copy 8.otf"}},
        {"Font copy 12.otf", "copy", "Font", 12, {"Font copy 12.otf", "Font copy 13.otf"}},
        // The number must follow the suffix.
        {"Font 3.otf", "copy", "Font 3", 0, {"Font 3.otf", "Font 3 copy.otf"}},
        // The suffix is matched with its case.
        {"Font Copy 2.otf", "copy", "Font Copy 2", 0, {"Font Copy 2.otf", "Font Copy 2 copy.otf"}},
        // Digits beyond 64 bits count as the suffix alone.
        {"Font copy 99999999999999999999.otf", "copy", "Font", 1, {"Font copy.otf", "Font copy 2.otf"}},
        // Leading zeros are read and written in normal form.
        {"Font copy 007.otf", "copy", "Font", 7, {"Font copy 7.otf", "Font copy 8.otf"}},
        // Only the last suffix is the copy marker.
        {"Font copy copy 3.otf", "copy", "Font copy", 3, {"Font copy copy 3.otf", "Font copy copy 4.otf"}},
        {"Font.otf", "", "Font", 0, {"Font.otf", "Font 1.otf", "Font 2.otf"}},
        {"Font 4.otf", "", "Font", 4, {"Font 4.otf", "Font 5.otf"}},
        {"Notes", "copy", "Notes", 0, {"Notes", "Notes copy", "Notes copy 2"}},
        {"Schrift Kopie 2.ttf", "Kopie", "Schrift", 2, {"Schrift Kopie 2.ttf", "Schrift Kopie 3.ttf"}},
        {"archive.tar.gz", "copy", "archive.tar", 0, {"archive.tar.gz", "archive.tar copy.gz"}},
        {"layouts/Poster.txt", "copy", "Poster", 0, {"layouts/Poster.txt", "layouts/Poster copy.txt"}},
        {"/data/layouts/Poster copy.txt", "copy", "Poster", 1,
         {"/data/layouts/Poster copy.txt", "/data/layouts/Poster copy 2.txt"}},
        {"Draft.", "copy", "Draft.", 0, {"Draft.", "Draft. copy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.suffix);
        FileNameGenerator generator(c.file, c.suffix);
        EXPECT_EQ(generator.baseName, c.baseName);
        EXPECT_EQ(generator.duplicate, c.duplicate);
        EXPECT_EQ(candidates(generator, c.candidates.size()), c.candidates);
    }
}

TEST(FileNameGenerator, LargestNumberStartsOverInsteadOfOverflowing)
{
    const std::string largest = std::to_string(std::numeric_limits<int64_t>::max());
    FileNameGenerator generator("Font copy " + largest + ".otf", "copy");
    EXPECT_EQ(generator.duplicate, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(candidates(generator, 3),
              (std::vector<std::string>{"Font copy " + largest + ".otf", "Font copy.otf", "Font copy 2.otf"}));
}

TEST(FileNameGenerator, SuffixThatBreaksThePatternIsAnError)
{
    EXPECT_THROW(FileNameGenerator("Font.otf", "(copy"), std::regex_error);
}

TEST(FileNameGenerator, FirstFreeCandidateAvoidsExistingFiles)
{
    auto dir = glyphora::testing::makeTempDir("copies");
    for (const char* name : {"Poster.txt", "Poster copy.txt", "Poster copy 2.txt"})
        glyphora::testing::writeFile(dir / name, "x");

    FileNameGenerator generator(dir / "Poster.txt", "copy");
    fs::path candidate = generator.next();
    while (fs::exists(candidate))
        candidate = generator.next();
    EXPECT_EQ(candidate, dir / "Poster copy 3.txt");
}
