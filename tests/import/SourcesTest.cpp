#include "ImportFixtures.h"
#include "LogFileCapture.h"
#include "ReportCapture.h"
#include "activation/Registering.h"
#include "foundation/FileSystemHelpers.h"
#include "import/DirSource.h"
#include "import/FontBookSource.h"
#include "import/ImportedSource.h"
#include "import/SyncSource.h"
#include "import/URLSource.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/ManagedTag.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// The registrar's font list, as fontconfig would give it.
class ListingRegistrar final : public Registering {
public:
    std::vector<fs::path> urls;
    bool fails = false;
    std::vector<fs::path> getAvailableURLs(bool includeDisabled) override
    {
        EXPECT_TRUE(includeDisabled);
        if (fails)
            throw std::runtime_error("no list");
        return urls;
    }
    // The rest is not used by the import.
    std::vector<fs::path> getRegisteredURLs() override { return {}; }
    std::vector<fs::path> getDisabledURLs() override { return {}; }
    void enable(const std::vector<fs::path>&) override {}
    void disable(const std::vector<fs::path>&) override {}
    std::vector<Descriptor> descriptors(const std::vector<fs::path>&) override { return {}; }
    void registerURLs(const std::vector<fs::path>&, RegistrationScope, Callback) override {}
    void unregisterURLs(const std::vector<fs::path>&, Callback) override {}
    std::vector<std::string> getActiveNames() override { return {}; }
    std::map<SystemScope, std::vector<fs::path>> groupByScope(const std::vector<fs::path>&) override { return {}; }
    SystemScope scopeOf(const fs::path&) override { return {}; }
    std::vector<fs::path> filesForPostScriptName(const std::string&) override { return {}; }
    bool isProtected(const fs::path&) override { return false; }
    bool isInFontFolder(const fs::path&) override { return false; }
    void extendSandbox(const std::vector<fs::path>&) override {}
};

std::vector<PreCandidate> loaded(Source& source)
{
    std::vector<PreCandidate> result;
    source.load([&](std::vector<PreCandidate> candidates) { result = std::move(candidates); });
    return result;
}

Strings fileNames(const std::vector<PreCandidate>& candidates)
{
    Strings names;
    for (const auto& candidate : candidates)
        names.push_back(candidate.url.filename().string());
    std::ranges::sort(names);
    return names;
}

BookmarkManager manager() { return BookmarkManager::make(std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>())); }

} // namespace

TEST(SourcesTest, chosenFilesComeAsGivenWithoutTags)
{
    URLSource source({"/a/x.otf", "/a/folder", "/a/x.otf"});
    EXPECT_EQ(source.importType(), Importer::ImportType::unknown);
    auto candidates = loaded(source);
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[1], (PreCandidate{"/a/folder", {}, false}));
}

TEST(SourcesTest, theSystemsFontsAreTaggedAndFollowThePreference)
{
    auto registrar = std::make_shared<ListingRegistrar>();
    registrar->urls = {"/usr/share/fonts/a.ttc", "/usr/share/fonts/a.ttc", "/usr/share/fonts/b.otf"};
    bool on = true;
    FontBookSource source(Importer::ImportType::implicit, registrar, [&] { return on; });
    auto candidates = loaded(source);
    ASSERT_EQ(candidates.size(), 3u); // a collection once per face
    for (const auto& candidate : candidates) {
        EXPECT_EQ(candidate.tags, Strings{"//font-book"});
        EXPECT_FALSE(candidate.isUpdated);
    }
    on = false;
    EXPECT_TRUE(loaded(source).empty());
    on = true;
    registrar->fails = true;
    EXPECT_TRUE(loaded(source).empty());
}

TEST(SourcesTest, aFolderSourceScansItsFoldersWithTheirOptions)
{
    TestLibrary library;
    auto deep = scratchFolder("deep"), flat = scratchFolder("flat");
    writeFile(deep / "a.otf", "a");
    writeFile(deep / "sub" / "b.otf", "b");
    writeFile(flat / "c.otf", "c");
    writeFile(flat / "sub" / "d.otf", "d");
    auto first = library.link(deep);
    auto second = library.link(flat, DirectoryOptions::skipHidden);

    DirSource source({first, second}, manager(), false);
    EXPECT_EQ(source.importType(), Importer::ImportType::implicit);
    auto candidates = loaded(source);
    EXPECT_EQ(fileNames(candidates), (Strings{"a.otf", "b.otf", "c.otf"}));
    for (const auto& candidate : candidates)
        EXPECT_TRUE(candidate.tags.empty() && !candidate.isUpdated);

    DirSource none({}, manager(), false);
    EXPECT_TRUE(loaded(none).empty());
}

TEST(SourcesTest, missingFoldersFailOrAreSkipped)
{
    TestLibrary library;
    auto kept = scratchFolder("kept"), gone = scratchFolder("gone");
    writeFile(kept / "a.otf", "a");
    auto first = library.link(kept);
    auto second = library.link(gone);
    fs::remove_all(gone);

    bool ran = false;
    DirSource strict({first, second}, manager(), false);
    try {
        strict.load([&](std::vector<PreCandidate>) { ran = true; });
        ADD_FAILURE() << "a missing folder must fail the load";
    } catch (const Error<BookmarkManagerError::BookmarkError>& error) {
        // The error the refresh alert answers with its offer to relink.
        EXPECT_EQ(error.code, BookmarkManagerError::BookmarkError::missing);
        EXPECT_EQ(error.message(), gone.string());
    }
    EXPECT_FALSE(ran);

    DirSource lenient({first, second}, manager(), true);
    EXPECT_EQ(fileNames(loaded(lenient)), Strings{"a.otf"});
}

TEST(SourcesTest, aMovedFolderIsScannedAtItsNewPlaceAndItsPathStored)
{
    TestLibrary library;
    auto parent = scratchFolder("moves");
    writeFile(parent / "Fonts" / "a.otf", "a");
    auto dir = library.link(parent / "Fonts");
    fs::rename(parent / "Fonts", parent / "Fonts Moved");

    auto source = DirSource::make(dir);
    auto candidates = loaded(*source);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates.front().url, parent / "Fonts Moved" / "a.otf");
    EXPECT_TRUE(library.bookmark(parent / "Fonts Moved"));
}

TEST(SourcesTest, aFailedWriteOfTheRenewedFoldersIsReportedWithTheChangesAndTheLoadGoesOn)
{
    // The library's bookmark store, except that it refuses every write.
    struct RefusingRepo final : BookmarkRepo {
        RefusingRepo() : BookmarkRepo(std::make_shared<BookmarkRelationManager>()) {}
        void save(const std::vector<BookmarkUpdate>&, const std::vector<ManagedBookmark>&, bool,
                  const Completion& completion) override
        {
            completion(std::make_exception_ptr(std::runtime_error("disk full")));
        }
    };
    TestLibrary library;
    auto parent = scratchFolder("refused");
    writeFile(parent / "Fonts" / "a.otf", "a");
    auto dir = library.link(parent / "Fonts");
    fs::rename(parent / "Fonts", parent / "Fonts Moved");

    ReportCapture log;
    DirSource source({dir}, BookmarkManager::make(std::make_shared<RefusingRepo>()), false);
    EXPECT_EQ(fileNames(loaded(source)), Strings{"a.otf"});
    EXPECT_FALSE(library.bookmark(parent / "Fonts Moved")); // the stale path stays

    const auto recorded = log.recordedErrors();
    ASSERT_EQ(recorded.size(), 1u);
    const auto& info = recorded[0].extras["info"];
    ASSERT_EQ(info.size(), 4u);
    EXPECT_EQ(info[0], "Storing bookmark updates failed");
    EXPECT_EQ(info[1], "disk full");
    EXPECT_THAT(info[2].get<std::string>(), ::testing::HasSubstr(abbreviatingHome((parent / "Fonts Moved").string())));
    EXPECT_EQ(info[3], "0"); // nothing was to be deleted
    EXPECT_EQ(log.linesStartingWith("Storing bookmark updates failed").size(), 1u);
}

TEST(SourcesTest, theWholeLibraryMergesFoldersAndSystemFonts)
{
    TestLibrary library;
    auto folder = scratchFolder("linked");
    writeFile(folder / "mine.otf", "a");
    writeFile(folder / "shared.otf", "b");
    library.link(folder);
    auto gone = scratchFolder("vanished");
    library.link(gone);
    fs::remove_all(gone);

    auto registrar = std::make_shared<ListingRegistrar>();
    registrar->urls = {folder / "shared.otf", "/usr/share/fonts/sys.ttf"};
    ImportedSource source(manager(), std::make_shared<FontBookSource>(Importer::ImportType::implicit, registrar,
                                                                      [] { return true; }));
    auto candidates = loaded(source);
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], (PreCandidate{folder / "mine.otf", {}, false}));
    EXPECT_EQ(candidates[1], (PreCandidate{folder / "shared.otf", {"//font-book"}, false}));
    EXPECT_EQ(candidates[2], (PreCandidate{"/usr/share/fonts/sys.ttf", {"//font-book"}, false}));
}

TEST(SourcesTest, aSyncMarksTheFilesOfFamiliesFetchedAnew)
{
    RemoteSync sync{"/remote/Google", {{"Alpha", true, "alpha", {"style/serif"}},
                                        {"Beta", false, "beta", {"style/sans"}},
                                        {"Gamma", true, "gamma", {}}}};
    auto inner = std::make_shared<URLSource>(std::vector<fs::path>{"/remote/Google/alpha/A.ttf",
                                                                   "/remote/Google/beta/B.ttf",
                                                                   "/remote/Google/gamma/G.ttf",
                                                                   "/remote/Google/alphabet/X.ttf",
                                                                   "/elsewhere/alpha/A.ttf"},
                                             Importer::ImportType::implicit);
    SyncSource source(inner, sync);
    EXPECT_EQ(source.importType(), Importer::ImportType::implicit);
    auto candidates = loaded(source);
    ASSERT_EQ(candidates.size(), 5u);
    EXPECT_EQ(candidates[0], (PreCandidate{"/remote/Google/alpha/A.ttf", {"style/serif"}, true}));
    EXPECT_EQ(candidates[1], (PreCandidate{"/remote/Google/beta/B.ttf", {}, false}));
    EXPECT_EQ(candidates[2], (PreCandidate{"/remote/Google/gamma/G.ttf", {}, true}));
    EXPECT_EQ(candidates[3], (PreCandidate{"/remote/Google/alphabet/X.ttf", {}, false}));
    EXPECT_EQ(candidates[4], (PreCandidate{"/elsewhere/alpha/A.ttf", {}, false}));
    EXPECT_EQ(sync.failedFamilies(), Strings{"Beta"});
}

TEST(SourcesTest, aFolderBookmarkWithoutItsFolderRecordFailsTheLoad)
{
    TestLibrary library;
    LogCapture log;
    auto folder = scratchFolder("orphan");
    writeFile(folder / "a.otf", "a");
    BookmarkRepo repo(std::make_shared<BookmarkRelationManager>());
    auto bookmark = repo.makeBookmark(folder, FileBookmark::create(folder, creationOptions(BookmarkScope::secureWritable)),
                                      StorableBookmarkType::importedDirectory, BookmarkScope::secureWritable);
    repo.save({bookmark}, [](const Result<Void>&) {});
    // Beside it, a damaged library's other leftovers (made after the save,
    // which would tidy them away): a folder record whose bookmark is gone,
    // and a path tag of the program that no folder links.
    {
        auto db = library.db();
        db->write([&] {
            ManagedTag kept("//srv/kept", false, {}), lost("//srv/lost", false, {}), own("/user's own", true, {});
            db->add(kept);
            db->add(lost);
            db->add(own);
            ManagedDirectory withoutBookmark({}, Link<ManagedTag>(kept.key), DirectoryOptions::defaultOptions);
            db->add(withoutBookmark);
        });
    }
    DirSource source({}, manager(), false);
    bool ran = false;
    try {
        source.load(repo.bookmarks(StorableBookmarkType::importedDirectory),
                    [&](std::vector<PreCandidate>) { ran = true; });
        ADD_FAILURE() << "a folder bookmark without a folder record must fail";
    } catch (const Error<DirSource::DirError>& error) {
        EXPECT_EQ(error.code, DirSource::DirError::couldNotFindResolvedDir);
        EXPECT_EQ(error.message(), folder.string());
    }
    EXPECT_FALSE(ran);
    const auto warned = log.linesStartingWith("Could not find dir");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_THAT(warned[0], ::testing::HasSubstr("inv dirs, [(Nil, //srv/kept)], inv tags, [//srv/lost]"));
}
