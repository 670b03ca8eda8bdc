#include "locations/FontLoadError.h"

#include "platform/facilities/trash/Trash.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::StoreFixture;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Reason = Bookmarker::MissingReason;
using Type = StorableBookmarkType;

ManagedFont font(const std::string& id)
{
    ManagedFont stored;
    stored.id = id;
    return stored;
}

const std::string generic = "Please make sure the font file is still available at its original location.";

class FontLoadErrorTest : public ::testing::Test {
protected:
    AccessFixture access;
    StoreFixture store;
    std::map<std::string, ManagedFont> fonts;
    fs::path dir = canonicalTempDir("load-errors");

    FontLoadError diagnose(const std::string& id, BookmarkCreator creator = {})
    {
        auto found = fonts.find(id);
        const ManagedFont font = found == fonts.end() ? store.addFont(id, {}) : found->second;
        return FontLoadError::diagnose(font, *store.repo, *access.bookmarker({}, std::move(creator)));
    }
    void storeFont(const std::string& id, const fs::path& file, Type type = Type::implicitlyImportedFile)
    {
        writeFile(file, "OTTO " + id);
        fonts[id] = store.addFont(id, store.add(bookmarkRecord(file, type, true, id)).key);
    }
};

} // namespace

TEST_F(FontLoadErrorTest, NoFontOrNoBookmarkIsAbsent)
{
    auto absent = FontLoadError::diagnose(std::nullopt, *store.repo, *access.bookmarker());
    EXPECT_EQ(absent, FontLoadError{FontLoadError::Absent{}});
    EXPECT_EQ(absent.message(), generic);
    EXPECT_THAT(absent.detailLines(), IsEmpty());
    EXPECT_EQ(diagnose("without bookmark"), FontLoadError{FontLoadError::Absent{}});
    // A record deleted meanwhile, and a store that cannot be read.
    storeFont("orphaned", dir / "Orphaned.otf");
    store.db->write([&] { store.db->remove<ManagedBookmark>(*fonts["orphaned"].bookmark); });
    EXPECT_EQ(diagnose("orphaned"), FontLoadError{FontLoadError::Absent{}});
    DatabaseConfiguration unreadable;
    unreadable.file = dir / "no such folder" / "library.sqlite";
    BookmarkRepo broken(std::make_shared<BookmarkRelationManager>(), unreadable);
    EXPECT_EQ(FontLoadError::diagnose(font("f"), broken, *access.bookmarker()), FontLoadError{FontLoadError::Absent{}});
    ManagedFont linked = font("linked");
    linked.bookmark = 1;
    EXPECT_EQ(FontLoadError::diagnose(linked, broken, *access.bookmarker()), FontLoadError{FontLoadError::Absent{}});
}

TEST_F(FontLoadErrorTest, EachCauseHasItsMessageAndDetailLine)
{
    storeFont("trashed", dir / "Trashed.otf");
    storeFont("deleted", dir / "Deleted.otf");
    storeFont("unrenewable", dir / "Unrenewable.otf");
    storeFont("locked", dir / "Locked.otf", Type::explicitlyImportedFile);
    storeFont("present", dir / "Present.otf", Type::explicitlyImportedFile);
    Trash().moveToTrash(dir / "Trashed.otf");
    fs::remove(dir / "Deleted.otf");
    fs::rename(dir / "Unrenewable.otf", dir / "Unrenewable Moved.otf");
    access.backend->refuse(dir / "Locked.otf");
    BookmarkCreator failing;
    failing.customCreator = [](const fs::path&, BookmarkScope) -> BookmarkCreator::Data {
        throw std::runtime_error("cannot make bookmarks");
    };

    const std::string trashedPath = (dir / "Trashed.otf").string();
    auto trashed = diagnose("trashed");
    EXPECT_EQ(trashed, (FontLoadError{FontLoadError::Missing{Reason{Reason::FileTrashed{}}, trashedPath}}));
    EXPECT_THAT(trashed.detailLines(), ElementsAre("\U0001F5D1\uFE0F " + trashedPath));
    EXPECT_EQ(trashed.message(), generic);

    EXPECT_THAT(diagnose("deleted").detailLines(), ElementsAre("\u2753 " + (dir / "Deleted.otf").string()));

    // Where the stale bookmark pointed, not the stored path.
    auto unrenewable = diagnose("unrenewable", failing);
    ASSERT_TRUE(std::holds_alternative<FontLoadError::Missing>(unrenewable.value));
    EXPECT_THAT(unrenewable.detailLines(), ElementsAre("\U0001F6AB " + (dir / "Unrenewable Moved.otf").string()));

    auto locked = diagnose("locked");
    EXPECT_EQ(locked, (FontLoadError{FontLoadError::Inaccessible{(dir / "Locked.otf").string()}}));
    EXPECT_THAT(locked.detailLines(), ElementsAre("\U0001F6AB " + (dir / "Locked.otf").string()));
    EXPECT_EQ(locked.message(), generic);

    // There and open, so the file itself does not load; the access is closed again.
    auto present = diagnose("present");
    EXPECT_EQ(present, (FontLoadError{FontLoadError::Invalid{(dir / "Present.otf").string()}}));
    EXPECT_THAT(present.detailLines(), ElementsAre("\u26A0\uFE0F " + (dir / "Present.otf").string()));
    EXPECT_EQ(present.message(), "Please verify if the font file is still valid.");
    EXPECT_EQ(access.accessor->accessedCount(), 0u);

    FontLoadError cloud{FontLoadError::Ubiquitous{"/f.otf"}};
    EXPECT_THAT(cloud.detailLines(), ElementsAre("\u2601\uFE0F /f.otf"));
    EXPECT_THAT(cloud.message(), ::testing::StartsWith("The font file appears to be stored in the cloud."));
    EXPECT_THAT((FontLoadError{FontLoadError::Missing{Reason{Reason::CouldNotAccess{}}, "/g.otf"}}).detailLines(),
                ElementsAre("\U0001F6AB /g.otf"));
}

TEST_F(FontLoadErrorTest, ARenewedBookmarkFoundOnTheWayIsNotStored)
{
    storeFont("moved", dir / "Moved.otf");
    const auto before = store.record("moved");
    fs::rename(dir / "Moved.otf", dir / "Moved Again.otf");
    EXPECT_EQ(diagnose("moved"), (FontLoadError{FontLoadError::Invalid{(dir / "Moved.otf").string()}}));
    EXPECT_EQ(store.record("moved")->data, before->data);
    EXPECT_EQ(store.record("moved")->path, (dir / "Moved.otf").string());
}

TEST(FileMaterialization, LocalFilesMayAlwaysBeUsed)
{
    fs::path dir = canonicalTempDir("materialization");
    writeFile(dir / "Local.otf", "OTTO");
    for (bool allowed : {false, true}) {
        FileMaterialization policy{allowed};
        EXPECT_TRUE(policy.mayRead(dir / "Local.otf"));
        // When it cannot be told, the file may be used.
        EXPECT_TRUE(policy.mayRead(dir / "Missing.otf"));
    }
}

TEST(FileMaterialization, APlaceholderIsReadOnlyWhenDownloadingIsAllowed)
{
    int probed = 0;
    const auto probe = [&](const fs::path& path) {
        ++probed;
        if (path == "/cloud/unknown.otf")
            throw std::system_error(std::make_error_code(std::errc::io_error));
        return path == "/cloud/placeholder.otf";
    };
    const FileMaterialization strict{false, probe};
    EXPECT_FALSE(strict.mayRead("/cloud/placeholder.otf"));
    EXPECT_TRUE(strict.mayRead("/cloud/local.otf"));
    EXPECT_TRUE(strict.mayRead("/cloud/unknown.otf"));
    EXPECT_EQ(probed, 3);
    // Allowed: the file is not even examined.
    const FileMaterialization allowing{true, probe};
    EXPECT_TRUE(allowing.mayRead("/cloud/placeholder.otf"));
    EXPECT_EQ(probed, 3);
}
