// What the Features tab computes for a CJK face before it shows anything:
// the script queries, the groups of the query it opens on, every listed
// feature's substitution samples (grouped by output) and the defaults; a new
// data source each time, so every table is read and parsed again. The budget
// is 1 s per face; run with --benchmark_repetitions=5 and read the medians.
//
// The reference, over the same face in the same run: HarfBuzz asked for the
// same language system's feature tags and, per feature, the glyphs its
// substitution lookups read and write (hb_ot_layout_lookup_collect_glyphs),
// the nearest thing a shaping library does to walking every substitution.
//
// The face is Noto Sans CJK (scripts/bootstrap bench); without it the
// benchmark says so and measures nothing.

#include "detail/FeaturePreviewModel.h"
#include "detail/FeaturesDataSource.h"
#include "detail/ScriptDetector.h"
#include "platform/facilities/fonts/FontFace.h"

#include <benchmark/benchmark.h>
#include <hb-ot.h>
#include <hb.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace glyphora;

const char* const cjkFace = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::size_t loadFeaturesTab(const std::shared_ptr<const FontFace>& face)
{
    auto source = std::make_shared<const FeaturesDataSource>(face);
    const auto queries = source->scriptQueries();
    const FeaturesDataSource::ScriptQuery query =
        ScriptDetector::preferredQuery(queries, std::nullopt, ScriptDetector::ScriptCode("Latn"))
            .value_or(FeaturesDataSource::ScriptQuery::defaultQuery());
    std::size_t samples = 0;
    for (const FeatureGroup& group : source->featureGroups(query))
        for (const auto& subGroup : group.subGroups)
            for (const DisplayFeature& feature : subGroup) {
                FeaturePreviewModel preview(source, feature, query);
                preview.loadSamples();
                samples += preview.samples().size();
            }
    return samples + source->defaultFeatures().size();
}

void FeaturesTabLoad(benchmark::State& state)
{
    if (!std::filesystem::exists(cjkFace)) {
        state.SkipWithError("Noto Sans CJK is not installed (scripts/bootstrap bench)");
        return;
    }
    auto face = std::make_shared<const FontFace>(cjkFace);
    std::size_t samples = 0;
    for (auto _ : state) {
        samples = loadFeaturesTab(face);
        benchmark::DoNotOptimize(samples);
    }
    state.counters["samples"] = static_cast<double>(samples);
}

void HarfBuzzReference(benchmark::State& state)
{
    if (!std::filesystem::exists(cjkFace)) {
        state.SkipWithError("Noto Sans CJK is not installed (scripts/bootstrap bench)");
        return;
    }
    std::size_t glyphs = 0;
    for (auto _ : state) {
        hb_blob_t* blob = hb_blob_create_from_file(cjkFace);
        hb_face_t* face = hb_face_create(blob, 0);
        unsigned scriptIndex = 0;
        hb_ot_layout_table_find_script(face, HB_OT_TAG_GSUB, HB_TAG('D', 'F', 'L', 'T'), &scriptIndex);
        unsigned count = 0;
        count = hb_ot_layout_language_get_feature_indexes(face, HB_OT_TAG_GSUB, scriptIndex,
                                                          HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX, 0, nullptr, nullptr);
        std::vector<unsigned> features(count);
        hb_ot_layout_language_get_feature_indexes(face, HB_OT_TAG_GSUB, scriptIndex,
                                                  HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX, 0, &count, features.data());
        hb_set_t* output = hb_set_create();
        for (unsigned feature : features) {
            unsigned lookupCount = hb_ot_layout_feature_get_lookups(face, HB_OT_TAG_GSUB, feature, 0, nullptr, nullptr);
            std::vector<unsigned> lookups(lookupCount);
            hb_ot_layout_feature_get_lookups(face, HB_OT_TAG_GSUB, feature, 0, &lookupCount, lookups.data());
            for (unsigned lookup : lookups)
                hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GSUB, lookup, nullptr, nullptr, nullptr, output);
        }
        glyphs = hb_set_get_population(output);
        hb_set_destroy(output);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        benchmark::DoNotOptimize(glyphs);
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
}

BENCHMARK(FeaturesTabLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(HarfBuzzReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
