#include "foundation/RemoteMetaPrefsStorage.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace std::chrono;

namespace {
std::shared_ptr<UserDefaults> freshDomain()
{
    return glyphora::testing::scratchDefaults("sync");
}
const RemoteMetaPrefsStorage::Date t1(seconds(1000)), t2(seconds(2000)), t3(seconds(3000));
} // namespace

TEST(RemoteMetaPrefsStorage, RemoveOnAnEmptyDomainStoresAnEmptyDictionary)
{
    auto defaults = freshDomain();
    RemoteMetaPrefsStorage storage(defaults, "sync");
    EXPECT_TRUE(storage.load().empty());
    storage.remove("Google");
    const auto stored = defaults->object("sync");
    ASSERT_TRUE(stored.has_value());
    ASSERT_NE(stored->dictionary(), nullptr);
    EXPECT_TRUE(stored->dictionary()->empty());
}

TEST(RemoteMetaPrefsStorage, RemoveTakesTheNameAndItsModEntry)
{
    auto defaults = freshDomain();
    defaults->set("sync", DefaultsValue::Dictionary{{"Google", t1}, {"Google.mod", t2}, {"Other", t3}});
    RemoteMetaPrefsStorage storage(defaults, "sync");
    EXPECT_EQ(storage.load().size(), 3u);
    storage.remove("Google");
    EXPECT_EQ(storage.load(), (std::map<std::string, RemoteMetaPrefsStorage::Date>{{"Other", t3}}));

    // It survives a restart.
    RemoteMetaPrefsStorage reopened(std::make_shared<UserDefaults>(defaults->file()), "sync");
    EXPECT_EQ(reopened.load(), (std::map<std::string, RemoteMetaPrefsStorage::Date>{{"Other", t3}}));
}

TEST(RemoteMetaPrefsStorage, AnEntryOfAnotherFormLoadsEmpty)
{
    for (const DefaultsValue& other : {DefaultsValue("x"), DefaultsValue(DefaultsValue::Dictionary{{"Google", 5}})}) {
        auto defaults = freshDomain();
        defaults->set("sync", other);
        EXPECT_TRUE(RemoteMetaPrefsStorage(defaults, "sync").load().empty());
    }
}
