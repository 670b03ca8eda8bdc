#include "fileops/FilePathFormatter.h"

#include "library/Tag.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Rows whose fonts are named by their file's path (an empty name: no file).
OutlineRepo::Item pathRow(const std::string& path, std::optional<std::string> sourcePath = std::nullopt)
{
    ManagedFont font;
    font.name = path;
    return OutlineRepo::Item{path, font, Tag::custom("rows"), std::move(sourcePath)};
}

FilePathFormatter::PathReader pathsByName()
{
    return [](const ManagedFont& font) -> std::optional<std::string> {
        if (font.name.empty())
            return std::nullopt;
        return font.name;
    };
}

TEST(FilePathFormatter, ShowsPlainPathsAndTheFolderAGroupShares)
{
    FilePathFormatter formatter(pathsByName());
    struct Case {
        std::vector<std::string> paths;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{"/home/me/Fonts/Sans.otf"}, "home \u203A me \u203A Fonts \u203A Sans.otf"},
        {{"/home/me/Fonts/A/Sans.otf", "/home/me/Fonts/B/Serif.otf"}, "home \u203A me \u203A Fonts"},
        {{"/home/me/Fonts/Sans.otf", "/home/me/Fonts/Serif.otf"}, "home \u203A me \u203A Fonts"},
        // Cut at whole folder names: "Fonts" and "Fonts2" share only "me".
        {{"/home/me/Fonts/A.otf", "/home/me/Fonts2/A.otf"}, "home \u203A me"},
        {{"/home/me/Sans.otf", "/home/me/Sans.otf"}, "home \u203A me \u203A Sans.otf"},
        {{"/a/Sans.otf", "/b/Sans.otf"}, ""},
        {{""}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::vector<OutlineRepo::Item> rows;
        for (const auto& path : c.paths)
            rows.push_back(pathRow(path));
        EXPECT_EQ(formatter.displayPath(rows), c.shown) << ::testing::PrintToString(c.paths);
    }
    EXPECT_EQ(FilePathFormatter::commonPrefix({"/a/Sans.otf", "/b/Sans.otf"}), "/");
}

TEST(FilePathFormatter, CloudPathsAreShownBelowTheirRootWhichIsFoundOnce)
{
    std::vector<std::string> asked;
    int rootsAsked = 0;
    FilePathFormatter formatter(
        pathsByName(),
        [&](const std::string& folder) {
            asked.push_back(folder);
            return folder.starts_with("/home/me/Cloud/");
        },
        [&](const std::string& path) -> std::optional<FilePathFormatter::Root> {
            ++rootsAsked;
            if (!path.starts_with("/home/me/Cloud/"))
                return std::nullopt;
            return FilePathFormatter::Root{"My Cloud", "/home/me/Cloud/Drive"};
        });

    EXPECT_EQ(formatter.displayPath({pathRow("/home/me/Cloud/Drive/Fonts/Sans.otf")}),
              "My Cloud \u203A Fonts \u203A Sans.otf");
    EXPECT_EQ(formatter.displayPath({pathRow("/home/me/Cloud/Drive/Fonts/Serif.otf")}),
              "My Cloud \u203A Fonts \u203A Serif.otf");
    EXPECT_EQ(rootsAsked, 1);
    // The folder was asked once, and folders of system fonts are never asked.
    EXPECT_THAT(asked, ElementsAre("/home/me/Cloud/Drive/Fonts"));
    EXPECT_EQ(formatter.displayPath({pathRow("/usr/share/fonts/truetype/Sans.ttf")}),
              "usr \u203A share \u203A fonts \u203A truetype \u203A Sans.ttf");
    EXPECT_THAT(asked, ElementsAre("/home/me/Cloud/Drive/Fonts"));

    // A group across the root's border: the plain form, and no new root.
    EXPECT_EQ(formatter.displayPath(
                  {pathRow("/home/me/Cloud/Drive/Fonts/Sans.otf"), pathRow("/home/me/Local/Sans.otf")}),
              "home \u203A me");
    EXPECT_EQ(formatter.displayPath(
                  {pathRow("/home/me/Cloud/Drive/Fonts/Sans.otf"), pathRow("/home/me/Local/Sans.otf")}),
              "home \u203A me");
    EXPECT_THAT(formatter.roots(), ElementsAre(FilePathFormatter::Root{"My Cloud", "/home/me/Cloud/Drive"}));
    // A row shown through a linked folder is asked by that folder.
    EXPECT_TRUE(formatter.isUbiquitous(pathRow("/x/Sans.otf", "/home/me/Cloud/Linked/")));
}

TEST(FilePathFormatter, WithoutCloudLocationsEveryPathIsPlain)
{
    FilePathFormatter formatter(pathsByName());
    EXPECT_FALSE(formatter.isUbiquitous(pathRow("/home/me/Cloud/Sans.otf")));
    EXPECT_EQ(formatter.components("/", "/", true), "");
    EXPECT_EQ(formatter.components("/home/me", "/home/me", true), "home \u203A me");
    EXPECT_THAT(formatter.roots(), IsEmpty());
}

} // namespace
