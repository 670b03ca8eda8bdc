// The tag suggestions under the toolbar's search field with 10,000 user
// tags, offscreen:
//   - TagWordMatching: one keystroke's matching, the tags for the typed tag
//     word ("#a", which matches nearly every tag, and "#ser"), Qt-free;
//   - ListRebuild: one keystroke's rebuild of the suggestion list, as the
//     search controller does it: a token for every matching tag, the list
//     filled with them, then the events the rebuild posted and a paint of
//     the list in its 210 × 113 size.
// Each runs five repetitions and reports their mean, median and spread;
// compare the medians with the 5 ms and 16 ms a keystroke may take. Beside
// each, in the same run over the same tags, its reference: for the matching,
// the plainest match of the same word (PlainTagMatch.h); for the rebuild, a
// plain QListWidget filled with the same tags' names and drawn in the same
// size. The counters give the medians of both and their ratio.
//
//     bench_suggestion_list [Google Benchmark options]

#include "library/Tag.h"
#include "library/TagSuggestions.h"
#include "sidebar/qt/SuggestionsController.h"
#include "sidebar/qt/TokenSuggestion.h"

#include "OffscreenBenchmarkMain.h"
#include "PlainTagMatch.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace glyphora;

namespace {

constexpr int userTagCount = 10'000;

// Names like the ones people give: a word of a few kinds, a number, and
// every tenth one nested under a parent.
std::vector<Tag> makeUserTags()
{
    static const char* const words[] = {"Serif",  "Sans",    "Display", "Script", "Mono",  "Grotesque",
                                        "Slab",   "Humanist", "Geometric", "Old Style", "Blackletter", "Rounded"};
    std::vector<Tag> tags;
    tags.reserve(userTagCount);
    for (int i = 0; i < userTagCount; ++i) {
        std::string name = std::string(words[i % std::size(words)]) + " " + std::to_string(i);
        if (i % 10 == 0)
            name = "Projects/" + name;
        tags.push_back(Tag::custom(name));
    }
    return tags;
}

const TagSuggestions& suggestionSource()
{
    static const TagSuggestions source{makeUserTags()};
    return source;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double milliseconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void reportAgainstReference(benchmark::State& state, const std::vector<double>& ours,
                            const std::vector<double>& references)
{
    state.counters["median_ms"] = median(ours);
    state.counters["plain_ms"] = median(references);
    state.counters["x_plain"] = median(ours) / std::max(median(references), 1e-6);
}

void TagWordMatching(benchmark::State& state, const char* word)
{
    const TagSuggestions& source = suggestionSource();
    static const bench::PlainTagMatch plain(source.allTags);
    std::string_view plainWord = word;
    while (!plainWord.empty() && plainWord.front() == '#')
        plainWord.remove_prefix(1);
    std::size_t shown = 0, plainShown = 0;
    std::vector<double> ours, references;
    for (auto _ : state) {
        ours.push_back(milliseconds([&] {
            auto tags = source.suggestedTags(word);
            shown = tags.size();
            benchmark::DoNotOptimize(tags.data());
        }));
        state.PauseTiming();
        references.push_back(milliseconds([&] {
            auto tags = plain.matching(plainWord);
            plainShown = tags.size();
            benchmark::DoNotOptimize(tags.data());
        }));
        state.ResumeTiming();
    }
    state.counters["tags"] = double(shown);
    state.counters["plain_tags"] = double(plainShown);
    reportAgainstReference(state, ours, references);
}

void ListRebuild(benchmark::State& state, const char* word)
{
    const std::vector<Tag> matching = suggestionSource().suggestedTags(word);
    QWidget window;
    window.resize(210, 113);
    SuggestionsController list(&window);
    list.resize(210, 113);
    QListWidget plainList(&window);
    plainList.resize(210, 113);
    window.show();
    QApplication::processEvents();
    QPixmap canvas(list.size());
    std::vector<double> ours, references;
    for (auto _ : state) {
        ours.push_back(milliseconds([&] {
            std::vector<TokenSuggestion*> tokens;
            tokens.reserve(matching.size());
            for (const Tag& tag : matching) {
                auto* token = new TagSuggestion(tag);
                token->setHighlighted(true);
                tokens.push_back(token);
            }
            list.setSuggestions(std::move(tokens));
            list.selectFirst();
            // The tokens of the previous rebuild go, and the list is drawn.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            list.render(&canvas);
        }));
        state.PauseTiming();
        references.push_back(milliseconds([&] {
            plainList.clear();
            for (const Tag& tag : matching)
                plainList.addItem(QString::fromStdString(tag.id()));
            plainList.setCurrentRow(0);
            QApplication::processEvents();
            plainList.render(&canvas);
        }));
        state.ResumeTiming();
    }
    state.counters["rows"] = double(matching.size());
    reportAgainstReference(state, ours, references);
}

} // namespace

BENCHMARK_CAPTURE(TagWordMatching, broad, "#a")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_CAPTURE(TagWordMatching, narrow, "#ser")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_CAPTURE(ListRebuild, broad, "#a")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_CAPTURE(ListRebuild, narrow, "#ser")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

int main(int argc, char** argv) { return glyphora::bench::runOffscreenBenchmarks(argc, argv); }
