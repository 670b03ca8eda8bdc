// Removing a location and tags on a temporary library: the fonts and
// bookmarks go in one write, the removed ids are announced on the main queue
// also when the access renewal fails afterwards, and a failed write is
// reported to the caller.

#include "LibraryFixture.h"
#include "locations/LocationRemoval.h"
#include "base/dispatch/MainQueue.h"
#include "base/notify/NotificationCenter.h"

#include <stdexcept>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class LocationRemovalTest : public testing::LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        token = NotificationCenter::defaultCenter().addObserver(
            BookmarkRelationManager::didRemovedFonts, nullptr, [this](const Notification& notification) {
                EXPECT_TRUE(isMainThread());
                announced.push_back(std::get<std::vector<std::string>>(notification.userInfo.at("ids")));
            });
    }
    Promise<LocationRemoval::Outcome> removeFolder(const std::string& tagName, std::function<void()> renew)
    {
        LocationRemoval removal(actionQueue, std::move(renew), configuration);
        auto job = removal.remove({TagRepo::RemovableTag::named(tagName)}, true);
        EXPECT_TRUE(drainMainQueue([&] { return job.isSettled(); }, 5000ms));
        return job;
    }

    DispatchQueue actionQueue{"action-test"};
    NotificationCenter::Token token;
    std::vector<std::vector<std::string>> announced;
};

TEST_F(LocationRemovalTest, ALocationLeavesWithItsFontsAndBookmarksAndTheIdsAreAnnounced)
{
    link(root / "Keep", {"k.otf"});
    link(root / "Gone", {"a.otf", "b.otf"});
    int renewals = 0;
    auto job = removeFolder("//" + (root / "Gone").string().substr(1), [&] { ++renewals; });
    ASSERT_TRUE(job.isFulfilled());
    EXPECT_EQ(job.value().removedFontIds.size(), 2u);
    EXPECT_EQ(renewals, 1);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], job.value().removedFontIds);
    const std::string keep = (root / "Keep").string();
    EXPECT_EQ(paths(), (std::set<std::string>{keep, keep + "/k.otf"}));
    EXPECT_EQ(db->objects<ManagedFont>().size(), 1u);
    EXPECT_TRUE(fs::exists(root / "Gone" / "a.otf")); // the files stay on disk
}

TEST_F(LocationRemovalTest, AFailedAccessRenewalStillAnnouncesWhatTheWriteRemoved)
{
    link(root / "Gone", {"a.otf"});
    auto job = removeFolder("//" + (root / "Gone").string().substr(1),
                            [] { throw std::runtime_error("locations unreadable"); });
    ASSERT_TRUE(job.isFulfilled());
    EXPECT_TRUE(job.value().accessError);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].size(), 1u);
    EXPECT_TRUE(db->objects<ManagedFont>().empty());
}

TEST_F(LocationRemovalTest, AFailedRemovalIsReportedAndAnnouncesNothing)
{
    link(root / "Kept", {"a.otf"});
    DatabaseConfiguration broken;
    // A folder where the library file should be: the store cannot be opened.
    broken.file = root / "not-a-library";
    fs::create_directories(broken.file);
    LocationRemoval removal(actionQueue, nullptr, broken);
    auto job = removal.remove({TagRepo::RemovableTag::named("//anything")}, false);
    ASSERT_TRUE(drainMainQueue([&] { return job.isSettled(); }, 5000ms));
    EXPECT_TRUE(job.isRejected());
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(db->objects<ManagedFont>().size(), 1u);
}

TEST_F(LocationRemovalTest, AUserTagGoesWhileItsFontsStayAndNothingIsAnnounced)
{
    link(root / "Fonts", {"a.otf"});
    db->write([&] {
        ManagedTag tag;
        tag.name = "Work";
        tag.isOwnedByUser = true;
        db->add(tag);
    });
    LocationRemoval removal(actionQueue, nullptr, configuration);
    auto job = removal.remove({TagRepo::RemovableTag::named("Work")}, false);
    ASSERT_TRUE(drainMainQueue([&] { return job.isSettled(); }, 5000ms));
    ASSERT_TRUE(job.isFulfilled());
    EXPECT_TRUE(job.value().removedFontIds.empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(db->objects<ManagedFont>().size(), 1u);
    for (const auto& tag : db->objects<ManagedTag>())
        EXPECT_NE(tag.name, "Work");
}

} // namespace
} // namespace glyphora
