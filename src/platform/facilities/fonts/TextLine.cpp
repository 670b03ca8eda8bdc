#include "platform/facilities/fonts/TextLine.h"

#include "platform/facilities/fonts/TextLineState.h"

#include "foundation/UnicodeScalars.h"
#include "platform/facilities/fonts/ColorGlyphPainter.h"
#include "platform/facilities/fonts/FreeTypeLibrary.h"
#include "platform/facilities/fonts/HarfBuzzTables.h"

#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_COLOR_H
#include FT_PARAMETER_TAGS_H

#include <hb-ot.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>

namespace glyphora {

namespace {

// The runs of one direction of the text in visual order, as byte ranges:
// one left-to-right run when the bidirectional analysis fails.
struct DirectionRun {
    std::size_t begin, end;
    bool rightToLeft;
};
std::vector<DirectionRun> visualRuns(std::string_view text)
{
    std::u16string units;
    std::vector<std::size_t> byteOf; // the text's byte offset of each UTF-16 unit
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t begin = offset;
        const char32_t scalar = nextScalar(text, offset);
        if (scalar > 0xFFFF) {
            units.push_back(static_cast<char16_t>(U16_LEAD(scalar)));
            units.push_back(static_cast<char16_t>(U16_TRAIL(scalar)));
            byteOf.insert(byteOf.end(), {begin, begin});
        } else {
            units.push_back(static_cast<char16_t>(scalar));
            byteOf.push_back(begin);
        }
    }
    byteOf.push_back(text.size());
    const std::vector<DirectionRun> whole{{0, text.size(), false}};
    if (units.empty() || units.size() > static_cast<std::size_t>(INT32_MAX))
        return whole;
    UErrorCode status = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(units.size());
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_openSized(length, 0, &status), ubidi_close);
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(units.data()), length, UBIDI_DEFAULT_LTR, nullptr,
                  &status);
    const int32_t count = ubidi_countRuns(bidi.get(), &status);
    if (U_FAILURE(status))
        return whole;
    std::vector<DirectionRun> runs;
    for (int32_t i = 0; i < count; ++i) {
        int32_t start = 0;
        int32_t runLength = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), i, &start, &runLength);
        runs.push_back({byteOf[static_cast<std::size_t>(start)], byteOf[static_cast<std::size_t>(start + runLength)],
                        direction == UBIDI_RTL});
    }
    return runs;
}

bool isIgnorable(char32_t scalar)
{
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
           || u_charType(static_cast<UChar32>(scalar)) == U_CONTROL_CHAR;
}

} // namespace

TextLine::TextLine(std::unique_ptr<TextLineState> impl) : impl_(std::move(impl)) {}
TextLine::~TextLine() = default;
TextLine::TextLine(TextLine&&) noexcept = default;
TextLine& TextLine::operator=(TextLine&&) noexcept = default;

double TextLine::pointSize() const noexcept { return impl_->pointSize; }
double TextLine::width() const noexcept { return impl_->width; }
double TextLine::ascender() const noexcept { return impl_->ascender; }
double TextLine::descender() const noexcept { return impl_->descender; }
const std::vector<TextLine::Glyph>& TextLine::lineGlyphs() const noexcept { return impl_->glyphs; }
const std::vector<TextLine::Run>& TextLine::runs() const noexcept { return impl_->runs; }

std::optional<TextLine> TextLine::shape(const SystemFonts::FaceLocation& location, std::string_view text,
                                        double pointSize, const Settings& settings)
{
    auto primary = openLineFace(location);
    if (!primary || !(pointSize > 0))
        return std::nullopt;
    auto impl = TextLineState::make(*primary, pointSize, settings);

    // Which face sets each character: 0 the line's own, 1... the cascade's;
    // -1 a box, -2 a gap, -3 nothing.
    constexpr int boxSource = -1, gapSource = -2, skipSource = -3;
    struct Piece {
        int source;
        std::size_t begin, end; // bytes of the text
    };
    std::vector<std::shared_ptr<LineFace>> faces{primary};
    std::vector<bool> cascadeTried(settings.cascade.size(), false);
    std::vector<Piece> pieces;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t begin = offset;
        const char32_t scalar = nextScalar(text, offset);
        int source = 0;
        if (!primary->hasGlyph(scalar)) {
            if (isIgnorable(scalar) && !pieces.empty()) {
                source = pieces.back().source;
            } else {
                switch (settings.fallback) {
                case Fallback::cascade:
                    source = boxSource;
                    for (std::size_t i = 0; i < settings.cascade.size(); ++i) {
                        if (!cascadeTried[i]) {
                            cascadeTried[i] = true;
                            faces.push_back(openLineFace(settings.cascade[i]));
                        } else if (faces.size() <= i + 1) {
                            continue;
                        }
                        const auto& candidate = faces[i + 1];
                        if (candidate && candidate->hasGlyph(scalar)) {
                            source = static_cast<int>(i + 1);
                            break;
                        }
                    }
                    break;
                case Fallback::box:
                    source = boxSource;
                    break;
                case Fallback::gap:
                    source = gapSource;
                    break;
                case Fallback::skip:
                    source = skipSource;
                    break;
                }
            }
        }
        if (!pieces.empty() && pieces.back().source == source && source >= 0)
            pieces.back().end = offset;
        else
            pieces.push_back({source, begin, offset});
    }

    // The pieces in visual order, split where the text's direction changes.
    struct Segment {
        Piece piece;
        bool rightToLeft;
    };
    std::vector<Segment> segments;
    for (const auto& [begin, end, rightToLeft] : visualRuns(text)) {
        const std::size_t first = segments.size();
        for (const Piece& piece : pieces)
            if (piece.end > begin && piece.begin < end)
                segments.push_back(
                    {{piece.source, std::max(piece.begin, begin), std::min(piece.end, end)}, rightToLeft});
        if (rightToLeft)
            std::reverse(segments.begin() + static_cast<std::ptrdiff_t>(first), segments.end());
    }

    std::vector<hb_feature_t> features;
    for (auto [tag, value] : settings.features)
        features.push_back({tag, value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    const hb_language_t language = settings.language.empty()
        ? nullptr
        : hb_language_from_string(settings.language.data(), static_cast<int>(settings.language.size()));

    hb_buffer_t* buffer = hb_buffer_create();
    for (const auto& [piece, rightToLeft] : segments) {
        if (piece.source == skipSource)
            continue;
        if (piece.source < 0) {
            for (std::size_t offset = piece.begin; offset < piece.end;) {
                const auto cluster = static_cast<std::uint32_t>(offset);
                nextScalar(text, offset);
                impl->addReplacement(piece.source == boxSource ? Run::Kind::box : Run::Kind::gap, cluster);
            }
            continue;
        }
        const auto& face = faces[static_cast<std::size_t>(piece.source)];
        face->applyVariations(piece.source == 0 ? settings.variations
                                                : std::vector<std::pair<std::uint32_t, double>>{});
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(piece.begin),
                           static_cast<int>(piece.end - piece.begin));
        hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        if (language)
            hb_buffer_set_language(buffer, language);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->font, buffer, features.data(), static_cast<unsigned>(features.size()));
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        Run run{Run::Kind::glyphs, piece.source != 0, impl->glyphs.size(), count, impl->width, 0};
        for (unsigned i = 0; i < count; ++i) {
            const double advance = impl->points(positions[i].x_advance, *face);
            impl->glyphs.push_back(Glyph{infos[i].codepoint, impl->width + impl->points(positions[i].x_offset, *face),
                                         impl->points(positions[i].y_offset, *face), advance});
            impl->clusters.push_back(infos[i].cluster);
            impl->width += advance;
        }
        run.width = impl->width - run.x;
        impl->runs.push_back(run);
        impl->runFaces.push_back(face);
        if (piece.source != 0)
            impl->noteFace(*face);
    }
    hb_buffer_destroy(buffer);
    return TextLine(std::move(impl));
}

std::optional<TextLine> TextLine::glyphs(const SystemFonts::FaceLocation& location, std::span<const std::uint16_t> ids,
                                         double pointSize, const Settings& settings)
{
    auto face = openLineFace(location);
    if (!face || !(pointSize > 0))
        return std::nullopt;
    auto impl = TextLineState::make(*face, pointSize, settings);
    face->applyVariations(settings.variations);
    const auto glyphCount = static_cast<unsigned>(std::max<FT_Long>(face->face->num_glyphs, 0));
    std::uint32_t cluster = 0;
    for (std::uint16_t id : ids) {
        const double advance = id < glyphCount ? impl->points(hb_font_get_glyph_h_advance(face->font, id), *face) : 0;
        impl->glyphs.push_back(Glyph{id, impl->width, 0, advance});
        impl->clusters.push_back(cluster++);
        impl->width += advance;
    }
    impl->runs.push_back(Run{Run::Kind::glyphs, false, 0, impl->glyphs.size(), 0, impl->width});
    impl->runFaces.push_back(face);
    return TextLine(std::move(impl));
}

void TextLine::track(double points)
{
    if (points == 0 || impl_->glyphs.empty())
        return;
    double shift = 0;
    std::size_t run = 0;
    for (std::size_t i = 0; i < impl_->glyphs.size(); ++i) {
        while (run + 1 < impl_->runs.size() && impl_->runs[run + 1].firstGlyph <= i) {
            ++run;
            impl_->runs[run].x += shift;
        }
        impl_->glyphs[i].x += shift;
        const bool last = i + 1 == impl_->glyphs.size();
        if (!last && impl_->clusters[i + 1] != impl_->clusters[i]) {
            impl_->glyphs[i].advance += points;
            shift += points;
            impl_->runs[run].width += points;
        }
    }
    impl_->width += shift;
}

TextLine::Bounds TextLine::inkBounds() const
{
    bool any = false;
    Bounds bounds;
    auto add = [&](double x0, double y0, double x1, double y1) {
        if (x1 <= x0 || y1 <= y0)
            return;
        if (!any)
            bounds = {x0, y0, x1, y1};
        else
            bounds = {std::min(bounds.minX, x0), std::min(bounds.minY, y0), std::max(bounds.maxX, x1),
                      std::max(bounds.maxY, y1)};
        any = true;
    };
    for (std::size_t r = 0; r < impl_->runs.size(); ++r) {
        const Run& run = impl_->runs[r];
        const auto& face = impl_->runFaces[r];
        if (run.kind == Run::Kind::gap)
            continue;
        if (run.kind == Run::Kind::box) {
            add(run.x, 0, run.x + run.width, boxHeight * impl_->pointSize);
            continue;
        }
        face->applyVariations(run.isFallback ? std::vector<std::pair<std::uint32_t, double>>{} : impl_->variations);
        const bool colorLayers = FT_HAS_COLOR(face->face);
        for (std::size_t i = run.firstGlyph; i < run.firstGlyph + run.glyphCount; ++i) {
            const Glyph& glyph = impl_->glyphs[i];
            auto addGlyph = [&](unsigned id) {
                hb_glyph_extents_t extents{};
                if (!hb_font_get_glyph_extents(face->font, id, &extents))
                    return;
                const double x0 = glyph.x + impl_->points(extents.x_bearing, *face);
                const double y1 = glyph.y + impl_->points(extents.y_bearing, *face);
                add(x0, y1 + impl_->points(extents.height, *face), x0 + impl_->points(extents.width, *face), y1);
            };
            // A glyph of colour layers ('COLR' version 0) draws its layers,
            // each a glyph of its own that may reach beyond the base glyph's
            // outline, and not that outline.
            bool layered = false;
            if (colorLayers) {
                FT_LayerIterator iterator{};
                iterator.p = nullptr;
                FT_UInt layer = 0;
                FT_UInt colorIndex = 0;
                while (FT_Get_Color_Glyph_Layer(face->face, glyph.id, &layer, &colorIndex, &iterator)) {
                    layered = true;
                    addGlyph(layer);
                }
            }
            if (!layered)
                addGlyph(glyph.id);
        }
    }
    return bounds;
}

} // namespace glyphora
