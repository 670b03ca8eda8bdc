// Relinking a moved location on a temporary library: folder and font
// bookmarks rewritten in one write, fonts not found under the new folder
// removed and announced, and the refusals that write nothing.

#include "LibraryFixture.h"
#include "locations/Relocator.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "base/notify/NotificationCenter.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

#include <set>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

using RelocatorTest = testing::LibraryFixture;

TEST_F(RelocatorTest, AMovedFolderIsRelinkedAndFontsMissingThereLeaveTheLibraryAnnounced)
{
    const fs::path old = root / "Fonts";
    const auto directory = link(old, {"a.otf", "b.otf", "b.otf", "gone.otf"});
    fs::rename(old, root / "Moved");
    fs::remove(root / "Moved" / "gone.otf");

    std::vector<std::string> announced;
    auto token = NotificationCenter::defaultCenter().addObserver(
        BookmarkRelationManager::didRemovedFonts, nullptr, [&](const Notification& notification) {
            announced = std::get<std::vector<std::string>>(notification.userInfo.at("ids"));
        });
    Relocator relocator(db, store);
    relocator.relocate(directory, root / "Moved", std::nullopt);

    const std::string moved = (root / "Moved").string();
    EXPECT_EQ(paths(), (std::set<std::string>{moved, moved + "/a.otf", moved + "/b.otf"}));
    std::set<std::string> fonts;
    for (const auto& font : db->objects<ManagedFont>())
        fonts.insert(font.id);
    EXPECT_EQ(fonts.size(), 3u); // a, and both faces of b, whose file was relinked once
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].rfind("gone.otf", 0), 0u);
}

TEST_F(RelocatorTest, RemoteKindsMustFit)
{
    const auto plain = link(root / "Plain", {});
    const auto google = link(root / "Remote", {}, "//Google");
    fs::create_directories(root / "Elsewhere");
    Relocator relocator(db, store);
    struct Case {
        const ManagedDirectory* directory;
        std::optional<std::string> remoteName;
        bool refused;
    } cases[] = {
        {&plain, "Google", true},      // a plain location onto a remote folder
        {&google, std::nullopt, true}, // the remote location onto a plain folder
        {&google, "Google", false},
        {&plain, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remoteName.value_or("none"));
        try {
            relocator.relocate(*c.directory, root / "Elsewhere", c.remoteName);
            EXPECT_FALSE(c.refused);
        } catch (const Error<Relocator::RelocateError>& error) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(error.code, Relocator::RelocateError::remoteMismatch);
        }
        // Move it back for the next case.
        if (!c.refused)
            relocator.relocate(*c.directory, c.directory == &plain ? root / "Plain" : root / "Remote", c.remoteName);
    }
}

TEST_F(RelocatorTest, ANewFolderOverlappingAnotherLocationIsRefusedBeforeAnythingIsWritten)
{
    const auto fonts = link(root / "Fonts", {"a.otf"});
    link(root / "Other", {});
    link(root / "Nest" / "Inner", {});
    Relocator relocator(db, store);
    const auto before = paths();
    for (const fs::path& target : {root / "Other", root / "Other" / "sub", root / "Nest"}) {
        SCOPED_TRACE(target.string());
        fs::create_directories(target);
        try {
            relocator.relocate(fonts, target, std::nullopt);
            ADD_FAILURE() << "overlap accepted";
        } catch (const Error<Relocator::RelocateError>& error) {
            EXPECT_EQ(error.code, Relocator::RelocateError::existingLocation);
        }
        EXPECT_EQ(paths(), before);
    }
    // A sibling whose name only begins like another location's, and the old folder itself, are fine.
    EXPECT_TRUE(relocator.canRelocate(root / "Fonts", root / "Other2"));
    EXPECT_TRUE(relocator.canRelocate(root / "Fonts", root / "Fonts"));
    // Paths are compared exactly: another case is another folder.
    EXPECT_TRUE(relocator.canRelocate(root / "Fonts", root / "other"));
}

TEST_F(RelocatorTest, AFolderWhoseBookmarkCannotBeMadeWritesNothing)
{
    const auto fonts = link(root / "Fonts", {"a.otf"});
    const auto before = paths();
    Relocator relocator(db, store);
    EXPECT_THROW(relocator.relocate(fonts, root / "does-not-exist", std::nullopt), ErrorBase);
    EXPECT_EQ(paths(), before);
}

} // namespace
} // namespace glyphora
