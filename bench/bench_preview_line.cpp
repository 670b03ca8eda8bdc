// One preview line at 48 px, drawn two ways in the same run over the same
// input: through Preview::draw (with the measurement a cell keeps between
// renders, as a re-render uses it) and by bare HarfBuzz shaping plus
// FreeType rasterising of the same characters into a bitmap of the same
// size. For each font, a dynamic sample and a 40-character text; prints the
// median time per line of several rounds and the ratio.
//
//     bench_preview_line [font file]...    (default: three fixture fonts)

#include "library/FontItem.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "platform/facilities/fonts/RasterCanvas.h"
#include "preview/Preview.h"
#include "preview/SampleCatalog.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double pixelSize = 48;
constexpr double width = 1400;
constexpr double height = 100;
constexpr int rounds = 9;

// Bare shaping and rasterising: the face opened once, as the preview's
// thread cache keeps it open.
class BareLine {
public:
    explicit BareLine(const fs::path& file)
    {
        FT_Init_FreeType(&library_);
        FT_New_Face(library_, file.c_str(), 0, &face_);
        FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(pixelSize * 64), 72, 72);
        blob_ = hb_blob_create_from_file(file.c_str());
        hbFace_ = hb_face_create(blob_, 0);
        font_ = hb_font_create(hbFace_);
        hb_ot_font_set_funcs(font_);
        hb_font_set_scale(font_, static_cast<int>(pixelSize * 64), static_cast<int>(pixelSize * 64));
        buffer_ = hb_buffer_create();
    }
    ~BareLine()
    {
        hb_buffer_destroy(buffer_);
        hb_font_destroy(font_);
        hb_face_destroy(hbFace_);
        hb_blob_destroy(blob_);
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    BareLine(const BareLine&) = delete;
    BareLine& operator=(const BareLine&) = delete;

    // Shapes the text (or sets the glyphs) and composites each glyph's coverage into `pixels`.
    void draw(const ResolvedContent& content, std::vector<std::uint32_t>& pixels, int stride, int rows)
    {
        std::vector<std::pair<unsigned, double>> placed; // glyph, x in pixels
        if (const auto* glyphs = std::get_if<ResolvedContent::Glyphs>(&content.value)) {
            double x = 16;
            for (std::uint16_t id : glyphs->ids) {
                placed.emplace_back(id, x);
                x += hb_font_get_glyph_h_advance(font_, id) / 64.0;
            }
        } else {
            const std::string& text = std::get<ResolvedContent::Characters>(content.value).text;
            hb_buffer_clear_contents(buffer_);
            hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0, -1);
            hb_buffer_guess_segment_properties(buffer_);
            hb_shape(font_, buffer_, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
            double x = 16;
            for (unsigned i = 0; i < count; ++i) {
                placed.emplace_back(infos[i].codepoint, x + positions[i].x_offset / 64.0);
                x += positions[i].x_advance / 64.0;
            }
        }
        const int baseline = static_cast<int>(0.625 * rows);
        for (auto [glyph, x] : placed) {
            FT_Vector delta{static_cast<FT_Pos>((x - std::floor(x)) * 64), 0};
            FT_Set_Transform(face_, nullptr, &delta);
            if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)
                || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL))
                continue;
            const FT_Bitmap& bitmap = face_->glyph->bitmap;
            const int left = static_cast<int>(x) + face_->glyph->bitmap_left;
            const int top = baseline - face_->glyph->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const int y = top + static_cast<int>(row);
                if (y < 0 || y >= rows)
                    continue;
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    const int px = left + static_cast<int>(column);
                    const std::uint32_t coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
                    if (px < 0 || px >= stride || coverage == 0)
                        continue;
                    std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * stride + px];
                    // Black text over what is there, premultiplied, two bytes at a time.
                    const std::uint32_t keep = 255 - coverage;
                    std::uint32_t rb = (pixel & 0x00FF00FF) * keep + 0x00800080;
                    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
                    std::uint32_t ag = ((pixel >> 8) & 0x00FF00FF) * keep + 0x00800080;
                    ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
                    pixel = (coverage << 24) + (rb | ag);
                }
            }
        }
        FT_Set_Transform(face_, nullptr, nullptr);
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    hb_blob_t* blob_ = nullptr;
    hb_face_t* hbFace_ = nullptr;
    hb_font_t* font_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
};

FontItem benchItem(const fs::path& file)
{
    auto face = std::make_shared<const FontFace>(file);
    FontItem::Descriptor descriptor;
    descriptor.file = file;
    descriptor.name = face->postScriptName();
    FontDataExtractor extractor(face, file);
    return FontItem(file.filename().string(), face, descriptor, file,
                    FontItem::CachedFontProps::fromExtractor(extractor));
}

// Median seconds per call of `work`, over rounds of `calls` calls.
double medianSeconds(const std::function<void()>& work, int calls)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i)
            work();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count() / calls);
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[rounds / 2];
}

// 40 characters of the font's own, cycled.
std::string fortyCharacters(const FontItem& item)
{
    const std::string pool = "ABCDEFaefi abcdefistxyz";
    std::string covered;
    for (char c : pool)
        if (item.covers(std::string(1, c)))
            covered += c;
    std::string text;
    for (std::size_t i = 0; !covered.empty() && text.size() < 40; ++i)
        text += covered[i % covered.size()];
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
        files.emplace_back(argv[i]);
    if (files.empty()) {
        const fs::path fonts = fs::path(GLYPHORA_SOURCE_DIR) / "tests/fixtures/fonts";
        files = {fonts / "GlyphoraTest-Regular.ttf", fonts / "GlyphoraTestCFF-Regular.otf",
                 fonts / "GlyphoraTestGSUB-Regular.ttf"};
    }
    std::printf("%-34s %-8s %12s %12s %7s\n", "font", "content", "draw (us)", "bare (us)", "ratio");
    PreviewColors colors;
    colors.previewTypography = {0, 0, 0, 1};
    for (const fs::path& file : files) {
        const FontItem item = benchItem(file);
        BareLine bare(file);
        const std::vector<std::pair<const char*, DisplayContent>> contents{
            {"dynamic", DisplayContent::dynamic(DisplayContent::Size::large)},
            {"text", DisplayContent::text(fortyCharacters(item))},
        };
        for (const auto& [label, content] : contents) {
            DisplayConfig config;
            config.content = content;
            config.pointSize = pixelSize;
            config.alignment = DisplayConfig::Alignment::left;
            const auto cache = Preview::measure(item, config, SampleCatalog::shared());
            if (!cache) {
                std::printf("%-34s %-8s cannot be set\n", file.filename().c_str(), label);
                continue;
            }
            auto canvas = RasterCanvas::make(width, height, 1);
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(canvas->pixelWidth()) * canvas->pixelHeight());
            PreviewTicket ticket;
            auto viaPreview = [&] {
                std::fill_n(canvas->pixels(), pixels.size(), 0u);
                Preview::draw(*canvas, item, config, cache, std::nullopt, colors, ticket, width, height);
            };
            auto viaBare = [&] {
                std::fill(pixels.begin(), pixels.end(), 0u);
                bare.draw(cache->content, pixels, canvas->pixelWidth(), canvas->pixelHeight());
            };
            // Warm both paths (faces opened, tables read) before timing.
            viaPreview();
            viaBare();
            const int calls = 200;
            double drawTime = 0;
            double bareTime = 0;
            // Interleaved, so that both see the same machine load.
            std::vector<double> draws, bares;
            for (int pass = 0; pass < 3; ++pass) {
                draws.push_back(medianSeconds(viaPreview, calls));
                bares.push_back(medianSeconds(viaBare, calls));
            }
            std::sort(draws.begin(), draws.end());
            std::sort(bares.begin(), bares.end());
            drawTime = draws[1];
            bareTime = bares[1];
            std::printf("%-34s %-8s %12.1f %12.1f %7.2f\n", file.filename().c_str(), label, drawTime * 1e6,
                        bareTime * 1e6, drawTime / bareTime);
        }
    }
    return 0;
}
