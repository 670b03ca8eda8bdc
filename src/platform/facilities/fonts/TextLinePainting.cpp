#include "platform/facilities/fonts/TextLine.h"

#include "platform/facilities/fonts/TextLineState.h"

#include "platform/facilities/fonts/ColorGlyphPainter.h"

#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_COLOR_H

#include <hb-ot.h>

namespace glyphora {

namespace {

struct SpanTarget {
    RasterCanvas* canvas;
    std::uint32_t color;
    RasterCanvas::BlendMode blend;
};

void drawSpans(int y, int count, const FT_Span* spans, void* user)
{
    auto* target = static_cast<SpanTarget*>(user);
    const int row = target->canvas->pixelHeight() - 1 - y;
    for (int i = 0; i < count; ++i)
        target->canvas->blendRun(spans[i].x, row, spans[i].len, spans[i].coverage, target->color, target->blend);
}

void fillOutline(FT_Library library, FT_Outline* outline, SpanTarget& target)
{
    FT_Raster_Params params{};
    params.source = outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = drawSpans;
    params.user = &target;
    params.clip_box = {0, 0, target.canvas->pixelWidth(), target.canvas->pixelHeight()};
    FT_Outline_Render(library, outline, &params);
}

} // namespace

void TextLine::draw(RasterCanvas& canvas, double x, double baseline, const DrawStyle& style) const
{
    const double scale = canvas.scale();
    const double pixelSize = impl_->pointSize * scale;
    const int canvasHeight = canvas.pixelHeight();
    std::shared_ptr<FreeTypeLibrary> ownLibrary;
    try {
        ownLibrary = FreeTypeLibrary::forThisThread();
    } catch (...) {
        // FreeType could not start on this thread (out of memory): nothing can be drawn.
        return;
    }
    FT_Library library = ownLibrary->handle();
    FT_Stroker stroker = nullptr;
    if (style.outlined) {
        FT_Stroker_New(library, &stroker);
        if (stroker)
            FT_Stroker_Set(stroker, std::max<FT_Fixed>(to26Dot6(style.strokeWidth * scale / 2), 1),
                           FT_STROKER_LINECAP_BUTT, FT_STROKER_LINEJOIN_MITER, 4 << 16);
    }

    for (std::size_t r = 0; r < impl_->runs.size(); ++r) {
        const Run& run = impl_->runs[r];
        const SRGBColor color = run.isFallback && style.fallbackColor ? *style.fallbackColor : style.color;
        SpanTarget target{&canvas, RasterCanvas::premultiplied(color), style.blend};
        if (run.kind == Run::Kind::gap)
            continue;
        if (run.kind == Run::Kind::box) {
            const double line = std::max(0.05 * impl_->pointSize, 1 / scale);
            const double top = baseline - boxHeight * impl_->pointSize;
            for (std::size_t i = run.firstGlyph; i < run.firstGlyph + run.glyphCount; ++i) {
                const double left = x + impl_->glyphs[i].x + 0.1 * impl_->pointSize;
                const double width = boxAdvance * impl_->pointSize * 2 / 3;
                const double height = boxHeight * impl_->pointSize;
                canvas.fillRect(left, top, width, line, color, style.blend);
                canvas.fillRect(left, baseline - line, width, line, color, style.blend);
                canvas.fillRect(left, top + line, line, height - 2 * line, color, style.blend);
                canvas.fillRect(left + width - line, top + line, line, height - 2 * line, color, style.blend);
            }
            continue;
        }
        LineFace& face = *impl_->runFaces[r];
        face.applyVariations(run.isFallback ? std::vector<std::pair<std::uint32_t, double>>{} : impl_->variations);
        face.applyPixelSize(pixelSize);
        const bool colorGlyphs = FT_HAS_COLOR(face.face) && !style.outlined;
        std::optional<ColorGlyphPainter> painter;
        if (colorGlyphs) {
            auto byte = [](double v) { return static_cast<FT_Byte>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            auto ftColor = [&](const SRGBColor& c) {
                return FT_Color{byte(c.blue), byte(c.green), byte(c.red), byte(c.alpha)};
            };
            FT_Color* palette = nullptr;
            FT_Palette_Select(face.face, static_cast<FT_UShort>(impl_->paletteIndex.value_or(0)), &palette);
            FT_Palette_Data data{};
            if (palette && !FT_Palette_Data_Get(face.face, &data))
                for (std::size_t i = 0; i < impl_->paletteColors.size() && i < data.num_palette_entries; ++i)
                    palette[i] = ftColor(impl_->paletteColors[i]);
            FT_Palette_Set_Foreground_Color(face.face, ftColor(color));
            if (!face.paintTable)
                face.paintTable = ColorGlyphPainter::readTable(face.face);
            if (!face.paintTable->empty())
                painter.emplace(library, face.face, *face.paintTable,
                                ColorGlyphPainter::Colors{
                                    std::span<const FT_Color>(palette, palette ? data.num_palette_entries : 0), color});
        }
        // Colour glyphs come from the nearest strike at every size; the
        // outlines of an sbix face serve outlined text and the glyphs its
        // strikes lack.
        FT_Face drawn = colorGlyphs ? face.face : face.drawingFace();
        FT_Face outlines = face.sbixOutlines ? face.sbixOutlines : drawn;
        // A strike of another size is scaled to the line's size.
        const double strikeScale = !FT_IS_SCALABLE(drawn) && drawn->size
                                       ? pixelSize / std::max<double>(drawn->size->metrics.y_ppem, 1)
                                       : 1.0;
        for (std::size_t i = run.firstGlyph; i < run.firstGlyph + run.glyphCount; ++i) {
            const Glyph& glyph = impl_->glyphs[i];
            const double penX = (x + glyph.x) * scale;
            const double penY = (baseline - glyph.y) * scale; // downwards
            // Glyphs painted by a graph: our own painter, as FreeType draws
            // none of it. One it refuses (a cycle, a graph past the bounds)
            // falls back to what FreeType draws of the glyph.
            if (painter && painter->hasPaint(glyph.id)
                && !painter->draw(glyph.id, penX, penY, pixelSize, canvas, style.blend))
                continue;
            if (colorGlyphs) {
                const double floorX = std::floor(penX);
                const double floorY = std::floor(penY);
                FT_Vector delta{to26Dot6(penX - floorX), -to26Dot6(penY - floorY)};
                FT_Set_Transform(drawn, nullptr, &delta);
                const bool loaded = !FT_Load_Glyph(drawn, glyph.id, FT_LOAD_COLOR | FT_LOAD_NO_HINTING)
                                    && !FT_Render_Glyph(drawn->glyph, FT_RENDER_MODE_NORMAL);
                FT_Set_Transform(drawn, nullptr, nullptr);
                FT_GlyphSlot slot = drawn->glyph;
                if (loaded && slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
                    const FT_Bitmap& bitmap = slot->bitmap;
                    if (strikeScale == 1.0) {
                        canvas.blendImage(static_cast<int>(floorX) + slot->bitmap_left,
                                          static_cast<int>(floorY) - slot->bitmap_top, static_cast<int>(bitmap.width),
                                          static_cast<int>(bitmap.rows), bitmap.pitch, bitmap.buffer, style.blend);
                    } else {
                        // Nearest sampling of the strike at the line's size.
                        const int w = std::max(1, static_cast<int>(std::lround(bitmap.width * strikeScale)));
                        const int h = std::max(1, static_cast<int>(std::lround(bitmap.rows * strikeScale)));
                        std::vector<std::uint8_t> scaledImage(static_cast<std::size_t>(w) * h * 4);
                        for (int row = 0; row < h; ++row)
                            for (int column = 0; column < w; ++column) {
                                const auto sx
                                    = std::min<unsigned>(static_cast<unsigned>(column / strikeScale), bitmap.width - 1);
                                const auto sy
                                    = std::min<unsigned>(static_cast<unsigned>(row / strikeScale), bitmap.rows - 1);
                                std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(sy) * bitmap.pitch + 4 * sx, 4,
                                            scaledImage.data() + (static_cast<std::size_t>(row) * w + column) * 4);
                            }
                        canvas.blendImage(static_cast<int>(floorX + slot->bitmap_left * strikeScale),
                                          static_cast<int>(floorY - slot->bitmap_top * strikeScale), w, h, w * 4,
                                          scaledImage.data(), style.blend);
                    }
                    continue;
                }
                if (loaded && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    // An uncoloured glyph of a colour font: its coverage in the text colour.
                    const FT_Bitmap& bitmap = slot->bitmap;
                    const int left = static_cast<int>(floorX) + slot->bitmap_left;
                    const int top = static_cast<int>(floorY) - slot->bitmap_top;
                    for (unsigned row = 0; row < bitmap.rows; ++row)
                        canvas.blendSpan(
                            left, top + static_cast<int>(row),
                            {bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, bitmap.width},
                            target.color, style.blend);
                    continue;
                }
            }
            if (FT_Load_Glyph(outlines, glyph.id, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)
                || outlines->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                continue;
            FT_Outline* outline = &outlines->glyph->outline;
            if (style.embolden) {
                // Light: about a 48th of the size, as smoothed text looks.
                const FT_Pos strength = std::max<FT_Pos>(to26Dot6(pixelSize / 48), 8);
                FT_Outline_EmboldenXY(outline, strength, strength);
            }
            const FT_Pos dx = to26Dot6(penX);
            const FT_Pos dy = to26Dot6(canvasHeight - penY);
            if (stroker) {
                FT_Glyph strokeGlyph = nullptr;
                if (FT_Get_Glyph(outlines->glyph, &strokeGlyph))
                    continue;
                if (!FT_Glyph_Stroke(&strokeGlyph, stroker, 1) && strokeGlyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                    FT_Outline* stroked = &reinterpret_cast<FT_OutlineGlyph>(strokeGlyph)->outline;
                    FT_Outline_Translate(stroked, dx, dy);
                    fillOutline(library, stroked, target);
                }
                FT_Done_Glyph(strokeGlyph);
                continue;
            }
            FT_Outline_Translate(outline, dx, dy);
            fillOutline(library, outline, target);
        }
    }
    if (stroker)
        FT_Stroker_Done(stroker);

    if (style.underline && !impl_->runFaces.empty()) {
        const LineFace* primary = nullptr;
        for (std::size_t r = 0; r < impl_->runs.size() && !primary; ++r)
            if (!impl_->runs[r].isFallback)
                primary = impl_->runFaces[r].get();
        hb_position_t offset = 0;
        hb_position_t thickness = 0;
        if (primary) {
            hb_ot_metrics_get_position_with_fallback(primary->font, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &offset);
            hb_ot_metrics_get_position_with_fallback(primary->font, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &thickness);
        }
        const double upem = primary ? primary->upem : 1000;
        const double size = std::max(thickness * impl_->pointSize / upem, 1 / scale);
        const double centre = baseline - offset * impl_->pointSize / upem;
        canvas.fillRect(x, centre - size / 2, impl_->width, size, style.color, style.blend);
    }
}

} // namespace glyphora
