#include "exchange/FolderTagExtractors.h"

#include "../library/TagTestLibrary.h"
#include "platform/facilities/fonts/SystemFontCollections.h"
#include "storage/repos/DirRepo.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::exchange;
using glyphora::testing::Names;
using glyphora::testing::TagTestLibrary;

namespace {

using Descriptors = std::vector<TagDescriptor>;

// A linked folder at `folder` whose fonts lie at the given paths.
void linkFolderWithFonts(TagTestLibrary& library, const std::string& folder, const std::string& tagName,
                         const std::vector<std::pair<std::string, std::string>>& fonts)
{
    library.folder(folder, tagName);
    for (const auto& [name, path] : fonts) {
        ManagedFont font;
        font.name = name;
        library.add(font, "id:" + path, path, false, {tagName});
    }
}

Names entryNames(const std::vector<ExtractedTags>& entries)
{
    Names names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}

} // namespace

TEST(DatabaseDirExtractor, FoldersHoldingFontsBecomeTags)
{
    TagTestLibrary library;
    linkFolderWithFonts(library, "/vol/Fonts", "//vol/Fonts",
                        {{"Top-Regular", "/vol/Fonts/top.otf"},
                         {"Light-Regular", "/vol/Fonts/Sans/Light/light.otf"},
                         {"Light-Italic", "/vol/Fonts/Sans/Light/italic.otf"}});
    // At the root of a volume: named by its own name.
    linkFolderWithFonts(library, "/Type", "//Type", {{"Root-Regular", "/Type/root.otf"}});
    linkFolderWithFonts(library, "/data/!Old", "//data/!Old", {{"Old-Regular", "/data/!Old/old.otf"}});
    // The remote catalogue's location and a folder without fonts give nothing.
    linkFolderWithFonts(library, "/cache/google", "//Google", {{"Remote-Regular", "/cache/google/r.ttf"}});
    linkFolderWithFonts(library, "/vol/Empty", "//vol/Empty", {});

    auto descriptors = DatabaseDirExtractor(std::make_shared<DirRepo>(library.db)).tagDescriptors();
    // Each font with its record and file, in name order.
    for (auto& descriptor : descriptors) {
        ASSERT_EQ(descriptor.files.size(), descriptor.fonts.size());
        std::vector<std::pair<std::string, TagDescriptor::FontFile>> fonts;
        for (std::size_t i = 0; i < descriptor.fonts.size(); ++i)
            fonts.emplace_back(descriptor.fonts[i], descriptor.files[i]);
        std::sort(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        descriptor.fonts.clear();
        descriptor.files.clear();
        for (auto& [name, file] : fonts) {
            descriptor.fonts.push_back(name);
            descriptor.files.push_back(file);
        }
    }
    std::sort(descriptors.begin(), descriptors.end(),
              [](const TagDescriptor& a, const TagDescriptor& b) { return a.tag.id() < b.tag.id(); });
    const auto at = [](const std::string& path) { return TagDescriptor::FontFile{"id:" + path, path}; };
    // No tag Fonts/Sans: Sans holds no font file itself.
    EXPECT_EQ(descriptors,
              (Descriptors{{Tag::custom("Fonts"), {"Top-Regular"}, {at("/vol/Fonts/top.otf")}},
                           {Tag::custom("Fonts/Sans/Light"),
                            {"Light-Italic", "Light-Regular"},
                            {at("/vol/Fonts/Sans/Light/italic.otf"), at("/vol/Fonts/Sans/Light/light.otf")}},
                           {Tag::custom("Type"), {"Root-Regular"}, {at("/Type/root.otf")}},
                           {Tag::custom("_Old"), {"Old-Regular"}, {at("/data/!Old/old.otf")}}}));
}

TEST(ImportedDirectoryExtractor, SixNamesGiveOneEntryEachSevenGiveOne)
{
    struct Case {
        std::vector<std::string> folders;
        Names entries;
        Names firstEntryIds;
    };
    const std::vector<Case> cases{
        {{"10", "9", "b", "A", "c", "d"}, {"9", "10", "A", "b", "c", "d"}, {"9"}},
        {{"10", "9", "b", "A", "c", "d", "e"}, {"Folders"}, {"9", "10", "A", "b", "c", "d", "e"}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        TagTestLibrary library;
        for (const auto& name : c.folders)
            linkFolderWithFonts(library, "/f/" + name, "//f/" + name, {{name + "-Regular", "/f/" + name + "/a.otf"}});
        const auto entries =
            ImportedDirectoryExtractor([&] { return std::make_shared<DirRepo>(library.db); }).extract();
        EXPECT_EQ(entryNames(entries), c.entries);
        if (entries.empty())
            continue;
        Names ids;
        for (const auto& descriptor : entries.front().descriptors)
            ids.push_back(descriptor.tag.id());
        EXPECT_EQ(ids, c.firstEntryIds);
        for (const auto& entry : entries)
            EXPECT_EQ(entry.prefix, "Folders");
        EXPECT_EQ(entries.front().backup().tags.front().tag, Tag::custom("Folders/" + c.firstEntryIds.front()));
    }
}

TEST(FontBookExtractor, TheDesktopsCollectionsAreNoneOnLinux)
{
    const auto entries = FontBookExtractor().extract();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Sets");
    EXPECT_TRUE(entries[0].descriptors.empty());
}
