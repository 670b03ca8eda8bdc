#include "ui/controls/PathComponents.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(PathComponentsTest, ComponentsRunFromTheRootOrTheGivenFolder)
{
    struct Case {
        const char* label;
        std::string file;
        std::optional<std::string> relative;
        std::vector<std::string> titles;
        std::string firstPath;
    };
    const Case cases[] = {
        {"whole path", "/home/me/Fonts/A.otf", std::nullopt, {"/", "home", "me", "Fonts", "A.otf"}, "/"},
        {"folder holding the file", "/home/me/Fonts/A.otf", "/home/me/Fonts", {"Fonts", "A.otf"}, "/home/me/Fonts"},
        {"one trailing slash dropped", "/home/me/Fonts/A.otf", "/home/me/Fonts/", {"Fonts", "A.otf"}, "/home/me/Fonts"},
        {"folder further up", "/home/me/Fonts/A.otf", "/home", {"home", "me", "Fonts", "A.otf"}, "/home"},
        {"not above the file", "/home/me/Fonts/A.otf", "/opt/Fonts", {"/", "home", "me", "Fonts", "A.otf"}, "/"},
        {"other case is another folder", "/home/me/Fonts/A.otf", "/home/me/fonts", {"/", "home", "me", "Fonts", "A.otf"},
         "/"},
        {"name prefix is not the folder", "/home/me/FontsPro/A.otf", "/home/me/Fonts",
         {"/", "home", "me", "FontsPro", "A.otf"}, "/"},
        {"doubled slashes", "/home//me/A.otf", "/home/me", {"me", "A.otf"}, "/home/me"},
        {"the root", "/A.otf", "/", {"/", "A.otf"}, "/"},
    };
    for (const auto& c : cases) {
        const auto components = pathComponents(c.file, c.relative);
        std::vector<std::string> titles;
        for (const auto& component : components)
            titles.push_back(component.title);
        EXPECT_EQ(titles, c.titles) << c.label;
        ASSERT_FALSE(components.empty()) << c.label;
        EXPECT_EQ(components.front().path, c.firstPath) << c.label;
        EXPECT_EQ(components.back().path, c.file == "/home//me/A.otf" ? "/home/me/A.otf" : c.file) << c.label;
    }
}
