#include "platform/facilities/fonts/ColorPaintGraph.h"

#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace glyphora::colr {

namespace {

// The table's bytes, every read checked against its end.
class Table {
public:
    explicit Table(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8(std::size_t at) const { return bytes_[check(at, 1)]; }
    std::uint16_t u16(std::size_t at) const
    {
        check(at, 2);
        return std::uint16_t((bytes_[at] << 8) | bytes_[at + 1]);
    }
    std::int16_t s16(std::size_t at) const { return std::int16_t(u16(at)); }
    std::uint32_t u24(std::size_t at) const
    {
        check(at, 3);
        return (std::uint32_t(bytes_[at]) << 16) | (std::uint32_t(bytes_[at + 1]) << 8) | bytes_[at + 2];
    }
    std::uint32_t u32(std::size_t at) const { return (std::uint32_t(u16(at)) << 16) | u16(at + 2); }
    std::int32_t s32(std::size_t at) const { return std::int32_t(u32(at)); }
    double f2dot14(std::size_t at) const { return s16(at) / 16384.0; }
    double fixed(std::size_t at) const { return s32(at) / 65536.0; }
    // A table at `base` + the offset read at `at`; none for a null offset.
    std::optional<std::size_t> offset24(std::size_t base, std::size_t at) const
    {
        const std::uint32_t offset = u24(at);
        if (offset == 0)
            return std::nullopt;
        return check(base + offset, 1);
    }

    // The header's lists (0 when absent).
    std::size_t baseGlyphList() const { return u32(14); }
    std::size_t layerList() const { return u32(18); }
    std::size_t clipList() const { return u32(22); }
    std::size_t varIndexMap() const { return u32(26); }
    std::size_t variationStore() const { return u32(30); }

    // The root paint of a glyph, by a binary search of the base glyph records.
    std::optional<std::size_t> rootPaint(unsigned glyph) const
    {
        const std::size_t list = baseGlyphList();
        if (list == 0)
            return std::nullopt;
        const std::size_t count = u32(list);
        check(list + 4, count * 6);
        std::size_t low = 0, high = count;
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            const unsigned id = u16(list + 4 + mid * 6);
            if (id < glyph)
                low = mid + 1;
            else if (id > glyph)
                high = mid;
            else if (const std::uint32_t offset = u32(list + 4 + mid * 6 + 2); offset != 0)
                return check(list + offset, 1);
            else
                return std::nullopt;
        }
        return std::nullopt;
    }
    std::size_t layer(std::size_t index) const
    {
        const std::size_t list = layerList();
        if (list == 0 || index >= u32(list))
            throw Stop(Failure::unreadable);
        return check(list + u32(list + 4 + index * 4), 1);
    }
    // The glyph's clip box in font units: x0, y0, x1, y1.
    std::optional<std::array<double, 4>> clipBox(unsigned glyph) const
    {
        const std::size_t list = clipList();
        if (list == 0 || u8(list) != 1)
            return std::nullopt;
        const std::size_t count = u32(list + 1);
        check(list + 5, count * 7);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t record = list + 5 + i * 7;
            if (glyph < u16(record) || glyph > u16(record + 2))
                continue;
            const std::size_t box = list + u24(record + 4);
            if (const std::uint8_t format = u8(box); format != 1 && format != 2)
                return std::nullopt;
            return std::array<double, 4>{double(s16(box + 1)), double(s16(box + 3)), double(s16(box + 5)),
                                         double(s16(box + 7))};
        }
        return std::nullopt;
    }

private:
    std::size_t check(std::size_t at, std::size_t length) const
    {
        if (at > bytes_.size() || length > bytes_.size() - at)
            throw Stop(Failure::unreadable);
        return at;
    }

    std::span<const std::uint8_t> bytes_;
};

// The deltas of variable paints at the face's axis values: each field of a
// variable paint has a variation index (its paint's base + the field's
// number), which the delta-set index map (or, without one, its two halves)
// turns into an item of the variation store; the item's deltas, weighed by
// how far the axis values lie inside each of their regions, add up to the
// field's delta. Region weights and deltas read, all paints together, are
// bounded, as a hostile store can make each item list 65,535 regions.
class Variations {
public:
    Variations(const Table& table, std::vector<double> coordinates, std::int64_t budget)
        : table_(table), coordinates_(std::move(coordinates)), budget_(budget)
    {
        active_ = std::any_of(coordinates_.begin(), coordinates_.end(), [](double c) { return c != 0; });
    }

    // The delta, in the field's own units, of field `field` of a paint
    // whose variation indices start at `base`.
    double delta(std::uint32_t base, unsigned field)
    {
        if (!active_ || base == noVariation || base > noVariation - field)
            return 0;
        const std::size_t store = table_.variationStore();
        if (store == 0)
            return 0;
        const auto [outer, inner] = mapped(base + field);
        if (table_.u16(store) != 1 || outer >= table_.u16(store + 6))
            return 0;
        const std::size_t data = store + table_.u32(store + 8 + std::size_t(outer) * 4);
        const std::size_t items = table_.u16(data);
        if (inner >= items)
            return 0;
        const std::uint16_t words = table_.u16(data + 2);
        const bool longWords = (words & 0x8000) != 0;
        const std::size_t wordCount = words & 0x7FFF;
        const std::size_t regions = table_.u16(data + 4);
        if (wordCount > regions)
            throw Stop(Failure::unreadable);
        const std::size_t wordSize = longWords ? 4 : 2, shortSize = longWords ? 2 : 1;
        const std::size_t rowSize = wordCount * wordSize + (regions - wordCount) * shortSize;
        const std::size_t row = data + 6 + regions * 2 + std::size_t(inner) * rowSize;
        double sum = 0;
        for (std::size_t r = 0; r < regions; ++r) {
            spend(1);
            const double weight = scalar(store, table_.u16(data + 6 + r * 2));
            if (weight == 0)
                continue;
            double value = 0;
            if (r < wordCount)
                value = longWords ? table_.s32(row + r * 4) : table_.s16(row + r * 2);
            else if (const std::size_t at = row + wordCount * wordSize + (r - wordCount) * shortSize; longWords)
                value = table_.s16(at);
            else
                value = std::int8_t(table_.u8(at));
            sum += weight * value;
        }
        return sum;
    }

private:
    static constexpr std::uint32_t noVariation = 0xFFFFFFFF;

    void spend(std::int64_t work)
    {
        budget_ -= work;
        if (budget_ < 0)
            throw Stop(Failure::tooLarge);
    }

    // The store item (outer, inner) of a variation index.
    std::pair<std::uint32_t, std::uint32_t> mapped(std::uint32_t index) const
    {
        const std::size_t map = table_.varIndexMap();
        if (map == 0)
            return {index >> 16, index & 0xFFFF};
        const std::uint8_t format = table_.u8(map);
        if (format > 1)
            throw Stop(Failure::unreadable);
        const std::uint8_t entryFormat = table_.u8(map + 1);
        const std::uint32_t count = format == 0 ? table_.u16(map + 2) : table_.u32(map + 2);
        if (count == 0)
            return {0xFFFF, 0xFFFF};
        const std::size_t entrySize = ((entryFormat >> 4) & 3) + 1;
        const unsigned innerBits = (entryFormat & 0x0F) + 1;
        // Indices past the map take its last entry.
        const std::size_t at = (format == 0 ? map + 4 : map + 6) + std::min(index, count - 1) * entrySize;
        std::uint32_t entry = 0;
        for (std::size_t i = 0; i < entrySize; ++i)
            entry = (entry << 8) | table_.u8(at + i);
        return {entry >> innerBits, entry & ((std::uint32_t{1} << innerBits) - 1)};
    }

    // How much of a region's delta applies at the face's axis values.
    double scalar(std::size_t store, std::size_t region)
    {
        if (region < scalars_.size() && !std::isnan(scalars_[region]))
            return scalars_[region];
        const std::size_t list = store + table_.u32(store + 2);
        const std::size_t axes = table_.u16(list);
        if (region >= table_.u16(list + 2))
            throw Stop(Failure::unreadable);
        spend(std::int64_t(axes));
        double weight = 1;
        for (std::size_t axis = 0; axis < axes && weight != 0; ++axis) {
            const std::size_t at = list + 4 + (region * axes + axis) * 6;
            const double start = table_.f2dot14(at), peak = table_.f2dot14(at + 2), end = table_.f2dot14(at + 4);
            const double value = axis < coordinates_.size() ? coordinates_[axis] : 0.0;
            // Malformed ranges, and a peak of zero, leave the axis out.
            if (start > peak || peak > end || (start < 0 && end > 0 && peak != 0) || peak == 0 || value == peak)
                continue;
            if (value <= start || value >= end)
                weight = 0;
            else if (value < peak)
                weight *= (value - start) / (peak - start);
            else
                weight *= (end - value) / (end - peak);
        }
        if (scalars_.size() <= region)
            scalars_.resize(region + 1, std::numeric_limits<double>::quiet_NaN());
        scalars_[region] = weight;
        return weight;
    }

    const Table& table_;
    std::vector<double> coordinates_;
    std::int64_t budget_;
    bool active_ = false;
    std::vector<double> scalars_;
};

class Walker {
public:
    Walker(FT_Face face, const Table& table, const ColorGlyphColors& colors,
           const ColorGlyphLimits& limits, Variations& variations)
        : face_(face), table_(table), colors_(colors), limits_(limits), variations_(variations)
    {
    }

    std::vector<Node> nodes;
    // The union of the clips' boxes in device pixels.
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;

    std::size_t visit(std::size_t paint, const Affine& m)
    {
        if (++visited_ > limits_.paints)
            throw Stop(Failure::tooManyPaints);
        if (path_.size() >= limits_.depth)
            throw Stop(Failure::tooDeep);
        if (std::find(path_.begin(), path_.end(), paint) != path_.end())
            throw Stop(Failure::cycle);
        path_.push_back(paint);
        const std::size_t index = visitPaint(paint, m);
        path_.pop_back();
        return index;
    }

private:
    std::size_t add(Node node)
    {
        nodes.push_back(std::move(node));
        return nodes.size() - 1;
    }
    std::size_t empty() { return add(Node{}); }
    std::size_t child(std::optional<std::size_t> paint, const Affine& m)
    {
        return paint ? visit(*paint, m) : empty();
    }

    Premul resolve(unsigned paletteIndex, double alpha) const
    {
        double r = 0, g = 0, b = 0, a = 0;
        if (paletteIndex == 0xFFFF) {
            const SRGBColor& c = colors_.foreground;
            r = c.red, g = c.green, b = c.blue, a = c.alpha;
        } else if (paletteIndex < colors_.palette.size()) {
            const FT_Color& c = colors_.palette[paletteIndex];
            r = c.red / 255.0, g = c.green / 255.0, b = c.blue / 255.0, a = c.alpha / 255.0;
        }
        a = std::clamp(a * alpha, 0.0, 1.0);
        r = std::clamp(r, 0.0, 1.0), g = std::clamp(g, 0.0, 1.0), b = std::clamp(b, 0.0, 1.0);
        return {float(r * a), float(g * a), float(b * a), float(a)};
    }

    // A colour line; the stops of a variable one carry a variation index too.
    ColorLine readLine(std::size_t paint, bool variable)
    {
        const auto at = table_.offset24(paint, paint + 1);
        ColorLine line;
        if (!at)
            return line;
        const std::uint8_t extend = table_.u8(*at);
        line.extend = extend <= FT_COLR_PAINT_EXTEND_REFLECT ? FT_PaintExtend(extend) : FT_COLR_PAINT_EXTEND_PAD;
        const std::size_t count = table_.u16(*at + 1);
        const std::size_t size = variable ? 10 : 6;
        for (std::size_t i = 0; i < count; ++i) {
            if (++visited_ > limits_.paints)
                throw Stop(Failure::tooManyPaints);
            const std::size_t stop = *at + 3 + i * size;
            double offset = table_.f2dot14(stop), alpha = table_.f2dot14(stop + 4);
            if (variable) {
                const std::uint32_t base = table_.u32(stop + 6);
                offset += variations_.delta(base, 0) / 16384;
                alpha += variations_.delta(base, 1) / 16384;
            }
            line.stops.push_back({offset, resolve(table_.u16(stop + 2), alpha)});
        }
        std::stable_sort(line.stops.begin(), line.stops.end(),
                         [](const auto& x, const auto& y) { return x.offset < y.offset; });
        return line;
    }

    std::size_t fill(Node::Kind kind, const Affine& m, ColorLine line, std::array<double, 6> geometry)
    {
        const auto inverse = m.inverted();
        if (!inverse)
            return empty(); // a paint squashed flat covers nothing
        Node node;
        node.kind = kind;
        node.fromDevice = *inverse;
        node.line = std::move(line);
        node.geometry = geometry;
        return add(std::move(node));
    }

    std::size_t clip(unsigned glyph, std::optional<std::size_t> paint, const Affine& m)
    {
        // Outlines in font units: the transform in `m` does the scaling.
        if (glyph >= unsigned(face_->num_glyphs)
            || FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)
            || face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            throw Stop(Failure::unreadable);
        const FT_Outline& outline = face_->glyph->outline;
        Node node;
        node.kind = Node::Kind::clip;
        node.outlineFlags = outline.flags;
        node.box = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (int i = 0; i < outline.n_points; ++i) {
            auto [x, y] = m.map(double(outline.points[i].x), double(outline.points[i].y));
            x = tame(x), y = tame(y);
            node.points.push_back({x, y});
            node.box = {std::min(node.box[0], x), std::min(node.box[1], y), std::max(node.box[2], x),
                        std::max(node.box[3], y)};
        }
        node.tags.assign(outline.tags, outline.tags + outline.n_points);
        node.contours.assign(outline.contours, outline.contours + outline.n_contours);
        if (!node.points.empty()) {
            minX = std::min(minX, node.box[0]), minY = std::min(minY, node.box[1]);
            maxX = std::max(maxX, node.box[2]), maxY = std::max(maxY, node.box[3]);
        }
        const std::size_t index = add(std::move(node));
        const std::size_t painted = child(paint, m);
        nodes[index].children.push_back(painted);
        return index;
    }

    // Turns about (x, y) in half turns, counter-clockwise.
    static Affine rotation(double halfTurns, double x, double y)
    {
        const double angle = halfTurns * std::numbers::pi;
        return Affine::around(Affine{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0}, x, y);
    }

    std::size_t visitPaint(std::size_t p, const Affine& m)
    {
        const Table& t = table_;
        const std::uint8_t format = t.u8(p);
        // Variable paints (the odd formats from 3 to 31 but the colour
        // glyph's 11) share the layout of the format below them, with
        // variation indices after it.
        const bool variable = format >= 3 && format <= 31 && format % 2 == 1 && format != 11;
        const std::uint8_t base = variable ? format - 1 : format;
        const auto next = [&] { return t.offset24(p, p + 1); };
        // A field's delta, in its own units, for a variable paint whose
        // variation indices start at the one read at `at`.
        const auto delta = [&](std::size_t at, unsigned field) {
            return variable ? variations_.delta(t.u32(at), field) : 0.0;
        };
        const auto f2dot14 = [&](std::size_t at, std::size_t indices, unsigned field) {
            return t.f2dot14(at) + delta(indices, field) / 16384;
        };
        const auto fword = [&](std::size_t at, std::size_t indices, unsigned field) {
            return t.s16(at) + delta(indices, field);
        };
        const auto ufword = [&](std::size_t at, std::size_t indices, unsigned field) {
            return t.u16(at) + delta(indices, field);
        };
        switch (base) {
        case 1: { // layers
            const std::size_t count = t.u8(p + 1);
            const std::size_t first = t.u32(p + 2);
            Node node;
            for (std::size_t i = 0; i < count; ++i)
                node.children.push_back(visit(t.layer(first + i), m));
            return add(std::move(node));
        }
        case 2: { // solid
            Node node;
            node.kind = Node::Kind::solid;
            node.color = resolve(t.u16(p + 1), f2dot14(p + 3, p + 5, 0));
            return add(std::move(node));
        }
        case 4: { // linear gradient
            const std::size_t v = p + 16;
            const double x0 = fword(p + 4, v, 0), y0 = fword(p + 6, v, 1);
            double dx = fword(p + 8, v, 2) - x0, dy = fword(p + 10, v, 3) - y0;
            // The gradient runs along p0p1 projected onto the normal of p0p2,
            // which turns it.
            const double nx = -(fword(p + 14, v, 5) - y0), ny = fword(p + 12, v, 4) - x0;
            if (const double nn = nx * nx + ny * ny; nn > 0) {
                const double along = (dx * nx + dy * ny) / nn;
                dx = nx * along, dy = ny * along;
            }
            return fill(Node::Kind::linear, m, readLine(p, variable), {x0, y0, dx, dy, 0, 0});
        }
        case 6: // radial gradient
            return fill(Node::Kind::radial, m, readLine(p, variable),
                        {fword(p + 4, p + 16, 0), fword(p + 6, p + 16, 1), ufword(p + 8, p + 16, 2),
                         fword(p + 10, p + 16, 3), fword(p + 12, p + 16, 4), ufword(p + 14, p + 16, 5)});
        case 8: // sweep gradient: angles in half turns, stored less one so that a whole turn fits
            return fill(Node::Kind::sweep, m, readLine(p, variable),
                        {fword(p + 4, p + 12, 0), fword(p + 6, p + 12, 1), (f2dot14(p + 8, p + 12, 2) + 1) * 180,
                         (f2dot14(p + 10, p + 12, 3) + 1) * 180, 0, 0});
        case 10: // glyph
            return clip(t.u16(p + 4), next(), m);
        case 11: { // colour glyph
            const auto root = t.rootPaint(t.u16(p + 1));
            return root ? visit(*root, m) : empty();
        }
        case 12: { // transform
            const auto affine = t.offset24(p, p + 4);
            if (!affine)
                return empty();
            const std::size_t a = *affine;
            const auto fixed = [&](unsigned field) { return t.fixed(a + field * 4) + delta(a + 24, field) / 65536; };
            return child(next(), m * Affine{fixed(0), fixed(1), fixed(2), fixed(3), fixed(4), fixed(5)});
        }
        case 14: // translate
            return child(next(), m * Affine::translate(fword(p + 4, p + 8, 0), fword(p + 6, p + 8, 1)));
        case 16: // scale
        case 18: // scale about a centre
        case 20: // uniform scale
        case 22: { // uniform scale about a centre
            const bool uniform = base >= 20;
            const bool centred = base == 18 || base == 22;
            const std::size_t centre = p + (uniform ? 6 : 8);
            // The variation indices follow the last field.
            const std::size_t v = centre + (centred ? 4 : 0);
            const unsigned scales = uniform ? 1 : 2;
            const double sx = f2dot14(p + 4, v, 0), sy = uniform ? sx : f2dot14(p + 6, v, 1);
            const double cx = centred ? fword(centre, v, scales) : 0;
            const double cy = centred ? fword(centre + 2, v, scales + 1) : 0;
            return child(next(), m * Affine::around(Affine{sx, 0, 0, sy, 0, 0}, cx, cy));
        }
        case 24: // rotate
        case 26: { // rotate about a centre
            const bool centred = base == 26;
            const std::size_t v = p + (centred ? 10 : 6);
            return child(next(), m * rotation(f2dot14(p + 4, v, 0), centred ? fword(p + 6, v, 1) : 0,
                                              centred ? fword(p + 8, v, 2) : 0));
        }
        case 28: // skew
        case 30: { // skew about a centre
            // Counter-clockwise angles in half turns: a positive x skew leans
            // the vertical axis to the left.
            const bool centred = base == 30;
            const std::size_t v = p + (centred ? 12 : 8);
            const double x = std::tan(f2dot14(p + 4, v, 0) * std::numbers::pi);
            const double y = std::tan(f2dot14(p + 6, v, 1) * std::numbers::pi);
            return child(next(), m * Affine::around(Affine{1, y, -x, 1, 0, 0}, centred ? fword(p + 8, v, 2) : 0,
                                                    centred ? fword(p + 10, v, 3) : 0));
        }
        case 32: { // composite
            const std::size_t source = child(next(), m);
            const std::uint8_t mode = t.u8(p + 4);
            const std::size_t backdrop = child(t.offset24(p, p + 5), m);
            Node node;
            node.kind = Node::Kind::composite;
            node.mode = mode < FT_COLR_COMPOSITE_MAX ? FT_Composite_Mode(mode) : FT_COLR_COMPOSITE_SRC_OVER;
            node.children = {source, backdrop};
            return add(std::move(node));
        }
        default:
            // Formats this painter does not know: nothing.
            return empty();
        }
    }

    FT_Face face_;
    const Table& table_;
    const ColorGlyphColors& colors_;
    const ColorGlyphLimits& limits_;
    Variations& variations_;
    std::size_t visited_ = 0;
    std::vector<std::size_t> path_;
};

} // namespace

bool hasRootPaint(std::span<const std::uint8_t> table, unsigned glyph)
{
    if (table.empty())
        return false;
    try {
        return Table(table).rootPaint(glyph).has_value();
    } catch (const Stop&) {
        return false;
    }
}

std::optional<PaintGraph> readPaintGraph(FT_Face face, std::span<const std::uint8_t> bytes, unsigned glyph,
                                         const Affine& toDevice, const ColorGlyphColors& colors,
                                         const ColorGlyphLimits& limits,
                                         const std::vector<double>& coordinates)
{
    const Table table(bytes);
    Variations variations(table, coordinates, limits.variationTerms);
    Walker walker(face, table, colors, limits, variations);
    const auto root = table.rootPaint(glyph);
    if (!root)
        return std::nullopt;
    PaintGraph graph;
    graph.root = walker.visit(*root, toDevice);
    graph.clipBox = table.clipBox(glyph);
    graph.nodes = std::move(walker.nodes);
    graph.minX = walker.minX, graph.minY = walker.minY, graph.maxX = walker.maxX, graph.maxY = walker.maxY;
    return graph;
}

} // namespace glyphora::colr
