#include "locations/BookmarkResolver.h"

#include "foundation/Error.h"
#include "platform/facilities/trash/Trash.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

using namespace glyphora;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

using ResolveError = BookmarkResolver::ResolveError;
using BookmarkError = FileBookmark::BookmarkError;

BookmarkResolver resolverThat(std::function<BookmarkResolver::Resolution()> answer,
                              std::vector<std::uint32_t>* options = nullptr)
{
    BookmarkResolver resolver;
    resolver.customResolver = [answer = std::move(answer), options](const BookmarkResolver::Data&,
                                                                    std::uint32_t given) {
        if (options)
            options->push_back(given);
        return answer();
    };
    return resolver;
}

} // namespace

TEST(BookmarkResolver, OptionsFollowTheScopeAndSilenceAndNeverStartAccess)
{
    struct Case {
        bool securityScoped;
        bool silent;
        std::uint32_t options;
    };
    const Case cases[] = {{false, false, 0x8000}, {false, true, 0x8300}, {true, false, 0x8400}, {true, true, 0x8700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.securityScoped) + "/" + std::to_string(c.silent));
        EXPECT_EQ(BookmarkResolver::options(c.securityScoped, c.silent), c.options);

        std::vector<std::uint32_t> given;
        auto resolver = resolverThat([] { return BookmarkResolver::Resolution{"/a.otf", false}; }, &given);
        resolver.resolve({1, 2, 3}, c.securityScoped, c.silent);
        EXPECT_THAT(given, ElementsAre(c.options));
    }
}

TEST(BookmarkResolver, ACustomResolversAnswersAndFailuresGoThroughTheSameTable)
{
    using Result = BookmarkResolver::ResolveResult;
    struct Case {
        const char* label;
        std::function<BookmarkResolver::Resolution()> answer;
        Result expected;
    };
    const Case cases[] = {
        {"current", [] { return BookmarkResolver::Resolution{"/f/a.otf", false}; },
         BookmarkResolver::Resolved{"/f/a.otf"}},
        {"stale", [] { return BookmarkResolver::Resolution{"/f/b.otf", true}; }, BookmarkResolver::Stale{"/f/b.otf"}},
        {"no such file", []() -> BookmarkResolver::Resolution { raise(BookmarkError::fileDoesntExist, "gone"); },
         BookmarkResolver::Missing{ResolveError::fileDoesntExist, "gone"}},
        {"not readable", []() -> BookmarkResolver::Resolution { raise(BookmarkError::couldNotOpenFile, "closed"); },
         BookmarkResolver::Missing{ResolveError::couldNotOpenFile, "closed"}},
        {"corrupt", []() -> BookmarkResolver::Resolution { raise(BookmarkError::incorrectFormat, "bad"); },
         BookmarkResolver::Missing{ResolveError::incorrectFormat, "bad"}},
        {"platform's other failure", []() -> BookmarkResolver::Resolution { raise(BookmarkError::unknown, "odd"); },
         BookmarkResolver::Missing{ResolveError::unknown, "odd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(resolverThat(c.answer).resolve({0}, false, true), c.expected);
    }

    // System errors by their number; anything else is unknown with its text.
    struct Thrown {
        std::function<void()> fail;
        ResolveError error;
    };
    const Thrown thrown[] = {
        {[] { throw std::system_error(ENOENT, std::generic_category()); }, ResolveError::fileDoesntExist},
        {[] { throw std::system_error(ENOTDIR, std::generic_category()); }, ResolveError::fileDoesntExist},
        {[] { throw std::system_error(EACCES, std::generic_category()); }, ResolveError::couldNotOpenFile},
        {[] { throw std::system_error(EIO, std::generic_category()); }, ResolveError::unknown},
        {[] { throw std::runtime_error("resolver broke"); }, ResolveError::unknown},
        {[] { throw 7; }, ResolveError::unknown},
    };
    for (const auto& t : thrown) {
        auto result = resolverThat([&]() -> BookmarkResolver::Resolution {
                          t.fail();
                          return {};
                      }).resolve({0}, true, false);
        auto* missing = std::get_if<BookmarkResolver::Missing>(&result);
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->error, t.error);
        EXPECT_FALSE(missing->detail.empty());
    }
}

TEST(BookmarkResolver, ThePlatformResolutionFindsMovedItemsAndRefusesOthers)
{
    fs::path dir = canonicalTempDir("resolver");
    writeFile(dir / "Fonts/Sans.otf", "OTTO sans");
    writeFile(dir / "Fonts/Serif.otf", "OTTO serif");
    writeFile(dir / "Fonts/Mono.otf", "OTTO mono");
    auto sans = FileBookmark::create(dir / "Fonts/Sans.otf");
    auto serif = FileBookmark::create(dir / "Fonts/Serif.otf");
    auto mono = FileBookmark::create(dir / "Fonts/Mono.otf");
    fs::rename(dir / "Fonts/Serif.otf", dir / "Fonts/Serif Book.otf");
    fs::remove(dir / "Fonts/Mono.otf");
    auto truncated = sans;
    truncated.resize(truncated.size() / 2);

    BookmarkResolver resolver;
    using R = BookmarkResolver::ResolveResult;
    EXPECT_EQ(resolver.resolve(sans, false, true), R(BookmarkResolver::Resolved{dir / "Fonts/Sans.otf"}));
    EXPECT_EQ(resolver.resolve(serif, false, true), R(BookmarkResolver::Stale{dir / "Fonts/Serif Book.otf"}));
    auto missing = [&](const BookmarkResolver::Data& data) {
        auto result = resolver.resolve(data, true, true);
        auto* found = std::get_if<BookmarkResolver::Missing>(&result);
        return found ? std::optional<ResolveError>(found->error) : std::nullopt;
    };
    EXPECT_EQ(missing(mono), ResolveError::fileDoesntExist);
    EXPECT_EQ(missing(truncated), ResolveError::incorrectFormat);
    EXPECT_EQ(missing({'n', 'o', 't', ' ', 'a', ' ', 'b', 'o', 'o', 'k', 'm', 'a', 'r', 'k'}),
              ResolveError::incorrectFormat);
    EXPECT_EQ(missing({}), ResolveError::incorrectFormat);
}

TEST(BookmarkResolver, SearchRootsAreTheLinkedFoldersThatHoldThePathExactlyThenTheTrash)
{
    fs::path dir = canonicalTempDir("roots");
    fs::create_directories(dir / "Fonts/a");
    BookmarkResolver resolver;
    resolver.linkedFolders = {dir / "Fonts", dir / "Fonts2", dir / "fonts", dir / "Fonts/a", dir / "Fonts/a/x.otf"};

    const fs::path homeFiles = Trash().homeTrash() / "files";
    auto linkedRoots = [&](const fs::path& recorded) {
        auto roots = resolver.searchRoots(recorded);
        EXPECT_FALSE(roots.empty());
        EXPECT_EQ(roots.back(), homeFiles) << "the home trash comes last on the sandbox's volume";
        roots.pop_back();
        return roots;
    };
    // Case counts, and "Fonts" does not hold "Fonts2"; a folder does not hold itself.
    EXPECT_THAT(linkedRoots(dir / "Fonts/a/x.otf"), ElementsAre(dir / "Fonts", dir / "Fonts/a"));
    EXPECT_THAT(linkedRoots(dir / "Fonts2/x.otf"), ElementsAre(dir / "Fonts2"));
    EXPECT_THAT(linkedRoots(dir / "FONTS/x.otf"), ElementsAre());
    EXPECT_THAT(linkedRoots(dir / "Fonts"), ElementsAre());
    // The recorded folder may be gone: the trash is still found from what is left.
    EXPECT_THAT(linkedRoots(dir / "Fonts/gone/deeper/x.otf"), ElementsAre(dir / "Fonts"));
}

TEST(BookmarkResolver, AFileMovedDeepInsideItsLinkedFolderIsFoundThroughIt)
{
    fs::path dir = canonicalTempDir("deep");
    writeFile(dir / "Fonts/Old/Script.otf", "OTTO script");
    auto data = FileBookmark::create(dir / "Fonts/Old/Script.otf");
    fs::create_directories(dir / "Fonts/New/Families/Script");
    fs::rename(dir / "Fonts/Old/Script.otf", dir / "Fonts/New/Families/Script/Script.otf");

    BookmarkResolver unlinked;
    EXPECT_TRUE(std::holds_alternative<BookmarkResolver::Missing>(unlinked.resolve(data, false, true)));

    BookmarkResolver linked;
    linked.linkedFolders = {dir / "Fonts"};
    EXPECT_EQ(linked.resolve(data, false, true),
              BookmarkResolver::ResolveResult(BookmarkResolver::Stale{dir / "Fonts/New/Families/Script/Script.otf"}));
}
