#include "ActivationTestSupport.h"

#include "activation/ManagedBookmarkRemover.h"
#include "activation/RemoveAction.h"
#include "locations/BookmarkManager.h"
#include "base/notify/NotificationCenter.h"
#include "storage/repos/BookmarkRelationManager.h"

#include <fstream>
#include <iterator>

namespace glyphora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAreArray;
using Reason = BookmarkRemoving::RemoveError::Reason;

// Every "didRemovedFonts" with whether its bookmark record was still stored
// (read afresh where the notification came) and whether a write was open.
struct RemovalObserver {
    struct Seen {
        std::vector<std::string> ids;
        bool insideWrite = false;
        bool recordStored = false;
    };

    RemovalObserver(DatabaseConfiguration configuration, std::string bookmarkId)
    {
        token = NotificationCenter::defaultCenter().addObserver(
            BookmarkRelationManager::didRemovedFonts, nullptr,
            [this, configuration, bookmarkId](const Notification& notification) {
                auto db = Database::open(configuration);
                Seen one;
                one.ids = std::get<std::vector<std::string>>(
                    notification.userInfo.at(BookmarkRelationManager::idsKey));
                one.insideWrite = db->isInWriteTransaction();
                if (!one.insideWrite)
                    db->refresh();
                one.recordStored = db->objectForPrimaryKey<ManagedBookmark>(bookmarkId).has_value();
                std::lock_guard lock(mutex);
                seen.push_back(std::move(one));
            });
    }
    // The announcements that named fonts.
    std::vector<Seen> removals()
    {
        std::lock_guard lock(mutex);
        std::vector<Seen> named;
        for (const Seen& one : seen)
            if (!one.ids.empty())
                named.push_back(one);
        return named;
    }

    std::mutex mutex;
    std::vector<Seen> seen;
    NotificationCenter::Token token;
};

class TrashExecutionTest : public ActivationTest {
protected:
    void SetUp() override
    {
        ActivationTest::SetUp();
        trashFolder = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash";
        std::error_code ignored;
        fs::remove_all(trashFolder, ignored);
        remover = std::make_shared<ManagedBookmarkRemover>(
            std::make_shared<BookmarkManager>(BookmarkManager::make(storage)));
    }

    std::shared_ptr<RemoveAction> action()
    {
        return std::make_shared<RemoveAction>(activator, alerter, remover,
                                              [this](const fs::path& file) { return registrar->isProtected(file); },
                                              configuration);
    }

    std::optional<RemoveAction::TrashOutcome> runTrash(const std::vector<ManagedBookmark>& list)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto outcome = std::make_shared<std::optional<RemoveAction::TrashOutcome>>();
        action()->trash(list, [done, outcome](const RemoveAction::TrashOutcome& result) {
            *outcome = result;
            *done = true;
        });
        EXPECT_TRUE(pumpUntil(*done));
        drainMainQueue();
        return *outcome;
    }

    std::vector<std::string> idsOf(const std::vector<ManagedFont>& fonts)
    {
        std::vector<std::string> ids;
        for (const ManagedFont& font : fonts)
            ids.push_back(font.id);
        return ids;
    }

    std::optional<ManagedBookmark> record(const std::string& id)
    {
        db->refresh();
        return db->objectForPrimaryKey<ManagedBookmark>(id);
    }

    fs::path trashFolder;
    std::shared_ptr<ManagedBookmarkRemover> remover;
};

TEST_F(TrashExecutionTest, MoveToTrashPutsTheActiveFileInTheTrashAndAnnouncesItsFontsAfterTheRecordsGo)
{
    fs::path file = copyFont("GlyphoraTestCFF-Regular.otf");
    auto fonts = store(file);
    ASSERT_TRUE(runActivation(ActivationAction::Suppression::none, fonts, activationtags::active));
    ASSERT_TRUE(fcOffers(file));
    ManagedBookmark bookmark = *db->object<ManagedBookmark>(fonts[0].bookmark);
    RemovalObserver observer(configuration, bookmark.id);

    alerter->answer(AlertResponse::firstButton); // "Move to Trash"
    auto outcome = runTrash({bookmark});

    ASSERT_TRUE(outcome);
    const auto& result = std::get<RemoveAction::RemoveResult>(*outcome);
    EXPECT_THAT(result.removed, ElementsAre(file));
    EXPECT_THAT(result.failed, IsEmpty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fcOffers(file));
    const fs::path trashed = trashFolder / "files" / file.filename();
    ASSERT_TRUE(fs::exists(trashed));
    const fs::path info = trashFolder / "info" / (file.filename().string() + ".trashinfo");
    ASSERT_TRUE(fs::exists(info));
    std::ifstream in(info);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Trash Info]"), std::string::npos);
    EXPECT_NE(text.find("Path="), std::string::npos);

    EXPECT_FALSE(record(bookmark.id));
    db->refresh();
    EXPECT_EQ(db->count<ManagedFont>(), 0);
    auto removals = observer.removals();
    ASSERT_THAT(removals, SizeIs(1));
    EXPECT_THAT(removals[0].ids, UnorderedElementsAreArray(idsOf(fonts)));
    EXPECT_FALSE(removals[0].insideWrite);
    EXPECT_FALSE(removals[0].recordStored);
    EXPECT_THAT(alerter->shown(), SizeIs(1)); // the confirmation only
}

TEST_F(TrashExecutionTest, AFileThatIsGoneIsAMissingFailureAndRemoveTakesOnlyItsRecord)
{
    fs::path gone = copyFont("GlyphoraTestCFF-Regular.otf", "Gone.otf");
    fs::path kept = copyFont("GlyphoraTestCFF-Regular.otf", "Kept.otf");
    auto goneFonts = store(gone);
    auto keptFonts = store(kept);
    ManagedBookmark goneBookmark = *db->object<ManagedBookmark>(goneFonts[0].bookmark);
    ManagedBookmark keptBookmark = *db->object<ManagedBookmark>(keptFonts[0].bookmark);
    fs::remove(gone);

    alerter->answer(AlertResponse::firstButton); // "Move to Trash"
    alerter->answer(AlertResponse::firstButton); // "Remove"
    auto outcome = runTrash({goneBookmark, keptBookmark});

    ASSERT_TRUE(outcome);
    const auto& result = std::get<RemoveAction::RemoveResult>(*outcome);
    EXPECT_THAT(result.removed, ElementsAre(kept));
    auto shown = alerter->shown();
    ASSERT_THAT(shown, SizeIs(2));
    EXPECT_THAT(shown[1].buttons, ElementsAre("Remove", "Keep"));
    EXPECT_THAT(*shown[1].listAccessory, ElementsAre("\u2753 " + goneBookmark.path));
    EXPECT_TRUE(fs::exists(trashFolder / "files" / "Kept.otf"));
    EXPECT_FALSE(record(goneBookmark.id));
    EXPECT_FALSE(record(keptBookmark.id));
}

TEST_F(TrashExecutionTest, AMissingFileKeepsItsRecordInATrashRunAndLosesItWhenForced)
{
    fs::path gone = copyFont("GlyphoraTestCFF-Regular.otf", "Gone.otf");
    auto fonts = store(gone);
    ManagedBookmark bookmark = *db->object<ManagedBookmark>(fonts[0].bookmark);
    fs::remove(gone);
    FileRelationManager relations;

    auto first = remover->trash({bookmark}, relations, nullptr);
    EXPECT_THAT(first.removed, IsEmpty());
    ASSERT_THAT(first.failed, SizeIs(1));
    EXPECT_EQ(first.failed[0].id, bookmark.id);
    EXPECT_EQ(first.failed[0].reason, Reason::missing);
    EXPECT_TRUE(record(bookmark.id));

    auto forced = remover->deletePermanently({bookmark}, relations, nullptr);
    ASSERT_THAT(forced.failed, SizeIs(1));
    EXPECT_EQ(forced.failed[0].reason, Reason::missing);
    EXPECT_FALSE(record(bookmark.id));
}

TEST_F(TrashExecutionTest, WithoutATrashOnlyPermanentlyDeleteRemovesTheFileAndItsRecord)
{
    // A plain file where the Trash should be: the volume has no usable Trash.
    fs::create_directories(trashFolder.parent_path());
    std::ofstream(trashFolder) << "not a trash";
    fs::path file = copyFont("GlyphoraTestCFF-Regular.otf");
    auto fonts = store(file);
    ManagedBookmark bookmark = *db->object<ManagedBookmark>(fonts[0].bookmark);
    RemovalObserver observer(configuration, bookmark.id);

    alerter->answer(AlertResponse::firstButton); // "Move to Trash"
    alerter->answer(AlertResponse::secondButton); // "Keep"
    auto kept = runTrash({bookmark});
    ASSERT_TRUE(kept);
    ASSERT_THAT(std::get<RemoveAction::RemoveResult>(*kept).failed, SizeIs(1));
    EXPECT_EQ(std::get<RemoveAction::RemoveResult>(*kept).failed[0].reason, Reason::noTrash);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(record(bookmark.id));

    alerter->answer(AlertResponse::firstButton); // "Move to Trash"
    alerter->answer(AlertResponse::firstButton); // "Permanently Delete"
    auto deleted = runTrash({bookmark});

    ASSERT_TRUE(deleted);
    const auto& result = std::get<RemoveAction::RemoveResult>(*deleted);
    EXPECT_THAT(result.removed, ElementsAre(file));
    EXPECT_THAT(result.failed, IsEmpty());
    auto shown = alerter->shown();
    ASSERT_THAT(shown, SizeIs(4));
    EXPECT_THAT(shown[3].buttons, ElementsAre("Permanently Delete", "Keep"));
    EXPECT_THAT(*shown[3].listAccessory, ElementsAre("\U0001F6AB " + bookmark.path));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::is_regular_file(trashFolder));
    EXPECT_FALSE(record(bookmark.id));
    auto removals = observer.removals();
    ASSERT_THAT(removals, SizeIs(1));
    EXPECT_THAT(removals[0].ids, UnorderedElementsAreArray(idsOf(fonts)));
    EXPECT_FALSE(removals[0].recordStored);
}

TEST_F(TrashExecutionTest, AForcedRunStillPrefersTheTrashAndCountsEveryFile)
{
    fs::path file = copyFont("GlyphoraTestCFF-Regular.otf");
    auto fonts = store(file);
    ManagedBookmark bookmark = *db->object<ManagedBookmark>(fonts[0].bookmark);
    FileRelationManager relations;
    auto progress = Progression::make(2);

    auto result = remover->deletePermanently({bookmark}, relations, progress.get());
    drainMainQueue();

    EXPECT_THAT(result.removed, ElementsAre(file));
    EXPECT_THAT(result.failed, IsEmpty());
    EXPECT_TRUE(fs::exists(trashFolder / "files" / file.filename()));
    EXPECT_FALSE(record(bookmark.id));
    EXPECT_EQ(progress->done(), 1u);
}

TEST_F(TrashExecutionTest, ForgettingDeletesTheRecordsAndLeavesTheFile)
{
    fs::path file = copyFont("GlyphoraTestCFF-Regular.otf");
    auto fonts = store(file);
    ManagedBookmark bookmark = *db->object<ManagedBookmark>(fonts[0].bookmark);
    bool succeeded = false;

    remover->remove({bookmark.id}, [&](const Result<Void>& outcome) { succeeded = isSuccess(outcome); });

    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(record(bookmark.id));
}

TEST(ManagedBookmarkRemoverTest, EveryReasonOfTheManagerKeepsItsMeaning)
{
    using Failure = BookmarkManager::RemoveError;
    struct Case {
        Failure::Reason given;
        Reason expected;
        std::string message;
    };
    const Case cases[] = {
        {Failure::Unknown{"disk on fire"}, Reason::unknown, "disk on fire"},
        {Failure::Missing{}, Reason::missing, ""},
        {Failure::NotWritable{}, Reason::notWritable, ""},
        {Failure::NoTrash{}, Reason::noTrash, ""},
    };
    for (const Case& one : cases) {
        auto converted = ManagedBookmarkRemover::convert({"id-1", "/fonts/A.otf", one.given});
        EXPECT_EQ(converted.id, "id-1");
        EXPECT_EQ(converted.path, "/fonts/A.otf");
        EXPECT_EQ(converted.reason, one.expected);
        EXPECT_EQ(converted.message, one.message);
    }
}

} // namespace
} // namespace glyphora::testing
