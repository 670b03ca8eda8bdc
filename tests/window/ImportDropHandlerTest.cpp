// The drop handler over fixture folders: what a drag would import, its URLs
// counted once per drag and released at its end (not while the sidebar
// retains it), and a dropped backup document kept away from the importer.

#include "CountingFileAccess.h"
#include "TestEnvironment.h"
#include "window/ImportDropHandler.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using DraggingType = ImportDropHandler::DraggingType;

class DropRecordingDelegate final : public ImportDropHandler::Delegate {
public:
    std::vector<DraggingType> types;
    std::vector<std::pair<std::vector<fs::path>, std::optional<Tag>>> opened;
    void setDraggingType(DraggingType type) override { types.push_back(type); }
    void open(const std::vector<fs::path>& urls, const std::optional<Tag>& tag) override
    {
        opened.emplace_back(urls, tag);
    }
    void openDropped(const std::vector<fs::path>& urls, const std::optional<Tag>& tag,
                     const DropLeftOut& dropLeftOut) override
    {
        leftOut.push_back(dropLeftOut);
        opened.emplace_back(urls, tag);
    }
    std::vector<DropLeftOut> leftOut;
};

class ImportDropHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::canonical(testing::makeTempDir("drops"));
        for (const char* name : {"A", "B"})
            fs::create_directories(root / name);
        for (const char* name : {"font.ttf", "tags.glyphora-backup"})
            std::ofstream(root / name) << "x";
    }

    // A drag of the paths that counts how often its URLs are read.
    DropDrag drag(std::int64_t sequence, std::vector<fs::path> paths)
    {
        return {sequence, true, [this, paths] {
                    ++reads;
                    return paths;
                }};
    }

    fs::path root;
    int reads = 0;
    std::shared_ptr<DropRecordingDelegate> delegate = std::make_shared<DropRecordingDelegate>();
    std::shared_ptr<testing::CountingFileAccess> access = std::make_shared<testing::CountingFileAccess>();
    std::vector<fs::path> restored;
    ImportDropHandler handler{delegate, access, [this](const fs::path& file) { restored.push_back(file); }};
};

TEST_F(ImportDropHandlerTest, TheTypeSaysWhatADropWouldImport)
{
    struct Case {
        std::vector<fs::path> urls;
        DraggingType type;
    };
    const std::vector<Case> cases = {
        {{root / "A"}, DraggingType::folder},
        {{root / "A", root / "B"}, DraggingType::folders},
        {{root / "A", root / "font.ttf"}, DraggingType::files},
        {{root / "font.ttf"}, DraggingType::files},
        {{root / "tags.glyphora-backup"}, DraggingType::backup},
        {{root / "TAGS.GLYPHORA-BACKUP"}, DraggingType::backup},
        // With other files a backup is one file more to import.
        {{root / "tags.glyphora-backup", root / "font.ttf"}, DraggingType::files},
        {{}, DraggingType::none},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        handler.updateDraggingType(drag(static_cast<std::int64_t>(index), cases[index].urls));
        ASSERT_EQ(delegate->types.size(), index + 1);
        EXPECT_EQ(delegate->types.back(), cases[index].type) << index;
    }
    // A drag without file URLs shows nothing and reads nothing.
    handler.updateDraggingType({99, false, nullptr});
    EXPECT_EQ(delegate->types.back(), DraggingType::none);
}

TEST_F(ImportDropHandlerTest, URLsAreCountedOncePerDragAndReleasedAtItsEnd)
{
    const DropDrag hovering = drag(7, {root / "A", root / "font.ttf"});
    handler.updateDraggingType(hovering);
    handler.updateDraggingType(hovering); // entering the sidebar too
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(access->held.size(), 2u);
    EXPECT_EQ(access->held[root / "A"], 1);

    handler.performDrop(hovering, Tag::custom("Work"));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(delegate->types.back(), DraggingType::none);
    ASSERT_EQ(delegate->opened.size(), 1u);
    EXPECT_EQ(delegate->opened[0].first, (std::vector<fs::path>{root / "A", root / "font.ttf"}));
    EXPECT_EQ(delegate->opened[0].second, Tag::custom("Work"));
    EXPECT_TRUE(access->held.empty());
    EXPECT_TRUE(handler.accessedURLs().empty());
    // Dragging ended after the drop finds nothing left to release.
    handler.relinquishDrag(7);
    EXPECT_TRUE(access->held.empty());
}

TEST_F(ImportDropHandlerTest, ARetainedDragKeepsItsCountsUntilTheSidebarLetsGo)
{
    handler.updateDraggingType(drag(3, {root / "font.ttf"}));
    handler.retainedDrags.push_back(3);
    handler.relinquishDrag(3); // dragging ended
    EXPECT_EQ(access->held.size(), 1u);
    handler.retainedDrags.clear();
    handler.relinquishDrag(3);
    EXPECT_TRUE(access->held.empty());
}

TEST_F(ImportDropHandlerTest, ASingleBackupGoesToTheRestoreNotTheImporter)
{
    handler.performDrop(drag(1, {root / "tags.glyphora-backup"}), Tag::custom("Work"));
    EXPECT_EQ(restored, std::vector<fs::path>{root / "tags.glyphora-backup"});
    EXPECT_TRUE(delegate->opened.empty());

    // With a font beside it, both are imported.
    handler.performDrop(drag(2, {root / "tags.glyphora-backup", root / "font.ttf"}), std::nullopt);
    EXPECT_EQ(restored.size(), 1u);
    ASSERT_EQ(delegate->opened.size(), 1u);
    EXPECT_EQ(delegate->opened[0].first.size(), 2u);
    EXPECT_TRUE(access->held.empty());
}

// A drop on the new-tag strip: its files stay counted while the user names
// the tag, whatever else ends meanwhile, and are let go once it is over.
TEST_F(ImportDropHandlerTest, AHeldDropStaysCountedUntilItIsReleased)
{
    const std::int64_t held = ImportDropHandler::newDragSequence();
    const std::int64_t other = ImportDropHandler::newDragSequence();
    EXPECT_NE(held, other);
    handler.retainDrag(held, {root / "font.ttf", root / "B" / ".." / "font.ttf", root / "A"});
    EXPECT_EQ(handler.retainedDrags, std::vector<std::int64_t>{held});
    // Counted once each, on canonical paths.
    EXPECT_EQ(access->held, (std::map<fs::path, int>{{root / "A", 1}, {root / "font.ttf", 1}}));

    // Another drag of the same file comes and goes; the held one keeps its count.
    handler.performDrop(drag(other, {root / "font.ttf"}), std::nullopt);
    handler.relinquishDrag(held); // a drag's end while it is held changes nothing
    EXPECT_EQ(access->held, (std::map<fs::path, int>{{root / "A", 1}, {root / "font.ttf", 1}}));

    handler.retainedDrags.push_back(held); // retained twice: one release ends both
    handler.releaseRetainedDrag(held);
    EXPECT_TRUE(handler.retainedDrags.empty());
    EXPECT_TRUE(access->held.empty());
    EXPECT_TRUE(handler.accessedURLs().empty());
}

TEST_F(ImportDropHandlerTest, DroppedPathsAreCanonicalAndMerged)
{
    fs::create_symlink(root / "A", root / "link");
    EXPECT_EQ(ImportDropHandler::mergedPaths(
                  {root / "A", root / "link", root / "B" / ".." / "A", root / "missing", root / "font.ttf"}),
              (std::vector<fs::path>{root / "A", root / "font.ttf"}));
}

// A drop's paths sorted out: each file once however it is named, what
// names no file or no readable one counted as such, and the files past the
// bound of a drop kept by name, in order.
TEST_F(ImportDropHandlerTest, DroppedFilesAreImportedOnceAndWhatIsLeftOutIsCounted)
{
    fs::create_symlink(root / "font.ttf", root / "alias.ttf");
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    const DroppedFiles sorted = DroppedFiles::sortOut({root / "font.ttf", root / "font.ttf", root / "alias.ttf",
                                                       root / "A", root / "missing.ttf", root / "pipe",
                                                       root / "B" / ".." / "font.ttf"},
                                                      3);
    EXPECT_EQ(sorted.files, (std::vector<fs::path>{root / "font.ttf", root / "A"}));
    EXPECT_EQ(sorted.repeated, 3u);
    EXPECT_EQ(sorted.leftOut.notFiles, 5u); // three entries of no local path, the missing file, the pipe
    EXPECT_TRUE(sorted.leftOut.pastTheBound.empty());
    // Files this user may not read are their own reason (only a user who is
    // not the superuser is refused).
    if (::geteuid() != 0) {
        std::ofstream(root / "secret.ttf") << "x";
        fs::permissions(root / "secret.ttf", fs::perms::none);
        EXPECT_EQ(DroppedFiles::sortOut({root / "secret.ttf"}).leftOut.notReadable, 1u);
    }

    const fs::path many = root / "many";
    fs::create_directories(many);
    std::vector<fs::path> paths;
    for (std::size_t i = 0; i < DroppedFiles::maximumFiles + 3; ++i) {
        paths.push_back(many / ("f" + std::to_string(i) + ".otf"));
        std::ofstream(paths.back()) << "x";
    }
    const DroppedFiles bounded = DroppedFiles::sortOut(paths);
    ASSERT_EQ(bounded.files.size(), DroppedFiles::maximumFiles);
    EXPECT_EQ(bounded.files.back(), paths[DroppedFiles::maximumFiles - 1]);
    EXPECT_EQ(bounded.leftOut.pastTheBound,
              (std::vector<fs::path>(paths.end() - 3, paths.end())));
}

// The drop hands what it left out to the delegate with its files; a drop
// that left nothing out is an ordinary open.
TEST_F(ImportDropHandlerTest, WhatADropLeftOutGoesWithItsFiles)
{
    DropDrag dropped = drag(9, {root / "font.ttf"});
    dropped.leftOut.notFiles = 2;
    handler.performDrop(dropped, std::nullopt);
    handler.performDrop(drag(10, {root / "A"}), std::nullopt);
    ASSERT_EQ(delegate->leftOut.size(), 1u);
    EXPECT_EQ(delegate->leftOut.front().notFiles, 2u);
    ASSERT_EQ(delegate->opened.size(), 2u);
    EXPECT_EQ(delegate->opened[0].first, std::vector<fs::path>{root / "font.ttf"});
    EXPECT_EQ(delegate->opened[1].first, std::vector<fs::path>{root / "A"});
}

TEST(ImportDropHandlerWithoutDelegate, CountsAreStillReleased)
{
    auto access = std::make_shared<testing::CountingFileAccess>();
    ImportDropHandler handler(std::weak_ptr<ImportDropHandler::Delegate>(), access);
    const DropDrag drag{5, true, [] { return std::vector<fs::path>{"/tmp"}; }};
    handler.performDrop(drag, std::nullopt);
    EXPECT_TRUE(access->held.empty());
}

} // namespace
} // namespace glyphora
