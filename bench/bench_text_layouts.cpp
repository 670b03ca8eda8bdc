// Text layouts, in the same run over the same input:
//
// 1. Every block of the Book and Waterfall layouts measured at a width of
//    660 points and rendered into its bitmap (framesetter, column balancing,
//    drawing), against the floor of the same work: each paragraph of the same
//    text shaped as one line and drawn, without line breaking or balancing.
// 2. The layout menu built with 500 custom layouts in the layouts folder
//    (listing, reading and parsing every file, sorting, items), against
//    listing and reading the same 500 files without parsing.
//
// Prints the median of several rounds. One thread throughout.
//
//     bench_text_layouts [font file]      (default: DejaVu Sans)

#include "BenchScratch.h"
#include "TextLayoutTestFonts.h"

#include "foundation/Alerting.h"
#include "base/defaults/UserDefaults.h"
#include "preview/TextLayoutMenu.h"
#include "preview/TextLayoutModel.h"
#include "preview/TextRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

using namespace glyphora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int rounds = 9;
constexpr double width = 660;

double medianMs(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct NoSaver : TextLayoutSaver {
    void save(const TextLayout&) override {}
};

struct SilentAlerter : Alerting {
    void show(const Alert&, const std::optional<std::string>&, std::function<void(AlertResponse)>) override {}
    void showProgress(const std::optional<std::string>&, const std::optional<std::string>&,
                      std::shared_ptr<ProgressUpdatable>) override
    {
    }
};

void renderLayout(const TextLayout& layout, const std::shared_ptr<const FontItem>& item)
{
    NoSaver saver;
    auto model = TextLayoutModel::make(layout, {"bench", item}, DisplayConfig{}, saver, false);
    for (const auto& block : model->blocks) {
        TextRenderer renderer = block->makeRenderer(PreviewColors{});
        auto framesetter = renderer.makeFramesetter();
        const auto n = static_cast<double>(renderer.block.columns);
        const double height = renderer.measure(*framesetter, 0, (width - (n - 1) * renderer.padding) / n);
        auto render = renderer.render(width, std::max(height, 1.0), 2);
        if (!render)
            std::fprintf(stderr, "render failed\n");
    }
}

// The floor: each paragraph shaped as one line, drawn once, same canvas size.
void renderLinesOnly(const TextLayout& layout, const std::shared_ptr<const FontItem>& item)
{
    const SystemFonts::FaceLocation face{item->descriptor().file, item->descriptor().faceIndex};
    for (const auto& block : layout.blocks) {
        auto canvas = RasterCanvas::make(width, std::max(block.size * 4, 1.0), 2);
        size_t start = 0;
        double y = block.size;
        while (start <= block.content.size()) {
            size_t end = block.content.find('\n', start);
            if (end == std::string::npos)
                end = block.content.size();
            if (auto line = TextLine::shape(face, std::string_view(block.content).substr(start, end - start),
                                            block.size, TextLine::Settings{}))
                line->draw(*canvas, 0, y, TextLine::DrawStyle{});
            if (end == block.content.size())
                break;
            start = end + 1;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::sandbox();
    const fs::path fontFile = argc > 1 ? fs::path(argv[1]) : fs::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    auto item = glyphora::testing::textLayoutFontItem(fontFile, "bench");
    std::printf("font: %s\n", fontFile.c_str());

    for (const TextLayout* layout : {&TextLayout::book(), &TextLayout::waterfall()}) {
        renderLayout(*layout, item); // the faces and fallback lists are opened once per process
        const double ours = medianMs([&] { renderLayout(*layout, item); });
        const double floor = medianMs([&] { renderLinesOnly(*layout, item); });
        std::printf("%-10s measure + render every block at %.0f pt: %8.2f ms (lines only: %.2f ms, x%.1f)\n",
                    layout->id.userFriendlyName->c_str(), width, ours, floor, ours / floor);
    }

    const fs::path folder = bench::scratchFolder() / "layouts";
    fs::create_directories(folder);
    for (int i = 0; i < 500; ++i) {
        std::ofstream(folder / ("Layout " + std::to_string(i) + ".txt"))
            << "---\nsize: 24.0\nalign: center\n---\nHeading " << i << "\n---\nsize: 15.0\n---\n"
            << textLayoutPangram();
    }
    Preferences prefs(std::make_shared<UserDefaults>(bench::scratchFolder() / "prefs.json"));
    TextLayoutProvider::Options options;
    options.folder = folder;
    TextLayoutProvider provider(prefs, Preferences::lastDetailTextLayout(), options);
    SilentAlerter alerter;
    TextLayoutMenu menu(provider, alerter, {});
    size_t items = 0;
    const double menuMs = medianMs([&] { items = menu.makeMenu(false, TextLayout::book().id).size(); });
    size_t bytes = 0;
    const double readMs = medianMs([&] {
        bytes = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            bytes += text.size();
        }
    });
    std::printf("layout menu, 500 custom layouts (%zu items): %8.2f ms (listing and reading only: %.2f ms)\n", items,
                menuMs, readMs);
    return 0;
}
