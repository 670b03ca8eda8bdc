// Automatic activation's requests, in one run over the same library:
//  - a name request over the font request socket in a library of 10,000
//    faces (the goal: under 20 ms), from the client's line to its answer:
//    the peer check, the parse, the case-insensitive query of the PostScript
//    and display names and the paths of the fonts' files;
//  - the reference: the plain indexed lookup of the same PostScript name in
//    the same library (the goal: the request at most twice this);
//  - a trivial helper started, answered and its answer read (the goal:
//    under 10 ms), against starting /bin/true the same way.

#include "integration/StoreFontFinder.h"
#include "integration/SystemAutoActivator.h"
#include "platform/facilities/scripting/ScriptRunner.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"

#include "BenchScratch.h"
#include "FontRequestClient.h"
#include "ImportRuns.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

// A name in the middle of the library, asked as a program would: padded and in another letter case.
const std::string requestedName = "Family1250-Style2";

// Holds the library open on a thread of its own for as long as it lives, as
// the running program's main thread does while requests come in. Without it
// every connection that a request or a lookup opens would be the file's only
// one: each would start the file's page check and stop it again, and fold the
// log into the file when it closes, which the program never does while it runs.
// Neither the listener nor the reference lookup shares this instance: each
// opens its own connection, as the listener thread does for every request.
class LibraryKeeper {
public:
    explicit LibraryKeeper(const DatabaseConfiguration& configuration)
    {
        std::promise<void> opened;
        auto ready = opened.get_future();
        thread_ = std::jthread([configuration, &opened](std::stop_token stop) {
            auto db = Database::open(configuration);
            opened.set_value();
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            wake.wait(lock, stop, [] { return false; });
        });
        ready.get();
    }

private:
    std::jthread thread_;
};

struct RequestWorld {
    DatabaseConfiguration configuration;
    std::unique_ptr<LibraryKeeper> keeper;
    std::shared_ptr<FontRequestService> service;
    std::shared_ptr<SystemAutoActivator> activator;

    RequestWorld()
    {
        bench::sandbox();
        configuration.file = bench::scratchFolder() / "requests.sqlite";
        if (!fs::exists(configuration.file))
            bench::makeLibrary(configuration.file, 1);
        keeper = std::make_unique<LibraryKeeper>(configuration);
        FontRequestServer::Options options;
        options.socketPath = bench::scratchFolder() / "runtime" / "glyphora" / "requests.sock";
        options.credentials = [](int) { return PeerCredentials{::getppid(), ::geteuid()}; };
        service = std::make_shared<FontRequestService>(nullptr, options);
        const auto config = configuration;
        activator = std::make_shared<SystemAutoActivator>(
            service, storeFontFinder(configuration), [config](const std::vector<ManagedFont>& fonts) {
                std::vector<std::string> paths;
                auto db = Database::open(config);
                for (const auto& font : fonts)
                    if (auto url = font.fileURL(*db))
                        paths.push_back(url->string());
                return paths;
            },
            storeHold(configuration));
        if (!service->open())
            throw std::runtime_error("no socket");
        activator->start(RunningApp{}, nullptr);
    }
    static RequestWorld& shared()
    {
        static RequestWorld world;
        return world;
    }
};

void BM_NameRequestOverTheSocket(benchmark::State& state)
{
    auto& world = RequestWorld::shared();
    const std::string line = "{\"op\":\"request\",\"name\":\" " + std::string("family1250-style2") + "\\n\"}\n";
    std::string answer;
    for (auto _ : state) {
        answer = glyphora::testing::askFontRequests(world.service->server().socketPath(), line);
        benchmark::DoNotOptimize(answer);
    }
    if (answer.find("family1250.ttc") == std::string::npos)
        state.SkipWithError(("unexpected answer: " + answer).c_str());
}
BENCHMARK(BM_NameRequestOverTheSocket)->Unit(benchmark::kMillisecond);

void BM_IndexedNameLookup(benchmark::State& state)
{
    auto& world = RequestWorld::shared();
    std::size_t found = 0;
    for (auto _ : state) {
        FontRepo repo(Database::open(world.configuration));
        auto fonts = repo.fontsNamed({requestedName})->objects();
        found = fonts.size();
        benchmark::DoNotOptimize(fonts);
    }
    if (found != 1)
        state.SkipWithError("the name was not found");
}
BENCHMARK(BM_IndexedNameLookup)->Unit(benchmark::kMillisecond);

fs::path writeTrivialHelper()
{
    const auto path = bench::scratchFolder() / "trivial-helper";
    std::ofstream(path) << "#!/bin/sh\necho '[\"Family1250-Style2\"]'\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

void BM_TrivialHelperRun(benchmark::State& state)
{
    bench::sandbox();
    const auto helper = writeTrivialHelper();
    const ScriptRunner runner;
    for (auto _ : state) {
        auto outcome = runner.run(helper, "detect", {"inkscape"});
        if (!isSuccess(outcome))
            state.SkipWithError("the helper failed");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_TrivialHelperRun)->Unit(benchmark::kMillisecond);

void BM_BinTrueRun(benchmark::State& state)
{
    const ScriptRunner runner;
    for (auto _ : state) {
        auto outcome = runner.run("/bin/true", std::nullopt, {});
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_BinTrueRun)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
