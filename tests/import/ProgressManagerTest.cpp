#include "ImportFixtures.h"
#include "import/ProgressManager.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

namespace {

// Counts the folder lookups.
class CountingDirRepo final : public DirRepo {
public:
    using DirRepo::DirRepo;
    int lookups = 0;
    std::optional<ManagedDirectory> directory(const fs::path& url) override
    {
        ++lookups;
        return DirRepo::directory(url);
    }
};

std::shared_ptr<ImportProgress> record(std::vector<std::string> tags, bool visible = true)
{
    auto progress = std::make_shared<ImportProgress>();
    progress->tags = std::move(tags);
    progress->isVisible = visible;
    return progress;
}

} // namespace

TEST(ProgressManagerTest, recordsComeAndGoWithNotice)
{
    auto manager = ProgressManager::make();
    int notices = 0;
    auto subscription = manager->notifier().subscribe([&](const Void&) { ++notices; });
    EXPECT_TRUE(manager->progress({"glyphora/recent"}).empty());

    auto a = record({"//x"}), b = record({"//x"}), c = record({"glyphora/all"}, false);
    manager->add(a);
    manager->add(b);
    manager->add(c);
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(manager->progress({"glyphora/recent"}), (std::vector{a, b, c}));
    EXPECT_EQ(manager->progress({"//x"}), (std::vector{a, b, c}));
    EXPECT_EQ(manager->progress({"//y"}), std::vector{c}); // all fonts concerns every list

    a->onComplete(a);
    EXPECT_EQ(notices, 4);
    EXPECT_EQ(manager->loadingProgress(), (std::vector{b, c}));

    // A record outliving its registry completes without effect.
    auto onComplete = b->onComplete;
    manager.reset();
    onComplete(b);
}

TEST(ProgressManagerTest, subfoldersSeeTheImportsOfTheirLocationWithOneLookup)
{
    TestLibrary library;
    auto folder = scratchFolder("location");
    library.link(folder);
    auto repo = std::make_shared<CountingDirRepo>(library.db());
    auto manager = ProgressManager::make(repo);
    const std::string locationTag = ImportTag::directory(folder.string());
    auto own = record({locationTag}), other = record({"//elsewhere"});
    manager->add(other);
    manager->add(own);

    const std::string sub1 = folder.string() + "///a", sub2 = folder.string() + "///b/c";
    EXPECT_EQ(manager->progress({sub1, sub2}), std::vector{own});
    EXPECT_EQ(repo->lookups, 1);

    // A request without subfolder tags looks nothing up.
    repo->lookups = 0;
    EXPECT_EQ(manager->progress({locationTag}), std::vector{own});
    EXPECT_TRUE(manager->progress({"Custom"}).empty());
    EXPECT_EQ(repo->lookups, 0);
    // A subfolder of no stored location adds nothing.
    EXPECT_TRUE(manager->progress({"/nowhere///x"}).empty());
}
