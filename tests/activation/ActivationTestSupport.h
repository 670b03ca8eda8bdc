#pragma once
// A library store beside a clean font registry: fonts stored from real files
// (their faces as fontconfig reads them, bookmarks with real data), the two
// activation tags, and an Activator over the real registrar.

#include "FontRegistryTestSupport.h"
#include "ScratchPreferences.h"
#include "ScratchStore.h"
#include "ScriptedAlerts.h"

#include "activation/ActivationAction.h"
#include "activation/ActivationTags.h"
#include "activation/ActivationRecorder.h"
#include "activation/Activator.h"
#include "activation/Registrar.h"
#include "activation/StoredBookmarkAccessor.h"
#include "foundation/Alerting.h"
#include "foundation/Preferences.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "base/dispatch/MainQueue.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedTag.h"
#include "storage/live/ModelResolver.h"
#include "storage/StorableBookmarkType.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace glyphora::testing {

template <typename T>
T waitFor(std::future<T>& future)
{
    if (future.wait_for(std::chrono::seconds(120)) != std::future_status::ready)
        throw std::runtime_error("the callback never came");
    return future.get();
}

// Pumps the main queue until the flag is set (or two minutes have passed).
inline bool pumpUntil(const std::atomic<bool>& flag)
{
    return drainMainQueue([&] { return flag.load(); }, std::chrono::milliseconds(120000));
}

class ActivationTest : public RegistryTest {
protected:
    // Copies the fixture into a read-only folder that fontconfig is told is a
    // system font folder, so that the registry sees it as protected.
    fs::path installProtectedSystemFont(const std::string& fixture)
    {
        fs::path folder = sandboxRoot() / "system-fonts" / "truetype";
        fs::path font = copyFont(fixture, {}, folder);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        writeFile(locations.configFile.parent_path() / "50-test-system.conf",
                  "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (sandboxRoot() / "system-fonts").string() +
                      "</dir></fontconfig>\n");
        registry->refresh();
        return font;
    }

    void SetUp() override
    {
        RegistryTest::SetUp();
        // Every test starts from the preferences' defaults.
        resetSharedPreferences();
        Preferences::resetSharedForTesting();
        configuration = scratchConfiguration();
        db = Database::open(configuration);
        db->write([&] {
            activeTag = ManagedTag(activationtags::active, false, {});
            db->add(activeTag);
            tempTag = ManagedTag(activationtags::tempActive, false, {});
            db->add(tempTag);
        });
        registrar = std::make_shared<Registrar>(Registrar::SandboxProtection{}, registry);
        storage = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), configuration);
        accessor = std::make_shared<StoredBookmarkAccessor>(std::make_shared<Bookmarker>(), storage);
        activator = std::make_shared<Activator>(accessor, registrar, configuration);
        tagger = std::make_shared<ActivationRecorder>(configuration,
                                               [this](const fs::path& file) { return registrar->isProtected(file); });
    }

    // Runs the activate command to its end (onDone) and says whether it ended.
    bool runActivation(ActivationAction::Suppression suppress, const std::vector<ManagedFont>& fonts,
                       const std::string& tagName, std::shared_ptr<Activating> service = nullptr)
    {
        auto action = std::make_shared<ActivationAction>(tagger, service ? service : activator, alerter, suppress,
                                                         configuration);
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto runs = std::make_shared<std::atomic<int>>(0);
        action->onDone = [done, runs] {
            ++*runs;
            *done = true;
        };
        action->activate(FontsResolvable(ModelResolver(configuration).resolvable(fonts)), tagName);
        bool ended = pumpUntil(*done);
        drainMainQueue();
        return ended && *runs == 1;
    }

    void TearDown() override
    {
        drainMainQueue();
        RegistryTest::TearDown();
    }

    // Stores the faces of the file (as fontconfig reads them) with one bookmark.
    std::vector<ManagedFont> store(const fs::path& file)
    {
        ManagedBookmark bookmark;
        bookmark.id = "bookmark-" + std::to_string(++counter);
        bookmark.path = ManagedBookmark::pathOf(file);
        bookmark.setStorableType(StorableBookmarkType::explicitlyImportedFile);
        bookmark.isWritable = true;
        bookmark.data = FileBookmark::create(file, creationOptions(bookmark.scope()));
        std::vector<ManagedFont> fonts;
        db->write([&] {
            db->add(bookmark);
            for (const auto& face : registry->faces(file)) {
                ManagedFont font;
                font.id = "font-" + std::to_string(++counter);
                font.name = face.postScriptName;
                font.bookmark = bookmark.key;
                db->add(font);
                fonts.push_back(font);
            }
        });
        return fonts;
    }

    ActivationResult activate(const std::vector<ManagedFont>& fonts, bool temporarily = false,
                              ConflictResolutionOption option = ConflictResolutionOption::stop)
    {
        std::promise<ActivationResult> promise;
        auto future = promise.get_future();
        activator->activate(fonts, temporarily, option, [&](ActivationResult result) { promise.set_value(result); });
        return waitFor(future);
    }

    DeactivationResult deactivate(const std::vector<ManagedFont>& fonts)
    {
        std::promise<DeactivationResult> promise;
        auto future = promise.get_future();
        activator->deactivate(fonts, [&](DeactivationResult result) { promise.set_value(result); });
        return waitFor(future);
    }

    // The activation tags a stored font carries: "A" and "T".
    std::string marks(const ManagedFont& font)
    {
        db->refresh();
        std::string found;
        for (ObjectKey tag : db->listKeys(ManagedFont::tags, font.key))
            found += tag == activeTag.key ? "A" : tag == tempTag.key ? "T" : "?";
        return found;
    }

    ManagedFont reread(const ManagedFont& font) { return *db->object<ManagedFont>(font.key); }

    DatabaseConfiguration configuration;
    std::shared_ptr<Database> db;
    ManagedTag activeTag;
    ManagedTag tempTag;
    std::shared_ptr<Registrar> registrar;
    std::shared_ptr<BookmarkRepo> storage;
    std::shared_ptr<StoredBookmarkAccessor> accessor;
    std::shared_ptr<Activator> activator;
    std::shared_ptr<ActivationRecorder> tagger;
    std::shared_ptr<ScriptedAlerts> alerter = std::make_shared<ScriptedAlerts>();
    int counter = 0;
};

} // namespace glyphora::testing
