#include "exchange/PreparedAutoBackup.h"

#include "storage/ChangeBus.h"
#include "storage/ChangeSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace glyphora::exchange;
using namespace std::chrono_literals;

namespace {

bool eventually(const std::function<bool()>& condition)
{
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A library whose document names its state, and the backups written of it.
struct BackupRig {
    std::mutex mutex;
    std::string state = "v1";
    std::atomic<bool> pretty{false};
    std::atomic<int> failuresLeft{0};
    std::vector<std::string> made; // each document made, in order
    std::vector<std::string> written;

    std::shared_ptr<PreparedAutoBackup> make(std::chrono::milliseconds settle)
    {
        PreparedAutoBackup::Services services;
        services.document = [this](bool asPretty) {
            if (failuresLeft.fetch_sub(1) > 0)
                throw std::runtime_error("library unavailable");
            std::lock_guard lock(mutex);
            made.push_back(state + (asPretty ? " pretty" : " compact"));
            return made.back();
        };
        services.pretty = [this] { return pretty.load(); };
        services.write = [this](const std::string& document) {
            std::lock_guard lock(mutex);
            written.push_back(document);
        };
        return PreparedAutoBackup::make(std::move(services), settle);
    }
    // The library changes, as a commit announces it.
    void change(const std::string& next)
    {
        {
            std::lock_guard lock(mutex);
            state = next;
        }
        ChangeBus::shared().post(ChangeSet());
    }
    std::size_t madeCount()
    {
        std::lock_guard lock(mutex);
        return made.size();
    }
};

TEST(PreparedAutoBackup, TheQuitWritesTheLibraryAsItIsAndReadsItOnlyWhenNothingIsReady)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds settle;
        std::function<void(BackupRig&, PreparedAutoBackup&)> beforeQuit;
        std::string written;
        std::size_t madeAtQuit; // documents the quit itself made
        int failures = 0;       // documents that cannot be made, from the first on
        bool settled = true;    // the writes before the quit have ended
    };
    const auto waitReady = [](BackupRig&, PreparedAutoBackup& prepared) {
        ASSERT_TRUE(eventually([&] { return prepared.isReady(); }));
    };
    const Case cases[] = {
        {"a ready document is written as it is", 10ms, waitReady, "v1 compact", 0},
        {"a change after the document was made has the quit read the library again", 1500ms,
         [&](BackupRig& rig, PreparedAutoBackup& prepared) {
             waitReady(rig, prepared);
             rig.change("v2");
             EXPECT_FALSE(prepared.isReady());
         },
         "v2 compact", 1},
        {"a change is followed by a new document once the library settles", 10ms,
         [&](BackupRig& rig, PreparedAutoBackup& prepared) {
             waitReady(rig, prepared);
             rig.change("v2");
             ASSERT_TRUE(eventually([&] { return prepared.isReady() && rig.madeCount() == 2; }));
         },
         "v2 compact", 0},
        {"the form asked for changed since the document was made", 10ms,
         [&](BackupRig& rig, PreparedAutoBackup& prepared) {
             waitReady(rig, prepared);
             rig.pretty = true;
             EXPECT_FALSE(prepared.isReady());
         },
         "v1 pretty", 1},
        {"a quit before the first document makes one", std::chrono::hours(1), {}, "v1 compact", 1},
        {"writes still under way at the quit have it read the library again", 10ms, waitReady, "v1 compact", 1, 0,
         false},
        {"a document that could not be made leaves the quit to make one", 10ms,
         [&](BackupRig& rig, PreparedAutoBackup& prepared) {
             ASSERT_TRUE(eventually([&] { return rig.failuresLeft.load() <= 0; }));
             EXPECT_FALSE(prepared.isReady());
         },
         "v1 compact", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupRig rig;
        rig.failuresLeft = c.failures;
        auto prepared = rig.make(c.settle);
        prepared->start();
        if (c.beforeQuit)
            c.beforeQuit(rig, *prepared);
        const std::size_t before = rig.madeCount();
        prepared->writeAtQuit(c.settled);
        EXPECT_EQ(rig.madeCount() - before, c.madeAtQuit);
        ASSERT_EQ(rig.written.size(), 1u);
        EXPECT_EQ(rig.written.front(), c.written);
        // Nothing is made after the quit, whatever changes.
        EXPECT_FALSE(prepared->isReady());
    }
}

} // namespace
