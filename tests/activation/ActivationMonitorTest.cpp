#include "ActivationTestSupport.h"

#include "LocationsTestSupport.h"
#include "activation/ActionQueue.h"
#include "activation/ActivationMonitor.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/Error.h"
#include "platform/facilities/fontreg/FontRegistryWatcher.h"
#include "base/notify/NotificationCenter.h"

#include <functional>
#include <thread>
#include <utility>

namespace glyphora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using Meta = ActivationRepo::ActivationMeta;
using Determination = Meta::Determination;

// The registrar, with listings that can be made to fail.
class FailingProvider final : public ActivationsProvider {
public:
    explicit FailingProvider(std::shared_ptr<Registrar> registrar) : registrar_(std::move(registrar)) {}

    std::vector<fs::path> getRegisteredURLs() override { return check(), registrar_->getRegisteredURLs(); }
    std::vector<fs::path> getDisabledURLs() override { return check(), registrar_->getDisabledURLs(); }
    std::vector<fs::path> getAvailableURLs(bool includeDisabled) override
    {
        check();
        auto urls = registrar_->getAvailableURLs(includeDisabled);
        if (afterListing)
            afterListing();
        return urls;
    }
    std::vector<std::string> getActiveNames() override { return check(), registrar_->getActiveNames(); }
    bool isInFontFolder(const fs::path& url) override { return registrar_->isInFontFolder(url); }
    bool isProtected(const fs::path& url) override { return registrar_->isProtected(url); }

    std::atomic<bool> failing{false};
    // Runs after each listing of the available files, on the listing thread.
    std::function<void()> afterListing;

private:
    void check()
    {
        if (failing)
            raise(Registrar::ListingError::listingFailed, "fontconfig gave no answer");
    }
    std::shared_ptr<Registrar> registrar_;
};

class ActivationMonitorTest : public ActivationTest {
protected:
    void SetUp() override
    {
        ActivationTest::SetUp();
        provider = std::make_shared<FailingProvider>(registrar);
        monitor = std::make_shared<ActivationMonitor>(provider, tagger, configuration, &center);
    }
    void TearDown() override
    {
        monitor->stopListening();
        actionQueue().sync([] {});
        ActivationTest::TearDown();
    }

    void notify(std::vector<std::string> added, std::vector<std::string> removed)
    {
        monitor->handleChange({FontRegistryWatcher::registeredFontsChangedNotification,
                               nullptr,
                               {{FontRegistryWatcher::addedFilesKey, std::move(added)},
                                {FontRegistryWatcher::removedFilesKey, std::move(removed)}}});
    }

    // Records the fonts as active, the way the program does after activating.
    void recordActive(const std::vector<ManagedFont>& fonts, bool temporary = false)
    {
        tagger->recordActivation(fonts, Meta(temporary), {});
    }

    bool waitForMarks(const ManagedFont& font, const std::string& expected)
    {
        for (int i = 0; i < 400; ++i) {
            if (marks(font) == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    NotificationCenter center;
    std::shared_ptr<FailingProvider> provider;
    std::shared_ptr<ActivationMonitor> monitor;
};

TEST_F(ActivationMonitorTest, ALinkMadeByHandIntoThePersistentFolderIsRecorded)
{
    fs::path file = copyFont("GlyphoraTestCFF-Regular.otf");
    auto fonts = store(file);
    auto unknown = copyFont("GlyphoraTest-Regular.ttf"); // not in the library

    FontRegistryWatcher::Options options;
    options.quietPeriod = std::chrono::milliseconds(100);
    options.center = &center;
    FontRegistryWatcher watcher(registry, {}, options);
    watcher.start();
    monitor->listen();
    EXPECT_TRUE(monitor->isListening());

    fs::create_directories(locations.persistentFolder);
    fs::create_symlink(file, locations.persistentFolder / "by-hand.otf");
    fs::create_symlink(unknown, locations.persistentFolder / "unknown.ttf");
    ASSERT_TRUE(waitForMarks(fonts[0], "A"));
    auto date = reread(fonts[0]).activated;
    ASSERT_TRUE(date);
    EXPECT_EQ(Meta::determination(*date), Determination::exact);

    fs::remove(locations.persistentFolder / "by-hand.otf");
    EXPECT_TRUE(waitForMarks(fonts[0], ""));
    watcher.stop();
}

TEST_F(ActivationMonitorTest, NotifiedFilesAreRecordedAndCleared)
{
    auto first = store(copyFont("GlyphoraTestCFF-Regular.otf"));
    auto second = store(copyFont("GlyphoraTest.ttc"));
    auto temporary = store(copyFont("GlyphoraTestWide-Regular.ttf"));
    recordActive(temporary, /*temporary=*/true);
    Date earlier = *reread(temporary[0]).activated;

    // A path that is no path is skipped; the rest is handled.
    notify({"not a path", db->object<ManagedBookmark>(first[0].bookmark)->path,
            db->object<ManagedBookmark>(second[0].bookmark)->path},
           {db->object<ManagedBookmark>(temporary[0].bookmark)->path});
    EXPECT_EQ(marks(first[0]), "A");
    for (const ManagedFont& face : second)
        EXPECT_EQ(marks(face), "A"); // every face of a collection file
    EXPECT_EQ(marks(temporary[0]), "");
    EXPECT_EQ(reread(temporary[0]).activated, earlier); // the date names the last activation

    // A font already recorded keeps its date and its temporary tag.
    recordActive(temporary, true);
    Date recorded = *reread(temporary[0]).activated;
    notify({db->object<ManagedBookmark>(temporary[0].bookmark)->path}, {});
    EXPECT_EQ(marks(temporary[0]), "AT");
    EXPECT_EQ(*reread(temporary[0]).activated, recorded);
}

// The watcher reports a deactivation some time after it happened; a font
// action may have turned the file on again before the report is handled (a
// quit cleared a temporary activation, then the font was activated again).
TEST_F(ActivationMonitorTest, ARemovalReportedAfterTheFileWasTurnedOnAgainLeavesItsRecord)
{
    auto fonts = store(copyFont("GlyphoraTestCFF-Regular.otf"));
    const std::string path = db->object<ManagedBookmark>(fonts[0].bookmark)->path;
    ASSERT_THAT(activate(fonts, /*temporarily=*/true).success, SizeIs(1));
    recordActive(fonts, /*temporary=*/true);
    ASSERT_EQ(marks(fonts[0]), "AT");

    notify({}, {path});
    EXPECT_EQ(marks(fonts[0]), "AT");

    // Once the file is off, the same report clears the record.
    ASSERT_THAT(deactivate(fonts).success, SizeIs(1));
    notify({}, {path});
    EXPECT_EQ(marks(fonts[0]), "");

    // Without a listing the report is taken as it is.
    recordActive(fonts, true);
    provider->failing = true;
    notify({}, {path});
    EXPECT_EQ(marks(fonts[0]), "");
}

TEST_F(ActivationMonitorTest, ANotificationWithoutChangesWritesNothing)
{
    auto fonts = store(copyFont("GlyphoraTestCFF-Regular.otf"));
    recordActive(fonts);
    LogCapture log;
    monitor->handleChange({FontRegistryWatcher::registeredFontsChangedNotification, nullptr, {}});
    EXPECT_THAT(log.linesStartingWith("No activation changes found in notification"), SizeIs(1));
    notify({}, {});
    EXPECT_EQ(marks(fonts[0]), "A");
}

TEST_F(ActivationMonitorTest, AnAddedFileThatIsDisabledIsNotRecordedWhenAFontFolderIsInvolved)
{
    fs::path inFolder = copyFont("GlyphoraTestWide-Regular.ttf", {}, userFonts());
    registry->refresh();
    auto fonts = store(inFolder);
    registry->setEnabled({inFolder}, false);
    auto outside = store(copyFont("GlyphoraTestCFF-Regular.otf"));
    std::string outsidePath = db->object<ManagedBookmark>(outside[0].bookmark)->path;

    notify({inFolder.string(), outsidePath}, {});
    EXPECT_EQ(marks(fonts[0]), "");
    EXPECT_EQ(marks(outside[0]), "A");

    // When the disabled listing cannot be had, nothing is taken for disabled.
    provider->failing = true;
    EXPECT_THAT(monitor->filterAdded({inFolder, fs::path(outsidePath)}), SizeIs(2));
}

TEST_F(ActivationMonitorTest, WhenTheWriteFailsTheLineNamesAtMostTenPathsOfEachList)
{
    db->write([&] { db->remove<ManagedTag>(tempTag.key); }); // the record cannot be written without it
    std::vector<std::string> many;
    for (int i = 0; i < 15; ++i)
        many.push_back("/nowhere/font" + std::to_string(i) + ".otf");
    LogCapture log;
    notify(many, many);
    auto lines = log.linesStartingWith("Could not update notified activations");
    ASSERT_THAT(lines, SizeIs(1));
    std::size_t paths = 0;
    for (std::size_t at = lines[0].find("/nowhere/"); at != std::string::npos; at = lines[0].find("/nowhere/", at + 1))
        ++paths;
    EXPECT_EQ(paths, 20u);
}

// --- The restore at launch

class RestoreTest : public ActivationMonitorTest {
protected:
    void SetUp() override
    {
        ActivationMonitorTest::SetUp();
        // Recorded as active, but its activation was lost while the program was away.
        lostFile = copyFont("GlyphoraTestCFF-Regular.otf");
        lost = store(lostFile);
        recordActive(lost);
        // Active for the session before the program quit: forgotten, never offered.
        sessionOnly = store(copyFont("GlyphoraTestWide-Regular.ttf"));
        recordActive(sessionOnly, true);
        // Activated by someone else while the program was away.
        foundFile = copyFont("GlyphoraTest-Regular.ttf");
        found = store(foundFile);
        registry->registerFonts({foundFile}, FontRegistry::Scope::persistent);
    }

    // Runs the restore as the storage manager does after its first sync;
    // waits for its end when it ends with an activation or a question.
    bool restore(bool waitForEnd = true)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        bool ran = monitor->restoreAfterSync(alerter, activator, [done] { *done = true; });
        if (waitForEnd) {
            EXPECT_TRUE(pumpUntil(*done));
        }
        drainMainQueue();
        return ran;
    }

    void setRestorePreference(std::int64_t value)
    {
        Preferences::shared().set(value, Preferences::restoreActivations());
    }

    fs::path lostFile;
    std::vector<ManagedFont> lost;
    std::vector<ManagedFont> sessionOnly;
    fs::path foundFile;
    std::vector<ManagedFont> found;
};

TEST_F(RestoreTest, TheRecordIsBroughtUpToDateWhateverThePreference)
{
    setRestorePreference(2);
    EXPECT_TRUE(restore(false));
    EXPECT_EQ(marks(lost[0]), "");
    EXPECT_EQ(marks(sessionOnly[0]), "");
    EXPECT_EQ(marks(found[0]), "A");
    EXPECT_EQ(Meta::determination(*reread(found[0]).activated), Determination::approximate);
    EXPECT_THAT(alerter->shown(), IsEmpty());
    EXPECT_FALSE(fcOffers(lostFile));
    // Once per launch.
    EXPECT_FALSE(restore(false));
}

TEST_F(RestoreTest, AskingListsTheLostFontsAndActivatesThemAgain)
{
    alerter->answer(AlertResponse::firstButton);
    restore();
    auto shown = alerter->shown();
    ASSERT_THAT(shown, SizeIs(1));
    EXPECT_EQ(shown[0].messageText, "Restore activated fonts");
    EXPECT_EQ(shown[0].style, Alert::Style::informational);
    EXPECT_THAT(shown[0].buttons, ElementsAre("Activate", "Keep Deactivated"));
    EXPECT_THAT(*shown[0].listAccessory, ElementsAre("\u26AA\uFE0E GlyphoraTestCFF-Regular"));
    EXPECT_TRUE(fcOffers(lostFile));
    EXPECT_EQ(marks(lost[0]), "A");
    EXPECT_EQ(Meta::determination(*reread(lost[0]).activated), Determination::exact);
    EXPECT_EQ(marks(sessionOnly[0]), "");
}

TEST_F(RestoreTest, KeepingThemDeactivatedWithTheBoxTickedStopsOffering)
{
    alerter->answer(AlertResponse::secondButton, /*suppressionChecked=*/true);
    restore();
    EXPECT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_FALSE(fcOffers(lostFile));
    EXPECT_EQ(marks(lost[0]), "");
    EXPECT_EQ(Preferences::shared().integer(Preferences::restoreActivations()), 2);
}

TEST_F(RestoreTest, ReactivatingRestoresWithoutAsking)
{
    setRestorePreference(1);
    restore();
    EXPECT_THAT(alerter->shown(), IsEmpty());
    EXPECT_TRUE(fcOffers(lostFile));
    EXPECT_EQ(marks(lost[0]), "A");
}

TEST_F(RestoreTest, AnUnknownPreferenceValueAsks)
{
    setRestorePreference(7);
    alerter->answer(AlertResponse::secondButton);
    restore();
    EXPECT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(Preferences::shared().integer(Preferences::restoreActivations()), 7);
}

// A font action that runs between the restore's listing of what the system
// offers and its reading of the record changes both: its font must not be
// taken for one that lost (or found) its activation, nor its fresh record
// undone while the font stays as the action left it.
TEST_F(RestoreTest, AFontActionDuringTheLaunchSyncKeepsItsRecord)
{
    setRestorePreference(2);
    const fs::path file = copyFont("GlyphoraTestWide-Regular.ttf", "Late-Regular.ttf");
    const auto fonts = store(file);
    const struct {
        const char* name;
        bool activates;
    } cases[] = {{"an activation", true}, {"a deactivation", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.activates) {
            registry->registerFonts({file}, FontRegistry::Scope::session);
            recordActive(fonts, true);
        }
        auto acted = std::make_shared<std::atomic<bool>>(false);
        provider->afterListing = [&, acted, first = true]() mutable {
            if (!std::exchange(first, false))
                return;
            actionQueue().sync([&] {
                if (c.activates) {
                    registry->registerFonts({file}, FontRegistry::Scope::session);
                    recordActive(fonts, true);
                } else {
                    registry->unregisterFonts({file}, FontRegistry::Scope::session);
                    tagger->recordActivation({}, Meta(true), fonts);
                }
                *acted = true;
            });
        };
        monitor->syncAndRestoreActivations(alerter, activator, [] {});
        drainMainQueue();
        EXPECT_TRUE(*acted);
        EXPECT_EQ(marks(fonts[0]), c.activates ? "AT" : "");
        EXPECT_EQ(fcOffers(file), c.activates);
        EXPECT_THAT(alerter->shown(), IsEmpty());
    }
}

TEST_F(RestoreTest, AFailedListingLeavesTheRecordAsItWas)
{
    provider->failing = true;
    LogCapture log;
    monitor->syncAndRestoreActivations(alerter, activator, [] {});
    drainMainQueue();
    EXPECT_THAT(log.linesStartingWith("Could not sync activations"), SizeIs(1));
    EXPECT_EQ(marks(lost[0]), "A");
    EXPECT_EQ(marks(sessionOnly[0]), "AT");
    EXPECT_EQ(marks(found[0]), "");
    EXPECT_THAT(alerter->shown(), IsEmpty());
}

TEST_F(RestoreTest, AFontWhoseNameIsActiveElsewhereIsNotOffered)
{
    registry->registerFonts({copyFont("GlyphoraTestCFF-Regular.otf")}, FontRegistry::Scope::persistent);
    EXPECT_THAT(monitor->syncActivations(), IsEmpty());
    EXPECT_EQ(marks(lost[0]), "");
}

TEST(RestoreNamesTest, FontsAreListedByTheNameTheirMenusShow)
{
    struct Case {
        std::string postScript, display;
        std::optional<std::string> localized;
        std::string listed;
    };
    const std::vector<Case> cases{
        {"Sample-Bold", "Sample Bold", std::nullopt, "Sample Bold"},
        // No PostScript name: never a bare entry.
        {"", "Nameless Regular", std::nullopt, "Nameless Regular"},
        {"Sample-Bold", "Sample Bold", "Muster Fett", "Muster Fett"},
        {"Only-PostScript", "", std::nullopt, "Only-PostScript"},
    };
    std::vector<ManagedFont> fonts;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        ManagedFont font;
        font.name = c.postScript;
        font.displayName = c.display;
        font.localizedDisplayName = c.localized;
        fonts.push_back(font);
        expected.push_back(c.listed);
    }
    EXPECT_EQ(ActivationMonitor::displayNamesOf(fonts), expected);
}

TEST(RestoreNamesTest, NamesAreInTheFileManagersOrder)
{
    EXPECT_THAT(sortedLikeFileManager({"Font10", "font2", "Alpha"}), ElementsAre("Alpha", "font2", "Font10"));
}

} // namespace
} // namespace glyphora::testing
