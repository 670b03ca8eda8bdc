// The desktop's named collections as tags, the sets of other sources as
// backup documents, and the import of the collections into a library.

#include "library/ExtractedTags.h"
#include "library/SystemTagDescriptors.h"

#include "TagTestLibrary.h"
#include "library/TagStorage.h"
#include "platform/facilities/fonts/SystemFontCollections.h"
#include "storage/repos/DirRepo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A desktop with the named collections, in order; a collection without a
// list is one the desktop cannot open.
class ScriptedCollections final : public SystemFontCollections {
public:
    using Entry = std::pair<std::string, std::optional<std::vector<std::string>>>;
    explicit ScriptedCollections(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    std::vector<std::string> collectionNames() const override
    {
        std::vector<std::string> names;
        for (const auto& entry : entries_)
            names.push_back(entry.first);
        return names;
    }
    std::optional<std::vector<std::string>> fontNames(std::string_view name) const override
    {
        for (const auto& entry : entries_)
            if (entry.first == name)
                return entry.second;
        return std::nullopt;
    }

private:
    std::vector<Entry> entries_;
};

TEST(SystemTagDescriptors, CleansCollectionNamesIntoTagNames)
{
    struct Case {
        const char* collection;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"com.apple.Favorites", "Favorites"},
        {"Web com.apple.Fonts com.apple.x", "Web Fonts com.apple.x"},
        {"com.apple.", ""},
        {"!Sans", "_Sans"},
        {"com.apple.!Sans", "_Sans"},
        {"/Display/", "Display"},
        {"//a/b//", "a/b"},
        {"///", ""},
        {"Plain", "Plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collection);
        EXPECT_EQ(systemCollectionTagName(c.collection), c.expected);
    }
}

TEST(SystemTagDescriptors, OneUserTagPerCollectionThatReadsAsOne)
{
    const ScriptedCollections desktop({
        {std::string(SystemFontCollections::allFontsName), std::vector<std::string>{"A"}},
        {"com.apple.Favorites", std::vector<std::string>{"B-Bold", "A"}},
        {std::string(SystemFontCollections::userFontsName), std::vector<std::string>{"A"}},
        {"Unreadable", std::nullopt},
        {"com.apple.", std::vector<std::string>{"A"}},
        {"!Sans", std::vector<std::string>{"S"}},
        {"/Display/", std::vector<std::string>{}},
        {std::string(SystemFontCollections::recentlyUsedName), std::vector<std::string>{"A"}},
        // Names that would read as an inversion or a program tag.
        {"#!Serif", std::vector<std::string>{"A"}},
        {"quick-collection", std::vector<std::string>{"A"}},
        {"glyphora/active", std::vector<std::string>{"A"}},
        {"#/home/u/Fonts", std::vector<std::string>{"A"}},
        {"Work/Clients", std::vector<std::string>{"C"}},
    });

    EXPECT_THAT(systemTagDescriptors(desktop),
                ElementsAre(TagDescriptor{Tag::custom("Favorites"), {"B-Bold", "A"}},
                            TagDescriptor{Tag::custom("_Sans"), {"S"}}, TagDescriptor{Tag::custom("Display"), {}},
                            TagDescriptor{Tag::custom("Work/Clients"), {"C"}}));
    EXPECT_THAT(systemTagDescriptors(*SystemFontCollections::desktop()), IsEmpty());
}

TEST(ExtractedTags, BackupPlacesTheSetsUnderThePrefix)
{
    const std::vector<TagDescriptor> sets{{Tag::custom("T"), {"B", "A", "B"}}, {Tag::custom("Clients/Acme"), {}}};
    const auto before = std::chrono::system_clock::now();

    const auto plain = ExtractedTags{"Sets", std::nullopt, sets}.backup();
    EXPECT_EQ(plain.version, 5);
    EXPECT_EQ(plain.tags, sets);
    EXPECT_THAT(plain.meta.digests, IsEmpty());
    EXPECT_GE(plain.date, before);
    EXPECT_LE(plain.date, std::chrono::system_clock::now());

    const auto prefixed = ExtractedTags{"Other manager", "P", sets}.backup();
    EXPECT_EQ(prefixed.version, 5);
    EXPECT_THAT(prefixed.tags, ElementsAre(TagDescriptor{Tag::custom("P/T"), {"B", "A", "B"}},
                                           TagDescriptor{Tag::custom("P/Clients/Acme"), {}}));
}

TEST(ExtractedTags, DescriptionCountsTheSets)
{
    EXPECT_EQ((ExtractedTags{"Sets", std::nullopt, std::vector<TagDescriptor>(12, {Tag::custom("x"), {}})}).description(),
              "Sets (12)");
    EXPECT_EQ((ExtractedTags{"Sets", "P", {}}).description(), "Sets (0)");
}

TEST(SystemTagDescriptors, TagStorageImportsTheDesktopsCollectionsWithTheirFonts)
{
    TagTestLibrary lib;
    ManagedFont alpha;
    alpha.name = "Alpha-Bold";
    lib.add(alpha, "alpha");
    ManagedFont beta;
    beta.name = "Beta";
    lib.add(beta, "beta");
    auto desktop = std::make_shared<ScriptedCollections>(std::vector<ScriptedCollections::Entry>{
        {"com.apple.Favorites", std::vector<std::string>{"Alpha-Bold", "Missing"}},
        {"!Picks", std::vector<std::string>{"Beta", "Alpha-Bold"}},
        {"glyphora/active", std::vector<std::string>{"Beta"}},
    });
    TagStorage storage(std::make_shared<TagRepo>(lib.db), std::make_shared<DirRepo>(lib.db), desktop);
    LogLines log;

    storage.syncSystemTags();

    EXPECT_TRUE(log.has({"Importing system collections"}));
    EXPECT_THAT(lib.tagNamesOf("alpha"), ::testing::UnorderedElementsAre("Favorites", "_Picks"));
    EXPECT_THAT(lib.tagNamesOf("beta"), ElementsAre("_Picks"));
    EXPECT_FALSE(TagRepo(lib.db).tag("glyphora/active"));
}

} // namespace
