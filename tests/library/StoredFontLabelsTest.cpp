#include "library/StoredFontLabels.h"

#include "TagTestLibrary.h"
#include "library/ImportedDirectoryFinder.h"
#include "storage/repos/DirRepo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

TEST(StoredFontLabels, StyleNamePrefersTheLocalizedOrPlainNameAsAsked)
{
    struct Case {
        bool localized;
        std::optional<std::string> plain;
        std::optional<std::string> localizedName;
        const char* expected;
    };
    const std::vector<Case> cases{
        {true, "Bold", "Fett", "Fett"},
        {true, "Bold", std::nullopt, "Bold"},
        {true, std::nullopt, "Fett", "Fett"},
        {true, std::nullopt, std::nullopt, "Regular"},
        {false, "Bold", "Fett", "Bold"},
        {false, std::nullopt, "Fett", "Fett"},
        {false, std::nullopt, std::nullopt, "Regular"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + (c.localized ? " localized" : " plain"));
        ManagedFont font;
        font.subFamilyName = c.plain;
        font.localizedSubFamilyName = c.localizedName;
        EXPECT_EQ(styleName(font, c.localized), c.expected);
    }
}

TEST(StoredFontLabels, StyleNameFollowsThePreference)
{
    ManagedFont font;
    font.subFamilyName = "Bold";
    font.localizedSubFamilyName = "Fett";
    auto& prefs = Preferences::shared();
    EXPECT_EQ(styleName(font), "Fett");
    prefs.set(false, Preferences::localizeFontStyleNames());
    EXPECT_EQ(styleName(font), "Bold");
    prefs.storage()->remove(Preferences::localizeFontStyleNames().name);
}

struct LocationLibrary : TagTestLibrary {
    Tag locationOf(const std::string& id)
    {
        ImportedDirectoryFinder finder(std::make_shared<DirRepo>(db));
        return locationTag(*db->objectForPrimaryKey<ManagedFont>(id), *db, finder);
    }
};

TEST(StoredFontLabels, LocationTagIsTheInnermostLinkedFolderElseTheSource)
{
    LocationLibrary lib;
    lib.folder("/home/u/Fonts", Tag::fromDirectoryPath("/home/u/Fonts").id());
    lib.folder("/home/u/Fonts/Serif", Tag::fromDirectoryPath("/home/u/Fonts/Serif").id());
    lib.tag("Work", true);
    const std::string outer = Tag::fromDirectoryPath("/home/u/Fonts").id();
    const std::string inner = Tag::fromDirectoryPath("/home/u/Fonts/Serif").id();
    lib.add({}, "outer first", "/home/u/Fonts/Serif/a.otf", false, {"Work", outer, inner});
    lib.add({}, "inner first", "/home/u/Fonts/Serif/b.otf", false, {inner, outer});
    lib.add({}, "outer only", "/home/u/Fonts/c.otf", false, {outer, "Work"});
    lib.add({}, "chosen file", "/home/u/Downloads/d.otf", true, {"Work"});
    lib.add({}, "font list", "/home/u/Downloads/e.otf", false);
    lib.add({}, "no file", std::nullopt, false, {"Work"});

    struct Case {
        const char* font;
        Tag expected;
    };
    const std::vector<Case> cases{
        {"outer first", Tag::directory(inner)},
        {"inner first", Tag::directory(inner)},
        {"outer only", Tag::directory(outer)},
        {"chosen file", Tag::manual()},
        {"font list", Tag::fontBook()},
        {"no file", Tag::all()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        const Tag found = lib.locationOf(c.font);
        EXPECT_EQ(found, c.expected) << found.name();
    }
}

} // namespace
