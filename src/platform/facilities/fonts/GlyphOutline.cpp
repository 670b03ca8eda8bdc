#include "platform/facilities/fonts/GlyphOutline.h"

#include "platform/facilities/fonts/FreeTypeLibrary.h"

#include FT_OUTLINE_H

namespace glyphora {

namespace {

struct Builder {
    GlyphPath path;
    bool open = false;
    GlyphPath::Point start;

    static GlyphPath::Point point(const FT_Vector* vector) { return {double(vector->x), double(vector->y)}; }
    void add(GlyphPath::Kind kind, std::array<GlyphPath::Point, 3> points = {})
    {
        path.elements.push_back({kind, points});
    }
    // The reader returns to the contour's start with a line; the close
    // draws that line already.
    void close()
    {
        if (!open)
            return;
        const auto& last = path.elements.back();
        if (last.kind == GlyphPath::Kind::line && last.points[0] == start && path.elements.size() > 1 &&
            path.elements[path.elements.size() - 2].kind != GlyphPath::Kind::move)
            path.elements.pop_back();
        add(GlyphPath::Kind::close);
        open = false;
    }

    static int moveTo(const FT_Vector* to, void* user)
    {
        auto* self = static_cast<Builder*>(user);
        self->close();
        self->add(GlyphPath::Kind::move, {point(to)});
        self->start = point(to);
        self->open = true;
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        static_cast<Builder*>(user)->add(GlyphPath::Kind::line, {point(to)});
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        static_cast<Builder*>(user)->add(GlyphPath::Kind::quadratic, {point(control), point(to)});
        return 0;
    }
    static int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        static_cast<Builder*>(user)->add(GlyphPath::Kind::cubic, {point(control1), point(control2), point(to)});
        return 0;
    }
};

} // namespace

std::optional<GlyphPath> glyphOutline(const FontFace& face, unsigned glyph)
{
    FT_Face native = FontFaceNative::face(face);
    if (glyph >= face.glyphCount())
        return std::nullopt;
    if (FT_Load_Glyph(native, glyph, FT_LOAD_NO_SCALE))
        return std::nullopt;
    FT_GlyphSlot slot = native->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points <= 0)
        return std::nullopt;

    const FT_Outline_Funcs funcs{&Builder::moveTo, &Builder::lineTo, &Builder::conicTo, &Builder::cubicTo, 0, 0};
    Builder builder;
    if (FT_Outline_Decompose(&slot->outline, &funcs, &builder))
        return std::nullopt;
    builder.close();
    if (builder.path.elements.empty())
        return std::nullopt;

    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    builder.path.bounds = {std::int32_t(box.xMin), std::int32_t(box.yMin), std::int32_t(box.xMax),
                           std::int32_t(box.yMax)};
    return std::move(builder.path);
}

} // namespace glyphora
