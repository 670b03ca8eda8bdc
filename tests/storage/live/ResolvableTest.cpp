#include "LiveTestSupport.h"
#include "foundation/NilError.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedDirectory.h"
#include "storage/live/ModelResolver.h"

#include <gtest/gtest.h>

#include <future>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

// Runs on a thread of its own, as the receiving queue would; what is
// resolved there is used there.
template <typename F>
auto onAnotherThread(F&& work)
{
    return std::async(std::launch::async, std::forward<F>(work)).get();
}

// The ids of the fonts a resolvable gives on another thread.
std::vector<std::string> resolvedIDs(const Resolvable<StoredCollection<ManagedFont>>& resolvable);

template <typename R>
const R& value(const Result<R>& result)
{
    if (result.index() == 1)
        std::rethrow_exception(std::get<1>(result));
    return std::get<0>(result);
}

std::vector<std::string> resolvedIDs(const Resolvable<StoredCollection<ManagedFont>>& resolvable)
{
    return onAnotherThread([&] {
        std::vector<std::string> ids;
        const auto result = resolvable.resolve();
        for (const auto& font : value(result))
            ids.push_back(font.id);
        return ids;
    });
}

// Whether resolving on another thread fails, and the object's key when it does not.
template <typename T>
Result<ObjectKey> resolvedKey(const Resolvable<T>& resolvable)
{
    return onAnotherThread([&]() -> Result<ObjectKey> {
        auto result = resolvable.resolve();
        if (result.index() == 1)
            return std::get<1>(result);
        return std::get<0>(result).key;
    });
}

} // namespace

TEST(ModelResolver, ObjectsAreReadAgainOnTheReceivingThreadAndDeletedOnesSkipped)
{
    SmallLibrary lib;
    ModelResolver resolver(lib.db->configuration());
    auto selection = lib.db->objects<ManagedFont>({{}, {{"name", false}}}); // e d c b a
    selection.resize(3);
    auto resolvable = resolver.resolvable(selection);
    lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("d")); });
    EXPECT_EQ(resolvedIDs(resolvable), (std::vector<std::string>{"e", "c"}));

    struct Case {
        const char* what;
        std::vector<std::string> ids;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"in the order of the ids", {"c", "a", "e"}, {"c", "a", "e"}},
        {"one id without a font", {"b", "nothing", "a"}, {"b", "a"}},
        {"no id with a font", {"x", "y"}, {}},
        {"the deleted font", {"d"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolvedIDs(resolver.resolvableFontIDs(c.ids)), c.expected) << c.what;
}

TEST(ModelResolver, ASingleIdWithoutAnObjectFailsWithTheNilError)
{
    SmallLibrary lib;
    ModelResolver resolver(lib.db->configuration());
    EXPECT_EQ(value(resolvedKey(resolver.resolvableFontID("c"))), lib.key("c"));

    auto missing = resolvedKey(resolver.resolvableFontID("nothing"));
    ASSERT_EQ(missing.index(), 1u);
    try {
        std::rethrow_exception(std::get<1>(missing));
    } catch (const NilError& error) {
        EXPECT_EQ(error.file(), "Storage/Resolvable");
        EXPECT_EQ(error.function(), "resolve()");
    } catch (...) {
        ADD_FAILURE() << "not a NilError";
    }

    EXPECT_EQ(value(resolvedKey(resolver.resolvableFamilyName("Fam"))), lib.family.key);
    EXPECT_EQ(resolvedKey(resolver.resolvableFamilyName("None")).index(), 1u);
}

TEST(ModelResolver, BookmarksAndLinkedFoldersTravelToo)
{
    SmallLibrary lib;
    ManagedDirectory directory;
    directory.bookmark = lib.bookmark.key;
    lib.db->write([&] { lib.db->add(directory); });
    ModelResolver resolver(lib.db->configuration());

    // Read elsewhere, handed back as plain copies.
    auto bookmarks = onAnotherThread(
        [&] { return value(resolver.resolvable(std::vector<ManagedBookmark>{lib.bookmark}).resolve()).toVector(); });
    ASSERT_EQ(bookmarks.size(), 1u);
    EXPECT_EQ(bookmarks[0].path, "/fonts/d.otf");
    auto byID = onAnotherThread([&] { return value(resolver.resolvableBookmarkIDs({"bm", "none"}).resolve()).toVector(); });
    ASSERT_EQ(byID.size(), 1u);
    EXPECT_EQ(byID[0].key, lib.bookmark.key);
    EXPECT_EQ(value(resolvedKey(resolver.resolvableBookmarkID("bm"))), lib.bookmark.key);
    auto directories = onAnotherThread(
        [&] { return value(resolver.resolvable(std::vector<ManagedDirectory>{directory}).resolve()).toVector(); });
    ASSERT_EQ(directories.size(), 1u);
    EXPECT_EQ(directories[0].bookmark, Link<ManagedBookmark>(lib.bookmark.key));
}

TEST(ModelResolver, WithoutAConfigurationTheDefaultOneIsOpened)
{
    SmallLibrary lib;
    const auto previous = DatabaseConfiguration::defaultConfiguration();
    DatabaseConfiguration::setDefaultConfiguration(lib.db->configuration());
    ModelResolver resolver;
    EXPECT_EQ(resolvedIDs(resolver.resolvableFontIDs({"a"})), std::vector<std::string>{"a"});
    DatabaseConfiguration::setDefaultConfiguration(previous);
}

TEST(ModelResolver, AStoreThatCannotBeOpenedIsTheFailure)
{
    DatabaseConfiguration broken;
    broken.file = makeTempDir("broken") / "library.sqlite";
    writeFile(broken.file, std::string(4096, 'x'));
    ModelResolver resolver(broken);
    auto failure = onAnotherThread([&]() -> std::exception_ptr {
        auto result = resolver.resolvableFontIDs({"a"}).resolve();
        return result.index() == 1 ? std::get<1>(result) : nullptr;
    });
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), Error<Database::DatabaseError>);
    EXPECT_EQ(resolvedKey(resolver.resolvableFontID("a")).index(), 1u);
}

// A live set hands itself over by its description: the receiving thread gets
// the set as its own instance reads it.
TEST(FontResultSet, TheResolverGivesTheSameSetOnAnotherThread)
{
    SmallLibrary lib;
    const auto previous = DatabaseConfiguration::defaultConfiguration();
    DatabaseConfiguration::setDefaultConfiguration(lib.db->configuration());
    FontRepo repo(lib.db);

    auto sorted = repo.results(std::nullopt, {{"name", false}});
    EXPECT_EQ(resolvedIDs(sorted->resolver()), (std::vector<std::string>{"e", "d", "c", "b", "a"}));

    auto tagged = repo.results(lib.tag);
    auto resolvable = tagged->resolver();
    EXPECT_EQ(resolvedIDs(resolvable), std::vector<std::string>{"b"});
    lib.db->write([&] { lib.db->remove<ManagedTag>(lib.tag.key); });
    // The tag is gone before the other thread resolves: an empty set, not an error.
    EXPECT_TRUE(resolvedIDs(resolvable).empty());

    auto family = repo.familyResults("c", {});
    ASSERT_TRUE(family);
    auto familyResolvable = family->resolver();
    lib.db->write([&] { lib.db->remove<ManagedFamily>(lib.family.key); });
    EXPECT_TRUE(resolvedIDs(familyResolvable).empty());
    DatabaseConfiguration::setDefaultConfiguration(previous);
}
