// The remote catalogue's own work, each beside its reference over the same input:
// - decoding a catalogue of 2,000 families / a plain JSON parse of the same bytes;
// - unpacking a 50 MB package (a family of ten font files) into a new folder /
//   copying the package's bytes with the same buffer size / reading and
//   inflating its entries one after the other on one thread, without writing
//   them, each for a deflated (argument 0) and an uncompressed (argument 1)
//   package. The unpacking spreads a package's entries over several threads,
//   so these three are timed by the wall clock;
// - the decision step of a sync over 2,000 families (no reference: a budget of 10 ms).

#include "remote/FamilyPackage.h"
#include "remote/GoogleAPI.h"
#include "remote/GoogleSource.h"

#include "ZipFixture.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <random>

namespace {

using namespace glyphora;

std::string catalogueText()
{
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "Family " + std::to_string(i);
        items.push_back({{"family", name},
                         {"category", i % 2 ? "serif" : "sans-serif"},
                         {"lastModified", "2024-03-05"},
                         {"version", "v" + std::to_string(i % 7)},
                         {"isVariable", i % 3 == 0},
                         {"isForeign", i % 5 == 0},
                         {"files",
                          {{"regular", "https://cdn.example/" + std::to_string(i) + "/Regular.ttf"},
                           {"700", "https://cdn.example/" + std::to_string(i) + "/Bold.ttf"},
                           {"italic", "https://cdn.example/" + std::to_string(i) + "/Italic.ttf"}}},
                         {"package", "https://cdn.example/" + std::to_string(i) + ".zip"}});
    }
    return nlohmann::json{{"items", items}}.dump();
}

void BM_DecodeCatalogue(benchmark::State& state)
{
    const std::string text = catalogueText();
    for (auto _ : state)
        benchmark::DoNotOptimize(GoogleAPI::extractFamilies(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_DecodeCatalogue)->Unit(benchmark::kMillisecond);

void BM_PlainJsonParse(benchmark::State& state)
{
    const std::string text = catalogueText();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_PlainJsonParse)->Unit(benchmark::kMillisecond);

// Ten 5 MB entries of font-like bytes (a table of repeating runs and noise), deflated.
// `stored` keeps the entries uncompressed, to show the unpacking's own cost apart from inflating.
struct Package {
    std::filesystem::path folder;
    std::filesystem::path archive;
    explicit Package(bool stored)
        : folder(std::filesystem::temp_directory_path() / (stored ? "bench-remote-stored" : "bench-remote-deflated")),
          archive(folder / "package.zip")
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::mt19937 random(7);
        std::vector<testing::ZipEntrySpec> entries;
        for (int i = 0; i < 10; ++i) {
            std::string content(5 << 20, '\0');
            for (std::size_t at = 0; at < content.size(); ++at)
                content[at] = at % 64 < 40 ? char(random() & 0xff) : char(at & 0x3f);
            entries.push_back({"Font-" + std::to_string(i) + ".ttf", std::move(content), S_IFREG, stored});
        }
        testing::writeZip(archive, entries);
    }
    ~Package() { std::filesystem::remove_all(folder); }
};

Package& package(bool stored)
{
    static Package deflated(false);
    static Package uncompressed(true);
    return stored ? uncompressed : deflated;
}

void BM_ExtractPackage(benchmark::State& state)
{
    Package& package = ::package(state.range(0) != 0);
    GoogleAPI::Family family;
    family.name = "Bench";
    int round = 0;
    for (auto _ : state) {
        const auto target = package.folder / ("out-" + std::to_string(round++));
        std::filesystem::create_directories(target);
        FamilyPackage::extract(package.archive, target, GoogleSourceState::ItemFormat::static_, family);
        state.PauseTiming();
        std::filesystem::remove_all(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(package.archive)));
}
BENCHMARK(BM_ExtractPackage)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The inflating alone, as the unpacking does it for one entry, on one thread:
// each entry's deflated bytes read through libzip and inflated whole with
// libdeflate, nothing written.
// Stored entries are read through libzip as they are.
void BM_InflatePackageOnly(benchmark::State& state)
{
    Package& package = ::package(state.range(0) != 0);
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    std::vector<char> compressed, inflated;
    for (auto _ : state) {
        zip_t* archive = zip_open(package.archive.c_str(), ZIP_RDONLY, nullptr);
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
            zip_stat_t stat;
            zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
            const bool deflated = stat.comp_method == ZIP_CM_DEFLATE;
            compressed.resize(std::size_t(stat.comp_size));
            zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), deflated ? ZIP_FL_COMPRESSED : 0);
            std::size_t have = 0;
            zip_int64_t n;
            while (have < compressed.size() && (n = zip_fread(file, compressed.data() + have, compressed.size() - have)) > 0)
                have += std::size_t(n);
            zip_fclose(file);
            if (deflated) {
                inflated.resize(std::size_t(stat.size));
                libdeflate_deflate_decompress(decompressor, compressed.data(), have, inflated.data(), inflated.size(),
                                              nullptr);
                benchmark::DoNotOptimize(libdeflate_crc32(0, inflated.data(), inflated.size()));
            }
            benchmark::DoNotOptimize(compressed.data());
        }
        zip_discard(archive);
    }
}
BENCHMARK(BM_InflatePackageOnly)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CopyPackageBytes(benchmark::State& state)
{
    Package& package = ::package(state.range(0) != 0);
    for (auto _ : state) {
        const auto copy = package.folder / "copy.zip";
        int in = ::open(package.archive.c_str(), O_RDONLY | O_CLOEXEC);
        int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        char buffer[16384];
        ssize_t n;
        while ((n = ::read(in, buffer, sizeof buffer)) > 0)
            benchmark::DoNotOptimize(::write(out, buffer, std::size_t(n)));
        ::close(in);
        ::close(out);
        state.PauseTiming();
        std::filesystem::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(package.archive)));
}
BENCHMARK(BM_CopyPackageBytes)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DecisionStep(benchmark::State& state)
{
    const auto families = GoogleAPI::extractFamilies(catalogueText());
    GoogleSourceState stored;
    stored.preferredFormat = GoogleSourceState::ItemFormat::variable;
    for (std::size_t i = 0; i < families.size(); i += 2)
        stored.items[families[i].name] = {families[i].modified, "v0", GoogleSourceState::ItemFormat::static_};
    GoogleSourceState legacy;
    legacy.legacySync = families.front().modified;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GoogleSource::legacyResults(families, legacy, true));
        benchmark::DoNotOptimize(GoogleSource::familiesToDownload(families, stored));
    }
}
BENCHMARK(BM_DecisionStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
