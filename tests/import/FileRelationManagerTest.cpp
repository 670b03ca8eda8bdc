#include "ImportFixtures.h"
#include "locations/FileRelationManager.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;
using Type = FileRelationManager::ClassicFileType;

namespace {

// Classic types by file name, for files that exist.
struct Types {
    std::map<std::string, Type> byName;
    std::optional<Type> operator()(const fs::path& path) const
    {
        if (!fs::exists(path))
            return std::nullopt;
        auto found = byName.find(path.filename().string());
        return found == byName.end() ? std::nullopt : std::optional(found->second);
    }
};

ManagedFont font(const std::string& name)
{
    ManagedFont font;
    font.name = name;
    return font;
}

} // namespace

TEST(FileRelationManagerTest, outlineFileNamesFollowTheClassicRule)
{
    LWFNFinder finder;
    EXPECT_EQ(finder.find("Helvetica-BoldOblique"), "HelveBolObl");
    EXPECT_EQ(finder.find("minion"), "minio");
    EXPECT_EQ(finder.find("Helvetica"), "Helve");
    EXPECT_EQ(finder.find("Helvetica-Bold"), "HelveBol");
    EXPECT_EQ(finder.find(""), "");
}

TEST(FileRelationManagerTest, companionsLieBesideTheSuitcaseAndAreOfTheOutlineType)
{
    auto folder = scratchFolder("suitcase");
    for (auto name : {"Family", "Helve", "HelveBol", "Other"})
        writeFile(folder / name, "x");
    Types types{{{"Family", Type::suitcase}, {"Helve", Type::outlineFile}, {"HelveBol", Type::outlineFile}}};
    FileRelationManager manager(std::ref(types));
    EXPECT_EQ(manager.outlineFiles(folder / "Family", {font("Helvetica"), font("Helvetica-Bold"), font("Missing")}),
              (std::vector{folder / "Helve", folder / "HelveBol"}));

    types.byName["HelveBol"] = Type::suitcase;
    EXPECT_EQ(manager.outlineFiles(folder / "Family", {font("Helvetica"), font("Helvetica-Bold")}),
              std::vector{folder / "Helve"});
}

TEST(FileRelationManagerTest, namesFromFontDataNeverLeaveTheSuitcasesFolder)
{
    auto parent = scratchFolder("escape");
    auto folder = parent / "fonts";
    writeFile(folder / "Family", "x");
    writeFile(parent / "x", "outside");
    Types types{{{"Family", Type::suitcase}, {"x", Type::outlineFile}, {"..", Type::outlineFile}}};
    FileRelationManager manager(std::ref(types));
    // "../x" shortens to "../x" (budget 5), "." and ".." are no file names,
    // and neither is a name holding NUL.
    // (The system would read that name only up to the NUL: "x" beside the suitcase.)
    writeFile(folder / "x", "inside");
    types.byName[std::string("x\0", 2)] = Type::outlineFile;
    EXPECT_TRUE(manager.outlineFiles(folder / "Family", {font("../x"), font(".."), font("/x"), font(std::string("x\0", 2))})
                    .empty());
}

TEST(FileRelationManagerTest, pathsListCompanionsUnderTheirSuitcase)
{
    TestLibrary library;
    auto folder = scratchFolder("listing");
    writeFile(folder / "Family", "x");
    writeFile(folder / "Helve", "x");
    writeFile(folder / "HelveBol", "x");
    ManagedBookmark suitcase, plain;
    suitcase.id = "s";
    suitcase.path = (folder / "Family").string();
    plain.id = "p";
    plain.path = (folder / "Plain.otf").string();
    auto db = library.db();
    db->write([&] {
        db->add(suitcase);
        db->add(plain);
        for (auto name : {"Helvetica", "Helvetica-Bold"}) {
            ManagedFont stored = font(name);
            stored.id = name;
            stored.bookmark = suitcase.key;
            db->add(stored);
        }
    });
    Types types{{{"Family", Type::suitcase}, {"Helve", Type::outlineFile}, {"HelveBol", Type::outlineFile}}};
    FileRelationManager manager(std::ref(types));
    EXPECT_EQ(manager.paths({suitcase, plain}, "> "), (std::vector<std::string>{suitcase.path, plain.path}));
    manager.relatedFiles({suitcase, plain});
    EXPECT_EQ(manager.relations().size(), 1u);
    EXPECT_EQ(manager.paths({suitcase, plain}, "> "),
              (std::vector<std::string>{suitcase.path, "> " + (folder / "Helve").string(),
                                        "> " + (folder / "HelveBol").string(), plain.path}));
    EXPECT_EQ(manager.companionFiles(folder / "Family", "s").size(), 2u);
    EXPECT_TRUE(manager.companionFiles(folder / "Family", "unknown").empty());
    EXPECT_TRUE(manager.companionFiles(folder / "Plain.otf", "p").empty());
}

TEST(FileRelationManagerTest, companionsGoToTheTrashOrAreDeletedWhenForced)
{
    TestLibrary library;
    auto folder = scratchFolder("trash");
    ManagedBookmark suitcase;
    suitcase.id = "s";
    suitcase.path = (folder / "Family").string();
    auto db = library.db();
    db->write([&] {
        db->add(suitcase);
        ManagedFont stored = font("Helvetica");
        stored.id = "h";
        stored.bookmark = suitcase.key;
        db->add(stored);
    });
    Types types{{{"Family", Type::suitcase}, {"Helve", Type::outlineFile}}};

    for (bool force : {false, true}) {
        writeFile(folder / "Family", "x");
        writeFile(folder / "Helve", "x");
        FileRelationManager manager(std::ref(types), [](const fs::path&) { throw std::runtime_error("no trash"); });
        manager.relatedFiles({suitcase});
        manager.removeRelations(folder / "Other", force); // no entry: nothing happens
        manager.removeRelations(folder / "Family", force);
        EXPECT_EQ(fs::exists(folder / "Helve"), !force);
        EXPECT_EQ(manager.removed().size(), force ? 1u : 0u);
    }

    writeFile(folder / "Helve", "x");
    std::vector<fs::path> trashed;
    FileRelationManager manager(std::ref(types), [&](const fs::path& item) { trashed.push_back(item); });
    manager.relatedFiles({suitcase});
    manager.removeRelations(folder / "Family", false);
    EXPECT_EQ(trashed, std::vector{folder / "Helve"});
    EXPECT_EQ(manager.removed(), trashed);
}

TEST(FileRelationManagerTest, linuxFilesHaveNoClassicType)
{
    auto folder = scratchFolder("plain");
    writeFile(folder / "Family", "x");
    EXPECT_FALSE(FileRelationManager::classicFontFileType(folder / "Family"));
    FileRelationManager manager;
    EXPECT_TRUE(manager.outlineFiles(folder / "Family", {font("Family")}).empty());
}
