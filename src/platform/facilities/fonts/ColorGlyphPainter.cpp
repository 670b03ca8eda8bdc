#include "platform/facilities/fonts/ColorGlyphPainter.h"

#include "platform/facilities/fonts/ColorPaintGraph.h"

#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace glyphora {

namespace colr {
namespace {

// Pixels of the glyph's box, premultiplied, and the coverage of the clips.
struct Region {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    Region intersected(const Region& o) const
    {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// The separable blend functions of the composite modes, on unpremultiplied components.
float blend(FT_Composite_Mode mode, float s, float d)
{
    const auto hardLight = [](float s, float d) { return s <= 0.5f ? d * 2 * s : d + (2 * s - 1) - d * (2 * s - 1); };
    switch (mode) {
    case FT_COLR_COMPOSITE_SCREEN: return s + d - s * d;
    case FT_COLR_COMPOSITE_OVERLAY: return hardLight(d, s);
    case FT_COLR_COMPOSITE_DARKEN: return std::min(s, d);
    case FT_COLR_COMPOSITE_LIGHTEN: return std::max(s, d);
    case FT_COLR_COMPOSITE_COLOR_DODGE:
        return d <= 0 ? 0 : s >= 1 ? 1 : std::min(1.0f, d / (1 - s));
    case FT_COLR_COMPOSITE_COLOR_BURN:
        return d >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0f, (1 - d) / s);
    case FT_COLR_COMPOSITE_HARD_LIGHT: return hardLight(s, d);
    case FT_COLR_COMPOSITE_SOFT_LIGHT: {
        if (s <= 0.5f)
            return d - (1 - 2 * s) * d * (1 - d);
        const float dd = d <= 0.25f ? ((16 * d - 12) * d + 4) * d : std::sqrt(d);
        return d + (2 * s - 1) * (dd - d);
    }
    case FT_COLR_COMPOSITE_DIFFERENCE: return std::abs(s - d);
    case FT_COLR_COMPOSITE_EXCLUSION: return s + d - 2 * s * d;
    case FT_COLR_COMPOSITE_MULTIPLY: return s * d;
    default: return s;
    }
}

// The non-separable modes on unpremultiplied colours.
using RGB = std::array<float, 3>;
float lum(const RGB& c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }
RGB clipColor(RGB c)
{
    const float l = lum(c);
    const float n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
    for (float& v : c) {
        if (n < 0 && l - n > 0)
            v = l + (v - l) * l / (l - n);
        if (x > 1 && x - l > 0)
            v = l + (v - l) * (1 - l) / (x - l);
    }
    return c;
}
RGB setLum(RGB c, float l)
{
    const float d = l - lum(c);
    for (float& v : c)
        v += d;
    return clipColor(c);
}
float sat(const RGB& c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }
RGB setSat(RGB c, float s)
{
    std::array<int, 3> order{0, 1, 2};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return c[a] < c[b]; });
    float& lo = c[order[0]];
    float& mid = c[order[1]];
    float& hi = c[order[2]];
    if (hi > lo) {
        mid = (mid - lo) * s / (hi - lo);
        hi = s;
    } else {
        mid = hi = 0;
    }
    lo = 0;
    return c;
}
RGB blendHsl(FT_Composite_Mode mode, const RGB& s, const RGB& d)
{
    switch (mode) {
    case FT_COLR_COMPOSITE_HSL_HUE: return setLum(setSat(s, sat(d)), lum(d));
    case FT_COLR_COMPOSITE_HSL_SATURATION: return setLum(setSat(d, sat(s)), lum(d));
    case FT_COLR_COMPOSITE_HSL_COLOR: return setLum(s, lum(d));
    default: return setLum(d, lum(s)); // luminosity
    }
}

Premul compose(FT_Composite_Mode mode, const Premul& s, const Premul& d)
{
    const auto scaled = [](const Premul& c, float k) { return Premul{c.r * k, c.g * k, c.b * k, c.a * k}; };
    const auto sum = [](const Premul& x, const Premul& y) { return Premul{x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; };
    switch (mode) {
    case FT_COLR_COMPOSITE_CLEAR: return {};
    case FT_COLR_COMPOSITE_SRC: return s;
    case FT_COLR_COMPOSITE_DEST: return d;
    case FT_COLR_COMPOSITE_SRC_OVER: return sum(s, scaled(d, 1 - s.a));
    case FT_COLR_COMPOSITE_DEST_OVER: return sum(d, scaled(s, 1 - d.a));
    case FT_COLR_COMPOSITE_SRC_IN: return scaled(s, d.a);
    case FT_COLR_COMPOSITE_DEST_IN: return scaled(d, s.a);
    case FT_COLR_COMPOSITE_SRC_OUT: return scaled(s, 1 - d.a);
    case FT_COLR_COMPOSITE_DEST_OUT: return scaled(d, 1 - s.a);
    case FT_COLR_COMPOSITE_SRC_ATOP: return sum(scaled(s, d.a), scaled(d, 1 - s.a));
    case FT_COLR_COMPOSITE_DEST_ATOP: return sum(scaled(d, s.a), scaled(s, 1 - d.a));
    case FT_COLR_COMPOSITE_XOR: return sum(scaled(s, 1 - d.a), scaled(d, 1 - s.a));
    case FT_COLR_COMPOSITE_PLUS:
        return {std::min(1.0f, s.r + d.r), std::min(1.0f, s.g + d.g), std::min(1.0f, s.b + d.b),
                std::min(1.0f, s.a + d.a)};
    default: break;
    }
    if (mode > FT_COLR_COMPOSITE_HSL_LUMINOSITY)
        return sum(s, scaled(d, 1 - s.a));
    // co = cs (1 - ad) + cd (1 - as) + as ad B(Cs, Cd), on premultiplied components.
    const auto straight = [](const Premul& c) {
        return c.a > 0 ? RGB{c.r / c.a, c.g / c.a, c.b / c.a} : RGB{0, 0, 0};
    };
    const RGB cs = straight(s), cd = straight(d);
    RGB mixed;
    if (mode >= FT_COLR_COMPOSITE_HSL_HUE)
        mixed = blendHsl(mode, cs, cd);
    else
        mixed = {blend(mode, cs[0], cd[0]), blend(mode, cs[1], cd[1]), blend(mode, cs[2], cd[2])};
    const float both = s.a * d.a;
    Premul out;
    out.r = s.r * (1 - d.a) + d.r * (1 - s.a) + both * mixed[0];
    out.g = s.g * (1 - d.a) + d.g * (1 - s.a) + both * mixed[1];
    out.b = s.b * (1 - d.a) + d.b * (1 - s.a) + both * mixed[2];
    out.a = s.a + d.a - both;
    return out;
}

class Renderer {
public:
    Renderer(FT_Library library, const std::vector<Node>& nodes, Region box, const ColorGlyphPainter::Limits& limits)
        : library_(library), nodes_(nodes), box_(box), width_(box.x1 - box.x0), height_(box.y1 - box.y0),
          budget_(limits.layerBytes), visits_(limits.pixelVisits)
    {
    }

    std::vector<Premul> run(std::size_t root)
    {
        auto surface = allocate<Premul>();
        const auto mask = allocate<float>(1.0f);
        render(root, surface, mask, Region{0, 0, width_, height_});
        return surface;
    }

private:
    template <typename T> std::vector<T> allocate(T value = T{})
    {
        used_ += std::int64_t(sizeof(T)) * width_ * height_;
        if (used_ > budget_)
            throw Stop(Failure::tooLarge);
        return std::vector<T>(std::size_t(width_) * std::size_t(height_), value);
    }
    template <typename T> void release(const std::vector<T>& buffer) { used_ -= std::int64_t(sizeof(T) * buffer.size()); }

    Premul shade(const Node& node, double px, double py) const
    {
        const auto [x, y] = node.fromDevice.map(px, py);
        const auto& g = node.geometry;
        switch (node.kind) {
        case Node::Kind::linear: {
            const double length = g[2] * g[2] + g[3] * g[3];
            if (!(length > 0))
                return {};
            return node.line.at(((x - g[0]) * g[2] + (y - g[1]) * g[3]) / length);
        }
        case Node::Kind::radial: {
            // The largest t whose circle c(t), r(t) >= 0 passes through the point.
            const double cdx = g[3] - g[0], cdy = g[4] - g[1], dr = g[5] - g[2];
            const double pdx = x - g[0], pdy = y - g[1];
            const double a = cdx * cdx + cdy * cdy - dr * dr;
            const double b = pdx * cdx + pdy * cdy + g[2] * dr;
            const double c = pdx * pdx + pdy * pdy - g[2] * g[2];
            const auto radius = [&](double t) { return g[2] + t * dr; };
            if (std::abs(a) < 1e-9) {
                if (b == 0)
                    return {};
                const double t = c / (2 * b);
                return radius(t) >= 0 ? node.line.at(t) : Premul{};
            }
            const double discriminant = b * b - a * c;
            if (discriminant < 0)
                return {};
            const double root = std::sqrt(discriminant);
            const double t1 = (b + root) / a, t2 = (b - root) / a;
            const double high = std::max(t1, t2), low = std::min(t1, t2);
            if (radius(high) >= 0)
                return node.line.at(high);
            if (radius(low) >= 0)
                return node.line.at(low);
            return {};
        }
        case Node::Kind::sweep: {
            // Counter-clockwise from the positive x axis, in degrees.
            double angle = std::atan2(y - g[1], x - g[0]) * 180 / std::numbers::pi;
            if (angle < 0)
                angle += 360;
            const double range = g[3] - g[2];
            if (range == 0)
                return {};
            return node.line.at((angle - g[2]) / range);
        }
        default:
            return node.color;
        }
    }

    void render(std::size_t index, std::vector<Premul>& target, const std::vector<float>& mask, Region region)
    {
        const Node& node = nodes_[index];
        if (region.empty())
            return;
        // A graph of many paints over a large glyph could keep a thread
        // busy for minutes: the pixels visited are bounded too.
        visits_ -= std::int64_t(region.x1 - region.x0) * (region.y1 - region.y0);
        if (visits_ < 0)
            throw Stop(Failure::tooLarge);
        switch (node.kind) {
        case Node::Kind::layers:
            for (std::size_t child : node.children)
                render(child, target, mask, region);
            return;
        case Node::Kind::clip: {
            if (node.points.empty() || node.children.empty())
                return;
            const Region outline{int(std::floor(node.box[0])) - box_.x0, int(std::floor(node.box[1])) - box_.y0,
                                 int(std::ceil(node.box[2])) - box_.x0 + 1, int(std::ceil(node.box[3])) - box_.y0 + 1};
            const Region inside = region.intersected(outline);
            if (inside.empty())
                return;
            auto clipped = allocate<float>();
            coverage(node, clipped);
            for (int y = inside.y0; y < inside.y1; ++y)
                for (int x = inside.x0; x < inside.x1; ++x) {
                    const std::size_t i = std::size_t(y) * width_ + x;
                    clipped[i] *= mask[i];
                }
            render(node.children.front(), target, clipped, inside);
            release(clipped);
            return;
        }
        case Node::Kind::composite: {
            auto source = allocate<Premul>();
            auto backdrop = allocate<Premul>();
            render(node.children[0], source, mask, region);
            render(node.children[1], backdrop, mask, region);
            for (int y = region.y0; y < region.y1; ++y)
                for (int x = region.x0; x < region.x1; ++x) {
                    const std::size_t i = std::size_t(y) * width_ + x;
                    over(target[i], compose(node.mode, source[i], backdrop[i]), 1.0f);
                }
            release(source);
            release(backdrop);
            return;
        }
        default:
            for (int y = region.y0; y < region.y1; ++y)
                for (int x = region.x0; x < region.x1; ++x) {
                    const std::size_t i = std::size_t(y) * width_ + x;
                    if (mask[i] <= 0)
                        continue;
                    over(target[i], shade(node, box_.x0 + x + 0.5, box_.y0 + y + 0.5), mask[i]);
                }
        }
    }

    static void over(Premul& target, const Premul& color, float coverage)
    {
        const float keep = 1 - color.a * coverage;
        target.r = color.r * coverage + target.r * keep;
        target.g = color.g * coverage + target.g * keep;
        target.b = color.b * coverage + target.b * keep;
        target.a = color.a * coverage + target.a * keep;
    }

    struct SpanTarget {
        std::vector<float>* mask;
        int width, height;
    };
    static void spans(int y, int count, const FT_Span* spans, void* user)
    {
        auto* target = static_cast<SpanTarget*>(user);
        const int row = target->height - 1 - y;
        if (row < 0 || row >= target->height)
            return;
        for (int i = 0; i < count; ++i)
            for (int x = spans[i].x; x < spans[i].x + spans[i].len && x < target->width; ++x)
                if (x >= 0)
                    (*target->mask)[std::size_t(row) * target->width + x] = spans[i].coverage / 255.0f;
    }

    // The outline's coverage of each pixel of the box.
    void coverage(const Node& node, std::vector<float>& out) const
    {
        std::vector<FT_Vector> points;
        points.reserve(node.points.size());
        for (const auto& [x, y] : node.points)
            points.push_back({FT_Pos(std::lround((x - box_.x0) * 64)), FT_Pos(std::lround((box_.y1 - y) * 64))});
        std::vector<char> tags = node.tags;
        std::vector<short> contours = node.contours;
        FT_Outline outline{};
        outline.n_points = short(points.size());
        outline.n_contours = short(contours.size());
        outline.points = points.data();
        outline.tags = tags.data();
        outline.contours = contours.data();
        outline.flags = node.outlineFlags;
        SpanTarget target{&out, width_, height_};
        FT_Raster_Params params{};
        params.source = &outline;
        params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
        params.gray_spans = spans;
        params.user = &target;
        params.clip_box = {0, 0, width_, height_};
        FT_Outline_Render(library_, &outline, &params);
    }

    FT_Library library_;
    const std::vector<Node>& nodes_;
    Region box_;
    int width_, height_;
    std::int64_t budget_;
    std::int64_t visits_;
    std::int64_t used_ = 0;
};

} // namespace
} // namespace colr

std::vector<std::uint8_t> ColorGlyphPainter::readTable(FT_Face face)
{
    constexpr FT_ULong largest = FT_ULong{64} << 20;
    FT_ULong length = 0;
    if (!face || FT_Load_Sfnt_Table(face, TTAG_COLR, 0, nullptr, &length) || length < 34 || length > largest)
        return {};
    std::vector<std::uint8_t> bytes(length);
    if (FT_Load_Sfnt_Table(face, TTAG_COLR, 0, bytes.data(), &length) || length != bytes.size())
        return {};
    // Version 1 alone has a graph of paints; version 0's layers are FreeType's.
    if (bytes[0] != 0 || bytes[1] != 1)
        return {};
    return bytes;
}

ColorGlyphPainter::ColorGlyphPainter(FT_Library library, FT_Face face, std::span<const std::uint8_t> table,
                                     Colors colors)
    : ColorGlyphPainter(library, face, table, colors, Limits{})
{
}

ColorGlyphPainter::ColorGlyphPainter(FT_Library library, FT_Face face, std::span<const std::uint8_t> table,
                                     Colors colors, Limits limits)
    : library_(library), face_(face), table_(table), colors_(colors), limits_(limits)
{
    // The axis values the face is set to, normalised (-1..1, after 'avar'),
    // as the variation store's regions speak of them.
    if (!face_ || !FT_HAS_MULTIPLE_MASTERS(face_))
        return;
    FT_MM_Var* axes = nullptr;
    if (FT_Get_MM_Var(face_, &axes))
        return;
    std::vector<FT_Fixed> normalised(axes->num_axis);
    FT_Done_MM_Var(library_, axes);
    if (normalised.empty() || FT_Get_Var_Blend_Coordinates(face_, FT_UInt(normalised.size()), normalised.data()))
        return;
    for (FT_Fixed value : normalised)
        coordinates_.push_back(std::clamp(value / 65536.0, -1.0, 1.0));
}

bool ColorGlyphPainter::hasPaint(unsigned glyph) const
{
    if (table_.empty())
        return false;
    return colr::hasRootPaint(table_, glyph);
}

std::optional<ColorGlyphPainter::Failure> ColorGlyphPainter::draw(unsigned glyph, double x, double y,
                                                                  double pixelsPerEm, RasterCanvas& canvas,
                                                                  RasterCanvas::BlendMode mode) const
{
    if (table_.empty() || !face_ || !(pixelsPerEm > 0))
        return std::nullopt;
    const double units = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
    const double scale = pixelsPerEm / units;
    // Font units (y up) to the canvas's pixels (y down).
    const colr::Affine toDevice{scale, 0, 0, -scale, x, y};
    std::optional<colr::PaintGraph> graph;
    try {
        graph = colr::readPaintGraph(face_, table_, glyph, toDevice, colors_, limits_, coordinates_);
    } catch (const colr::Stop& stop) {
        return stop.failure;
    }
    if (!graph)
        return std::nullopt;
    const std::optional<std::array<double, 4>>& clipBox = graph->clipBox;

    // The clip box bounds what the glyph draws; without one, its outlines do.
    double x0 = graph->minX, y0 = graph->minY, x1 = graph->maxX, y1 = graph->maxY;
    if (clipBox) {
        const auto [cx0, cy0] = toDevice.map((*clipBox)[0], (*clipBox)[3]);
        const auto [cx1, cy1] = toDevice.map((*clipBox)[2], (*clipBox)[1]);
        x0 = std::max(x0, cx0), y0 = std::max(y0, cy0), x1 = std::min(x1, cx1), y1 = std::min(y1, cy1);
    }
    if (!(x1 > x0) || !(y1 > y0))
        return std::nullopt; // nothing that a clip lets through
    using colr::tame;
    const colr::Region box = colr::Region{int(std::floor(tame(x0))), int(std::floor(tame(y0))), int(std::ceil(tame(x1))),
                                          int(std::ceil(tame(y1)))}
                                 .intersected(colr::Region{0, 0, canvas.pixelWidth(), canvas.pixelHeight()});
    if (box.empty())
        return std::nullopt;

    std::vector<colr::Premul> pixels;
    try {
        pixels = colr::Renderer(library_, graph->nodes, box, limits_).run(graph->root);
    } catch (const colr::Stop& stop) {
        return stop.failure;
    }
    const int width = box.x1 - box.x0, height = box.y1 - box.y0;
    std::vector<std::uint8_t> bgra(std::size_t(width) * height * 4);
    const auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const colr::Premul& p = pixels[i];
        const float a = std::clamp(p.a, 0.0f, 1.0f);
        bgra[4 * i + 0] = byte(std::min(p.b, a));
        bgra[4 * i + 1] = byte(std::min(p.g, a));
        bgra[4 * i + 2] = byte(std::min(p.r, a));
        bgra[4 * i + 3] = byte(a);
    }
    canvas.blendImage(box.x0, box.y0, width, height, width * 4, bgra.data(), mode);
    return std::nullopt;
}

} // namespace glyphora
