// Inputs built to be slow, each beside the way it was read before, over the
// same input in the same run (Google Benchmark prints the load average):
//  - a document of N empty objects in one list, read by the bounded reader
//    (a scan, then the plain parser) and by the parser with a depth callback,
//    which walks the list at every object end (quadratic: 1.2 MB once took
//    93 s);
//  - a restore of N tags onto one font, attaching with each font's tag list
//    read once and, as before, read again for every tag attached.

#include "foundation/BoundedJson.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagCreator.h"
#include "storage/repos/TagRepo.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

std::string emptyObjects(std::int64_t count)
{
    std::string text = "[";
    for (std::int64_t i = 0; i < count; ++i)
        text += i ? ",{}" : "{}";
    return text + "]";
}

void BM_BoundedJsonEmptyObjects(benchmark::State& state)
{
    const std::string text = emptyObjects(state.range(0));
    for (auto _ : state) {
        auto read = readBoundedJson(text, {text.size(), 16, std::size_t(1) << 22});
        benchmark::DoNotOptimize(read.document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BoundedJsonEmptyObjects)->Arg(20'000)->Arg(80'000)->Unit(benchmark::kMillisecond);

// The reference: the parser's own callback bounding the depth.
void BM_CallbackParseEmptyObjects(benchmark::State& state)
{
    const std::string text = emptyObjects(state.range(0));
    for (auto _ : state) {
        auto document = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            return depth <= 16;
        });
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CallbackParseEmptyObjects)->Arg(20'000)->Arg(80'000)->Unit(benchmark::kMillisecond);

std::shared_ptr<Database> oneFontLibrary(const std::string& name)
{
    bench::sandbox();
    DatabaseConfiguration configuration;
    configuration.file = bench::scratchFolder() / (name + ".sqlite");
    std::filesystem::remove(configuration.file);
    auto db = Database::open(configuration);
    db->write([&] {
        ManagedFont font;
        font.id = "one";
        font.name = "One-Regular";
        db->add(font);
    });
    return db;
}

std::vector<TagRepo::TagDescriptor> manyTags(std::int64_t count)
{
    std::vector<TagRepo::TagDescriptor> descriptors;
    for (std::int64_t t = 0; t < count; ++t)
        descriptors.push_back({"Many/" + std::to_string(t), {"One-Regular"}});
    return descriptors;
}

void BM_RestoreTagsOnOneFont(benchmark::State& state)
{
    const auto descriptors = manyTags(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = oneFontLibrary("restore-tags");
        TagRepo repo(db);
        state.ResumeTiming();
        repo.import(descriptors);
    }
}
BENCHMARK(BM_RestoreTagsOnOneFont)->Arg(2'000)->Arg(5'000)->Unit(benchmark::kMillisecond);

// The reference: the attaching as it was, reading the font's whole tag list
// for every tag attached.
void BM_RestoreTagsOnOneFontReadingTheListPerTag(benchmark::State& state)
{
    const auto descriptors = manyTags(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = oneFontLibrary("restore-tags-reference");
        TagRepo repo(db);
        state.ResumeTiming();
        db->write([&] {
            TagCreator creator(repo);
            const ObjectKey font = db->objectForPrimaryKey<ManagedFont>("one")->key;
            for (const auto& descriptor : descriptors) {
                const ManagedTag tag = creator.tag(*SanitizedTag::fromText(descriptor.tag));
                auto tags = db->listKeys(ManagedFont::tags, font);
                if (std::find(tags.begin(), tags.end(), tag.key) == tags.end())
                    db->appendToList(ManagedFont::tags, font, tag.key);
            }
        });
    }
}
BENCHMARK(BM_RestoreTagsOnOneFontReadingTheListPerTag)->Arg(2'000)->Arg(5'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
