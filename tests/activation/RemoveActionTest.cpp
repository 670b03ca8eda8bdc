#include "ActivationTestSupport.h"
#include "LogFileCapture.h"

#include "activation/ActionQueue.h"
#include "activation/RemoveAction.h"
#include "locations/WritableLocationsMigrator.h"

namespace glyphora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using RemoveError = BookmarkRemoving::RemoveError;
using Reason = RemoveError::Reason;

// Moves nothing itself: fails the files it is told to, with the reason given,
// and records what it was asked to do.
class ScriptedRemover final : public BookmarkRemoving {
public:
    void remove(const std::vector<std::string>& ids, const Completion& completion) override
    {
        std::lock_guard lock(mutex);
        removedRecords.insert(removedRecords.end(), ids.begin(), ids.end());
        completion(success());
    }
    RemoveResult trash(const std::vector<ManagedBookmark>& bookmarks, FileRelationManager&,
                       ProgressUpdatable* progression) override
    {
        std::lock_guard lock(mutex);
        RemoveResult result;
        for (const ManagedBookmark& bookmark : bookmarks) {
            trashAsked.push_back(bookmark.path);
            if (auto reason = failures.find(bookmark.path); reason != failures.end())
                result.failed.push_back({bookmark.id, bookmark.path, reason->second, {}});
            else
                result.removed.push_back(bookmark.path);
            if (progression)
                progression->increment();
        }
        return result;
    }
    RemoveResult deletePermanently(const std::vector<ManagedBookmark>& bookmarks, FileRelationManager&,
                                   ProgressUpdatable*) override
    {
        std::lock_guard lock(mutex);
        RemoveResult result;
        for (const ManagedBookmark& bookmark : bookmarks) {
            deleted.push_back(bookmark.path);
            result.removed.push_back(bookmark.path);
        }
        return result;
    }

    std::mutex mutex;
    std::map<std::string, Reason> failures;
    std::vector<std::string> trashAsked;
    std::vector<std::string> deleted;
    std::vector<std::string> removedRecords;
};

class RemoveActionTest : public ActivationTest {
protected:
    std::shared_ptr<RemoveAction> action()
    {
        return std::make_shared<RemoveAction>(activator, alerter, remover,
                                              [this](const fs::path& file) { return registrar->isProtected(file); },
                                              configuration);
    }

    // Bookmarks stored without files behind them.
    std::vector<ManagedBookmark> bookmarks(std::size_t count)
    {
        std::vector<ManagedBookmark> list;
        db->write([&] {
            for (std::size_t i = 0; i < count; ++i) {
                ManagedBookmark bookmark;
                bookmark.id = "b" + std::to_string(++counter);
                bookmark.path = (sandboxRoot() / "library" / (bookmark.id + ".otf")).string();
                db->add(bookmark);
                list.push_back(bookmark);
            }
        });
        return list;
    }

    // Runs a trash request to its completion (or to its silent end).
    std::optional<RemoveAction::TrashOutcome> runTrash(const std::vector<ManagedBookmark>& list,
                                                       bool expectCompletion = true)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto outcome = std::make_shared<std::optional<RemoveAction::TrashOutcome>>();
        action()->trash(list, [done, outcome](const RemoveAction::TrashOutcome& result) {
            *outcome = result;
            *done = true;
        });
        if (expectCompletion) {
            EXPECT_TRUE(pumpUntil(*done));
        } else {
            actionQueue().sync([] {});
            drainMainQueue();
        }
        drainMainQueue();
        return *outcome;
    }

    std::shared_ptr<ScriptedRemover> remover = std::make_shared<ScriptedRemover>();
};

TEST_F(RemoveActionTest, NothingToTrashCompletesAtOnce)
{
    bool called = false;
    action()->trash({}, [&](const RemoveAction::TrashOutcome&) { called = true; });
    EXPECT_TRUE(called);
    EXPECT_THAT(alerter->shown(), IsEmpty());
}

TEST_F(RemoveActionTest, TrashingDeactivatesTheFontsAndMovesTheConfirmedFiles)
{
    fs::path file = copyFont("GlyphoraTestCFF-Regular.otf");
    auto fonts = store(file);
    ASSERT_TRUE(runActivation(ActivationAction::Suppression::none, fonts, activationtags::active));
    ASSERT_TRUE(fcOffers(file));
    auto list = bookmarks(1);
    list.insert(list.begin(), *db->object<ManagedBookmark>(fonts[0].bookmark));

    auto outcome = runTrash(list);
    ASSERT_TRUE(outcome);
    const auto& result = std::get<RemoveAction::RemoveResult>(*outcome);
    EXPECT_THAT(result.removed, SizeIs(2));
    EXPECT_FALSE(fcOffers(file)); // deactivated before the move
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(alerter->shown()[0].messageText, "Are you sure you want to move the following 2 files to Trash?");
    EXPECT_THAT(alerter->shown()[0].buttons, ElementsAre("Move to Trash", "Cancel"));
    EXPECT_THAT(alerter->progressTitles(), IsEmpty());
}

// A suitcase whose outline file leaves with it.
class OneCompanion final : public FileRelationManager {
public:
    std::vector<std::string> paths(const std::vector<ManagedBookmark>& bookmarks, const std::string& prefix) override
    {
        std::vector<std::string> lines;
        for (const ManagedBookmark& bookmark : bookmarks) {
            lines.push_back(bookmark.path);
            lines.push_back(prefix + bookmark.path + ".lwfn");
        }
        return lines;
    }
};

TEST_F(RemoveActionTest, CompanionFilesAreListedUnderTheirFontFileAndCounted)
{
    auto list = bookmarks(1);
    auto remove = std::make_shared<RemoveAction>(
        activator, alerter, remover, [](const fs::path&) { return false; }, configuration,
        [] { return std::make_shared<OneCompanion>(); });
    alerter->answer(AlertResponse::secondButton);
    remove->trash(list, nullptr);
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(alerter->shown()[0].messageText, "Are you sure you want to move the following 2 files to Trash?");
    EXPECT_THAT(*alerter->shown()[0].listAccessory, ElementsAre(list[0].path, "\u21B3 " + list[0].path + ".lwfn"));
}

TEST_F(RemoveActionTest, CancellingTheConfirmationChangesNothingAndSaysSo)
{
    alerter->answer(AlertResponse::secondButton);
    auto outcome = runTrash(bookmarks(2));
    ASSERT_TRUE(outcome) << "the caller never hears that nothing was moved";
    const auto* failure = std::get_if<RemoveAction::TrashFailure>(&*outcome);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, RemoveAction::TrashFailure::Kind::canceled);
    EXPECT_THAT(remover->trashAsked, IsEmpty());
    EXPECT_THAT(alerter->shown(), SizeIs(1)) << "a cancel is no failure to show";
}

TEST_F(RemoveActionTest, OnlyFilesWithoutATrashAreOfferedForDeletionAndOnlyThoseAreDeleted)
{
    auto list = bookmarks(3);
    remover->failures[list[0].path] = Reason::noTrash;
    remover->failures[list[1].path] = Reason::missing;
    alerter->answer(AlertResponse::firstButton); // "Move to Trash"
    alerter->answer(AlertResponse::firstButton); // "Permanently Delete"
    alerter->answer(AlertResponse::firstButton); // "Remove"

    auto outcome = runTrash(list);
    ASSERT_TRUE(outcome);
    auto shown = alerter->shown();
    ASSERT_THAT(shown, SizeIs(3));
    EXPECT_THAT(shown[1].buttons, ElementsAre("Permanently Delete", "Keep"));
    EXPECT_THAT(*shown[1].listAccessory, ElementsAre("\U0001F6AB " + list[0].path));
    EXPECT_THAT(shown[2].buttons, ElementsAre("Remove", "Keep"));
    EXPECT_THAT(*shown[2].listAccessory, ElementsAre("\u2753 " + list[1].path));
    EXPECT_THAT(remover->deleted, ElementsAre(list[0].path));
    EXPECT_THAT(remover->removedRecords, ElementsAre(list[1].id));
}

TEST_F(RemoveActionTest, RemoveAfterAFailedMoveRemovesLibraryRecordsOnly)
{
    auto list = bookmarks(2);
    remover->failures[list[0].path] = Reason::notWritable;
    remover->failures[list[1].path] = Reason::missing;
    alerter->answer(AlertResponse::firstButton); // "Move to Trash"
    alerter->answer(AlertResponse::firstButton); // "Remove"

    auto outcome = runTrash(list);
    ASSERT_TRUE(outcome);
    auto shown = alerter->shown();
    ASSERT_THAT(shown, SizeIs(2));
    EXPECT_EQ(shown[1].informativeText,
              "Do you want to remove these fonts from your library? Font files may remain on your computer.");
    EXPECT_THAT(*shown[1].listAccessory,
                ElementsAre("\u26D4\uFE0F " + list[0].path, "\u2753 " + list[1].path)); // byte order
    EXPECT_THAT(remover->deleted, IsEmpty()); // never a file deleted for good
    EXPECT_THAT(remover->removedRecords, ElementsAre(list[0].id, list[1].id));
}

TEST_F(RemoveActionTest, KeepHandsTheFirstResultOn)
{
    auto list = bookmarks(1);
    remover->failures[list[0].path] = Reason::noTrash;
    alerter->answer(AlertResponse::firstButton);  // "Move to Trash"
    alerter->answer(AlertResponse::secondButton); // "Keep"
    auto outcome = runTrash(list);
    ASSERT_TRUE(outcome);
    EXPECT_THAT(std::get<RemoveAction::RemoveResult>(*outcome).failed, SizeIs(1));
    EXPECT_THAT(remover->deleted, IsEmpty());
    EXPECT_THAT(remover->removedRecords, IsEmpty());
}

TEST_F(RemoveActionTest, ProgressIsShownFromTwentyOneUnits)
{
    runTrash(bookmarks(19));
    EXPECT_THAT(alerter->progressTitles(), IsEmpty());
    runTrash(bookmarks(20));
    EXPECT_THAT(alerter->progressTitles(), ElementsAre("Moving fonts to Trash"));

    auto forget = [&](std::size_t count) {
        std::vector<std::string> ids;
        for (const auto& bookmark : bookmarks(count))
            ids.push_back(bookmark.id);
        std::atomic<bool> done{false};
        action()->remove(ids, [&](const Result<Void>&) { done = true; });
        EXPECT_TRUE(pumpUntil(done));
    };
    forget(20);
    EXPECT_THAT(alerter->progressTitles(), SizeIs(1));
    forget(21);
    EXPECT_THAT(alerter->progressTitles(), ElementsAre("Moving fonts to Trash", "Removing fonts"));
}

// The sheet watches the progression it is handed and closes when that
// progression reports it has finished: each removal must hand over one it can
// watch, count the files on it and finish it when the removal ends.
TEST_F(RemoveActionTest, TheShownProgressIsWatchableAndEndsWithTheRemoval)
{
    struct Case {
        const char* name;
        std::size_t count;
        std::function<void(RemoveAction&, const std::vector<ManagedBookmark>&, std::atomic<bool>&)> start;
    };
    const Case cases[] = {
        {"trash", 24,
         [](RemoveAction& action, const std::vector<ManagedBookmark>& list, std::atomic<bool>& done) {
             action.trash(list, [&done](const RemoveAction::TrashOutcome&) { done = true; });
         }},
        {"forget", 30,
         [](RemoveAction& action, const std::vector<ManagedBookmark>& list, std::atomic<bool>& done) {
             std::vector<std::string> ids;
             for (const auto& bookmark : list)
                 ids.push_back(bookmark.id);
             action.remove(ids, [&done](const Result<Void>&) { done = true; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = alerter->progressions().size();
        std::atomic<bool> done{false};
        auto removal = action();
        c.start(*removal, bookmarks(c.count), done);

        auto handed = alerter->progressions();
        ASSERT_EQ(handed.size(), before + 1);
        auto observable = std::dynamic_pointer_cast<ProgressObservable>(handed.back());
        ASSERT_TRUE(observable);
        std::vector<ProgressState> heard;
        auto token = observable->observe([&](float) { heard.push_back(observable->state()); });

        ASSERT_TRUE(pumpUntil(done));
        drainMainQueue();
        EXPECT_EQ(observable->state(), ProgressState::finished);
        EXPECT_FLOAT_EQ(observable->fraction(), 1.0f);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), ProgressState::finished);
        token->cancel();
    }
    // The trash counted its files on the progression as it went, before the end.
    auto trashed = std::dynamic_pointer_cast<Progression>(alerter->progressions()[0]);
    ASSERT_TRUE(trashed);
    EXPECT_EQ(trashed->total(), 25);
}

class ProtectedRemoveTest : public RemoveActionTest {
protected:
    void SetUp() override
    {
        RemoveActionTest::SetUp();
        systemFont = installProtectedSystemFont("GlyphoraTestCFF-Regular.otf");
    }
    fs::path systemFont;
};

TEST_F(RemoveActionTest, FilesInFoldersTheUserMayNotChangeAreNotMoved)
{
    testing::LogCapture log;
    auto list = bookmarks(2);
    auto removal = action();
    std::vector<fs::path> checked;
    removal->setWriteAccessCheck([&](const std::vector<fs::path>& files) {
        checked = files;
        return std::make_exception_ptr(WritableLocationsMigrator::NotWritable({files[1].string()}));
    });
    std::atomic<bool> done{false};
    std::optional<RemoveAction::TrashOutcome> outcome;
    removal->trash(list, [&](const RemoveAction::TrashOutcome& result) {
        outcome = result;
        done = true;
    });
    EXPECT_TRUE(pumpUntil(done));
    EXPECT_THAT(checked, ElementsAre(fs::path(list[0].path), fs::path(list[1].path)));
    ASSERT_TRUE(outcome.has_value());
    const auto* failure = std::get_if<RemoveAction::TrashFailure>(&*outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->kind, RemoveAction::TrashFailure::Kind::accessFailed);
    EXPECT_THAT(remover->trashAsked, IsEmpty());
    // Said before anything is asked: no confirmation of a move that cannot be made.
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(alerter->shown()[0].messageText, "Could not remove fonts");
    EXPECT_THAT(alerter->shown()[0].listAccessory, ::testing::Optional(ElementsAre(list[1].path)));
    // A failure, logged (and so reported) as an error.
    std::vector<std::string> logged;
    for (const std::string& line : log.lines())
        if (line.find("Could not migrate to writable bookmarks") != std::string::npos)
            logged.push_back(line);
    ASSERT_THAT(logged, SizeIs(1));
    EXPECT_THAT(logged[0], ::testing::HasSubstr(" error   ["));
}

// The confirmation's Return keeps the files; the move is marked as the
// destructive answer, and so are the later offers to delete or forget.
TEST_F(RemoveActionTest, EveryQuestionOfATrashKeepsTheFilesOnReturn)
{
    auto list = bookmarks(2);
    remover->failures[list[0].path] = Reason::noTrash;
    remover->failures[list[1].path] = Reason::notWritable;
    // Move to Trash, then Keep the file without a Trash and Keep the other in the library.
    alerter->answer(AlertResponse::firstButton);
    alerter->answer(AlertResponse::secondButton);
    alerter->answer(AlertResponse::secondButton);
    runTrash(list);
    ASSERT_THAT(alerter->shown(), SizeIs(3));
    for (const Alert& asked : alerter->shown()) {
        SCOPED_TRACE(asked.messageText + " / " + asked.informativeText);
        ASSERT_EQ(asked.buttons.size(), 2u);
        EXPECT_EQ(asked.destructiveButton, std::optional<std::size_t>(0));
        EXPECT_EQ(asked.defaultButton, std::optional<std::size_t>(1));
    }
}

TEST(RemoveActionRefusal, SaysWhyNoneOfTheFilesCanBeMoved)
{
    const auto system = [](const fs::path& file) { return file.string().starts_with("/usr/share/fonts/"); };
    const auto writable = [](const fs::path& folder) { return folder != "/readonly"; };
    using Refusal = RemoveAction::Refusal;
    const struct {
        std::vector<fs::path> files;
        std::optional<Refusal> refusal;
    } cases[] = {
        {{}, std::nullopt},
        {{"/home/u/a.otf"}, std::nullopt},
        {{"/usr/share/fonts/a.otf"}, Refusal::systemFonts},
        {{"/readonly/a.otf"}, Refusal::notWritable},
        {{"/usr/share/fonts/a.otf", "/readonly/b.otf"}, Refusal::both},
        // One file that can go is enough to offer the move.
        {{"/usr/share/fonts/a.otf", "/home/u/b.otf"}, std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(::testing::PrintToString(each.files));
        EXPECT_EQ(RemoveAction::refusal(each.files, system, writable), each.refusal);
    }
}

TEST_F(ProtectedRemoveTest, ProtectedFilesAreNeverTrashed)
{
    auto fonts = store(systemFont);
    auto systemBookmark = *db->object<ManagedBookmark>(fonts[0].bookmark);
    EXPECT_FALSE(runTrash({systemBookmark}, /*expectCompletion=*/false));
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(alerter->shown()[0].messageText,
              "The following file is a protected system font and cannot be moved to Trash");
    EXPECT_THAT(remover->trashAsked, IsEmpty());

    auto list = bookmarks(1);
    list.push_back(systemBookmark);
    runTrash(list);
    EXPECT_EQ(alerter->shown()[1].informativeText,
              "Some protected system fonts cannot be moved to Trash and have been excluded from the list.");
    EXPECT_THAT(remover->trashAsked, ElementsAre(list[0].path));
}

// When the system's font folders cannot be read, no file can be told from a
// protected system font: nothing is offered for the Trash, the user hears
// that the fonts could not be removed, and the failure is logged as an error.
TEST_F(RemoveActionTest, FontFoldersThatCannotBeReadMoveNothing)
{
    testing::LogCapture log;
    auto list = bookmarks(2);
    auto removal = std::make_shared<RemoveAction>(
        activator, alerter, remover,
        [](const fs::path&) -> bool { raise(Registrar::ListingError::listingFailed, "unreadable font folders"); },
        configuration);
    std::atomic<bool> done{false};
    std::optional<RemoveAction::TrashOutcome> outcome;
    removal->trash(list, [&](const RemoveAction::TrashOutcome& result) {
        outcome = result;
        done = true;
    });
    EXPECT_TRUE(pumpUntil(done));
    ASSERT_TRUE(outcome.has_value());
    const auto* failure = std::get_if<RemoveAction::TrashFailure>(&*outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->kind, RemoveAction::TrashFailure::Kind::trashFailed);
    EXPECT_THAT(remover->trashAsked, IsEmpty());
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(alerter->shown()[0].messageText, "Could not remove fonts");
    std::vector<std::string> logged;
    for (const std::string& line : log.lines())
        if (line.find("Could not tell protected system fonts") != std::string::npos)
            logged.push_back(line);
    ASSERT_THAT(logged, SizeIs(1));
    EXPECT_THAT(logged[0], ::testing::HasSubstr(" error   ["));
}

} // namespace
} // namespace glyphora::testing
