#include "platform/facilities/fonts/TextLine.h"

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

// Faces a thread keeps open between lines: a grid's render threads draw
// the same few fonts over and over.
constexpr std::size_t facesPerThread = 12;
// The advance of a box or a gap, and the box's height, in ems.
constexpr double boxAdvance = 0.6;
constexpr double boxHeight = 0.7;

FT_Pos to26Dot6(double value) { return static_cast<FT_Pos>(std::lround(value * 64)); }

// A face open for drawing, with its HarfBuzz font in font units.
struct OpenFace {
    SystemFonts::FaceLocation location;
    std::shared_ptr<FreeTypeLibrary> library;
    FT_Face face = nullptr;
    // For a face with outlines and sbix strikes, which FreeType opens as
    // bitmaps only: the same face read for its outlines, drawn at every size
    // that has no strike of its own.
    FT_Face sbixOutlines = nullptr;
    bool exactStrike = false;
    HarfBuzzFace hbFace;
    hb_font_t* font = nullptr;
    double upem = 1000;
    double ascender = 0;  // font units
    double descender = 0; // negative
    std::vector<std::pair<std::uint32_t, double>> appliedVariations;
    FT_F26Dot6 appliedPixelSize = -1;
    // The face's graph of colour paints, read on its first colour line.
    std::optional<std::vector<std::uint8_t>> paintTable;

    ~OpenFace()
    {
        if (font)
            hb_font_destroy(font);
        hbFace.reset();
        if (face || sbixOutlines) {
            std::lock_guard hold(library->faceLifecycleLock());
            if (face)
                FT_Done_Face(face);
            if (sbixOutlines)
                FT_Done_Face(sbixOutlines);
        }
    }

    bool hasGlyph(char32_t scalar) const { return FT_Get_Char_Index(face, scalar) != 0; }

    // Sets the axis values on both readers, when they changed.
    void applyVariations(const std::vector<std::pair<std::uint32_t, double>>& variations)
    {
        if (variations == appliedVariations)
            return;
        appliedVariations = variations;
        std::vector<hb_variation_t> hb;
        for (auto [tag, value] : variations)
            hb.push_back({tag, static_cast<float>(value)});
        hb_font_set_variations(font, hb.data(), static_cast<unsigned>(hb.size()));
        applyDesignCoordinates(face, variations);
        if (sbixOutlines)
            applyDesignCoordinates(sbixOutlines, variations);
    }

    void applyDesignCoordinates(FT_Face face, const std::vector<std::pair<std::uint32_t, double>>& variations)
    {
        if (!FT_HAS_MULTIPLE_MASTERS(face))
            return;
        FT_MM_Var* axes = nullptr;
        if (FT_Get_MM_Var(face, &axes))
            return;
        std::vector<FT_Fixed> coordinates(axes->num_axis);
        for (FT_UInt i = 0; i < axes->num_axis; ++i) {
            coordinates[i] = axes->axis[i].def;
            for (auto [tag, value] : variations)
                if (axes->axis[i].tag == tag)
                    coordinates[i] = std::clamp(static_cast<FT_Fixed>(std::lround(value * 65536)),
                                                axes->axis[i].minimum, axes->axis[i].maximum);
        }
        FT_Set_Var_Design_Coordinates(face, axes->num_axis, coordinates.data());
        FT_Done_MM_Var(library->handle(), axes);
    }

    // Sets the size in pixels; a face of bitmaps only takes its nearest strike.
    void applyPixelSize(double pixels)
    {
        const FT_F26Dot6 size = std::max<FT_F26Dot6>(to26Dot6(pixels), 1);
        if (size == appliedPixelSize)
            return;
        appliedPixelSize = size;
        if (sbixOutlines)
            FT_Set_Char_Size(sbixOutlines, 0, size, 72, 72);
        if (FT_IS_SCALABLE(face) || face->num_fixed_sizes == 0) {
            FT_Set_Char_Size(face, 0, size, 72, 72);
            return;
        }
        FT_Int best = 0;
        for (FT_Int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::abs(face->available_sizes[i].y_ppem - size) < std::abs(face->available_sizes[best].y_ppem - size))
                best = i;
        FT_Select_Size(face, best);
        exactStrike = face->available_sizes[best].y_ppem == size;
    }

    // The face to draw outlines from at the applied size: an sbix strike
    // only at its own size, the outlines at any other. Colour glyphs are
    // drawn from the strike at every size.
    FT_Face drawingFace() const { return sbixOutlines && !exactStrike ? sbixOutlines : face; }
};

// HarfBuzz reads no PostScript Type 1 font: it takes such a face's
// characters, advances and extents from FreeType, in font units.
hb_font_funcs_t* freeTypeFuncs()
{
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* made = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(
            made,
            [](hb_font_t*, void* face, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*) -> hb_bool_t {
                *glyph = FT_Get_Char_Index(static_cast<FT_Face>(face), unicode);
                return *glyph != 0;
            },
            nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(
            made,
            [](hb_font_t*, void* face, hb_codepoint_t glyph, void*) -> hb_position_t {
                FT_Fixed advance = 0;
                FT_Get_Advance(static_cast<FT_Face>(face), glyph, FT_LOAD_NO_SCALE, &advance);
                return static_cast<hb_position_t>(advance);
            },
            nullptr, nullptr);
        hb_font_funcs_set_glyph_extents_func(
            made,
            [](hb_font_t*, void* data, hb_codepoint_t glyph, hb_glyph_extents_t* extents, void*) -> hb_bool_t {
                auto face = static_cast<FT_Face>(data);
                if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)
                    || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                    return false;
                FT_BBox box;
                FT_Outline_Get_CBox(&face->glyph->outline, &box);
                *extents = {static_cast<hb_position_t>(box.xMin), static_cast<hb_position_t>(box.yMax),
                            static_cast<hb_position_t>(box.xMax - box.xMin),
                            static_cast<hb_position_t>(box.yMin - box.yMax)};
                return true;
            },
            nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();
    return funcs;
}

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

// WOFF and WOFF2 files reach HarfBuzz through FreeType, which unpacks them.
bool isWebFont(const std::filesystem::path& file)
{
    char magic[4] = {};
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return false;
    const bool read = std::fread(magic, 1, 4, in) == 4;
    std::fclose(in);
    return read && (std::memcmp(magic, "wOFF", 4) == 0 || std::memcmp(magic, "wOF2", 4) == 0);
}

std::shared_ptr<OpenFace> openFace(const SystemFonts::FaceLocation& location)
{
    thread_local std::list<std::shared_ptr<OpenFace>> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if ((*it)->location == location) {
            cache.splice(cache.begin(), cache, it);
            return cache.front();
        }
    auto open = std::make_shared<OpenFace>();
    open->location = location;
    try {
        open->library = FreeTypeLibrary::forThisThread();
    } catch (...) {
        return nullptr;
    }
    {
        std::lock_guard hold(open->library->faceLifecycleLock());
        if (FT_New_Face(open->library->handle(), location.file.c_str(), location.faceIndex, &open->face)) {
            open->face = nullptr;
            return nullptr;
        }
        if (FT_HAS_SBIX(open->face)) {
            FT_Parameter ignoreSbix{FT_PARAM_TAG_IGNORE_SBIX, nullptr};
            FT_Open_Args args{};
            args.flags = FT_OPEN_PATHNAME | FT_OPEN_PARAMS;
            args.pathname = const_cast<char*>(location.file.c_str());
            args.num_params = 1;
            args.params = &ignoreSbix;
            if (FT_Open_Face(open->library->handle(), &args, location.faceIndex, &open->sbixOutlines))
                open->sbixOutlines = nullptr;
        }
    }
    if (!FT_IS_SFNT(open->face)) {
        open->hbFace.reset(hb_face_create(hb_blob_get_empty(), 0));
        hb_face_set_upem(open->hbFace.get(), open->face->units_per_EM);
        open->font = hb_font_create(open->hbFace.get());
        hb_font_set_funcs(open->font, hb_font_funcs_reference(freeTypeFuncs()), open->face, nullptr);
    } else {
        // Mapped rather than copied table by table: large faces stay in the page cache.
        hb_blob_t* blob = isWebFont(location.file) ? nullptr : hb_blob_create_from_file_or_fail(location.file.c_str());
        if (blob) {
            open->hbFace.reset(hb_face_create(blob, static_cast<unsigned>(location.faceIndex)));
            hb_blob_destroy(blob);
        }
        if (!open->hbFace || hb_face_get_glyph_count(open->hbFace.get()) == 0)
            open->hbFace = harfBuzzFace(open->face);
        open->font = hb_font_create(open->hbFace.get());
        hb_ot_font_set_funcs(open->font);
    }
    open->upem = open->face->units_per_EM > 0 ? open->face->units_per_EM : 1000;
    hb_font_set_scale(open->font, static_cast<int>(open->upem), static_cast<int>(open->upem));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(open->font, &extents);
    open->ascender = extents.ascender;
    open->descender = extents.descender;
    if (open->ascender == 0 && open->descender == 0) {
        open->ascender = open->face->ascender;
        open->descender = open->face->descender;
    }
    cache.push_front(open);
    if (cache.size() > facesPerThread)
        cache.pop_back();
    return open;
}

bool isIgnorable(char32_t scalar)
{
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
           || u_charType(static_cast<UChar32>(scalar)) == U_CONTROL_CHAR;
}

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

struct TextLine::Impl {
    struct Piece {
        std::shared_ptr<OpenFace> face; // null for a box or a gap
        Run run;
    };
    double pointSize = 0;
    std::vector<std::pair<std::uint32_t, double>> variations;
    std::optional<unsigned> paletteIndex;
    std::vector<SRGBColor> paletteColors;
    std::vector<Glyph> glyphs;
    std::vector<std::uint32_t> clusters; // beside glyphs: the character each belongs to
    std::vector<Run> runs;
    std::vector<std::shared_ptr<OpenFace>> runFaces; // beside runs
    double width = 0;
    double ascender = 0;
    double descender = 0;

    // A line in `face` at the size, with the settings' axes and palette.
    static std::unique_ptr<Impl> make(const OpenFace& face, double pointSize, const Settings& settings)
    {
        auto impl = std::make_unique<Impl>();
        impl->pointSize = pointSize;
        impl->variations = settings.variations;
        impl->paletteIndex = settings.paletteIndex;
        impl->paletteColors = settings.paletteColors;
        impl->noteFace(face);
        return impl;
    }

    double points(double units, const OpenFace& face) const { return units * pointSize / face.upem; }

    void noteFace(const OpenFace& face)
    {
        ascender = std::max(ascender, points(face.ascender, face));
        descender = std::min(descender, points(face.descender, face));
    }

    void addReplacement(Run::Kind kind, std::uint32_t cluster)
    {
        const double advance = boxAdvance * pointSize;
        if (!runs.empty() && runs.back().kind == kind && !runFaces.back()) {
            runs.back().glyphCount += 1;
            runs.back().width += advance;
        } else {
            runs.push_back(Run{kind, true, glyphs.size(), 1, width, advance});
            runFaces.push_back(nullptr);
        }
        glyphs.push_back(Glyph{0, width, 0, advance});
        clusters.push_back(cluster);
        width += advance;
        ascender = std::max(ascender, boxHeight * pointSize);
    }
};

TextLine::TextLine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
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
    auto primary = openFace(location);
    if (!primary || !(pointSize > 0))
        return std::nullopt;
    auto impl = Impl::make(*primary, pointSize, settings);

    // Which face sets each character: 0 the line's own, 1... the cascade's;
    // -1 a box, -2 a gap, -3 nothing.
    constexpr int boxSource = -1, gapSource = -2, skipSource = -3;
    struct Piece {
        int source;
        std::size_t begin, end; // bytes of the text
    };
    std::vector<std::shared_ptr<OpenFace>> faces{primary};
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
                            faces.push_back(openFace(settings.cascade[i]));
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
    auto face = openFace(location);
    if (!face || !(pointSize > 0))
        return std::nullopt;
    auto impl = Impl::make(*face, pointSize, settings);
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
        OpenFace& face = *impl_->runFaces[r];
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
        const OpenFace* primary = nullptr;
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
